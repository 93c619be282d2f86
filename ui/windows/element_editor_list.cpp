/*
 * Shows a scrolling column of editors for the children of one element. Opening a node closes the
 * old views, then lets onSettingupElement fill the list or else asks onEditorForElement for an
 * editor per child. Each view goes through addSomeView, which records it in editorViews_ and
 * places it in the scroll area. Arranging waits until finish, which also returns the bars to the
 * start and decides between the list and the empty note. The views are held by QPointer, so
 * entries can turn null and are tested before use.
 */
#include "ui/windows/element_editor_list.h"

#include <QLabel>
#include <QScrollBar>
#include <algorithm>

#include "model/element.h"
#include "model/node.h"
#include "ui/views/cell.h"
#include "ui/views/view_shells.h"

ElementEditorList::ElementEditorList(QWidget* parent) : ViewGroupEditor(parent)
{
    setBounds(0, 0, 300, 300);
    ViewScrollViewCC1 = new ViewScrollViewCC;
    ViewScrollViewCC1->setScrollBarYVisible(true);
    ViewScrollViewCC1->setScrollBarXVisible(false);
    ViewScrollViewCC1->embedWithin(this, 0, 0, 300, 300);
    setEdgeLocks(ViewScrollViewCC1, true, true, true, true);
    emptyNote_ = new QLabel(this);
    emptyNote_->setObjectName("EmptyNote");
    emptyNote_->setWordWrap(true);
    emptyNote_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyNote_->setForegroundRole(QPalette::PlaceholderText);
    emptyNote_->setVisible(false);
}

void ElementEditorList::setEmptyNote(const QString& text)
{
    emptyNote_->setText(text);
    placeEmptyNote();
}

void ElementEditorList::placeEmptyNote()
{
    if (!emptyNote_) return;  // resized while it is built
    emptyNote_->setGeometry(12, 16, std::max(0, Width() - 24), std::max(0, Height() - 32));
    // The note needs both an empty list and a text, so this runs again whenever either may have
    // changed.
    emptyNote_->setVisible(editorViews_.isEmpty() && !emptyNote_->text().isEmpty());
    emptyNote_->raise();
}

ElementEditorList::~ElementEditorList()
{
    // The views' editors leave their nodes' lists as they are destroyed with the list.
    lastEditedNode_.reset();
}

// True means the handler has filled the list itself; without a handler the answer is false and the
// children get their editors one by one.
bool ElementEditorList::settingupElement(const VornDocCore::ElementPtr& element)
{
    return onSettingupElement ? onSettingupElement(element) : false;
}

// A null result leaves the child out of the list.
NodeValueEditor* ElementEditorList::editorForElement(const VornDocCore::ElementPtr& element)
{
    return onEditorForElement ? onEditorForElement(element) : nullptr;
}

void ElementEditorList::resized()
{
    ViewGroupEditor::resized();
    placeEmptyNote();
    // The constructor's setBounds can lead here before the scroll view exists, hence the test.
    View* area = ViewScrollViewCC1 ? ViewScrollViewCC1->scrollArea.data() : nullptr;
    if (!area) return;
    area->setWidth(contentWidth());
    for (const QPointer<View>& v : editorViews_)
        if (v) v->setWidth(contentWidth());
    // Comes after the widths, since a view may change its height when its width changes.
    area->arrangeViewsInAList();
}

void ElementEditorList::closeViews()
{
    View* area = ViewScrollViewCC1->scrollArea.data();
    for (const QPointer<View>& v : editorViews_) {
        if (!v) continue;
        // Every editor inside leaves its node's list now, not when the deferred delete
        // runs, so no notice reaches a view on its way out.
        for (NodeValueEditor* editor : v->findChildren<NodeValueEditor*>()) editor->openNode(nullptr);
        // findChildren returns descendants only, so a view that is itself an editor has to be
        // released separately.
        if (auto* self = qobject_cast<NodeValueEditor*>(v.data())) self->openNode(nullptr);
        // A view no longer listed in the area cannot be removed through it and is closed directly.
        if (area && area->childs.contains(v))
            area->removeSubView(v);
        else
            v->closeControl();
    }
    editorViews_.clear();
}

