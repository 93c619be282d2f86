#include "language/function_symbol.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

namespace {

// A BASIC string has no escapes: a backslash or a quote stands for itself, and a raw
// line break would end an Objective-C string literal, so each is written escaped. After
// each line break the literal goes on as a second one on the next line (the compiler
// joins them), so that the Objective-C keeps to the BASIC's lines.
void appendEscapedLiteral(const std::string& text, std::string& out)
{
    out += "@\"";
    for (char c : text) {
        if (c == '\r')
            out += "\\r\"\r@\"";
        else if (c == '\n')
            out += "\\n\"\r@\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    out += '"';
}

// A class reference that only qualifies the unit after it (a nested class or a
// structure) is left out of the written chain.
bool qualifiesNext(const FunctionSymbol& unit)
{
    return unit.type == classReference && unit.nextCall &&
           (unit.nextCall->type == classReference || unit.nextCall->type == structureValue);
}

std::string objectiveCNameOf(const ElementPtr& element)
{
    if (!element) return {};
    // The name is read only when the generator has not named the element.
    static const Variant key("objCname");
    if (const Variant* named = element->temporaryAttIfAny(key)) return named->toString();
    return element->name();
}

// Whether element is of kind; the kind is read once per element while memo lives.
bool hasKind(LookupMemo& memo, const ElementPtr& element, std::string_view kind)
{
    return element && sameWord(memo.facts(element).kind, kind);
}

// The types of the language whose values are objects of no declared class.
bool isObjectTypeName(std::string_view name) { return sameWord(name, "id") || sameWord(name, "Class"); }

// The model lookups end the handler with a nil-object error for an element outside
// any document; such an element has no members to find.
bool inDocument(const ElementPtr& element) { return element && element->mainDocument(); }

// The declared Variable a meaning is, or nullptr. A meaning is a Variable of the tree
// or an element of the model: the exact type tells them apart (nothing derives from
// Variable) without a cast across the two hierarchies.
const Variable* variableIn(const Variant& meaning)
{
    const vorn::ObjectPtr& object = meaning.object();
    if (!object || typeid(*object) != typeid(Variable)) return nullptr;
    return static_cast<const Variable*>(object.get());
}

// Whether the Objective-C text of an argument names storage whose address can be taken:
// a name, a value reached through a reference parameter "(*name)", and fields of either
// ("frame.origin.x", "p->next").
bool isAddressable(std::string_view text)
{
    auto isNameStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::size_t at = 0;
    auto name = [&] {
        if (at >= text.size() || !isNameStart(text[at])) return false;
        while (at < text.size() && isNameChar(text[at])) ++at;
        return true;
    };
    if (text.substr(0, 2) == "(*") {
        at = 2;
        if (!name() || at >= text.size() || text[at] != ')') return false;
        ++at;
    } else if (!name()) {
        return false;
    }
    while (at < text.size()) {
        if (text[at] == '.') at += 1;
        else if (text.substr(at, 2) == "->") at += 2;
        else return false;
        if (!name()) return false;
    }
    return true;
}

bool mentionsReference(std::string_view declarations)
{
    for (std::size_t at = declarations.find_first_of("aA"); at != std::string_view::npos;
         at = declarations.find_first_of("aA", at + 1))
        if (sameWord(declarations.substr(at, 5), "asref")) return true;
    return false;
}

// A member of owner or its superclasses, framework descriptions included.
ElementPtr memberOf(LookupMemo& memo, const ElementPtr& owner, const std::string& name, LookupKinds kinds)
{
    return memo.describedMember(owner, name, kinds);
}

// Whether a link stands for an object whose class is not known: a member resolved
// without a described type, or a message sent to such an object. Only names that
// resolve to nothing, or are no member of the class before them, are unknown.
bool answersAnObject(const FunctionSymbol& unit)
{
    for (const FunctionSymbol* link = &unit; link;) {
        if (link->type == objectValue) return true;
        if (link->type == classReference || link->type == structureValue || link->type == structureMember) return false;
        if (link->represented.as<VornDocCore::Element>()) return true;
        const FunctionSymbolPtr receiver = link->lastCall.lock();
        link = receiver.get();
    }
    return false;
}

// Whether cls is base or a subclass of it. A class of the frameworks is known by its
// name: the descriptions and the headers each have an element for it.
bool isKindOf(const ElementPtr& cls, const ElementPtr& base)
{
    if (!inDocument(cls) || !inDocument(base)) return false;
    const VornDocCore::DocumentPtr project = cls->mainDocument();
    const bool frameworkBase = base->mainDocument() != project;
    std::string baseName;
    int depth = 0;
    for (ElementPtr c = cls; inDocument(c) && depth < 64; ++depth) {
        if (c == base) return true;
        if (frameworkBase && c->mainDocument() != project) {
            if (baseName.empty()) baseName = base->name();
            if (c->name() == baseName) return true;
        }
        // A class without a superclass is written as one of the root class.
        if (c->supersForEditing()->count() == 0 && !c->superClassBaseNode())
            return frameworkBase && c->mainDocument() == project && base->name() == "NSObject";
        c = c->firstSuperForTarget(nullptr);
    }
    return false;
}

// The frame a unit is translated in: its tree's root block, or an empty frame for a
// unit that was never linked into a tree.
const Block& noFrame()
{
    static const Block none;
    return none;
}

const Block& frameOf(CompileAble* top) { return top->isBlock() ? static_cast<const Block&>(*top) : noFrame(); }

// The lookups of a unit go through the memo of its tree's translation.
// A tree without its method (never linked) uses a memo of its own, made only then
// and gone with the caller: most units are resolved in a method, and their callers
// keep no room for a memo they do not make.
class TreeMemo {
public:
    [[gnu::always_inline]] explicit TreeMemo(CompileAble* top)
    {
        // A live scope's memo is every method's.
        memo_ = LookupMemo::shared();
        if (!memo_ && top->isMethod()) memo_ = &static_cast<Method*>(top)->lookups();
        if (!memo_) memo_ = own_ = new LookupMemo;
    }
    // The test stays inline, where the common case has nothing to delete.
    ~TreeMemo()
    {
        if (own_) delete own_;
    }
    TreeMemo(const TreeMemo&) = delete;
    TreeMemo& operator=(const TreeMemo&) = delete;
    LookupMemo& operator*() const { return *memo_; }
    LookupMemo* operator->() const { return memo_; }

private:
    LookupMemo* memo_ = nullptr;
    LookupMemo* own_ = nullptr;
};

// The selector of an event's forwarder, which the generator names in "objCname";
// before generation has named it, the name the generator gives it.
std::string forwarderName(const ElementPtr& event)
{
    ElementPtr owner = event->parentElement();
    const std::string ownerName = owner ? objectiveCNameOf(owner) : std::string();
    return event->temporaryAtts()->lookup("objCname", "raiseEvent_" + event->name() + "_" + ownerName).toString();
}

}  // namespace

VornArray& FunctionSymbol::paramaters()
{
    if (!paramaters_) paramaters_ = std::make_shared<VornArray>();
    return *paramaters_;
}

VornArray& FunctionSymbol::arrayMembers()
{
    if (!arrayMembers_) arrayMembers_ = std::make_shared<VornArray>();
    return *arrayMembers_;
}

VornArray& FunctionSymbol::paramaterNames()
{
    if (!ParamaterNames_) ParamaterNames_ = std::make_shared<VornArray>();
    return *ParamaterNames_;
}

VornArray& FunctionSymbol::paramaters(const NodeAllocator<CompileAble>& arena)
{
    if (!paramaters_) paramaters_ = std::allocate_shared<VornArray>(arena, arena.memory());
    return *paramaters_;
}

VornArray& FunctionSymbol::paramaterNames(const NodeAllocator<CompileAble>& arena)
{
    if (!ParamaterNames_) ParamaterNames_ = std::allocate_shared<VornArray>(arena, arena.memory());
    return *ParamaterNames_;
}

void FunctionSymbol::forEachChild(ChildVisitor& visitor)
{
    if (newClass) visitor.visit(*newClass);
    if (eventToCall) visitor.visit(*eventToCall);
    if (nextCall) visitor.visit(*nextCall);
    if (arrayMembers_)
        for (const Variant& item : *arrayMembers_)
            if (CompileAble* node = nodeOf(item)) visitor.visit(*node);
    if (paramaters_)
        for (const Variant& item : *paramaters_)
            if (CompileAble* node = nodeOf(item)) visitor.visit(*node);
}

void FunctionSymbol::linkNext()
{
    if (!nextCall) return;
    // The parser and the link pass have mostly set the back link already: it is kept
    // when it names this unit, which asks for no share of the unit.
    std::weak_ptr<FunctionSymbol>& back = nextCall->lastCall;
    const std::weak_ptr<vorn::Object> self = weak_from_this();
    if (!back.expired() && !back.owner_before(self) && !self.owner_before(back)) return;
    back = std::static_pointer_cast<FunctionSymbol>(shared_from_this());
}

void FunctionSymbol::Event_linkParents()
{
    linkNext();
    CompileAble::Event_linkParents();
}

// ---- text

std::string FunctionSymbol::argumentText(std::int32_t index)
{
    std::string text;
    appendArgument(index, text);
    return text;
}

void FunctionSymbol::appendArgument(std::int32_t index, std::string& out)
{
    if (!paramaters_ || index < 0 || index >= paramaters_->count()) return;
    if (CompileAble* argument = nodeOf(paramaters_->items()[static_cast<std::size_t>(index)])) argument->appendObjC(out);
}

std::string FunctionSymbol::label(std::int32_t index)
{
    return ParamaterNames_ ? ParamaterNames_->item(index).toString() : std::string();
}

std::string FunctionSymbol::objectiveCName() const { return objectiveCNameOf(representedResolved); }

std::string FunctionSymbol::Event_getBasic()
{
    if (type == intrinsicType) return symbol;
    std::string text = symbol;
    if (type != classReference) {
        text += '(';
        const std::int32_t count = paramaters_ ? paramaters_->count() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (i > 0) text += ", ";
            if (CompileAble* argument = nodeOf(paramaters_->item(i))) text += argument->getBasic();
        }
        text += ')';
    }
    if (nextCall) {
        text += '.';
        text += nextCall->getBasic();
    }
    return text;
}

