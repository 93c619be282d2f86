#include "language/expression_nodes.h"

#include "foundation/ci_text.h"

namespace VornCodeCore {

namespace {

void visitNodes(VornArray& terms, ChildVisitor& visitor)
{
    for (const Variant& item : terms)
        if (CompileAble* node = CompileAble::nodeOf(item)) visitor.visit(*node);
}

void visitSides(const CompileAblePtr& left, const CompileAblePtr& right, ChildVisitor& visitor)
{
    if (left) visitor.visit(*left);
    if (right) visitor.visit(*right);
}

std::string basicOf(const CompileAblePtr& node) { return node ? node->getBasic() : std::string(); }
std::string objCOf(const CompileAblePtr& node) { return node ? node->getObjC() : std::string(); }

// The BASIC text of a list of words, operators and nodes, as written.
std::string basicOfTerms(const VornArray& terms)
{
    std::string text;
    for (const Variant& item : terms) {
        if (CompileAble* node = CompileAble::nodeOf(item))
            text += node->getBasic();
        else
            text += item.toString();
    }
    return text;
}

}  // namespace

void BooleanLogicExpression::forEachChild(ChildVisitor& visitor) { visitNodes(terms, visitor); }

std::string BooleanLogicExpression::Event_getBasic() { return basicOfTerms(terms); }

std::string BooleanLogicExpression::Event_getObjC()
{
    std::string text;
    bool afterNot = false;
    for (const Variant& item : terms) {
        if (CompileAble* node = nodeOf(item)) {
            // "not a = b" negates the comparison, not its left side.
            auto* comparison = afterNot ? dynamic_cast<BooleanValueExpression*>(node) : nullptr;
            if (comparison && !comparison->sign.empty())
                text += "(" + node->getObjC() + ")";
            else
                text += node->getObjC();
            afterNot = false;
            continue;
        }
        const std::string word = item.toString();
        afterNot = vorn::equalsIgnoreCase(word, "not");
        if (vorn::equalsIgnoreCase(word, "and"))
            text += " && ";
        else if (vorn::equalsIgnoreCase(word, "or"))
            text += " || ";
        else if (afterNot)
            text += " ! ";
        else
            text += word;
    }
    return text;
}

void BooleanValueExpression::forEachChild(ChildVisitor& visitor) { visitSides(sideLeft, sideRight, visitor); }

std::string BooleanValueExpression::Event_getBasic() { return basicOf(sideLeft) + sign + basicOf(sideRight); }

std::string BooleanValueExpression::Event_getObjC()
{
    if (vorn::equalsIgnoreCase(sign, "isa"))
        return "[" + objCOf(sideLeft) + " isKindOfClass:[" + objCOf(sideRight) + " class]]";
    return objCOf(sideLeft) + (sign == "<>" ? std::string("!=") : sign) + objCOf(sideRight);
}

void MathmaticalStatement::forEachChild(ChildVisitor& visitor) { visitNodes(terms, visitor); }

std::string MathmaticalStatement::Event_getBasic() { return basicOfTerms(terms); }

std::string MathmaticalStatement::Event_getObjC()
{
    std::string text;
    for (const Variant& item : terms) {
        if (CompileAble* node = nodeOf(item)) {
            adopt(*node);
            text += node->getObjC();
        } else {
            text += item.toString();
        }
    }
    return text;
}

void Statement::forEachChild(ChildVisitor& visitor) { visitSides(sideLeft, sideRight, visitor); }

std::string Statement::Event_getBasic() { return basicOf(sideLeft) + sign + basicOf(sideRight); }

std::string Statement::Event_getObjC() { return objCOf(sideLeft) + sign + objCOf(sideRight); }

}  // namespace VornCodeCore
