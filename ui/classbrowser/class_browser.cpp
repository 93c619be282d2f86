#include "ui/classbrowser/class_browser.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <initializer_list>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/app_services.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/element_removal.h"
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
#include "ui/views/element_picker.h"
#include "ui/views/focus_frame.h"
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
    vorn::markElementPicker(ClassListBox);
    setEdgeLocks(ClassListBox, true, true, false, true);
    ClassListBox->setColumns(1);
    ClassListBox->setHeadings({});
    ClassListBox->setFrameShape(QFrame::NoFrame);
    ClassListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ClassListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClassListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A member is dragged out to another class in the element browser.
    ClassListBox->setDragEnabled(true);
    ClassListBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Its rows may show no current one: the frame says the keys go to the list.
    vorn::showFocusFrame(ClassListBox);
    QFont listFont = ClassListBox->font();
    listFont.setPixelSize(11);
    ClassListBox->setFont(listFont);
    ClassListBox->setIconSize(QSize(16, 16));
    ClassListBox->setDefaultRowHeight(22);

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setGeometry(253, 22, 638, 370);
    setEdgeLocks(PagePanel1, true, true, true, true);
    for (int i = 0; i < 8; ++i) {
        auto* pageControl = new Control;
        pageControl->setBounds(0, 0, 638, 370);
        PagePanel1->addWidget(pageControl);
    }

    ClassLayoutScrollViewCC1 = new ClassLayoutScrollViewCC(page(LayoutPage));
    placeOnPage(ClassLayoutScrollViewCC1, 253, 22, 638, 370);
    setEdgeLocks(ClassLayoutScrollViewCC1, true, true, true, true);

    LayoutNote = new QLabel(page(LayoutPage));
    LayoutNote->setObjectName("LayoutNote");
    LayoutNote->setGeometry(20, 20, 598, 330);
    setEdgeLocks(LayoutNote, true, true, true, true);
    LayoutNote->setWordWrap(true);
    LayoutNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LayoutNote->setForegroundRole(QPalette::PlaceholderText);
    LayoutNote->setVisible(false);

    SmallToolbar1 = new SmallToolbar(this);
    SmallToolbar1->setBounds(1, 0, 890, 22);
    setEdgeLocks(SmallToolbar1, true, true, true, false);
    SmallToolbarNote = new QLabel(SmallToolbar1);
    SmallToolbarNote->setObjectName("SmallToolbarNote");
    SmallToolbarNote->setGeometry(15, 0, 875, 22);
    setEdgeLocks(SmallToolbarNote, true, true, true, false);
    SmallToolbarNote->setFont(vorn::editors::systemFont11());
    SmallToolbarNote->setForegroundRole(QPalette::PlaceholderText);
    SmallToolbarNote->setVisible(false);

    PagePanel1->setCurrentIndex(EmptyPage);
    setTabOrder(ClassListBox, PagePanel1);
    setTabOrder(PagePanel1, SmallToolbar1);

    // Handlers last, so that building the form raises none of them.
    ClassListBox->handlers.expandRow = [this](int row) { ClassListBox_ExpandRow(row); };
    ClassListBox->handlers.collapseRow = [this](int row) { ClassListBox_CollapseRow(row); };
    ClassListBox->handlers.change = [this] { ClassListBox_Change(); };
    // The highlighted row picked again: a closed folder hands its highlight to its row
    // without a pick, and the window may have picked another element since.
    ClassListBox->handlers.clickHighlighted = [this] { ClassListBox_Change(); };
    ClassListBox->handlers.rowText = &ClassBrowser::memberRowText;
    ClassListBox->handlers.dragOut = [this](int row) -> QMimeData* {
        const VornDocCore::ElementPtr member = rowElement(row);
        // The folders stand for the opened element, which stays where it is.
        if (!member || member == representedNode || !vorn::elementClipboard::canCut(member)) return nullptr;
        vorn::appServices().setDraggedItem(member);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(vorn::elementClipboard::memberDragType), QByteArray::fromStdString(member->id()));
        return data;
    };
    ClassLayoutScrollViewCC1->onElementSelected = [this](const ElementPtr& element) {
        ClassLayoutScrollViewCC1_elementSelected(element);
    };
    SmallToolbar1->handlers.open = [this] { SmallToolbar1_open(); };
    SmallToolbar1->onAction = [this](VornAquaButton* button) { SmallToolbar1_action(button); };

    for (int i = 0; i < PagePanel1->count(); ++i) static_cast<Control*>(PagePanel1->widget(i))->open();
    ClassLayoutScrollViewCC1->open();
    SmallToolbar1->open();
    open();
}

