// What a code unit stands for: the meaning of its name at the head of a chain (a local,
// Me, Self, Super, a member of the class, a class) and after a receiver, and the type
// its value has.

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
#include "language/other_basics.h"
#include "language/value_refusals.h"
#include "language/paramater_member.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

using symbol_parts::TreeMemo;
using symbol_parts::frameOf;
using symbol_parts::hasKind;
using symbol_parts::memberOf;
using symbol_parts::variableIn;

namespace {

// The types of the language whose values are objects of no declared class.
bool isObjectTypeName(std::string_view name) { return sameWord(name, "id") || sameWord(name, "Class"); }

// The type of the language whose values are objects of a framework class: a dot after
// a holder of it sends that class's messages.
bool isNumberObjectTypeName(std::string_view name) { return sameWord(name, "NSNumber"); }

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

// Whether the chain before a link starts with a call of a C function that a header of an
// imported framework declares (NSHomeDirectory()): its answer is what the header says,
// and the compiler checks the messages sent to it.
bool startsWithDeclaredFunction(const FunctionSymbol& unit)
{
    const FunctionSymbol* head = &unit;
    for (FunctionSymbolPtr receiver = head->lastCall.lock(); receiver; receiver = receiver->lastCall.lock())
        head = receiver.get();
    return head->type == callWithArguments && !head->isKeyWord && head->represented.isNil() &&
           importedHeaderDeclaresFunction(head->symbol, head->mainDocument);
}

}  // namespace

