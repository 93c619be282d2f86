#pragma once

// NodeValueEditor: the base of every panel that shows and edits one node of the
// project model (an element, an attribute of an element, or a child element).
// ViewGroupEditor: an editor whose form holds other editors and binds them.
//
// Binding protocol
// - An editor shows one node at a time, its representedNode, and while it does it
//   stands in that node's editor list, so every change notice of the node reaches
//   informNodeChanged. The list never owns the editor: an editor leaves every list
//   when it opens another node, when it closes, and in its destructor, so a widget
//   deleted by its Qt parent without a close leaves nothing dangling.
// - A form child binds itself relative to its enclosing editor through three
//   settings, in this order of precedence: editsSelf (the enclosing element itself),
//   propertyName (an attribute of it, created empty when missing; six list names
//   first get an empty list stored), elementName (the first child element of that
//   name; none leaves the editor unbound). With none set, the host binds in code
//   with openNode.
// - Subclasses load their controls in openingNode (which runs with `opening` true,
//   so control change handlers must ignore changes while it is set), write user
//   changes through writeValue (or representedNode->value()->setData), with
//   protectFromChange true around a write that must not reload the control being
//   typed in, and react to structural notices in nodeChanged.
// - A "valueChanged" notice for the represented node itself (kind compared
//   ignoring case) reloads the editor unless protectFromChange or opening is set;
//   every notice then reaches nodeChanged.
//
// ViewGroupEditor handles openingNode itself: it raises its subclass's openingNode,
// then binds every editor that is a direct sub-view (in `childs` order, the count
// taken after that handler), then raises openingNodeFinal. Editors nested inside a
// plain View are not bound by the group.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/variant.h"
#include "model/model_fwd.h"
#include "model/node_editor.h"
#include "ui/views/view.h"

class NodeValueEditor : public View, public VornDocCore::NodeEditor {
    Q_OBJECT
public:
    explicit NodeValueEditor(QWidget* parent = nullptr);
    ~NodeValueEditor() override;

    // Binding settings (form settings; hosts may set them in code).
    std::string propertyName;
    std::string elementName;
    bool editsSelf = false;

    // The node shown; held strongly.
    VornDocCore::NodePtr representedNode;
    // Set by a subclass around its own write so that the notice caused by the write
    // does not reload this editor (other editors of the node still reload).
    bool protectFromChange = false;

    bool isOpening() const { return opening; }

    // Binds to node (nil unbinds and raises nothing) and loads it; index is handed to
    // openingNode unchanged (-1 when it means nothing).
    void openNode(const VornDocCore::NodePtr& node, std::int32_t index = -1);
    // Binds according to the binding settings, relative to the enclosing editor.
    void connectedToParent();
    // The model's change notice.
    void informNodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                           const vorn::Variant& value2, const vorn::Variant& value3) override;
    // The represented node when it is an element, else nullptr.
    VornDocCore::ElementPtr representedElement() const;
    // Loads the represented node again (after a change that issued no notice).
    void reloadNode();
    // Shows node inside an editor that already shows an element, without rebinding.
    void openNodeAsSecondary(const VornDocCore::NodePtr& node, std::int32_t index);
    // Closing: raises closing(), then leaves the list of the represented node and of
    // every node under the represented element. Runs from the widget's close event.
    void Event_Close();

    // The enclosing editor: parentView when that is an editor, else nullptr.
    NodeValueEditor* enclosingEditor() const;

    // The represented node's value (nil when unbound).
    vorn::Variant nodeValue() const;
    // Writes value into the represented node (an undo step and the notices); does
    // nothing while unbound. With `protect` the write does not reload this editor.
    void writeValue(const vorn::Variant& value, bool protect);

    // Conversions of stored values for display: nil is empty text / false.
    static QString valueText(const vorn::Variant& v);
    static bool valueBoolean(const vorn::Variant& v);

protected:
    bool opening = false;

    // Events (handlers of subclasses); the defaults do nothing.
    virtual void openingNode(const VornDocCore::NodePtr& /*node*/, std::int32_t /*index*/) {}
    // Raised first when the editor closes.
    virtual void closing() {}
    virtual void nodeChanged(const VornDocCore::NodePtr& /*node*/, const std::string& /*kind*/,
                             const vorn::Variant& /*value1*/, const vorn::Variant& /*value2*/,
                             const vorn::Variant& /*value3*/)
    {
    }
    virtual void openingNodeAsSecondary(const VornDocCore::NodePtr& /*node*/, std::int32_t /*index*/) {}
    // Raised at the end of the editor's own open handling.
    virtual void opened() {}

    // The handler of openingNode; ViewGroupEditor binds its children here.
    virtual void Event_openingNode(const VornDocCore::NodePtr& node, std::int32_t index);

    void openEvent() override;
    void closeEvent(QCloseEvent* event) override;
};

class ViewGroupEditor : public NodeValueEditor {
    Q_OBJECT
public:
    explicit ViewGroupEditor(QWidget* parent = nullptr);

protected:
    // Raised after every direct child editor has been bound and loaded.
    virtual void openingNodeFinal(const VornDocCore::NodePtr& /*node*/, std::int32_t /*index*/) {}

    void Event_openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