QWidget* ClassBrowser::page(int number) const { return PagePanel1->widget(number); }

template <typename Editor, typename Prepare>
Editor* ClassBrowser::memberPage(Editor*& editor, int number, QRect designed, bool right, bool bottom, Prepare prepare)
{
    if (editor) return editor;
    // The member pages are made the first time a member of their kind is shown: opening
    // a class makes only its list and its layout. A page is placed as designed on a
    // panel of 638 by 370, then moved or stretched as its edges are locked by however
    // much the panel has changed size since.
    QWidget* holder = page(number);
    // A hidden page hears of its size only when it is shown: it takes note of it now, so
    // that it moves the editor made in it no further.
    QResizeEvent noticed(holder->size(), holder->size());
    QCoreApplication::sendEvent(holder, &noticed);
    editor = new Editor(holder);
    const QSize change = holder->size() - QSize(638, 370);
    designed.translate(-253, -22);
    if (right) designed.setWidth(designed.width() + change.width());
    if (bottom) designed.setHeight(designed.height() + change.height());
    editor->setBounds(designed.x(), designed.y(), designed.width(), designed.height());
    setEdgeLocks(editor, true, true, right, bottom);
    prepare(editor);
    editor->show();
    editor->open();
    return editor;
}

NodeValueEditor* ClassBrowser::madeMemberPage(int number)
{
    const auto nothing = [](auto*) {};
    switch (number) {
    case MethodPage:
        return memberPage(EventMethodEditor1, MethodPage, QRect(253, 22, 639, 370), true, true, [](EventMethodEditor* editor) {
            editor->handlers.open = [editor] { editor->borderLeft = true; };
        });
    case PropertyPage: return memberPage(PropertyEditor1, PropertyPage, QRect(253, 23, 639, 370), false, false, nothing);
    case ValueSetterPage:
        return memberPage(ValueSetterEditor1, ValueSetterPage, QRect(254, 22, 637, 370), true, true, nothing);
    case ObjectPage: return memberPage(ObjectEditor1, ObjectPage, QRect(253, 22, 638, 326), true, false, nothing);
    case MethodCallerPage:
        return memberPage(MethodCallerEditor1, MethodCallerPage, QRect(253, 22, 639, 371), false, false, nothing);
    default: return nullptr;
    }
}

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
        showLayoutPage();
    }
    updateSmallToolbar();
}

void ClassBrowser::showLayoutPage()
{
    // A class that builds no view (an application delegate, a model class) has nothing to
    // lay out: its page says so rather than showing an empty frame.
    const ElementPtr element = representedElement();
    const ClassLayoutEditor* top = ClassLayoutScrollViewCC1->theClassLayout;
    bool designed = false;
    for (const char* super : {"NSView", "NSWindow", "UIView", "UIWindow"}) designed = designed || (top && top->hasSuper(super));
    for (std::int32_t i = 0; element && !designed && i < element->childElementCount(); ++i)
        if (const ElementPtr child = element->childElement(i); child && equalsIgnoreCase(child->type(), "object")) {
            const std::string assignment = child->attributeValue("assignment").toString();
            designed = equalsIgnoreCase(assignment, "addSubview") || equalsIgnoreCase(assignment, "setContentView");
        }
    if (element && !designed)
        LayoutNote->setText(QString::fromStdString(
            "\"" + element->name() +
            "\" is neither a view nor a window, so it has no layout to design. Pick one of its members on the left to "
            "edit it, or add one with the bar above."));
    LayoutNote->setVisible(element && !designed);
    ClassLayoutScrollViewCC1->setVisible(!element || designed);
    PagePanel1->setCurrentIndex(LayoutPage);
}

