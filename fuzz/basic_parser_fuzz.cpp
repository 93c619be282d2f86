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
    auto child = [&](const VornDocCore::ElementPtr& parent, const char* type, const char* name) {
        auto element = document->newElement();
        element->setType(type);
        element->setName(name);
        parent->addChildElementPrimitive(element);
        return element;
    };
    auto cls = child(root, "class", "Counter");
    auto method = child(cls, "method", "run");
    // A method of the class, so that calls of it have their arguments counted.
    child(child(cls, "method", "add"), "paramaters", "paramaters")
        ->value()
        ->changeValuePrimitive(std::string("a As Integer, b As Integer named to"));

    // The first line doubles as the parameter text.
    child(method, "paramaters", "paramaters")->value()->changeValuePrimitive(text.substr(0, text.find_first_of("\r\n")));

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
