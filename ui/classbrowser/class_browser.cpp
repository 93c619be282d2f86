#include "ui/classbrowser/class_browser.h"

#include <QLabel>
#include <initializer_list>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_text_editors.h"
#include "ui/members/event_method_editor.h"
#include "ui/members/method_caller_editor.h"
#include "ui/members/object_editor.h"
#include "ui/members/property_editor.h"
#include "ui/members/value_setter_editor.h"
#include "ui/views/small_toolbar.h"

using VornDocCore::ElementPtr;
using VornDocCore::NodePtr;
using vorn::equalsIgnoreCase;

namespace {

// The page panel's pages, numbered as the browser names them.
enum Page { EmptyPage = 0, MethodPage = 1, PropertyPage = 2, ValueSetterPage = 3, LayoutPage = 4,
            ObjectPage = 5, MethodCallerPage = 6, UnusedPage = 7 };

// The pages' controls are placed in the browser's coordinates; the panel sits at (253, 22).
void placeOnPage(Control* control, int left, int top, int width, int height)
{
    control->setBounds(left - 253, top - 22, width, height);
}

}  // namespace

ClassBrowser::ClassBrowser(QWidget* parent) : ViewGroupEditor(parent)
{
    buildForm();
}

ClassBrowser::~ClassBrowser()
{
    // The list's handlers call back into the browser; none may run while it goes away.
    if (ClassListBox) ClassListBox->handlers = {};
}

void ClassBrowser::buildForm()
{
    setBounds(0, 0, 891, 392);

    ClassListBox = new HierarchicalListBox(this);
    ClassListBox->setGeometry(1, 22, 251, 369);
    setEdgeLocks(ClassListBox, true, true, false, true);
    ClassListBox->setColumns(1);
    ClassListBox->setHeadings({});
    ClassListBox->setFrameShape(QFrame::NoFrame);
    ClassListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ClassListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClassListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ClassListBox->setDragEnabled(false);
    ClassListBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont listFont = ClassListBox->font();
    listFont.setPixelSize(11);
    ClassListBox->setFont(listFont);
    ClassListBox->setIconSize(QSize(16, 16));
    ClassListBox->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setGeometry(253, 22, 638, 370);
    setEdgeLocks(PagePanel1, true, true, true, true);
    for (int i = 0; i < 8; ++i) {
        auto* pageControl = new Control;
        pageControl->setBounds(0, 0, 638, 370);
        PagePanel1->addWidget(pageControl);
    }

    EventMethodEditor1 = new EventMethodEditor(page(MethodPage));
    placeOnPage(EventMethodEditor1, 253, 22, 639, 370);
    setEdgeLocks(EventMethodEditor1, true, true, true, true);

    PropertyEditor1 = new PropertyEditor(page(PropertyPage));
    placeOnPage(PropertyEditor1, 253, 23, 639, 370);
    setEdgeLocks(PropertyEditor1, true, true, false, false);

    ValueSetterEditor1 = new ValueSetterEditor(page(ValueSetterPage));
    placeOnPage(ValueSetterEditor1, 254, 22, 637, 370);
    setEdgeLocks(ValueSetterEditor1, true, true, true, true);

    ClassLayoutScrollViewCC1 = new ClassLayoutScrollViewCC(page(LayoutPage));
    placeOnPage(ClassLayoutScrollViewCC1, 253, 22, 638, 370);
    setEdgeLocks(ClassLayoutScrollViewCC1, true, true, true, true);

    ObjectEditor1 = new ObjectEditor(page(ObjectPage));
    placeOnPage(ObjectEditor1, 253, 22, 638, 326);
    setEdgeLocks(ObjectEditor1, true, true, true, false);

    MethodCallerEditor1 = new MethodCallerEditor(page(MethodCallerPage));
    placeOnPage(MethodCallerEditor1, 253, 22, 639, 371);
    setEdgeLocks(MethodCallerEditor1, true, true, false, false);

    SmallToolbar1 = new SmallToolbar(this);
    SmallToolbar1->setBounds(1, 0, 890, 22);
    setEdgeLocks(SmallToolbar1, true, true, true, false);
    SmallToolbarNote = new QLabel(SmallToolbar1);
    SmallToolbarNote->setObjectName("SmallToolbarNote");
    SmallToolbarNote->setGeometry(15, 0, 875, 22);
    setEdgeLocks(SmallToolbarNote, true, true, true, false);
    SmallToolbarNote->setFont(vorn::editors::systemFont11());
    SmallToolbarNote->setForegroundRole(QPalette::PlaceholderText);
    SmallToolbarNote->setText(
        QStringLiteral("Nothing can be added here: pick a class, an object or a property to add members to it."));
    SmallToolbarNote->setVisible(false);

    PagePanel1->setCurrentIndex(EmptyPage);
    setTabOrder(ClassListBox, PagePanel1);
    setTabOrder(PagePanel1, SmallToolbar1);

    // Handlers last, so that building the form raises none of them.
    ClassListBox->handlers.expandRow = [this](int row) { ClassListBox_ExpandRow(row); };
    ClassListBox->handlers.collapseRow = [this](int row) { ClassListBox_CollapseRow(row); };
    ClassListBox->handlers.change = [this] { ClassListBox_Change(); };
    EventMethodEditor1->handlers.open = [this] { EventMethodEditor1->borderLeft = true; };
    ClassLayoutScrollViewCC1->onElementSelected = [this](const ElementPtr& element) {
        ClassLayoutScrollViewCC1_elementSelected(element);
    };
    SmallToolbar1->handlers.open = [this] { SmallToolbar1_open(); };
    SmallToolbar1->onAction = [this](VornAquaButton* button) { SmallToolbar1_action(button); };

    for (int i = 0; i < PagePanel1->count(); ++i) static_cast<Control*>(PagePanel1->widget(i))->open();
    EventMethodEditor1->open();
    PropertyEditor1->open();
    ValueSetterEditor1->open();
    ClassLayoutScrollViewCC1->open();
    ObjectEditor1->open();
    MethodCallerEditor1->open();
    SmallToolbar1->open();
    open();
}

