#pragma once

// The statement and expression nodes between the blocks and the code units:
// an expression statement or assignment, comparisons joined by and/or/not, one
// comparison, and operands joined by arithmetic operators.

#include "language/compile_able.h"

namespace VornCodeCore {

// Items: the words "and", "or", "not" as written, and comparison nodes.
class BooleanLogicExpression : public CompileAble {
public:
    explicit BooleanLogicExpression(std::int32_t line = 0) : CompileAble(line) {}
    VornArray terms;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// One comparison, or one arithmetic expression when sign is empty. The sign "="
// is an assignment: only the clauses of a For head that set and advance the
// counter hold it.
class BooleanValueExpression : public CompileAble {
public:
    explicit BooleanValueExpression(std::int32_t line = 0) : CompileAble(line) {}
    CompileAblePtr sideLeft;
    CompileAblePtr sideRight;
    std::string sign;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// Items: the operators "+", "-", "*", "/" and operand code units.
class MathmaticalStatement : public CompileAble {
public:
    MathmaticalStatement() = default;
    VornArray terms;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// One simple line: an expression, or an assignment when sign is "=".
class Statement : public CompileAble {
public:
    explicit Statement(std::int32_t line = 0) : CompileAble(line) {}
    CompileAblePtr sideLeft;
    CompileAblePtr sideRight;
    std::string sign;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

using BooleanLogicExpressionPtr = std::shared_ptr<BooleanLogicExpression>;
using BooleanValueExpressionPtr = std::shared_ptr<BooleanValueExpression>;
using MathmaticalStatementPtr = std::shared_ptr<MathmaticalStatement>;
using StatementPtr = std::shared_ptr<Statement>;

}  // namespace VornCodeCore
