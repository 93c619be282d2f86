/*
 * Keeps the element on show with its document, and turns calls into protected events or the host's
 * callback.
 */
#include "ui/browser/database_element_inspector.h"

#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

DatabaseElementInspector::DatabaseElementInspector(QWidget* parent) : View(parent) {}

DatabaseElementInspector::~DatabaseElementInspector() = default;

void DatabaseElementInspector::openElement(const ElementPtr& element, const DocumentPtr& document)
{
    // Both members are set before the event, so an override already finds the new pair; null
    // arguments simply clear them.
    mainDocument = document;
    openedElement = element;
    openElementEvent(element);
}

void DatabaseElementInspector::elementChanged(const std::string& kind, const NodePtr& node)
{
    elementChangedEvent(kind, node);
}

void DatabaseElementInspector::informElementSelected(const ElementPtr& element)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (action_ElementSelected) action_ElementSelected(element);
}

}  // namespace VornDocCore