QWidget* ClassBrowser::page(int number) const { return PagePanel1->widget(number); }

int ClassBrowser::currentPage() const { return PagePanel1->currentIndex(); }

void ClassBrowser::opened()
{
    borderLeft = true;
    borderBottom = true;
    update();
}

void ClassBrowser::openElement(const ElementPtr& element) { openNode(element, -1); }

void ClassBrowser::openingNode(const NodePtr& node, std::int32_t /*index*/)
{
    const ElementPtr element = std::dynamic_pointer_cast<VornDocCore::Element>(node);
    selectedElement = element;
    if (element) {
        mainDocument = element->mainDocument();
        buildListBox(element);
        ClassLayoutScrollViewCC1->openElement(element);
        PagePanel1->setCurrentIndex(LayoutPage);
    }
    updateSmallToolbar();
}

void ClassBrowser::nodeChanged(const NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                               const vorn::Variant&, const vorn::Variant&)
{
    if (equalsIgnoreCase(kind, "addedElement") || equalsIgnoreCase(kind, "deletedElement")) {
        const ElementPtr parent = std::dynamic_pointer_cast<VornDocCore::Element>(node);
        const ElementPtr child = value1.as<VornDocCore::Element>();
        if (!parent || !child) return;
        if (equalsIgnoreCase(kind, "addedElement")) addChildRows(parent, child);
        else removeChildRows(parent, child);
        return;
    }
    if (node != representedNode) {
        refreshListBoxNames(node);
        return;
    }
    if (equalsIgnoreCase(kind, "attributeValueChanged")) refreshListBoxNames(node);
}

void ClassBrowser::openingNodeAsSecondary(const NodePtr& node, std::int32_t index)
{
    if (const ElementPtr element = std::dynamic_pointer_cast<VornDocCore::Element>(node))
        activateElement(element, index);
}

