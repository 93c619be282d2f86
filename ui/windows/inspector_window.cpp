/*
 * Turns a selected model element into a column of labelled editors and keeps that column in step
 * with the application. Three observers, registered in the constructor and removed in the
 * destructor, reach the window through its editor list: a pick opens a node there, while a closing
 * document or a change of front project may empty it. Opening a different node makes the list call
 * back into ElementEditorList1_settingupElement, which adds the sections from top to bottom.
 * Section::addRow keeps the order a row needs: enable the editor, prepare it, join it to the row,
 * open its node, then show the start of its text.
 */
#include "ui/windows/inspector_window.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <type_traits>

#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/app_services.h"
#include "ui/browser/element_removal.h"
#include "ui/editors/value_list_box_include_in_array.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/editors/value_supers.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/value_setter_small.h"
#include "ui/views/view_collapsable_list.h"
#include "ui/views/view_forum_row.h"
#include "ui/views/view_shells.h"
#include "ui/windows/element_editor_list.h"

using VornDocCore::ElementPtr;
using vorn::Variant;

namespace {

// Becomes null by itself when the window is destroyed, so the accessors below never hand out a
// dangling pointer and the next request can construct a new inspector.
QPointer<InspectorWindow> sharedInspector;

// A text longer than its field shows its start, as a form opened for reading does; a
// field the user cannot scroll names the whole text in its tip. Widening the palette
// shows more of it.
void showStart(ValueTextEditor* editor, bool enabled)
{
    editor->TextField1->setCursorPosition(0);
    if (!enabled) editor->TextField1->setToolTip(editor->TextField1->text());
}

// A section of the inspector: its rows are added with addRow.
class Section {
public:
    // Views are made inside the view they join, so none is ever a window of its own.
    Section(ElementEditorList* list, const char* title)
        : view_(new ViewCollapsableList(list->ViewScrollViewCC1->scrollArea))
    {
        view_->setWindowTitle(title);
        view_->setObjectName(title);
        view_->setVisible(true);
        // The view joins the column as soon as the Section is constructed, so the order in which
        // sections are declared is their order on screen.
        list->addSomeView(view_);
    }

    ViewCollapsableList* view() const { return view_; }

    // A row of the given height labelled label holding editor, opened on node.
    template <typename Editor>
    Editor* addRow(const char* label, int height, Editor* editor, bool enabled, const VornDocCore::NodePtr& node,
                   const std::function<void(Editor*)>& beforeOpening = nullptr, bool labelAbove = false)
    {
        auto* row = new ViewForumRow(view_);
        row->labelAbove = labelAbove;
        row->setHeight(height);
        row->setVisible(true);
        row->setWindowTitle(label);
        view_->addSubView(row);
        editor->setEnabled(enabled);
        // Runs ahead of openNode, so that menu handlers and list rows are already in place when
        // the editor is given its value.
        if (beforeOpening) beforeOpening(editor);
        row->addSubView(editor);
        editor->openNode(node, -1);
        editor->setVisible(true);
        // Must follow openNode, which supplies the text. The test is made at compile time because
        // showStart accepts only ValueTextEditor and types derived from it; for other editors the
        // call is not compiled.
        if constexpr (std::is_base_of_v<ValueTextEditor, Editor>) showStart(editor, enabled);
        return editor;
    }

private:
    // Not deleted here: a Section is a short-lived helper on the stack, and the view stays in the
    // list after it goes out of scope.
    ViewCollapsableList* view_;
};

// Chooses the children shown under "Value Setters". The two named schemes qualify whatever their
// arguments; under another scheme the setter needs exactly one argument, so one with two is left
// out.
bool isListedSetter(const ElementPtr& child)
{
    if (!vorn::equalsIgnoreCase(child->type(), "valueSetter")) return false;
    const std::string scheme = child->attributeValue("setterScheme").toString();
    if (vorn::equalsIgnoreCase(scheme, "Property") || vorn::equalsIgnoreCase(scheme, "Key Value Coding")) return true;
    return child->elementCountOfMemberTypeOfClassRole("argument", "") == 1;
}

void addRows(ValueListBoxIncludeInArray* list, std::initializer_list<const char*> rows)
{
    for (const char* row : rows) list->addRow(row, QString());
}

}  // namespace