void FunctionSymbol::Event_appendObjC(std::string& out)
{
    // A member of the class with an intrinsic type is written bare only when it is a
    // property (its instance variable); a method keeps its receiver and arguments.
    // In an object's code the class's members belong to the container object.
    if (type == intrinsicType && !(needsSelf && !useDotNotation) && curlyList == CurlyList::none &&
        !(needsSelf && frameOf(root()).mainObject)) {
        out += BasicLanguage::convertIntrinsicDataTypeToObjectiveC(symbol);
        return;
    }
    linkNext();
    switch (type) {
    case atDirective:
        out += symbol;
        out += '(';
        out += directiveString;
        out += ')';
        return;
    case stringLiteral:
        // A literal that receives a message is the head of its chain.
        if (nextCall) break;
        appendEscapedLiteral(symbol, out);
        return;
    case booleanLiteral:
        if (sameWord(symbol, "true"))
            out += "YES";
        else if (sameWord(symbol, "false"))
            out += "NO";
        return;
    default:
        break;
    }
    {
        // A chain that wraps no message in another is written in place.
        if (!needsSelf && !nextCall && !(isNewStatement && type == classReference)) {
            // Only a class named at the head reads the frame: other heads spare the
            // climb to the root.
            appendChainHead(*this, true, type == classReference ? frameOf(root()) : noFrame(), out);
            return;
        }
        out += buildObjC();
    }
}

std::vector<FunctionSymbolPtr> FunctionSymbol::truncate(const std::vector<FunctionSymbolPtr>& chain)
{
    std::vector<FunctionSymbolPtr> kept;
    kept.reserve(chain.size());
    for (const FunctionSymbolPtr& unit : chain)
        if (!qualifiesNext(*unit)) kept.push_back(unit);
    return kept;
}

std::string FunctionSymbol::buildObjC()
{
    CompileAble* top = root();
    const Block& frame = frameOf(top);
    CompileAble* headParent = parentCompileable();
    std::string text;
    bool first = true;
    auto write = [&](FunctionSymbol& unit, bool last) {
        unit.setParentCompileable(headParent);
        if (first)
            appendChainHead(unit, last, frame, text);
        else
            unit.appendChainLink(text);
        first = false;
    };
    if (needsSelf) {
        auto receiver = std::make_shared<FunctionSymbol>(lineNumber);
        receiver->symbol = frame.mainObject ? "containerObject" : "self";
        receiver->type = implicitReceiver;
        receiver->represented = frame.mainClass;
        receiver->representedResolved = frame.mainClass;
        write(*receiver, false);
    }
    // objectNeeded is set for "new" only, whose creation form already allocates and
    // sets the object up; a class receiver in front would send it a second "new".
    // The chain's last link never qualifies another, so it is always written last.
    for (FunctionSymbol* unit = this; unit; unit = unit->nextCall.get())
        if (!qualifiesNext(*unit)) write(*unit, !unit->nextCall);
    return text;
}

