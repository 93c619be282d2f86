#pragma once

// The statement and expression nodes between the blocks and the code units:
// an expression statement or assignment, comparisons joined by and/or/not, one
// comparison, and operands joined by arithmetic operators.

#include <cstdint>
#include <memory_resource>
#include <utility>
#include <vector>

#include "language/compile_able.h"

namespace VornCodeCore {

// The items of an expression node, read like a list. Nearly every expression
// holds a single item, so the first one is kept in the node itself and only the
// later ones take a heap buffer: one allocation per expression node was a large
// share of the time spent parsing a method.
class TermList {
public:
    TermList() = default;
    // The later items are kept in memory (the arena of the tree).
    explicit TermList(std::pmr::memory_resource* memory) : more_(memory) {}
    std::int32_t count() const { return count_; }
    // The item at i, or nil outside the list.
    Variant item(std::int32_t i) const { return i >= 0 && i < count_ ? at(i) : Variant(); }
    // The item at i, which must be inside the list.
    const Variant& at(std::int32_t i) const { return i == 0 ? first_ : more_[static_cast<std::size_t>(i - 1)]; }
    void append(Variant item)
    {
        if (count_ == 0) {
            first_ = std::move(item);
        } else {
            // An operator comes with the operand after it: room for both at once.
            if (more_.empty()) more_.reserve(2);
            more_.push_back(std::move(item));
        }
        ++count_;
    }

private:
    Variant first_;
    std::pmr::vector<Variant> more_;
    std::int32_t count_ = 0;
};

// Items: the words "and", "or", "not" as written, and comparison nodes.
class BooleanLogicExpression final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::booleanLogic;
    explicit BooleanLogicExpression(std::int32_t line = 0) : CompileAble(line, kind) {}
    BooleanLogicExpression(std::int32_t line, std::pmr::memory_resource* memory)
        : CompileAble(line, kind), terms(memory)
    {
    }
    TermList terms;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    void Event_prepare() override { prepareChildren(); }
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// One comparison, or one arithmetic expression when sign is empty. The sign "="
// is an assignment: only the clauses of a For head that set and advance the
// counter hold it.
class BooleanValueExpression final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::booleanValue;
    explicit BooleanValueExpression(std::int32_t line = 0) : CompileAble(line, kind) {}
    CompileAblePtr sideLeft;
    CompileAblePtr sideRight;
    std::string sign;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    void Event_prepare() override { prepareChildren(); }
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// Items: the operators "+", "-", "*", "/" and operand code units.
// Whether a declared type is a number (Integer, Double and the like, or Boolean).
bool isNumberTypeName(std::string_view name);

class MathmaticalStatement final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::arithmetic;
    MathmaticalStatement() : CompileAble(0, kind) {}
    explicit MathmaticalStatement(std::pmr::memory_resource* memory) : CompileAble(0, kind), terms(memory) {}
    TermList terms;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    void Event_prepare() override;
    void Event_applySemantics() override;
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;

private:
    // The checks of the operands, made once, when they are resolved.
    void checkOperands();
    // Posts an error when an operator has a text operand.
    void checkTextOperands();
    // Posts a warning when the value holds an Integer divided by an Integer and goes into
    // a Double: the fraction is dropped before the Double gets it.
    void checkIntegerDivision();
    // Posts an error where a method that declares no return type is used as a value.
    void checkValuesGiven();
    // Posts an error when the value is a text and goes where a number is declared.
    void checkTextIntoNumber();
};

// One simple line: an expression, or an assignment when sign is "=".
class Statement final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::statement;
    explicit Statement(std::int32_t line = 0) : CompileAble(line, kind) {}
    CompileAblePtr sideLeft;
    CompileAblePtr sideRight;
    std::string sign;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    // Links and resolves the sides; an assignment of an object of a class of the project
    // to a place that holds an unrelated one is refused.
    void Event_prepare() override;
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

using BooleanLogicExpressionPtr = std::shared_ptr<BooleanLogicExpression>;
using BooleanValueExpressionPtr = std::shared_ptr<BooleanValueExpression>;
using MathmaticalStatementPtr = std::shared_ptr<MathmaticalStatement>;
using StatementPtr = std::shared_ptr<Statement>;

}  // namespace VornCodeCore