InspectorWindow* InspectorWindow::shared()
{
    // Only a newly made inspector is shown. One that exists but was hidden by the user is returned
    // still hidden, and the caller must show it.
    if (!sharedInspector) {
        sharedInspector = new InspectorWindow;
        sharedInspector->show();
    }
    return sharedInspector;
}

InspectorWindow* InspectorWindow::sharedHidden()
{
    if (!sharedInspector) sharedInspector = new InspectorWindow;
    return sharedInspector;
}

InspectorWindow* InspectorWindow::existing() { return sharedInspector; }

InspectorWindow::InspectorWindow() : FloatingPalette("InspectorWindow", 315, 510)
{
    setWindowTitle("Inspector");
    // An ordinary close is ignored by FloatingPalette after hiding the window, so this deletes the
    // inspector only when a close is accepted while the application quits.
    setAttribute(Qt::WA_DeleteOnClose);
    // As wide as 315 at least; the user may widen it to read long values whole (an id, a
    // frame), and its sections, rows and fields follow.
    setMinimumWidth(315);
    setMinimumHeight(64);
    setMaximumHeight(32000);

    ElementEditorList1 = new ElementEditorList;
    ElementEditorList1->setObjectName("ElementEditorList1");
    ElementEditorList1->setBounds(0, 0, 315, 510);
    ElementEditorList1->embedWithin(this, 0, 0, 315, 510);
    ElementEditorList1->setEmptyNote("Nothing is picked. Pick an element in a project window to see its settings here.");
    ElementEditorList1->onSettingupElement = [this](const ElementPtr& element) {
        return ElementEditorList1_settingupElement(element);
    };

    // The observers capture this guarded pointer instead of the window, so a call that comes after
    // the list is gone does nothing.
    QPointer<ElementEditorList> list = ElementEditorList1;
    selectionObserver_ = vorn::appServices().addSelectionObserver([list](const VornDocCore::NodePtr& node, std::int32_t line) {
        // A null node is passed over: losing the selection leaves the last element on show.
        if (list && node) list->openNode(node, line);
    });
    // The fields of an element whose document goes away must not outlive it.
    closingObserver_ = vorn::appServices().addDocumentClosingObserver([list](const VornDocCore::Document& document) {
        if (!list || !list->lastEditedNode()) return;
        if (list->lastEditedNode()->mainDocument().get() == &document) list->clear();
    });
    // The front project window's pick; with none, nothing of another project stays shown.
    frontObserver_ = vorn::appServices().addProjectInFrontObserver(
        [list](const VornDocCore::Document& document, const VornDocCore::NodePtr& picked) {
            if (!list) return;
            // With an element of project A shown, project B coming to the front without a pick
            // empties the list, whereas A coming to the front without one leaves it alone.
            if (picked) list->openNode(picked, -1);
            else if (list->lastEditedNode() && list->lastEditedNode()->mainDocument().get() != &document)
                list->clear();
        });
}

InspectorWindow::~InspectorWindow()
{
    vorn::appServices().removeObserver(selectionObserver_);
    vorn::appServices().removeObserver(closingObserver_);
    vorn::appServices().removeObserver(frontObserver_);
}

int InspectorWindow::defaultLeft() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Puts the palette against the right edge when no left position is stored: a screen 1920 wide
    // and a palette 315 wide give 1605.
    return (screen ? screen->geometry().width() : 0) - width();
}

void InspectorWindow::resizeEvent(QResizeEvent* event)
{
    FloatingPalette::resizeEvent(event);
    // The list pointer is null until the constructor has made the list, so an earlier resize must
    // pass it by.
    if (ElementEditorList1) ElementEditorList1->setBounds(0, 0, width(), height());
}