void ElementEditorList::clear()
{
    closeViews();
    // Forgetting the node lets the same one be opened again later; otherwise the check in
    // Event_openingNode would skip it.
    lastEditedNode_.reset();
    openNode(nullptr);
    finish();
}

void ElementEditorList::Event_openingNode(const VornDocCore::NodePtr& node, std::int32_t index)
{
    // Opening the node already shown keeps its editors as they are. A null node passes this test,
    // so it empties the list.
    if (node && node == lastEditedNode_) return;
    lastEditedNode_ = node;

    ViewScrollViewCC1->setVisible(true);
    View* area = ViewScrollViewCC1->scrollArea.data();
    if (area) {
        area->setWidth(contentWidth());
        area->setVisible(true);
        area->snapSize = true;
        area->arrangeInList = true;
    }
    borderBottom = true;
    borderLeft = true;

    // The flag holds back arranging in addSomeView, so ten children cause one arrangement in
    // finish rather than ten. The former value is restored, not false, so that an opening inside
    // another does not end the outer one's hold.
    const bool wasOpening = opening;
    opening = true;
    closeViews();
    // A node that is not an element gives null here, and the list stays empty because the old
    // views are already closed.
    auto element = std::dynamic_pointer_cast<VornDocCore::Element>(node);
    if (element) {
        if (!settingupElement(element)) {
            const std::int32_t count = element->childElementCount();
            for (std::int32_t i = 0; i < count; ++i) {
                auto child = element->childElement(i);
                if (!child) continue;
                if (NodeValueEditor* editor = editorForElement(child)) {
                    // The editor joins the scroll area before it receives its child, so it already
                    // has its parent and width when it loads.
                    addSomeView(editor);
                    editor->openNode(child, -1);
                }
            }
        }
    }
    opening = wasOpening;
    finish();
    // The group binds direct child editors; the views built here live in the scroll
    // area, so there is nothing more for it to do.
    ViewGroupEditor::Event_openingNode(node, index);
}

void ElementEditorList::finish()
{
    ViewScrollViewCC1->setVisible(true);
    View* area = ViewScrollViewCC1->scrollArea.data();
    if (area) area->setVisible(true);
    // An empty list (nothing picked) shows no scroll bar beside its note.
    ViewScrollViewCC1->setScrollBarYVisible(!editorViews_.isEmpty());
    // The values go back to 0 first; the two actions then apply them to the content, so a new
    // element starts at its top left corner.
    if (ViewScrollViewCC1->scrollX) ViewScrollViewCC1->scrollX->ScrollBar1->setValue(0);
    if (ViewScrollViewCC1->scrollY) ViewScrollViewCC1->scrollY->ScrollBar1->setValue(0);
    ViewScrollViewCC1->action_scrollX();
    ViewScrollViewCC1->action_scrollY();
    ViewScrollViewCC1->updateScrollers();
    if (area) area->arrangeViewsInAList();
    placeEmptyNote();
}

// Also usable outside an opening, and then it arranges the column at once. A null view adds
// nothing and only refreshes the bars.
void ElementEditorList::addSomeView(View* view)
{
    View* area = ViewScrollViewCC1->scrollArea.data();
    if (area) area->setWidth(contentWidth());
    if (view && area) {
        editorViews_.append(view);
        view->setLeft(0);
        view->setTop(0);
        view->setWidth(contentWidth());
        // Shown before it joins, so that the column's arrangement counts it.
        view->setVisible(true);
        area->addSubView(view);
        // Set once more after the join, so position and width hold whatever addSubView did to
        // them.
        view->setLeft(0);
        view->setTop(0);
        view->setWidth(contentWidth());
        area->setWidth(contentWidth());
    }
    ViewScrollViewCC1->updateScrollers();
    if (!opening && area) area->arrangeViewsInAList();
}