void FunctionSymbol::appendChainHead(FunctionSymbol& unit, bool last, const Block& frame, std::string& text)
{
    const std::int32_t arguments = unit.paramaters_ ? unit.paramaters_->count() : 0;
    if (isKeyWord && sameWord(symbol, "return")) {
        // C knows the keyword in lower case only, however the BASIC spells it.
        text += "return ";
        unit.appendArgument(0, text);
    } else if (isKeyWord && sameWord(symbol, "new")) {
        if (newClass) appendCreation(text);
    } else if (unit.curlyList != CurlyList::none) {
        text += unit.curlyListText();
    } else if (unit.type == stringLiteral && !unit.isKeyWord) {
        appendEscapedLiteral(unit.symbol, text);
    } else if (unit.type == parenthesized || unit.type == callWithArguments) {
        text += unit.symbol;
        text += '(';
        for (std::int32_t i = 0; i < arguments; ++i) {
            if (i > 0) text += ", ";
            unit.appendArgument(i, text);
        }
        text += ')';
    } else if (unit.type == classReference && frame.mainClass) {
        const std::size_t start = text.size();
        text += unit.objectiveCName();
        if (isNewStatement && last) {
            text.insert(start, "[");
            text += ' ';
            if (arguments == 0) {
                text += " new";
            } else if (unit.setUpBeforeConstructor) {
                // The object's own set-up runs first, so that what the constructor
                // sets is not overwritten by the initial values.
                text.insert(start, "[[[");
                text += " alloc] automatic_assignIvarValues] automatic_setupObjects] ";
                for (std::int32_t i = 0; i < arguments; ++i) {
                    std::string name = unit.label(i);
                    if (i == 0 && name.empty()) name = "constructor";
                    text += name;
                    text += ':';
                    unit.appendArgument(i, text);
                    text += ' ';
                }
            } else {
                text.insert(start, "[");
                text += " alloc] ";
                for (std::int32_t i = 0; i < arguments; ++i) {
                    std::string name = unit.label(i);
                    if (i == 0 && name.empty()) name = "constructor";
                    text += name;
                    text += ':';
                    unit.appendArgument(i, text);
                    text += ' ';
                }
            }
            text += ']';
        }
    } else if (unit.standsForValueByReference()) {
        text += "(*";
        text += unit.symbol;
        text += ')';
    } else {
        text += unit.symbol;
    }
}

// "new X" for a class the project generates allocates the object and sends it the
// set-up messages every generated class answers; a framework class does not answer
// them, so it is only allocated ("[X new]", or "[[X alloc] init...]" with the labels
// of the arguments).
void FunctionSymbol::appendCreation(std::string& text)
{
    FunctionSymbol* last = newClass.get();
    while (last->nextCall) last = last->nextCall.get();
    const ElementPtr& created = last->representedResolved;
    const bool generated = !created || !mainDocument || created->mainDocument() == mainDocument;
    if (!generated) {
        newClass->appendObjC(text);
        return;
    }
    const bool constructed = last->type == classReference && last->hasParamaters();
    if (constructed) {
        last->setUpBeforeConstructor = true;
        newClass->appendObjC(text);
        return;
    }
    text += "[[";
    newClass->appendObjC(text);
    text += " automatic_assignIvarValues] automatic_setupObjects]";
}

bool FunctionSymbol::standsForValueByReference() const
{
    if (!lastCall.expired()) return false;
    // A parameter of a class is a pointer already: AsRef passes it as it is.
    const Variable* variable = variableIn(represented);
    return variable && variable->passedByReference &&
           !(variable->dataType && variable->dataType->type == classReference);
}

void FunctionSymbol::appendChainLink(std::string& text)
{
    if (isKeyWord && sameWord(symbol, "raiseEvent")) {
        text = raiseEventText(text);
        return;
    }
    if (sentAs && type != structureMember) {
        const std::string cast = "(" + objectiveCNameOf(sentAs) + "*)";
        text.insert(0, useDotNotation ? "(" + cast : cast);
        if (useDotNotation) text += ')';
    }
    if (type == structureMember || useDotNotation) {
        text += '.';
        text += symbol;
        return;
    }
    text.insert(0, "[");
    text += ' ';
    text += type == classReference ? objectiveCName() : symbol;
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    const std::int32_t variadic = variadicStart();
    const std::vector<std::string> references = arguments > 0 ? passedByReference() : std::vector<std::string>();
    for (std::int32_t i = 0; i < arguments; ++i) {
        if (i >= variadic) {
            text.back() = ',';
            text += ' ';
            appendArgument(i, text);
            text += ' ';
            continue;
        }
        if (i > 0) text += label(i);
        text += ':';
        const std::string* reference =
            static_cast<std::size_t>(i) < references.size() && !references[i].empty() ? &references[i] : nullptr;
        if (!reference) {
            appendArgument(i, text);
        } else {
            std::string argument;
            appendArgument(i, argument);
            // A variable or a field of one is passed by its address, so the method's
            // writes reach it. Any other value (a literal, a sum, a message's answer) has
            // no address: it goes into a temporary of the parameter's type, a one-item
            // array literal whose name is the pointer the method takes.
            if (isAddressable(argument)) text += "&(" + argument + ')';
            else text += "(" + *reference + "[]){" + argument + '}';
        }
        text += ' ';
    }
    text += ']';
}

// For each declared parameter of the project method this link sends, the C type of the
// value when the method receives a pointer to it (declared AsRef with a type that is no
// class), "" otherwise: the caller passes the address of its value.
std::vector<std::string> FunctionSymbol::passedByReference()
{
    std::vector<std::string> references;
    auto method = represented.as<VornDocCore::Element>();
    // A framework method (named by its selector) declares no parameters of ours.
    static const Variant selectorKey("objCname");
    if (!method || method->temporaryAttIfAny(selectorKey)) return references;
    const TreeMemo memo(root());
    const std::string& text = memo->declaredParamaters(method);
    // Most methods pass nothing by reference: their declarations need no reading.
    if (!mentionsReference(text)) return references;
    const ElementPtr& cls = frameOf(root()).mainClass;
    auto list = BasicLanguage::getParamatersFromString(text);
    for (const Variant& item : *list) {
        auto member = item.as<BasicLanguage::ParamaterMember>();
        const bool reference = member && sameWord(member->AsType, "AsRef") &&
                               !BasicLanguage::variableIsRef(member->DataType, cls, nullptr);
        references.push_back(reference ? BasicLanguage::convertDataTypeToObjectiveC(member->DataType, cls, nullptr)
                                       : std::string());
    }
    return references;
}

// The index of the first argument passed as a C argument of a variadic method
// (stringWithFormat:, arrayWithObjects:), or the argument count when there is none.
// Unlabelled arguments are variadic when they follow the declared parts of a framework
// method's selector, or a part named as the frameworks name their variadic parts.
std::int32_t FunctionSymbol::variadicStart()
{
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    if (arguments < 2) return arguments;
    std::int32_t declared = arguments;
    if (auto method = represented.as<VornDocCore::Element>()) {
        static const Variant key("objCname");
        if (const Variant* selector = method->temporaryAttIfAny(key)) {
            const std::string text = selector->toString();
            const auto colons = static_cast<std::int32_t>(std::count(text.begin(), text.end(), ':'));
            if (colons > 0) declared = colons;
        }
    }
    std::string part = symbol;
    for (std::int32_t i = 1; i < arguments; ++i) {
        const std::string name = label(i);
        if (!name.empty()) {
            part = name;
            continue;
        }
        if (i >= declared || BasicLanguage::partTakesList(part)) return i;
    }
    return arguments;
}

