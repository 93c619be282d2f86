// The errors resolution posts on a code unit's line: arguments no method takes, messages
// a class of the project does not take, Returns that do not fit their method, and
// objects given where an unrelated class of the project is wanted.

#include "language/function_symbol.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/expression_nodes.h"
#include "language/folded_text.h"
#include "language/function_symbol_parts.h"
#include "language/paramater_member.h"
#include "language/written_basic.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

using symbol_parts::declaredTypeOf;
using symbol_parts::hasKind;
using symbol_parts::isKindOf;
using symbol_parts::soleUnit;

namespace symbol_parts {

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
        if (!hasSuperLinks(*c) && !c->superClassBaseNode())
            return frameworkBase && c->mainDocument() == project && base->name() == "NSObject";
        c = c->firstSuperForTarget(nullptr);
    }
    return false;
}

}  // namespace symbol_parts

ElementPtr declaredProjectClass(const CompileAble* expression, std::string* name)
{
    FunctionSymbol* unit = soleUnit(expression);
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

namespace {

// The value an expression holds without a sign: the term of a logic expression, of a
// comparison without a sign and of an arithmetic expression of one term.
const CompileAble* unwrappedValue(const CompileAble* expression)
{
    if (const auto* logic = exactly<BooleanLogicExpression>(expression); logic && logic->terms.count() == 1)
        expression = CompileAble::nodeOf(logic->terms.at(0));
    if (const auto* value = exactly<BooleanValueExpression>(expression); value && value->sign.empty())
        expression = value->sideLeft.get();
    return expression;
}

// What a type names when it is no object that may be of a class of the project: "a
// text", "a number" or "a Boolean"; "" for an object.
std::string valueOfType(std::string_view typeName)
{
    if (sameWord(typeName, "string")) return "a text";
    if (sameWord(typeName, "boolean") || sameWord(typeName, "BOOL")) return "a Boolean";
    if (BasicLanguage::isNumberType(typeName)) return "a number";
    return {};
}

// What a value is when it cannot be an object of slotClass (a class of the project):
// "a text", "a number", "a Boolean", or "of the frameworks' class 'NSDate'"; "" where it
// may be one (nil, an id, an object of the class, its subclasses or superclasses, a
// value whose type is not known).
std::string notAnObjectOf(const CompileAble* expression, const ElementPtr& slotClass, LookupMemo& memo)
{
    for (int depth = 0; depth < 64; ++depth) {
        expression = unwrappedValue(expression);
        const auto* arithmetic = exactly<MathmaticalStatement>(expression);
        if (!arithmetic) {
            // A comparison or a logic expression is a Boolean.
            const auto* logic = exactly<BooleanLogicExpression>(expression);
            return logic || exactly<BooleanValueExpression>(expression) ? "a Boolean" : std::string();
        }
        // A sum is a number (one with a text in it is refused on its line).
        if (arithmetic->terms.count() > 1) return "a number";
        FunctionSymbol* unit = soleUnit(expression);
        if (!unit) return {};
        if (!unit->nextCall && unit->type == parenthesized) {
            if (!unit->hasParamaters() || unit->paramaters().count() != 1) return {};
            expression = CompileAble::nodeOf(unit->paramaters().item(0));
            continue;
        }
        if (!unit->nextCall && !unit->isKeyWord) {
            if (unit->type == stringLiteral) return "a text";
            if (unit->type == numberLiteral) return "a number";
            if (unit->type == booleanLiteral) return "a Boolean";
        }
        const FunctionSymbol* first = unit;
        if (unit->isKeyWord) {
            if (!sameWord(unit->symbol, "new") || !unit->newClass) return {};
            first = unit->newClass.get();
        } else {
            switch (unit->chainFrameworkResult()) {
            case BasicLanguage::FrameworkResult::text: return "a text";
            case BasicLanguage::FrameworkResult::unsignedNumber: return "a number";
            default: break;
            }
        }
        const FunctionSymbol* last = first;
        while (last->nextCall) last = last->nextCall.get();
        // A local, a parameter or a member of the project of a type that is no class.
        std::string_view typeName = declaredTypeOf(*last);
        if (typeName.empty() && last->type == intrinsicType) typeName = last->representedReturnTypeString;
        if (!typeName.empty()) {
            if (std::string kind = valueOfType(typeName); !kind.empty()) return kind;
        }
        const ElementPtr& cls = last->representedResolved;
        const bool objectOfClass = last->type == objectValue || (unit->isKeyWord && last->type == classReference);
        if (objectOfClass && cls && cls->mainDocument() != slotClass->mainDocument() && hasKind(memo, cls, "class")) {
            // An object of a framework class: only its subclasses' objects may be of
            // the project, and only the project's subclasses of it.
            if (cls->nameIs("NSString") || cls->nameIs("NSMutableString")) return "a text";
            if (isKindOf(slotClass, cls)) return {};
            return "of the frameworks' class '" + cls->name() + "'";
        }
        return {};
    }
    return {};
}

// A value as the user wrote it, for a message: a chain of names, a literal, a sum of
// them; arguments are written as an ellipsis.
std::string writtenValue(const CompileAble* expression)
{
    expression = unwrappedValue(expression);
    const auto* arithmetic = exactly<MathmaticalStatement>(expression);
    if (!arithmetic) return "the value";
    std::string text;
    for (std::int32_t i = 0; i < arithmetic->terms.count(); ++i) {
        const Variant& item = arithmetic->terms.at(i);
        const auto* unit = exactly<FunctionSymbol>(CompileAble::nodeOf(item));
        if (!unit) {
            text += item.toString();
            continue;
        }
        for (const FunctionSymbol* link = unit; link; link = link->nextCall.get()) {
            if (link != unit) text += '.';
            if (link->isKeyWord && sameWord(link->symbol, "new") && link->newClass) {
                text += "new " + link->newClass->symbol;
                continue;
            }
            text += link->type == stringLiteral ? '"' + link->symbol + '"' : link->symbol;
            if (link->hasParamaters()) text += "(...)";
        }
    }
    return text;
}

}  // namespace

void checkObjectGiven(CompileAble& at, const ElementPtr& slotClass, const std::string& slot, const CompileAble* value)
{
    CompileAble* top = at.root();
    auto* frame = top && top->isBlock() ? static_cast<Block*>(top) : nullptr;
    if (!frame || !frame->mainDocument || !inDocument(slotClass) || slotClass->mainDocument() != frame->mainDocument)
        return;
    std::string written;
    const ElementPtr given = declaredProjectClass(value, &written);
    if (!given) {
        // A text, a number or a framework's object where the class declares an object of
        // the project: the object would not take the messages slot is sent.
        const symbol_parts::TreeMemo memo(top);
        const std::string kind = notAnObjectOf(value, slotClass, *memo);
        if (kind.empty()) return;
        const std::string text = writtenValue(value);
        const std::string wanted = slotClass->name();
        const bool ofFramework = kind.front() == 'o';
        frame->mainDocument->postError("semantic check", "error", postedLine(at.lineNumber),
                                       "Semantic Error: " + slot + " is of class '" + wanted + "', and '" + text +
                                           "' is " + kind +
                                           (ofFramework ? ", which is neither '" + wanted + "' nor a subclass of it"
                                                        : ", not an object of '" + wanted + "'"),
                                       frame->mainMethod);
        return;
    }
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
    if (!mainDocument) return;
    using Kind = LookupMemo::MemberFacts::Kind;
    // A RaiseEvent gives the values written after the event's name to its parameters.
    const bool raise = isKeyWord && sameWord(symbol, "raiseEvent");
    FunctionSymbol& given = raise && eventToCall ? *eventToCall : *this;
    if (!given.paramaters_ || given.paramaters_->count() == 0) return;
    if (isKeyWord && !raise) {
        if (!sameWord(symbol, "return") || !frame.mainMethod || !frame.mainClass) return;
        const CompileAble* value = nodeOf(paramaters_->item(0));
        const LookupMemo::MemberFacts& found = memo.headFacts(frame.mainMethod);
        if (found.typeName.empty() || found.intrinsicType) return;
        checkObjectGiven(*this, memo.classPath(frame.mainClass, found.typeName),
                         "the result of '" + frame.mainMethod->name() + "'", value);
        return;
    }
    // Only a method of the project declares the classes of its parameters.
    auto method = represented.as<VornDocCore::Element>();
    if (!method || method->mainDocument() != mainDocument || !frame.mainClass) return;
    const Kind kind = memo.facts(method).kindCode;
    if (kind != Kind::method && kind != Kind::classMethod && !(raise && kind == Kind::event)) return;
    const std::vector<std::string>& types = memo.declaredTypes(method);
    const auto count = std::min(static_cast<std::size_t>(given.paramaters_->count()), types.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& type = types[i];
        if (type.empty() || BasicLanguage::isIntrinsicType(type)) continue;
        checkObjectGiven(*this, memo.classPath(frame.mainClass, type),
                         "argument " + std::to_string(i + 1) + " of '" + given.symbol + "'",
                         nodeOf(given.paramaters_->item(static_cast<std::int32_t>(i))));
    }
}

// A Return gives a value exactly when its method declares a return type: C would take
// the value of a method without one as a result nobody reads, and a method with one
// would answer whatever was left in its result.
void FunctionSymbol::checkReturn(LookupMemo& memo, const Block& frame)
{
    if (!mainDocument || !frame.mainMethod) return;
    using Kind = LookupMemo::MemberFacts::Kind;
    const LookupMemo::MemberFacts& facts = memo.headFacts(frame.mainMethod);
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
        if (!hasSuperLinks(*c) && !c->superClassBaseNode()) break;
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
        for (const ElementPtr& subclass : memo.projectClassesNaming(mainDocument, symbol)) {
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

namespace {

// The assignment whose left side unit is, alone (no receiver, no message after it),
// or nullptr.
const Statement* assignedTo(FunctionSymbol& unit)
{
    if (unit.nextCall || !unit.lastCall.expired()) return nullptr;
    CompileAble* node = &unit;
    for (int up = 0; up < 3 && node; ++up) {
        CompileAble* holder = node->parentCompileable();
        if (const auto* statement = exactly<Statement>(holder))
            return std::string_view(statement->sign) == "=" && statement->sideLeft.get() == node ? statement : nullptr;
        // Only the expressions that hold the unit alone lie between.
        if (!holder || (!exactly<MathmaticalStatement>(holder) && !exactly<BooleanLogicExpression>(holder) &&
                        !exactly<BooleanValueExpression>(holder)))
            return nullptr;
        node = holder;
    }
    return nullptr;
}

}  // namespace

void FunctionSymbol::checkArguments(const ElementPtr& member, const ElementPtr& receiver, LookupMemo& memo,
                                    const Block& frame)
{
    using Kind = LookupMemo::MemberFacts::Kind;
    const Kind kind = memo.facts(member).kindCode;
    if (!mainDocument) return;
    const std::int32_t given = paramaters_ ? paramaters_->count() : 0;
    if (kind == Kind::property || kind == Kind::classProperty || kind == Kind::object) {
        // A property or an object is read as it stands: arguments given to it would be
        // dropped without a word.
        if (given == 0) return;
        mainDocument->postError("semantic check", "error", postedLine(lineNumber),
                                "Semantic Error: '" + symbol + "' of '" + receiver->name() + "' is " +
                                    (kind == Kind::object ? "an object" : "a property") + " and takes 0 arguments, not " +
                                    std::to_string(given),
                                frame.mainMethod);
        return;
    }
    if (kind != Kind::method && kind != Kind::classMethod) return;
    // Other BASICs give a function its value by assigning it to the function's name.
    if (member == frame.mainMethod && !hasParamaters())
        if (const Statement* statement = assignedTo(*this)) {
            mainDocument->postError("semantic check", "error", postedLine(lineNumber),
                                    "Semantic Error: Assigning to '" + symbol +
                                        "' does not give its value back: write 'Return " +
                                        writtenBasic(statement->sideRight.get()) + "'",
                                    frame.mainMethod);
            return;
        }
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