bool ClassBrowser::addDraggedItem()
{
    const ElementPtr opened = representedElement();
    if (!opened || !ClassLayoutScrollViewCC1 || !ClassLayoutScrollViewCC1->Canvas1) return false;
    activateElement(opened, -1);
    if (!ClassLayoutScrollViewCC1->isVisible()) return false;
    return ClassLayoutScrollViewCC1->Canvas1->dropDraggedItemInView();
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
    // The member's row is highlighted too, without picking it again (which would show its
    // page afresh, without the line asked for).
    if (const ElementPtr element = std::dynamic_pointer_cast<VornDocCore::Element>(node)) {
        highlightShownMember(element);
        activateElement(element, index);
    }
}

void ClassBrowser::ClassLayoutScrollViewCC1_elementSelected(const ElementPtr& element)
{
    selectedElement = element;
    updateSmallToolbar();
    // The window then has the list name the view picked, the designer kept in front.
    if (const ElementPtr opened = representedElement())
        if (const auto doc = opened->mainDocument()) doc->invoke_selectElement(element, false, -1);
}

void ClassBrowser::activateElement(const ElementPtr& element, std::int32_t index)
{
    if (rebuildingList) return;
    selectedElement = element;
    updateSmallToolbar();
    if (!element) return;
    if (element == representedNode) {
        showLayoutPage();
        return;
    }
    const std::string type = element->type();
    const std::string role = element->role();
    int pageNumber = EmptyPage;
    if (equalsIgnoreCase(type, "method") || equalsIgnoreCase(type, "classMethod") || equalsIgnoreCase(type, "action") ||
        equalsIgnoreCase(type, "event")) {
        pageNumber = MethodPage;
    } else if (equalsIgnoreCase(type, "property") && equalsIgnoreCase(role, "definition")) {
        pageNumber = PropertyPage;
    } else if (equalsIgnoreCase(type, "valueSetter") && equalsIgnoreCase(role, "definition")) {
        pageNumber = ValueSetterPage;
    } else if (equalsIgnoreCase(type, "object")) {
        pageNumber = ObjectPage;
    } else if (equalsIgnoreCase(type, "methodCaller") && equalsIgnoreCase(role, "definition")) {
        pageNumber = MethodCallerPage;
    }
    NodeValueEditor* editor = madeMemberPage(pageNumber);
    if (!editor) return;
    editor->openNode(element, index);
    PagePanel1->setCurrentIndex(pageNumber);
}

bool ClassBrowser::showPicked(const ElementPtr& element)
{
    const ElementPtr opened = representedElement();
    if (!element || !opened || rebuildingList) return false;
    if (element == opened) {
        // A category folder's row stands for the opened element; a member's row does not.
        const ElementPtr highlighted = rowElement(ClassListBox->listIndex());
        if (highlighted && highlighted != opened) {
            QScopedValueRollback<bool> following(followingPage_, true);
            ClassListBox->setListIndex(-1);
        }
        if (selectedElement != opened || currentPage() != LayoutPage) activateElement(opened, -1);
        return true;
    }
    const int row = memberRow(element);
    if (row < 0) return false;
    if (ClassListBox->listIndex() != row) highlightShownMember(element);
    if (currentPage() == LayoutPage && equalsIgnoreCase(element->type(), "object")) {
        selectedElement = element;
        updateSmallToolbar();
        return true;
    }
    const NodeValueEditor* page = pageEditor();
    if (selectedElement != element || !page || page->representedElement() != element) activateElement(element, -1);
    return true;
}

ElementPtr ClassBrowser::shownPick() const
{
    const ElementPtr opened = representedElement();
    if (!opened) return nullptr;
    const ElementPtr picked = selectedElement;
    // A member taken out since (or moved to another class) is no longer what the page shows.
    if (!picked || !vorn::standsInProject(picked) || !picked->isSelfOrAncestor(opened.get())) return opened;
    return picked;
}

void ClassBrowser::leavePageOf(const ElementPtr& removed)
{
    if (selectedElement && selectedElement->isSelfOrAncestor(removed.get())) selectedElement = representedElement();
    NodeValueEditor* shown = pageEditor();
    bool leftShown = false;
    for (NodeValueEditor* editor : std::initializer_list<NodeValueEditor*>{
             EventMethodEditor1, PropertyEditor1, ValueSetterEditor1, ObjectEditor1, MethodCallerEditor1}) {
        if (!editor) continue;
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
