#pragma once

// What the parts of a code unit's translation share: how a unit reads the project
// through its tree's lookup memo, and the small questions each part asks of elements.
// Private to the language layer's code unit sources.

#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/expression_nodes.h"
#include "language/folded_text.h"
#include "language/function_symbol.h"
#include "language/lookup_memo.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore::symbol_parts {

inline std::string objectiveCNameOf(const ElementPtr& element)
{
    if (!element) return {};
    // The name is read only when the generator has not named the element.
    static const Variant key("objCname");
    if (const Variant* named = element->temporaryAttIfAny(key)) return named->toString();
    return element->name();
}

// Whether element is of kind; the kind is read once per element while memo lives.
inline bool hasKind(LookupMemo& memo, const ElementPtr& element, std::string_view kind)
{
    return element && sameWord(memo.facts(element).kind, kind);
}

using VornCodeCore::inDocument;

// The declared Variable a meaning is, or nullptr. A meaning is a Variable of the tree
// or an element of the model: the exact type tells them apart (nothing derives from
// Variable) without a cast across the two hierarchies.
inline const Variable* variableIn(const Variant& meaning)
{
    return exactly<Variable>(meaning.object());
}

// A member of owner or its superclasses, framework descriptions included.
inline ElementPtr memberOf(LookupMemo& memo, const ElementPtr& owner, const std::string& name, LookupKinds kinds)
{
    return memo.describedMember(owner, name, kinds);
}

// The frame a unit is translated in: its tree's root block, or an empty frame for a
// unit that was never linked into a tree.
inline const Block& noFrame()
{
    static const Block none;
    return none;
}

inline const Block& frameOf(CompileAble* top) { return top->isBlock() ? static_cast<const Block&>(*top) : noFrame(); }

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

// The one code unit an expression holds, or nullptr where it holds more: an argument
// or a condition holds its value in a logic expression and a comparison without a sign;
// an assignment's side is the sum itself.
inline FunctionSymbol* soleUnit(const CompileAble* expression)
{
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
    return exactly<FunctionSymbol>(CompileAble::nodeOf(arithmetic->terms.at(0)));
}

// Whether a unit answers an unsigned framework result (a count, a length), itself or as
// the one value of a parenthesised group.
inline bool answersUnsigned(FunctionSymbol* unit)
{
    if (!unit) return false;
    if (unit->type == parenthesized && !unit->nextCall)
        return unit->hasParamaters() && unit->paramaters().count() == 1 &&
               answersUnsigned(soleUnit(CompileAble::nodeOf(unit->paramaters().items().front())));
    return unit->chainFrameworkResult() == BasicLanguage::FrameworkResult::unsignedNumber;
}

// Whether a unit answers a whole number at the frameworks' width: a count or a length,
// or the answer of a framework method an imported header declares as an NSInteger or
// an NSUInteger ("integerValue", "tag"), itself or as the one value of a group.
inline bool answersFrameworkInteger(FunctionSymbol* unit)
{
    if (!unit) return false;
    if (unit->type == parenthesized && !unit->nextCall)
        return unit->hasParamaters() && unit->paramaters().count() == 1 &&
               answersFrameworkInteger(soleUnit(CompileAble::nodeOf(unit->paramaters().items().front())));
    return answersUnsigned(unit) || unit->chainAnswersFrameworkInteger();
}

// The type a declared Variable (a local or a parameter) names in one word, or "" for a
// unit that stands for none.
inline std::string_view declaredTypeOf(const FunctionSymbol& unit)
{
    const Variable* variable = variableIn(unit.represented);
    if (!variable || !variable->dataType || variable->dataType->nextCall) return {};
    return variable->dataType->symbol;
}

// Whether a framework message's answer is an object of any class: no header of an
// imported framework declares the message, or one declares it answering an id.
bool answersAnyObject(const FunctionSymbol& link, LookupMemo& memo);

// Whether cls is base or a subclass of it. A class of the frameworks is known by its
// name: the descriptions and the headers each have an element for it.
bool isKindOf(const ElementPtr& cls, const ElementPtr& base);

}  // namespace VornCodeCore::symbol_parts