bool InspectorWindow::ElementEditorList1_settingupElement(const ElementPtr& element)
{
    ElementEditorList* list = ElementEditorList1;
    // A framework's element (a superclass the class browser shows, say) is shown for
    // reading: the framework is no part of the user's project and is never saved.
    const bool editable = !vorn::isFrameworkElement(element);
    // Advanced editing never unlocks a framework's element, because editable is required as well.
    // It governs only "Type:" and "Is Group:" below.
    const bool advanced = editable && vorn::appServices().advancedEditingEnabled();

    Section filing(list, "Filing Settings");
    filing.addRow("Name:", 22, new ValueTextEditor, editable, element->attributeByName("name"));
    // An id is too long for the right half: its field takes the row's width under its label.
    filing.addRow<ValueTextEditor>("ID:", 38, new ValueTextEditor, false, element->attributeByName("id"), nullptr, true);
    filing.addRow("Type:", 22, new ValueTextEditor, advanced, element->attributeByName("type"));
    filing.addRow("Objective-C Name:", 22, new ValueTextEditor, editable, element->attributeByName("objCname"));
    filing.addRow("Is Group:", 22, new ValueBooleanEditor, advanced, element->attributeByName("isGroup"));
    filing.addRow("Is Weak:", 22, new ValueBooleanEditor, false, element->attributeByName("Weak"));
    // The editor type is written out because the compiler cannot deduce it from a lambda, or from
    // a plain nullptr as in the "ID:" row, passed for the std::function parameter.
    filing.addRow<ValuePopupEditor>("Role:", 22, new ValuePopupEditor, false, element->attributeByName("role"),
                                    [](ValuePopupEditor* popup) {
                                        // The handler is stored in the popup it fills, so it
                                        // captures that popup by value; the local parameter is
                                        // gone by the time a later call runs.
                                        popup->onSetupPopupMenu = [popup](QComboBox*) {
                                            for (const char* role : {"definition", "handler", "definitionForHandler",
                                                                     "definitionForDefinition"})
                                                popup->addRow(role, Variant(""));
                                        };
                                    });
    filing.addRow<ValuePopupEditor>("Scope:", 22, new ValuePopupEditor, false, element->attributeByName("scope"),
                                    [](ValuePopupEditor* popup) {
                                        popup->useTag = true;
                                        popup->onSetupPopupMenu = [popup](QComboBox*) {
                                            popup->addRow("Global", Variant("g"));
                                            popup->addRow("Public", Variant("pu"));
                                            popup->addRow("Private", Variant(""));
                                        };
                                    });

    const std::string type = element->type();
    if (vorn::equalsIgnoreCase(type, "class") || vorn::equalsIgnoreCase(type, "object") ||
        vorn::equalsIgnoreCase(type, "project")) {
        Section inheritance(list, "Inheritance");
        // Opened on the element itself, unlike the rows above, which each open on a single
        // attribute.
        inheritance.addRow("Supers:", 150, new ValueSupers, editable, element);
    }

    // Added even when no child qualifies, so the section can be empty.
    Section setters(list, "Value Setters");
    const std::int32_t count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        ElementPtr child = element->childElement(i);
        if (!child || !isListedSetter(child)) continue;
        // Setters join the section directly, without addRow and its label, so the steps addRow
        // would take are repeated here, again with showStart after openNode.
        auto* setter = new ValueSetterSmall(setters.view());
        setter->setVisible(true);
        setters.view()->addSubView(setter);
        setter->setEnabled(editable);
        setter->openNode(child, -1);
        setter->setVisible(true);
        showStart(setter->ValueTextEditor2, editable);
    }

    Section targets(list, "Platforms and Architectures");
    targets.addRow<ValueListBoxIncludeInArray>("Platforms:", 130, new ValueListBoxIncludeInArray, editable,
                                               element->attributeByName("platforms"),
                                               [](ValueListBoxIncludeInArray* l) {
                                                   addRows(l, {"Mac OS X", "Apple iOS", "None", "All"});
                                               });
    targets.addRow<ValueListBoxIncludeInArray>("Architectures:", 80, new ValueListBoxIncludeInArray, editable,
                                               element->attributeByName("architectures"),
                                               [](ValueListBoxIncludeInArray* l) {
                                                   addRows(l, {"None", "Project Default"});
                                               });
    // True tells the list that its views are supplied, so it does not go on to ask for one editor
    // per child element.
    return true;
}