namespace symbol_parts {

bool answersAnyObject(const FunctionSymbol& link, LookupMemo& memo)
{
    if (!link.mainDocument) return true;
    const FunctionSymbolPtr receiver = link.lastCall.lock();
    // A part that takes a list of values ("stringWithFormat:") is one part however many
    // values follow it.
    const std::string selector =
        BasicLanguage::partTakesList(link.symbol) ? link.symbol + ":" : link.sentSelector();
    // A text or a count the translator knows the message answers, whatever a header says.
    if (BasicLanguage::mayAnswerTextOrUnsigned(link.symbol) &&
        BasicLanguage::frameworkResult(selector) != BasicLanguage::FrameworkResult::other)
        return false;
    const bool ofClass = receiver && receiver->type == classReference;
    const auto& declarations = memo.headerDeclarations(selector, ofClass, link.mainDocument);
    // An instancetype is the class the message is sent to (or its receiver's class).
    return declarations.empty() || std::any_of(declarations.begin(), declarations.end(), [](const auto& declaration) {
               return headerTypeKey(declaration.result) == "@id" &&
                      declaration.result.find("instancetype") == std::string::npos;
           });
}

}  // namespace symbol_parts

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
        // A handler or an override that leaves its type empty answers the type of the
        // member its head is inherited from, as its generated head does.
        const bool head = facts.kindCode == Kind::method || facts.kindCode == Kind::classMethod ||
                          facts.kindCode == Kind::event;
        const LookupMemo::MemberFacts& typed =
            head && facts.typeName.empty() && !facts.namedBySelector ? memo.headFacts(element) : facts;
        if (typed.strayHolder) return;
        if (!typed.typed || typed.typeName.empty()) {
            // A framework method is described without its result; one known to answer
            // a structure makes the link after it a field.
            if (type != objectValue && type != classReference) resolveStructureResult();
            return;
        }
        const std::string& typeName = typed.typeName;
        // Whatever holds an object takes messages, a property or a method's result as a
        // local does: an id or a Class is an object of no declared class, an NSNumber
        // one of its framework class.
        if (typed.intrinsicType && isObjectTypeName(typeName)) {
            representedResolved = nullptr;
            type = objectValue;
            return;
        }
        if (typed.intrinsicType && !isNumberObjectTypeName(typeName)) {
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

std::string FunctionSymbol::sentSelector() const
{
    std::string selector = symbol;
    const std::int32_t arguments = paramaters_ ? paramaters_->count() : 0;
    for (std::int32_t i = 0; i < arguments; ++i)
        selector += (i > 0 && ParamaterNames_ ? ParamaterNames_->item(i).toString() : std::string()) + ":";
    return selector;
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
        return range && range->representedResolved && range->representedResolved->nameIs("NSRange")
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

bool FunctionSymbol::chainAnswersFrameworkInteger()
{
    const FunctionSymbol* link = this;
    while (link->nextCall) link = link->nextCall.get();
    const FunctionSymbolPtr receiver = link->lastCall.lock();
    if (link->isKeyWord || !receiver || !mainDocument || (link->type != plainName && link->type != callWithArguments))
        return false;
    // A method of the project (or a declaration) answers what it declares.
    if (auto method = link->represented.as<VornDocCore::Element>()) {
        if (method->mainDocument() == mainDocument) return false;
    } else if (variableIn(link->represented)) {
        return false;
    }
    const TreeMemo memo(root());
    const auto& declarations =
        memo->headerDeclarations(link->sentSelector(), receiver->type == classReference, mainDocument);
    return std::any_of(declarations.begin(), declarations.end(), [&](const HeaderMethodDeclaration& declaration) {
        // A type named for its use ("NSDateFormatterStyle") is the number its typedef says.
        const std::string& result = memo->headerTypeKey(declaration.result, mainDocument);
        return result == "nsinteger" || result == "nsuinteger";
    });
}

Variant FunctionSymbol::absoluteRepresentedResolve() const
{
    const FunctionSymbol* unit = this;
    while (unit->nextCall) unit = unit->nextCall.get();
    return Variant(unit->representedResolved);
}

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
        // The values given are checked once they are resolved. Only a Return and a
        // method of the project declare what they take (a framework method's element is
        // of another document).
        const auto* method = exactly<VornDocCore::Element>(represented.object());
        const bool projectMethod = !isKeyWord && method && method->mainDocument() == mainDocument;
        if (paramaters_->count() > 0 && mainDocument && ((isKeyWord && sameWord(symbol, "return")) || projectMethod)) {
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
    const TreeMemo treeMemo(top);
    LookupMemo& memo = *treeMemo;
    if (isKeyWord) return resolveKeyword(top, memo, frame);
    if (const FunctionSymbolPtr previous = lastCall.lock()) return resolveAfter(*previous, top, memo, frame);
    resolveHead(top, memo, frame);
}

void FunctionSymbol::resolveKeyword(CompileAble* top, LookupMemo& memo, const Block& frame)
{
    if (sameWord(symbol, "new")) {
        if (lastCall.expired()) objectNeeded = frame.newKeywordObject;
    } else if (sameWord(symbol, "raiseEvent")) {
        // The keyword stands for the event definition that its event names, so the
        // translation can send that event's forwarder.
        needsSelf = true;
        // A RaiseEvent without an event name has had its syntax error.
        if (!eventToCall || eventToCall->symbol.empty()) return;
        if (ElementPtr event = memo.member(frame.mainClass, eventToCall->symbol, "event definition")) {
            applyMeaningIn(event, true, top, memo);
            checkObjectsGiven(memo, frame);
        } else if (mainDocument)
            mainDocument->postError("semantic check", "warning", postedLine(lineNumber),
                                    "unknown symbol '" + eventToCall->symbol + "'", frame.mainMethod);
    } else if (sameWord(symbol, "return")) {
        checkReturn(memo, frame);
    }
}

bool FunctionSymbol::resolveReceiverWord(CompileAble* top, LookupMemo& memo, const Block& frame)
{
    const ElementPtr& cls = frame.mainClass;
    const bool me = sameWord(symbol, "me");
    if (sameWord(symbol, "super")) {
        // Objective-C knows the receiver in lower case only.
        symbol = "super";
        // In a class method it is the superclass, whose class methods it sends.
        if (frame.mainObject || !inDocument(cls) || !hasKind(memo, frame.mainMethod, "classMethod")) return false;
        ElementPtr superclass = cls->firstSuperForTarget(nullptr);
        if (!superclass) return false;
        applyMeaningIn(superclass, false, top, memo);
        return true;
    }
    if (!me && !sameWord(symbol, "self")) return false;
    if (me && !frame.mainObject && !cls) return false;
    // In an object's code "me" is the object and "self" the container object of its class.
    if (frame.mainObject) {
        symbol = me ? "self" : "containerObject";
        applyMeaningIn(me ? frame.mainObject : cls, true, top, memo);
        return true;
    }
    symbol = "self";
    // In a class method the receiver is the class itself: its messages are the class's.
    const bool ofClass = hasKind(memo, frame.mainMethod, "classMethod");
    applyMeaningIn(cls, !ofClass, top, memo);
    return true;
}

void FunctionSymbol::resolveHead(CompileAble* top, LookupMemo& memo, const Block& frame)
{
    const ElementPtr& cls = frame.mainClass;
    if (type == callWithArguments) {
        // A C function; one known to make a structure gives a value whose fields can be
        // read.
        const std::string structure = BasicLanguage::frameworkStructureResult(symbol);
        ElementPtr found = structure.empty() ? nullptr : memo.entry(cls, structure, "");
        if (hasKind(memo, found, "structure")) {
            representedResolved = found;
            return;
        }
    }
    if (isDelceration) {
        const bool isString = sameWord(symbol, "string");
        ElementPtr declared = isString ? memo.entry(cls, "NSString", "class") : memo.entry(cls, symbol, "");
        if (!declared && !isString) refuseMisspeltClass(*this, frame, memo);
        applyMeaningIn(declared, false, top, memo);
        return;
    }
    const bool rewritten = resolveReceiverWord(top, memo, frame);
    // After "new" the name is a class, even where a local's name differs from it
    // only in letter case.
    if (isNewStatement) {
        if (ElementPtr found = memo.entry(cls, symbol, "")) applyMeaningIn(found, false, top, memo);
        return;
    }
    std::shared_ptr<Variable> variable = visibleVariable(*top);
    // In an object's code "me" is the object, and in a class method "self" is the class
    // and "super" its superclass: the hidden "self" and "super" of the method body stand
    // for an object of the class and must not take their place.
    if (variable && rewritten && variable->notIncludeable && (frame.mainObject || type == classReference))
        variable = nullptr;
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
    if (ElementPtr found = memo.entry(cls, symbol, ""))
        applyMeaningIn(found, false, top, memo);
    else
        reviewUnresolvedHead(*this, memo, frame);
}

void FunctionSymbol::resolveAfter(FunctionSymbol& previous, CompileAble* top, LookupMemo& memo, const Block& frame)
{
    const ElementPtr& cls = frame.mainClass;
    if (refuseMessageToNumber(*this, previous, frame) || refuseParseOfAType(*this, previous, frame)) return;
    if (previous.type == objectValue && previous.representedResolved) {
        // "super" stands for the class in the body, but its messages go to the superclass.
        const bool toSuper = previous.symbol == "super" && variableIn(previous.represented);
        if (ElementPtr member = memberOf(memo, previous.representedResolved, symbol, "method,property definition,object")) {
            if (refuseOtherLetterCase(*this, previous, member, frame)) return;
            applyMeaningIn(member, true, top, memo);
            checkArguments(member, previous.representedResolved, memo, frame);
            if (toSuper && inDocument(cls))
                if (ElementPtr superclass = cls->firstSuperForTarget(nullptr);
                    superclass && !memberOf(memo, superclass, symbol, "method,property definition,object"))
                    checkMessageTaken(superclass, false, previous, memo, frame);
        } else {
            // A reference of a framework class may hold an object of a subclass the
            // project defines, which takes the message.
            const ElementPtr& receiver = previous.representedResolved;
            if (!toSuper && receiver->mainDocument() != mainDocument && sendAsProjectMethod(receiver, top, memo, frame))
                return;
            resolveStructureResult();
            checkMessageTaken(toSuper ? (inDocument(cls) ? cls->firstSuperForTarget(nullptr) : nullptr) : receiver,
                              false, previous, memo, frame);
        }
        return;
    }
    if (previous.type == classReference && previous.representedResolved) {
        if (ElementPtr member = memberOf(memo, previous.representedResolved, symbol, "classMethod,classProperty")) {
            if (refuseOtherLetterCase(*this, previous, member, frame)) return;
            applyMeaningIn(member, true, top, memo);
            checkArguments(member, previous.representedResolved, memo, frame);
        } else if (ElementPtr nested = memo.member(previous.representedResolved, symbol, "class")) {
            applyMeaningIn(nested, false, top, memo);
        } else {
            checkMessageTaken(previous.representedResolved, true, previous, memo, frame);
        }
        return;
    }
    if (previous.type == structureValue || previous.type == structureMember ||
        (previous.type == callWithArguments && hasKind(memo, previous.representedResolved, "structure"))) {
        type = structureMember;
        return;
    }
    // A string literal is an NSString object.
    if (previous.type == stringLiteral) {
        if (ElementPtr string = memo.entry(cls, "NSString", "class"))
            if (ElementPtr member = memberOf(memo, string, symbol, "method,property definition,object"))
                applyMeaningIn(member, true, top, memo);
        return;
    }
    // A message whose result type is not known answers an object of any class: the
    // message is sent as written.
    if (answersAnObject(previous)) {
        // The classes of the project that define the message say what it takes and
        // answers; the compiler would take any method of that name it has seen. A value
        // the project declares (a local, a parameter, a member of a class of the
        // project) is of no known class where it is an id, and so is a framework
        // method's answer its headers declare as an id (or do not declare at all); one
        // they declare of a class is the framework's object.
        const ElementPtr declaration = previous.represented.as<VornDocCore::Element>();
        const bool declared =
            variableIn(previous.represented) || (declaration && declaration->mainDocument() == mainDocument);
        using Alike = FrameworksAlike;
        const Alike alike = declared ? Alike::compareTypes : Alike::byAnswer;
        if (sendAsProjectMethod(nullptr, top, memo, frame, alike)) return;
        resolveStructureResult();
        return;
    }
    if (sameWord(symbol, "alloc") || !mainDocument || startsWithDeclaredFunction(previous)) return;
    mainDocument->postError("semantic check", "warning", postedLine(lineNumber),
                            "unknown symbol '" + previous.symbol + "'", frame.mainMethod);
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

}  // namespace VornCodeCore