// A bare list is a C initializer list, {1, 2, x}; a list after a name is a compound
// literal of that type, (NSRect){{0, 0}, {w, h}}. Items are separated as call arguments are.
std::string FunctionSymbol::curlyListText()
{
    std::string text;
    if (curlyList == CurlyList::named) {
        std::string name = symbol;
        if (type == classReference && representedResolved)
            name = objectiveCName();
        else if (type == intrinsicType)
            name = BasicLanguage::convertIntrinsicDataTypeToObjectiveC(symbol);
        text = "(" + name + ")";
    }
    text += '{';
    const std::int32_t count = arrayMembers_ ? arrayMembers_->count() : 0;
    // A rectangle of four numbers is an origin and a size: written in their own braces,
    // as the compilers' warnings about missing braces ask.
    const bool rectangle = curlyList == CurlyList::named && count == 4 &&
                           (vorn::equalsIgnoreCase(symbol, "NSRect") || vorn::equalsIgnoreCase(symbol, "CGRect"));
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0) text += rectangle && i == 2 ? "}, " : ", ";
        if (rectangle && i % 2 == 0) text += '{';
        if (CompileAble* item = nodeOf(arrayMembers_->item(i))) text += item->getObjC();
    }
    return text + (rectangle ? "}}" : "}");
}

// A list can be written only where it starts the chain, once the class names that
// qualify it are dropped; anywhere else (after a receiver, on a member of the class,
// on a keyword) its items would be lost, so the line is refused.
void FunctionSymbol::checkCurlyListPlacement()
{
    const FunctionSymbolPtr previous = lastCall.lock();
    const bool qualified =
        previous && previous->type == classReference && (type == classReference || type == structureValue);
    if (!isKeyWord && !needsSelf && (!previous || qualified)) return;
    if (!mainDocument) return;
    const std::string& name = curlyList == CurlyList::bare && previous ? previous->symbol : symbol;
    mainDocument->postError("semantic check", "error", postedLine(lineNumber),
                            "Syntax Error: Unexpected list in curly brackets after '" + name + "'",
                            frameOf(root()).mainMethod);
}

// A RaiseEvent statement sends the forwarder that the generator writes for the
// event definition, with the arguments written after the event's name and the
// labels its declaration gives them. An event the class does not define is sent by
// its own name (resolution has warned about it).
std::string FunctionSymbol::raiseEventText(const std::string& receiver)
{
    auto event = represented.as<VornDocCore::Element>();
    std::string selector = event ? forwarderName(event) : eventToCall ? eventToCall->symbol : std::string();
    if (selector.empty()) return receiver;
    // The event's declarations are read once per memo, not once per RaiseEvent.
    const std::vector<std::string>* declared = nullptr;
    std::optional<TreeMemo> memo;
    if (event) declared = &(*memo.emplace(root())).declaredLabels(event);
    std::string text = "[" + receiver + " " + selector;
    const std::int32_t arguments = eventToCall && eventToCall->paramaters_ ? eventToCall->paramaters_->count() : 0;
    for (std::int32_t i = 0; i < arguments; ++i) {
        if (i > 0) {
            const auto at = static_cast<std::size_t>(i);
            text += declared && at < declared->size() ? (*declared)[at] : eventToCall->label(i);
        }
        text += ':';
        eventToCall->appendArgument(i, text);
        text += ' ';
    }
    text += ']';
    return text;
}

// ---- meaning

void FunctionSymbol::applyMeaning(const Variant& value, bool followType)
{
    if (auto element = value.as<VornDocCore::Element>()) return applyMeaning(element, followType);
    if (auto variable = value.as<Variable>()) return applyMeaning(variable, followType);
    represented = value;
}

void FunctionSymbol::applyMeaning(const std::shared_ptr<Variable>& variable, bool followType)
{
    represented = Variant(variable);
    if (!followType || !variable || !variable->dataType) return;
    const FunctionSymbol* last = variable->dataType.get();
    while (last->nextCall) last = last->nextCall.get();
    representedResolved = last->representedResolved;
    // An "id" or a "Class" holds an object of a class nobody declared: a dot on it
    // sends a message, as on any other object.
    const bool object = variable->dataType->type == classReference ||
                        (variable->dataType.get() == last && isObjectTypeName(last->symbol));
    type = object ? objectValue : structureValue;
}

void FunctionSymbol::applyMeaning(const ElementPtr& element, bool followType)
{
    CompileAble* top = root();
    const TreeMemo memo(top);
    applyMeaningIn(element, followType, top, *memo);
}

void FunctionSymbol::applyMeaningIn(const ElementPtr& element, bool followType, CompileAble* top, LookupMemo& memo)
{
    represented = Variant(element);
    if (!followType) {
        if (!element) return;
        representedResolved = element;
        // The kind is read once per element while the memo lives.
        using Kind = LookupMemo::MemberFacts::Kind;
        const Kind kind = memo.facts(element).kindCode;
        if (kind == Kind::classKind)
            type = classReference;
        else if (kind == Kind::structure)
            type = structureValue;
        return;
    }
    if (element) {
        // Kind and type text are read once per member and translation (or generation).
        const LookupMemo::MemberFacts& facts = memo.facts(element);
        using Kind = LookupMemo::MemberFacts::Kind;
        switch (facts.kindCode) {
        case Kind::method:
        case Kind::classMethod:
        case Kind::event:
            // A framework method, named by its selector, is described without a result.
            if (facts.namedBySelector) {
                resolveStructureResult();
                return;
            }
            break;
        case Kind::property:
        case Kind::classProperty:
            useDotNotation = true;
            break;
        case Kind::object:
            // The object's class as the target sees it.
            representedResolved = inDocument(element) ? element->firstSuperForTarget(frameOf(top).mainTarget) : nullptr;
            type = objectValue;
            break;
        case Kind::classKind:
            representedResolved = element;
            type = isDelceration || isNewStatement ? classReference : objectValue;
            break;
        default:
            break;
        }
        if (facts.strayHolder) return;
        if (!facts.typed || facts.typeName.empty()) {
            // A framework method is described without its result; one known to answer
            // a structure makes the link after it a field.
            if (type != objectValue && type != classReference) resolveStructureResult();
            return;
        }
        const std::string& typeName = facts.typeName;
        if (facts.intrinsicType) {
            representedReturnTypeString = typeName;
            type = intrinsicType;
            return;
        }
        const Block& frame = frameOf(top);
        // A member typed String holds an NSString, as a declared String does. No
        // element is named by the empty type of a member that answers nothing.
        const std::string path = sameWord(typeName, "string") ? std::string("NSString") : typeName;
        ElementPtr resolved = !path.empty() ? memo.path(frame.mainClass, path) : nullptr;
        representedResolved = resolved;
        if (hasKind(memo, resolved, "class")) type = objectValue;
    }
}

