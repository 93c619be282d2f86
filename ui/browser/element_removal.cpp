#include "ui/browser/element_removal.h"

#include "document/framework_catalogue.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/platform/dialogs.h"

using VornDocCore::Document;
using VornDocCore::ElementPtr;

namespace vorn {

bool standsInProject(const ElementPtr& element)
{
    if (!element) return false;
    const std::shared_ptr<Document> document = element->mainDocument();
    if (!document) return false;
    ElementPtr child = element;
    for (ElementPtr up = element->parentElement(); up; child = up, up = up->parentElement()) {
        if (!up->childElements()->hasObject(Variant(child))) return false;
        if (std::dynamic_pointer_cast<Document>(up)) return up == document;
    }
    return false;
}

ElementPtr nearestInProject(ElementPtr element)
{
    while (element && !standsInProject(element)) element = element->parentElement();
    return element;
}

bool isFrameworkElement(const ElementPtr& element)
{
    const std::shared_ptr<Document> document = element ? element->mainDocument() : nullptr;
    return document && VornDocCore::frameworks && VornDocCore::frameworks->hasObject(Variant(document));
}

bool removableElement(const ElementPtr& element)
{
    if (!element) return false;
    const ElementPtr parent = element->parentElement();
    // The project root stays: without it the next save would write an empty project.
    if (!parent || std::dynamic_pointer_cast<Document>(parent)) return false;
    const std::shared_ptr<Document> document = element->mainDocument();
    if (!document) return false;
    if (isFrameworkElement(element)) return false;
    // An element already taken out (or inside a subtree taken out) keeps its parent link;
    // removing it again would leave an undo step that puts it back twice.
    return standsInProject(element);
}

bool askAndRemoveElement(QWidget* window, const ElementPtr& element)
{
    if (!removableElement(element)) return false;
    Dialogs::Question question;
    question.message = "Are you sure you want to delete the Element '" + element->name() + "'?";
    question.detail = "It is taken out of the project with everything it holds. Edit > Undo puts it back.";
    question.buttons = {"Delete", "Cancel"};
    question.defaultButton = 1;
    question.cancelButton = 1;
    if (dialogs().ask(window, question) != 0) return false;
    // The dialog ran the event loop: the element may have left meanwhile.
    if (!removableElement(element)) return false;
    element->parentElement()->removeChildElement(element, true);
    return true;
}

}  // namespace vorn
