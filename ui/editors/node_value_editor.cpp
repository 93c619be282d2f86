/*
 * Binds an editor view to one document node and keeps the two in step. openNode registers the
 * editor in the node's editor list and runs the opening hook; change notices come back through
 * informNodeChanged, and writeValue sends edits the other way. A nested editor finds its node
 * through the enclosing editor's element, so the parent must be bound before connectedToParent
 * runs. A group editor passes each opening on to its child editors. The opening and
 * protectFromChange flags stop these paths from re-entering one another.
 */
#include "ui/editors/node_value_editor.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "model/attribute.h"
#include "model/element.h"
#include "model/node.h"

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornDocCore::NodePtr;
using vorn::Variant;

namespace {

// Reading these list properties stores an empty list of the right kind first.
void createListProperty(Element& element, const std::string& name)
{
    using vorn::equalsIgnoreCase;
    if (equalsIgnoreCase(name, "disabledClasses")) element.disabledClassesForEditing();
    else if (equalsIgnoreCase(name, "architectures")) element.architecturesForEditing();
    else if (equalsIgnoreCase(name, "platforms")) element.platformsForEditing();
    else if (equalsIgnoreCase(name, "copyIntoResources")) element.copyIntoResourcesForEditing();
    else if (equalsIgnoreCase(name, "frameworks")) element.importedFrameworksForEditing();
    else if (equalsIgnoreCase(name, "includedFrameworks")) element.includedFrameworksForEditing();
}

}  // namespace

NodeValueEditor::NodeValueEditor(QWidget* parent) : View(parent) {}

NodeValueEditor::~NodeValueEditor()
{
    // NodeEditor's destructor takes this editor out of every list it stands in.
}

NodeValueEditor* NodeValueEditor::enclosingEditor() const
{
    return qobject_cast<NodeValueEditor*>(parentView.data());
}

void NodeValueEditor::openNode(const NodePtr& node, std::int32_t index)
{
    // A call made from inside an opening hook is dropped, even one for another node or for null.
    if (opening) return;
    if (representedNode) representedNode->editors().removeObject(this);
    // Null only unbinds: the old registration is already gone, and no opening hook runs.
    if (!node) {
        representedNode.reset();
        return;
    }
    QScopedValueRollback<bool> guard(opening, true);
    representedNode = node;
    node->editors().addUniqueObject(this);
    Event_openingNode(node, index);
}

void NodeValueEditor::connectedToParent()
{
    NodeValueEditor* enclosing = enclosingEditor();
    if (!enclosing) return;
    const ElementPtr element = enclosing->representedElement();
    if (!element) return;
    // The first setting that applies wins: editsSelf, then propertyName, then elementName. With
    // none of them set the binding stays as it was.
    if (editsSelf) {
        openNode(element, -1);
    } else if (!propertyName.empty()) {
        // Must come before the lookup, so that the attribute is there to be found.
        createListProperty(*element, propertyName);
        openNode(element->attributeByName(propertyName), -1);
    } else if (!elementName.empty()) {
        openNode(element->elementByName(elementName), -1);
    }
}

void NodeValueEditor::informNodeChanged(const NodePtr& node, const std::string& kind, const Variant& value1,
                                        const Variant& value2, const Variant& value3)
{
    // A notice may close or rebind this editor; keep the node alive meanwhile.
    const NodePtr keep = node;
    // The reload comes before nodeChanged, so that hook runs after the opening hook has seen the
    // new value. Notices about other nodes skip the reload but still reach nodeChanged.
    if (vorn::equalsIgnoreCase(kind, "valueChanged") && node && node == representedNode) reloadNode();
    nodeChanged(node, kind, value1, value2, value3);
}

ElementPtr NodeValueEditor::representedElement() const
{
    return std::dynamic_pointer_cast<Element>(representedNode);
}

void NodeValueEditor::reloadNode()
{
    if (!representedNode || protectFromChange || opening) return;
    QScopedValueRollback<bool> guard(opening, true);
    const NodePtr node = representedNode;
    Event_openingNode(node, -1);
}

void NodeValueEditor::openNodeAsSecondary(const NodePtr& node, std::int32_t index)
{
    // Neither representedNode nor the node's editor list changes here; the flag only holds off
    // openNode and reloadNode while the hook runs.
    QScopedValueRollback<bool> guard(opening, true);
    openingNodeAsSecondary(node, index);
}

void NodeValueEditor::Event_Close()
{
    closing();
    if (representedNode) representedNode->editors().removeObject(this);
    if (const ElementPtr element = representedElement()) element->removeEditorFromAllDescendents(this);
}

Variant NodeValueEditor::nodeValue() const
{
    if (!representedNode) return Variant();
    return representedNode->value()->data();
}

void NodeValueEditor::writeValue(const Variant& value, bool protect)
{
    if (!representedNode) return;
    const NodePtr node = representedNode;
    if (protect) {
        // A valueChanged notice arriving during setData then skips reloadNode, though nodeChanged
        // still runs.
        QScopedValueRollback<bool> guard(protectFromChange, true);
        node->value()->setData(value);
    } else {
        node->value()->setData(value);
    }
}

QString NodeValueEditor::valueText(const Variant& v)
{
    return QString::fromStdString(v.toString());
}

bool NodeValueEditor::valueBoolean(const Variant& v)
{
    return v.toBool();
}

void NodeValueEditor::Event_openingNode(const NodePtr& node, std::int32_t index)
{
    openingNode(node, index);
}

void NodeValueEditor::openEvent()
{
    View::openEvent();
    if (enclosingEditor()) connectedToParent();
    opened();
}

void NodeValueEditor::closeEvent(QCloseEvent* event)
{
    View::closeEvent(event);
    // A refused close leaves the editor registered and bound.
    if (event->isAccepted()) Event_Close();
}

ViewGroupEditor::ViewGroupEditor(QWidget* parent) : NodeValueEditor(parent) {}

void ViewGroupEditor::Event_openingNode(const NodePtr& node, std::int32_t index)
{
    openingNode(node, index);
    // Childs added during the loop are not visited, and the size is checked again because a
    // child's opening may remove some: with 3 counted and one gone during i = 1, i = 2 meets size
    // 2 and stops.
    const qsizetype count = childs.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i >= childs.size()) break;
        auto* editor = qobject_cast<NodeValueEditor*>(childs.at(i).data());
        if (!editor) continue;
        // Set first, because connectedToParent finds its enclosing editor through parentView.
        editor->parentView = this;
        editor->connectedToParent();
    }
    openingNodeFinal(node, index);
}