void FunctionSymbol::resolveStructureResult()
{
    // Only a few selectors answer structures; most names end the search here.
    if (!BasicLanguage::mayAnswerStructure(symbol)) return;
    // The selector this link sends: its name, then one part per argument.
    std::string selector = symbol;
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    for (std::int32_t i = 0; i < arguments; ++i) selector += (i > 0 ? label(i) : std::string()) + ":";
    const std::string structure = BasicLanguage::frameworkStructureResult(selector);
    if (structure.empty()) return;
    CompileAble* top = root();
    const TreeMemo treeMemo(top);
    LookupMemo& memo = *treeMemo;
    ElementPtr found = memo.entry(frameOf(top).mainClass, structure, "");
    if (!hasKind(memo, found, "structure")) return;
    representedResolved = found;
    type = structureValue;
}

ElementPtr declaredProjectClass(const CompileAble* expression, std::string* name)
{
    // An argument or a condition holds its value in a logic expression and a comparison
    // without a sign; an assignment's side is the sum itself.
    const auto* arithmetic = exactly<MathmaticalStatement>(expression);
    if (!arithmetic) {
        if (const auto* logic = exactly<BooleanLogicExpression>(expression)) {
            if (logic->terms.count() != 1) return nullptr;
            expression = CompileAble::nodeOf(logic->terms.at(0));
        }
        if (const auto* value = exactly<BooleanValueExpression>(expression)) {
            if (!value->sign.empty()) return nullptr;
            expression = value->sideLeft.get();
        }
        arithmetic = exactly<MathmaticalStatement>(expression);
    }
    if (!arithmetic || arithmetic->terms.count() != 1) return nullptr;
    auto* unit = exactly<FunctionSymbol>(CompileAble::nodeOf(arithmetic->terms.at(0)));
    if (!unit || !unit->mainDocument) return nullptr;
    if (unit->type == parenthesized && !unit->nextCall)
        return unit->hasParamaters() && unit->paramaters().count() == 1
                   ? declaredProjectClass(CompileAble::nodeOf(unit->paramaters().item(0)), name)
                   : nullptr;
    const FunctionSymbol* first = unit;
    bool made = false;
    if (unit->isKeyWord && sameWord(unit->symbol, "new") && unit->newClass) {
        first = unit->newClass.get();
        made = true;
    } else if (unit->isKeyWord) {
        return nullptr;
    }
    const FunctionSymbol* last = first;
    while (last->nextCall) last = last->nextCall.get();
    // Such a link's meaning is a class (the one a declaration or a member names).
    const ElementPtr& cls = last->representedResolved;
    if (last->type != (made ? classReference : objectValue) || !cls || cls->mainDocument() != unit->mainDocument)
        return nullptr;
    if (name) {
        *name = made ? "new " : "";
        for (const FunctionSymbol* link = first; link; link = link->nextCall.get())
            *name += link->symbol + (link->nextCall ? "." : "");
    }
    return cls;
}

void checkObjectGiven(CompileAble& at, const ElementPtr& slotClass, const std::string& slot, const CompileAble* value)
{
    CompileAble* top = at.root();
    auto* frame = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (!frame || !frame->mainDocument || !inDocument(slotClass) || slotClass->mainDocument() != frame->mainDocument)
        return;
    std::string written;
    const ElementPtr given = declaredProjectClass(value, &written);
    // An object of a superclass may be of the slot's class; the compiler asks for a cast.
    if (!given || isKindOf(given, slotClass) || isKindOf(slotClass, given)) return;
    const std::string wanted = slotClass->name();
    frame->mainDocument->postError("semantic check", "error", postedLine(at.lineNumber),
                                   "Semantic Error: " + slot + " is of class '" + wanted + "', and '" + written +
                                       "' is of class '" + given->name() + "', which is neither '" + wanted +
                                       "' nor a subclass of it",
                                   frame->mainMethod);
}

void FunctionSymbol::checkObjectsGiven(LookupMemo& memo, const Block& frame)
{
    if (!mainDocument || !paramaters_ || paramaters_->count() == 0) return;
    using Kind = LookupMemo::MemberFacts::Kind;
    if (isKeyWord) {
        if (!sameWord(symbol, "return") || !frame.mainMethod || !frame.mainClass) return;
        const CompileAble* value = nodeOf(paramaters_->item(0));
        if (!declaredProjectClass(value)) return;
        const LookupMemo::MemberFacts* found = &memo.facts(frame.mainMethod);
        if (found->typeName.empty())
            found = &memo.facts(headSource(frame.mainMethod, [&](const ElementPtr& from) {
                return !memo.facts(from).typeName.empty();
            }));
        if (found->typeName.empty() || found->intrinsicType) return;
        checkObjectGiven(*this, memo.classPath(frame.mainClass, found->typeName),
                         "the result of '" + frame.mainMethod->name() + "'", value);
        return;
    }
    // Only a method of the project declares the classes of its parameters.
    auto method = represented.as<VornDocCore::Element>();
    if (!method || method->mainDocument() != mainDocument || !frame.mainClass) return;
    const Kind kind = memo.facts(method).kindCode;
    if (kind != Kind::method && kind != Kind::classMethod) return;
    std::shared_ptr<VornArray> declared;
    for (std::int32_t i = 0; i < paramaters_->count(); ++i) {
        const CompileAble* argument = nodeOf(paramaters_->item(i));
        if (!declaredProjectClass(argument)) continue;
        if (!declared) declared = BasicLanguage::getParamatersFromString(memo.declaredParamaters(method));
        auto parameter = declared->item(i).as<BasicLanguage::ParamaterMember>();
        if (!parameter || parameter->DataType.empty() || BasicLanguage::isIntrinsicType(parameter->DataType)) continue;
        checkObjectGiven(*this, memo.classPath(frame.mainClass, parameter->DataType),
                         "argument " + std::to_string(i + 1) + " of '" + symbol + "'", argument);
    }
}

BasicLanguage::FrameworkResult FunctionSymbol::chainFrameworkResult() const
{
    using BasicLanguage::FrameworkResult;
    const FunctionSymbol* link = this;
    while (link->nextCall) link = link->nextCall.get();
    if (link->isKeyWord) return FrameworkResult::other;
    if (link->type == structureMember) {
        // The fields of a range are unsigned.
        if (link->symbol != "location" && link->symbol != "length") return FrameworkResult::other;
        const FunctionSymbolPtr range = link->lastCall.lock();
        return range && range->representedResolved && range->representedResolved->name() == "NSRange"
                   ? FrameworkResult::unsignedNumber
                   : FrameworkResult::other;
    }
    // A message: a link after a receiver, never the first (a C function, a local or a
    // member of the class).
    if ((link->type != plainName && link->type != callWithArguments) || link->lastCall.expired() ||
        !BasicLanguage::mayAnswerTextOrUnsigned(link->symbol))
        return FrameworkResult::other;
    // A method of the project (or a declaration) answers what it declares.
    if (auto method = link->represented.as<VornDocCore::Element>()) {
        if (!mainDocument || method->mainDocument() == mainDocument) return FrameworkResult::other;
    } else if (variableIn(link->represented)) {
        return FrameworkResult::other;
    }
    std::string selector = link->symbol;
    const std::int32_t arguments = link->paramaters_ ? link->paramaters_->count() : 0;
    for (std::int32_t i = 0; i < arguments; ++i)
        selector += (i > 0 ? link->ParamaterNames_ ? link->ParamaterNames_->item(i).toString() : std::string()
                           : std::string()) +
                    ":";
    return BasicLanguage::frameworkResult(selector);
}