void ClassBrowser::ClassLayoutScrollViewCC1_elementSelected(const ElementPtr& element)
{
    if (const ElementPtr opened = representedElement())
        if (const auto doc = opened->mainDocument()) doc->invoke_selectElement(element, false, -1);
    selectedElement = element;
    updateSmallToolbar();
}

void ClassBrowser::activateElement(const ElementPtr& element, std::int32_t index)
{
    if (rebuildingList) return;
    selectedElement = element;
    updateSmallToolbar();
    if (!element) return;
    if (element == representedNode) {
        PagePanel1->setCurrentIndex(LayoutPage);
        return;
    }
    const std::string type = element->type();
    const std::string role = element->role();
    NodeValueEditor* editor = nullptr;
    int pageNumber = EmptyPage;
    if (equalsIgnoreCase(type, "method") || equalsIgnoreCase(type, "classMethod") || equalsIgnoreCase(type, "action") ||
        equalsIgnoreCase(type, "event")) {
        editor = EventMethodEditor1;
        pageNumber = MethodPage;
    } else if (equalsIgnoreCase(type, "property") && equalsIgnoreCase(role, "definition")) {
        editor = PropertyEditor1;
        pageNumber = PropertyPage;
    } else if (equalsIgnoreCase(type, "valueSetter") && equalsIgnoreCase(role, "definition")) {
        editor = ValueSetterEditor1;
        pageNumber = ValueSetterPage;
    } else if (equalsIgnoreCase(type, "object")) {
        editor = ObjectEditor1;
        pageNumber = ObjectPage;
    } else if (equalsIgnoreCase(type, "methodCaller") && equalsIgnoreCase(role, "definition")) {
        editor = MethodCallerEditor1;
        pageNumber = MethodCallerPage;
    }
    if (!editor) return;
    editor->openNode(element, index);
    PagePanel1->setCurrentIndex(pageNumber);
}

void ClassBrowser::leavePageOf(const ElementPtr& removed)
{
    if (selectedElement && selectedElement->isSelfOrAncestor(removed.get())) selectedElement = representedElement();
    NodeValueEditor* shown = pageEditor();
    bool leftShown = false;
    for (NodeValueEditor* editor : std::initializer_list<NodeValueEditor*>{
             EventMethodEditor1, PropertyEditor1, ValueSetterEditor1, ObjectEditor1, MethodCallerEditor1}) {
        const ElementPtr member = editor->representedElement();
        if (!member || !member->isSelfOrAncestor(removed.get())) continue;
        editor->Event_Close();
        for (NodeValueEditor* part : editor->findChildren<NodeValueEditor*>()) part->openNode(nullptr);
        editor->openNode(nullptr);
        leftShown = leftShown || editor == shown;
    }
    if (!leftShown) {
        updateSmallToolbar();
        return;
    }
    PagePanel1->setCurrentIndex(EmptyPage);
    // The page follows the list: the row it selects now, if any.
    const int row = ClassListBox->listIndex();
    if (const ElementPtr next = row >= 0 ? rowElement(row) : nullptr) activateElement(next, -1);
    else updateSmallToolbar();
}

NodeValueEditor* ClassBrowser::pageEditor() const
{
    switch (currentPage()) {
    case MethodPage: return EventMethodEditor1;
    case PropertyPage: return PropertyEditor1;
    case ValueSetterPage: return ValueSetterEditor1;
    case ObjectPage: return ObjectEditor1;
    case MethodCallerPage: return MethodCallerEditor1;
    default: return nullptr;
    }
}

ValueTextEditor* ClassBrowser::nameField() const
{
    switch (currentPage()) {
    case MethodPage: return EventMethodEditor1->ValueTextEditor1;
    case PropertyPage: return PropertyEditor1->ValueTextEditor2;
    case ValueSetterPage: return ValueSetterEditor1->ValueTextEditor2;
    case ObjectPage: return ObjectEditor1->ValueTextEditor2;
    case MethodCallerPage: return MethodCallerEditor1->ValueTextEditor2;
    default: return nullptr;
    }
}
