// Feeds arbitrary bytes to the BASIC code parser, as a method body and as the
// method's parameter text, and writes the tree out. Whatever comes in, parsing and
// writing must end without crash, hang, unbounded recursion or leak.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "language/basic_code_parser.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto document = std::make_shared<VornDocCore::Document>();
    auto root = document->newElement();
    root->setType("Project");
    document->addChildElementPrimitive(root);
    auto cls = document->newElement();
    cls->setType("class");
    cls->setName("Counter");
    root->addChildElementPrimitive(cls);
    auto method = document->newElement();
    method->setType("method");
    method->setName("run");
    cls->addChildElementPrimitive(method);

    // The first line doubles as the parameter text.
    auto declarations = document->newElement();
    declarations->setName("paramaters");
    declarations->value()->changeValuePrimitive(text.substr(0, text.find_first_of("\r\n")));
    method->addChildElementPrimitive(declarations);

    VornCodeCore::VornBasicCodeParser parser(method, text, cls, nullptr, nullptr);
    auto body = parser.retrieveBlock("method");
    body->getObjC();
    body->getBasic();

    VornCodeCore::VornBasicCodeParser valueParser(method, text, cls, nullptr, nullptr);
    auto expression = valueParser.retrieveBooleanLogicExpression(true);
    auto frame = valueParser.newDefaultMethod("method");
    frame->lines.append(expression);
    frame->linkParents();
    frame->applySemantics();
    expression->getObjC();
    return 0;
}
