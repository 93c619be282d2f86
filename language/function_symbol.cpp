// The Objective-C text of a chain of code units: receivers, messages, calls, creation,
// lists and RaiseEvent.

#include "language/function_symbol.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/folded_text.h"
#include "language/framework_headers.h"
#include "language/function_symbol_parts.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

using symbol_parts::TreeMemo;
using symbol_parts::answersFrameworkInteger;
using symbol_parts::frameOf;
using symbol_parts::noFrame;
using symbol_parts::objectiveCNameOf;
using symbol_parts::soleUnit;
using symbol_parts::variableIn;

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
            out += "\\r\"\n@\"";
        else if (c == '\n')
            out += "\\n\"\n@\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    out += '"';
}

// What unit writes for its name: a local, a parameter or a property of the project
// whose name C or Objective-C claims is written with the spelling its declaration got.
void appendName(const FunctionSymbol& unit, std::string& out)
{
    if (!BasicLanguage::isReservedInObjectiveC(unit.symbol) &&
        (unit.symbol.empty() || unit.symbol.back() != '_')) {
        out += unit.symbol;
        return;
    }
    bool own = false;
    if (const Variable* variable = variableIn(unit.represented))
        own = !variable->notIncludeable;
    else if (auto member = unit.represented.as<VornDocCore::Element>())
        own = unit.mainDocument && member->mainDocument() == unit.mainDocument &&
              (sameWord(member->type(), "property") || sameWord(member->type(), "classProperty"));
    out += own ? BasicLanguage::objectiveCSpelling(unit.symbol) : unit.symbol;
}

// A class reference that only qualifies the unit after it (a nested class or a
// structure) is left out of the written chain.
bool qualifiesNext(const FunctionSymbol& unit)
{
    return unit.type == classReference && unit.nextCall &&
           (unit.nextCall->type == classReference || unit.nextCall->type == structureValue);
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

namespace {

// Whether the value a printf-style format takes in place slot (from 0, after the format)
// is an int: a "*" width or precision, or a conversion without a length ("%d", "%u", "%x",
// "%c"), where "%lu", "%zu" or "%qd" asks for a wider value and "%@" or "%f" for another.
bool formatTakesInt(std::string_view format, std::size_t slot)
{
    auto in = [](char c, std::string_view set) { return set.find(c) != std::string_view::npos; };
    std::size_t value = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') continue;
        if (++at < format.size() && format[at] == '%') continue;
        while (at < format.size() && in(format[at], "-+ #0'")) ++at;
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (at >= format.size() || format[at] != '.') break;
                ++at;
            }
            for (; at < format.size() && (std::isdigit(static_cast<unsigned char>(format[at])) || format[at] == '*'); ++at)
                if (format[at] == '*' && value++ == slot) return true;
        }
        bool sized = false;
        for (; at < format.size() && in(format[at], "hlqLzjt"); ++at) sized = true;
        if (value++ == slot) return !sized && at < format.size() && in(format[at], "diouxXc");
    }
    return false;
}

// The text of a format written in quotes, or nullptr for any other argument.
const std::string* literalFormat(const CompileAble* argument)
{
    const FunctionSymbol* text = soleUnit(argument);
    return text && text->type == stringLiteral && !text->nextCall ? &text->symbol : nullptr;
}

}  // namespace

std::int32_t FunctionSymbol::formatArgument()
{
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    for (std::int32_t i = 0; i < arguments; ++i)
        if (literalFormat(nodeOf(paramaters_->item(i)))) return i;
    return -1;
}