Variant FunctionSymbol::absoluteRepresentedResolve() const
{
    const FunctionSymbol* unit = this;
    while (unit->nextCall) unit = unit->nextCall.get();
    return Variant(unit->representedResolved);
}

// ---- resolution

void FunctionSymbol::Event_applySemantics() { resolveIn(false); }

void FunctionSymbol::Event_prepare()
{
    linkNext();
    resolveIn(true);
}

void FunctionSymbol::resolveIn(bool linking)
{
    auto resolve = [this, linking](CompileAble& child) {
        if (!linking) return child.applySemantics();
        child.setParentCompileable(this);
        child.prepare();
    };
    if (eventToCall) resolve(*eventToCall);
    if (newClass) resolve(*newClass);
    if (semanticsApplied) {
        // Resolved before: the units below it are only linked.
        if (linking) {
            auto link = [this](CompileAble& child) {
                child.setParentCompileable(this);
                child.linkParents();
            };
            if (nextCall) link(*nextCall);
            if (arrayMembers_)
                for (const Variant& item : *arrayMembers_)
                    if (CompileAble* node = nodeOf(item)) link(*node);
            if (paramaters_)
                for (const Variant& item : *paramaters_)
                    if (CompileAble* node = nodeOf(item)) link(*node);
        }
        return;
    }
    semanticsApplied = true;

    // Literals and the word "array" of a bare list name nothing: a quoted "Counter"
    // stays a text even where a class of that name exists.
    const bool namesSomething = type != stringLiteral && type != numberLiteral && type != booleanLiteral &&
                                type != atDirective && curlyList != CurlyList::bare;
    if (namesSomething) {
        if (lastCall.expired() && BasicLanguage::isIntrinsicType(symbol)) type = intrinsicType;
        resolveName();
    }
    if (curlyList != CurlyList::none) checkCurlyListPlacement();

    if (nextCall) {
        nextCall->isNewStatement = isNewStatement;
        nextCall->isDelceration = isDelceration;
        resolve(*nextCall);
    }
    if (arrayMembers_)
        for (const Variant& item : *arrayMembers_)
            if (CompileAble* node = nodeOf(item)) resolve(*node);
    if (paramaters_) {
        for (const Variant& item : *paramaters_)
            if (CompileAble* node = nodeOf(item)) resolve(*node);
        // The objects given are checked once they are resolved. Only a Return and a
        // method of the project declare what they take (a framework method's element is
        // of another document).
        const bool objectGiven = std::any_of(paramaters_->begin(), paramaters_->end(), [](const Variant& item) {
            return declaredProjectClass(nodeOf(item)) != nullptr;
        });
        const vorn::ObjectPtr& meaning = represented.object();
        const bool projectMethod = objectGiven && !isKeyWord && meaning &&
                                   typeid(*meaning) == typeid(VornDocCore::Element) &&
                                   static_cast<const VornDocCore::Element&>(*meaning).mainDocument() == mainDocument;
        if (objectGiven && mainDocument && ((isKeyWord && sameWord(symbol, "return")) || projectMethod)) {
            CompileAble* top = root();
            const TreeMemo memo(top);
            checkObjectsGiven(*memo, frameOf(top));
        }
    }
}

void FunctionSymbol::resolveName()
{
    CompileAble* top = root();
    const Block& frame = frameOf(top);
    const ElementPtr& cls = frame.mainClass;
    const TreeMemo treeMemo(top);
    LookupMemo& memo = *treeMemo;
    if (isKeyWord) {
        if (sameWord(symbol, "new")) {
            if (lastCall.expired()) objectNeeded = frame.newKeywordObject;
        } else if (sameWord(symbol, "raiseEvent")) {
            // The keyword stands for the event definition that its event names, so the
            // translation can send that event's forwarder.
            needsSelf = true;
            // A RaiseEvent without an event name has had its syntax error.
            if (!eventToCall || eventToCall->symbol.empty()) return;
            if (ElementPtr event = memo.member(cls, eventToCall->symbol, "event definition"))
                applyMeaningIn(event, true, top, memo);
            else if (mainDocument)
                mainDocument->postError("semantic check", "warning", postedLine(lineNumber),
                                        "unknown symbol '" + eventToCall->symbol + "'", frame.mainMethod);
        } else if (sameWord(symbol, "return")) {
            checkReturn(memo, frame);
        }
        return;
    }

    FunctionSymbolPtr previous = lastCall.lock();
    if (!previous && type == callWithArguments) {
        // A C function; one known to make a structure gives a value whose fields can be
        // read.
        const std::string structure = BasicLanguage::frameworkStructureResult(symbol);
        ElementPtr found = structure.empty() ? nullptr : memo.entry(cls, structure, "");
        if (hasKind(memo, found, "structure")) {
            representedResolved = found;
            return;
        }
    }
    if (!previous) {
        if (isDelceration) {
            const bool isString = sameWord(symbol, "string");
            applyMeaningIn(isString ? memo.entry(cls, "NSString", "class") : memo.entry(cls, symbol, ""), false, top,
                           memo);
            return;
        }
        bool rewritten = false;
        if (sameWord(symbol, "me")) {
            if (frame.mainObject || cls) {
                symbol = "self";
                rewritten = true;
                applyMeaningIn(frame.mainObject ? frame.mainObject : cls, true, top, memo);
            }
        } else if (sameWord(symbol, "self")) {
            symbol = frame.mainObject ? "containerObject" : "self";
            rewritten = true;
            applyMeaningIn(cls, true, top, memo);
        } else if (sameWord(symbol, "super")) {
            // Objective-C knows the receiver in lower case only.
            symbol = "super";
        }
        // After "new" the name is a class, even where a local's name differs from it
        // only in letter case.
        if (isNewStatement) {
            if (ElementPtr found = memo.entry(cls, symbol, "")) applyMeaningIn(found, false, top, memo);
            return;
        }
        std::shared_ptr<Variable> variable = visibleVariable(*top);
        // In an object's code "me" is the object; the hidden "self" of the method
        // body stands for the class and must not take its place.
        if (variable && rewritten && variable->notIncludeable && frame.mainObject) variable = nullptr;
        if (variable) {
            applyMeaning(variable, true);
            return;
        }
        // A rewritten "me" or "self" already stands for its object or class; the
        // receiver word it became is no member name to look up.
        if (rewritten) return;
        // In a class method "self" is the class: its own name calls the class's methods.
        const bool inClassMethod = hasKind(memo, frame.mainMethod, "classMethod");
        if (ElementPtr member = inClassMethod ? memo.member(cls, symbol, "classMethod,classProperty")
                                              : memo.member(cls, symbol, "method,property definition,object")) {
            needsSelf = true;
            applyMeaningIn(member, true, top, memo);
            checkArguments(member, cls, memo, frame);
            return;
        }
        if (ElementPtr found = memo.entry(cls, symbol, "")) applyMeaningIn(found, false, top, memo);
        return;
    }

    if (previous->type == objectValue && previous->representedResolved) {
        // "super" stands for the class in the body, but its messages go to the superclass.
        const bool toSuper = previous->symbol == "super" && variableIn(previous->represented);
        if (ElementPtr member = memberOf(memo, previous->representedResolved, symbol, "method,property definition,object")) {
            applyMeaningIn(member, true, top, memo);
            checkArguments(member, previous->representedResolved, memo, frame);
            if (toSuper && inDocument(cls))
                if (ElementPtr superclass = cls->firstSuperForTarget(nullptr);
                    superclass && !memberOf(memo, superclass, symbol, "method,property definition,object"))
                    checkMessageTaken(superclass, false, *previous, memo, frame);
        } else {
            // A reference of a framework class may hold an object of a subclass the
            // project defines, which takes the message.
            const ElementPtr& receiver = previous->representedResolved;
            if (!toSuper && receiver->mainDocument() != mainDocument && sendAsProjectMethod(receiver, top, memo, frame))
                return;
            resolveStructureResult();
            checkMessageTaken(toSuper ? (inDocument(cls) ? cls->firstSuperForTarget(nullptr) : nullptr) : receiver,
                              false, *previous, memo, frame);
        }
        return;
    }
    if (previous->type == classReference && previous->representedResolved) {
        if (ElementPtr member = memberOf(memo, previous->representedResolved, symbol, "classMethod,classProperty")) {
            applyMeaningIn(member, true, top, memo);
            checkArguments(member, previous->representedResolved, memo, frame);
        } else if (ElementPtr nested = memo.member(previous->representedResolved, symbol, "class")) {
            applyMeaningIn(nested, false, top, memo);
        } else {
            checkMessageTaken(previous->representedResolved, true, *previous, memo, frame);
        }
        return;
    }
    if (previous->type == structureValue || previous->type == structureMember ||
        (previous->type == callWithArguments && hasKind(memo, previous->representedResolved, "structure"))) {
        type = structureMember;
        return;
    }
    // A string literal is an NSString object.
    if (previous->type == stringLiteral) {
        if (ElementPtr string = memo.entry(cls, "NSString", "class"))
            if (ElementPtr member = memberOf(memo, string, symbol, "method,property definition,object"))
                applyMeaningIn(member, true, top, memo);
        return;
    }
    // A message whose result type is not known answers an object of any class: the
    // message is sent as written.
    if (answersAnObject(*previous)) {
        // The classes of the project that define the message say what it takes and
        // answers; the compiler would take any method of that name it has seen. A value
        // a framework method answered is taken for a framework object where a class of
        // the frameworks takes the message too.
        const ElementPtr declaration = previous->represented.as<VornDocCore::Element>();
        const bool declared =
            variableIn(previous->represented) || (declaration && declaration->mainDocument() == mainDocument);
        if (sendAsProjectMethod(nullptr, top, memo, frame, !declared)) return;
        resolveStructureResult();
        return;
    }
    if (sameWord(symbol, "alloc") || !mainDocument) return;
    mainDocument->postError("semantic check", "warning", postedLine(lineNumber),
                            "unknown symbol '" + previous->symbol + "'", frame.mainMethod);
}

