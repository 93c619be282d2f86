#include "codegen/code_translation.h"

#include "language/basic_code_parser.h"
#include "language/block_nodes.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

// A value is parsed as one expression and made the only line of a fresh root method,
// so that linking and name resolution see it in the context of a method.
std::string translateExpression(VornBasicCodeParser& parser)
{
    BooleanLogicExpressionPtr expression = parser.retrieveBooleanLogicExpression(true);
    MethodPtr root = parser.newDefaultMethod("method");
    if (!expression || !root) return {};
    root->lines.append(Variant(expression));
    root->linkParents();
    root->applySemantics();
    return expression->getObjC();
}

}  // namespace

std::string translateMethodBody(const ElementPtr& method, const ElementPtr& codeHolder, const ElementPtr& cls,
                                const ElementPtr& object, const ElementPtr& target)
{
    if (!codeHolder) return {};
    VornBasicCodeParser parser(method, codeHolder, cls, object, target);
    BlockPtr body = parser.retrieveBlock("method");
    return body ? body->getObjC() : std::string();
}

std::string translateValue(const ElementPtr& method, const ElementPtr& valueHolder, const ElementPtr& cls,
                           const ElementPtr& object, const ElementPtr& target)
{
    if (!valueHolder) return {};
    VornBasicCodeParser parser(method, valueHolder, cls, object, target);
    return translateExpression(parser);
}

std::string translateValueText(const ElementPtr& method, const std::string& text, const ElementPtr& cls,
                               const ElementPtr& object, const ElementPtr& target)
{
    VornBasicCodeParser parser(method, text, cls, object, target);
    return translateExpression(parser);
}

}  // namespace VornCodeCore