void FunctionSymbol::appendIntegerArgument(std::int32_t index, std::int32_t format, std::string& out)
{
    // A framework's whole number at its own width (a count, a length, an integerValue)
    // that a format's "%d" prints is given as the int it asks for; any other argument is
    // converted by the function's prototype, or printed at the width its format asks.
    if (paramaters_ && format >= 0 && format < index && index < paramaters_->count()) {
        const std::string* text = literalFormat(nodeOf(paramaters_->item(format)));
        if (text && formatTakesInt(*text, static_cast<std::size_t>(index - format - 1)) &&
            answersFrameworkInteger(soleUnit(nodeOf(paramaters_->items()[static_cast<std::size_t>(index)]))))
            out += "(int)";
    }
    appendArgument(index, out);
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
        // A type's name becomes C's; a property's stays its own, respelt where C claims it.
        const auto member = represented.as<VornDocCore::Element>();
        if (member && (sameWord(member->type(), "property") || sameWord(member->type(), "classProperty")))
            appendName(*this, out);
        else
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
        const std::int32_t format = unit.type == callWithArguments ? unit.formatArgument() : -1;
        for (std::int32_t i = 0; i < arguments; ++i) {
            if (i > 0) text += ", ";
            unit.appendIntegerArgument(i, format, text);
        }
        text += ')';
    } else if (unit.type == classReference && frame.mainClass) {
        const std::size_t start = text.size();
        // Self in a class method is the class it runs for, a subclass included, and Super
        // its superclass.
        text += unit.symbol == "self" || unit.symbol == "super" ? unit.symbol : unit.objectiveCName();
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
        appendName(unit, text);
        text += ')';
    } else {
        appendName(unit, text);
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
        appendName(*this, text);
        return;
    }
    text.insert(0, "[");
    text += ' ';
    if (type == classReference)
        text += objectiveCName();
    else
        appendName(*this, text);
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    const std::int32_t variadic = variadicStart();
    const std::vector<std::string> references = arguments > 0 ? passedByReference() : std::vector<std::string>();
    for (std::int32_t i = 0; i < arguments; ++i) {
        if (i >= variadic) {
            text.back() = ',';
            text += ' ';
            appendIntegerArgument(i, variadic - 1, text);
            text += ' ';
            continue;
        }
        if (i > 0) text += label(i);
        text += ':';
        const std::string* reference =
            static_cast<std::size_t>(i) < references.size() && !references[i].empty() ? &references[i] : nullptr;
        if (givesNilForPointer(i)) {
            // nil is an object; the method takes the address of something else, and a
            // null pointer says there is none.
            text += "NULL";
        } else if (!reference) {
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

namespace {

// Whether a type written in a header ("NSError **", "out NSError**", "BOOL *") is a
// pointer to something that is no object: nil is no value of it.
bool pointsToNonObject(std::string_view type, LookupMemo& memo, const ElementPtr& cls)
{
    const std::size_t star = type.find('*');
    if (star == std::string_view::npos) return false;
    if (type.find('*', star + 1) != std::string_view::npos) return true;
    // The name the star points to: the last word before it.
    std::size_t end = star;
    while (end > 0 && std::isspace(static_cast<unsigned char>(type[end - 1]))) --end;
    std::size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(type[start - 1])) || type[start - 1] == '_')) --start;
    const std::string base(type.substr(start, end - start));
    return !base.empty() && base != "void" && !memo.entry(cls, base, "class");
}

}  // namespace

bool FunctionSymbol::givesNilForPointer(std::int32_t index)
{
    const FunctionSymbol* given = soleUnit(nodeOf(paramaters_->items()[static_cast<std::size_t>(index)]));
    if (!given || given->nextCall || given->hasParamaters() || !sameWord(given->symbol, "nil")) return false;
    // A method of the project declares its parameters in its own words.
    if (auto method = represented.as<VornDocCore::Element>(); method && method->mainDocument() == mainDocument)
        return false;
    std::string selector = symbol + ":";
    for (std::int32_t i = 1, count = paramaters_->count(); i < count; ++i) selector += label(i) + ":";
    CompileAble* top = root();
    const TreeMemo memo(top);
    const std::string& declared = memo->headerArgumentType(selector, static_cast<std::size_t>(index), mainDocument);
    if (declared.empty()) return false;
    return pointsToNonObject(declared, *memo, frameOf(top).mainClass);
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

}  // namespace VornCodeCore