std::shared_ptr<Variable> FunctionSymbol::visibleVariable(CompileAble& top) const
{
    auto declaredIn = [this](const CompileAble& block) -> std::shared_ptr<Variable> {
        auto variable = static_cast<const Block&>(block).findVariable(symbol);
        return variable && variable->lineNumber <= lineNumber ? variable : nullptr;
    };
    // Most bodies declare nothing inside their blocks: the root's declarations are all.
    if (top.isMethod() && !static_cast<const Method&>(top).declaresInBlocks) return declaredIn(top);
    for (CompileAble* node = parentCompileable(); node; node = node->parentCompileable()) {
        if (node->isBlock())
            if (auto variable = declaredIn(*node)) return variable;
        if (node->parentCompileable() == node) break;
    }
    return nullptr;
}

// A Return gives a value exactly when its method declares a return type: C would take
// the value of a method without one as a result nobody reads, and a method with one
// would answer whatever was left in its result.
void FunctionSymbol::checkReturn(LookupMemo& memo, const Block& frame)
{
    if (!mainDocument || !frame.mainMethod) return;
    using Kind = LookupMemo::MemberFacts::Kind;
    const LookupMemo::MemberFacts* found = &memo.facts(frame.mainMethod);
    // A handler or an override that leaves its return type empty has the type of the
    // method it stands for, as its generated head does.
    if (found->typeName.empty())
        found = &memo.facts(headSource(frame.mainMethod, [&](const ElementPtr& from) {
            return !memo.facts(from).typeName.empty();
        }));
    const LookupMemo::MemberFacts& facts = *found;
    if ((facts.kindCode != Kind::method && facts.kindCode != Kind::classMethod) || facts.namedBySelector ||
        facts.strayHolder)
        return;
    const bool declaresResult = facts.typed && !facts.typeName.empty() && !sameWord(facts.typeName, "void");
    std::string value;
    if (paramaters_)
        for (const Variant& item : *paramaters_)
            if (CompileAble* node = nodeOf(item)) value += node->getBasic();
    const bool givesValue = value.find_first_not_of(" \t") != std::string::npos;
    if (declaresResult == givesValue) return;
    const std::string method = frame.mainMethod->name();
    mainDocument->postError("semantic check", "error", postedLine(lineNumber),
                            declaresResult ? "Semantic Error: Return needs a value in '" + method + "', which returns " +
                                                 facts.typeName
                                           : "Semantic Error: Return cannot give a value in '" + method +
                                                 "', which declares no return type",
                            frame.mainMethod);
}

// The project's own classes are known whole: a message that neither a class of the
// project nor the root class above it takes would end the product at run time.
void FunctionSymbol::checkMessageTaken(const ElementPtr& receiver, bool toClass, const FunctionSymbol& previous,
                                       LookupMemo& memo, const Block& frame)
{
    // A link known to answer a structure is a field of it, not a message.
    if (!mainDocument || isKeyWord || curlyList != CurlyList::none || type == structureValue) return;
    if (!inDocument(receiver) || receiver->mainDocument() != mainDocument || !hasKind(memo, receiver, "class")) return;
    if (BasicLanguage::rootObjectAnswers(symbol)) return;
    // The class and every superclass must be known: classes of the project, up to the
    // root class (a class without a superclass is written as one of the root class).
    // A superclass that is not found, or another framework class, may take anything.
    int depth = 0;
    for (ElementPtr c = receiver; c; ++depth) {
        if (depth > 64) return;
        if (c->mainDocument() != mainDocument) {
            if (c->name() != "NSObject") return;
            break;
        }
        if (c->supersForEditing()->count() == 0 && !c->superClassBaseNode()) break;
        c = c->firstSuperForTarget(nullptr);
        if (!c) return;
    }
    // What an object of the project defines itself (its actions and handlers) is the
    // object's own.
    if (auto object = previous.represented.as<VornDocCore::Element>(); object && hasKind(memo, object, "object"))
        if (memo.member(object, symbol, "method,action,event,property,object")) return;
    // A property's setter, "setTitle" for title.
    if (symbol.size() > 3 && sameWord(std::string_view(symbol).substr(0, 3), "set") &&
        memo.member(receiver, symbol.substr(3), "property,classProperty,object"))
        return;
    const std::string className = receiver->name();
    std::string message;
    if (ElementPtr other = memo.member(receiver, symbol,
                                       "method,classMethod,property,classProperty,object,action,event,valueSetter")) {
        using Kind = LookupMemo::MemberFacts::Kind;
        const Kind kind = memo.facts(other).kindCode;
        const bool ofClass = kind == Kind::classMethod || kind == Kind::classProperty;
        if (toClass == ofClass) return;
        message = toClass ? "'" + symbol + "' belongs to the objects of '" + className +
                                "', not to the class: send it to an object made with new " + className
                          : "'" + symbol + "' belongs to the class '" + className + "', not to its objects: send it to " +
                                className + "." + symbol;
    } else {
        message = "'" + className + "' has no method or property named '" + symbol + "'";
        // A subclass may define it, which an object of the class itself would not take.
        for (const ElementPtr& subclass : memo.projectClasses(mainDocument)) {
            if (subclass == receiver || !isKindOf(subclass, receiver) ||
                !memo.member(subclass, symbol, "method,property definition,object"))
                continue;
            message += ", only its subclass '" + subclass->name() + "' has: declare '" + symbol + "' in '" +
                       className + "' itself";
            break;
        }
    }
    mainDocument->postError("semantic check", "error", postedLine(lineNumber), "Semantic Error: " + message,
                            frame.mainMethod);
}

namespace {

std::string argumentCount(std::int32_t count)
{
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

}  // namespace

bool FunctionSymbol::argumentsFit(const LookupMemo::Signature& signature) const
{
    if (!signature.known) return true;
    const std::int32_t given = paramaters_ ? paramaters_->count() : 0;
    const auto declared = static_cast<std::int32_t>(signature.labels.size());
    if (given < declared || (given > declared && !signature.variadic)) return false;
    for (std::int32_t i = 1; i < declared; ++i) {
        const std::string& wanted = signature.labels[static_cast<std::size_t>(i)];
        const Variant* given =
            ParamaterNames_ && i < ParamaterNames_->count() ? &ParamaterNames_->items()[static_cast<std::size_t>(i)] : nullptr;
        if (given && !given->isText()) {
            if (given->toString() != wanted) return false;
        } else if ((given ? given->text() : std::string_view()) != wanted) {
            return false;
        }
    }
    return true;
}

bool FunctionSymbol::sendAsProjectMethod(const ElementPtr& base, CompileAble* top, LookupMemo& memo,
                                         const Block& frame, bool frameworkFirst)
{
    if (!mainDocument || isKeyWord || curlyList != CurlyList::none || symbol.empty()) return false;
    // What every object takes is sent as it stands.
    if (BasicLanguage::rootObjectAnswers(symbol)) return false;
    using Kind = LookupMemo::MemberFacts::Kind;
    ElementPtr chosenClass, chosen, firstClass, first;
    for (const ElementPtr& candidate : memo.projectClasses(mainDocument)) {
        if (base && !isKindOf(candidate, base)) continue;
        ElementPtr member = memo.member(candidate, symbol, "method,property definition,object");
        if (!member || member->mainDocument() != mainDocument) continue;
        const Kind kind = memo.facts(member).kindCode;
        const bool fits = kind == Kind::method ? argumentsFit(memo.signature(member)) : !hasParamaters();
        if (fits) {
            chosenClass = candidate;
            chosen = std::move(member);
            break;
        }
        if (!first) {
            firstClass = candidate;
            first = std::move(member);
        }
    }
    if (!chosen && !first) return false;
    if (frameworkFirst && memo.frameworkDefines(symbol)) return false;
    if (!chosen) {
        chosenClass = std::move(firstClass);
        chosen = std::move(first);
        checkArguments(chosen, chosenClass, memo, frame);
    }
    sentAs = chosenClass;
    applyMeaningIn(chosen, true, top, memo);
    return true;
}

void FunctionSymbol::checkArguments(const ElementPtr& member, const ElementPtr& receiver, LookupMemo& memo,
                                    const Block& frame)
{
    using Kind = LookupMemo::MemberFacts::Kind;
    const Kind kind = memo.facts(member).kindCode;
    if (!mainDocument || (kind != Kind::method && kind != Kind::classMethod)) return;
    const std::int32_t given = paramaters_ ? paramaters_->count() : 0;
    auto fits = [&](const LookupMemo::Signature& signature) { return argumentsFit(signature); };
    const LookupMemo::Signature& found = memo.signature(member);
    if (fits(found)) return;
    // Another method of the name may take these arguments: a selector with other parts.
    std::vector<const LookupMemo::Signature*> signatures = {&found};
    if (ElementPtr owner = member->parentElement()) {
        const VornAppCore::VornArrayPtr siblings = owner->childElements();
        for (const Variant& item : *siblings) {
            auto sibling = item.as<VornDocCore::Element>();
            if (!sibling || sibling == member || !sameWord(sibling->name(), member->name()) ||
                memo.facts(sibling).kindCode != kind)
                continue;
            const LookupMemo::Signature& other = memo.signature(sibling);
            if (fits(other)) return;
            signatures.push_back(&other);
        }
    }
    std::vector<std::int32_t> counts;
    std::string selectors;
    for (const LookupMemo::Signature* signature : signatures) {
        const auto count = static_cast<std::int32_t>(signature->labels.size());
        if (std::find(counts.begin(), counts.end(), count) == counts.end()) counts.push_back(count);
        selectors += (selectors.empty() ? "'" : " or '") + signature->selector + "'";
    }
    const bool countDescribed = std::find(counts.begin(), counts.end(), given) != counts.end();
    // A framework's description lists some of its methods, not all: a selector with
    // another number of parts may well exist, and the compiler knows whether it does.
    // The project's own classes are known whole.
    if (!countDescribed && member->mainDocument() != mainDocument) return;
    std::sort(counts.begin(), counts.end());
    std::string message = "Semantic Error: '" + symbol + "' of '" + receiver->name() + "' takes ";
    if (!countDescribed) {
        for (std::size_t i = 0; i + 1 < counts.size(); ++i)
            message += std::to_string(counts[i]) + (i + 2 < counts.size() ? ", " : " or ");
        message += argumentCount(counts.back()) + ", not " + std::to_string(given);
    } else {
        std::string written = symbol;
        for (std::int32_t i = 0; i < given; ++i) written += (i > 0 ? label(i) : std::string()) + ":";
        message += selectors + ", not '" + written + "'";
    }
    mainDocument->postError("semantic check", "error", postedLine(lineNumber), message, frame.mainMethod);
}

}  // namespace VornCodeCore
