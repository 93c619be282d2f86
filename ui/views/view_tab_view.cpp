#include "ui/views/view_tab_view.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "ui/views/tabs_cell.h"

namespace {
constexpr int kStripHeight = 30;

// The area under the strip that holds one content view: the view fills it, but is never
// made smaller than its least size; scroll bars show the rest of it where it is larger,
// moved by the wheel and following the keyboard focus. Tab brings the field with the
// keyboard into view up or down; sideways the page moves only when the field's left edge
// is out of sight, so that a wide field or list does not swing the page from side to side,
// and goes back to its own left edge for a field seen from there.
class TabArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (!QWidget::focusNextPrevChild(next)) return false;
        QWidget* focus = focusWidget();
        if (focus && widget() && widget()->isAncestorOf(focus)) reveal(*focus);
        return true;
    }

private:
    void reveal(const QWidget& field)
    {
        constexpr int margin = 8;
        const QRect at(field.mapTo(widget(), QPoint(0, 0)), field.size());
        const QSize shown = viewport()->size();
        QScrollBar* down = verticalScrollBar();
        if (at.top() < down->value())
            down->setValue(at.top() - margin);
        else if (at.bottom() > down->value() + shown.height())
            down->setValue(std::min(at.top() - margin, at.bottom() + margin - shown.height()));
        QScrollBar* across = horizontalScrollBar();
        const int inSight = shown.width() - 2 * margin;
        if (at.left() <= inSight)
            across->setValue(0);
        else if (at.left() < across->value() || at.left() > across->value() + inSight)
            across->setValue(at.left() - margin);
    }
};

QScrollArea* newTabArea(View* content, QWidget* parent)
{
    auto* area = new TabArea(parent);
    // The page's fields take the keyboard; the area around them is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    content->setMinimumSize(content->size());
    area->setWidget(content);
    return area;
}

// The area holding a content view, or nullptr for a view shown directly.
QScrollArea* areaOf(const View* view)
{
    QWidget* viewport = view ? view->parentWidget() : nullptr;
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

}  // namespace

void ViewTabView::openEvent() {
    tabs = new TabsCell;
    tabs->embedWithin(this, 0, 1, Width(), kStripHeight);
    setEdgeLocks(tabs, true, true, true, false);
    tabs->cellTabActionDelegate = [this](SingleTabCell* t) { tabAction(t); };
    tabs->cellTabClosedDelegate = [this](SingleTabCell* t) { tabClosed(t); };
    View::openEvent();
}

void ViewTabView::paint(QPainter& g) {
    if (tabs) {
        g.setPen(QColor(100, 100, 100));
        g.drawLine(0, kStripHeight, Width(), kStripHeight);
    }
    View::paint(g);
}

void ViewTabView::addTabArea(View* view, const QString& title, bool closable, const QPixmap& icon,
                             const vorn::Variant& tag) {
    if (!view || !tabs) return;
    addSubView(view);
    tabContainers.append(view);
    const bool shown = view->isVisibleTo(this);
    setEdgeLocks(view, false, false, false, false);
    QScrollArea* area = newTabArea(view, this);
    area->setGeometry(0, kStripHeight + 1, Width(), Height() - kStripHeight - 1);
    setEdgeLocks(area, true, true, true, true);
    view->setVisible(shown);
    area->show();
    tabs->addTab(title, closable, icon, tag);
    tabs->setSelectedIndex(int(tabContainers.size()) - 1);
}

void ViewTabView::tabAction(SingleTabCell* tab) {
    // The keyboard in the page that goes stays with the tabs, on the strip, rather than
    // passing to whatever widget of the window comes next (a toolbar command).
    QWidget* focus = QApplication::focusWidget();
    bool focusLeaves = false;
    for (int i = 0; i < tabContainers.size(); ++i)
        if (View* v = tabContainers[i].data(); v && i != tab->index)
            focusLeaves = focusLeaves || (focus && (v->isAncestorOf(focus) || (areaOf(v) && areaOf(v)->isAncestorOf(focus))));
    if (focusLeaves && tabs) tabs->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < tabContainers.size(); ++i)
        if (View* v = tabContainers[i].data()) {
            if (QScrollArea* area = areaOf(v)) area->setVisible(i == tab->index);
            v->setVisible(i == tab->index);
        }
    if (tabShown) tabShown();
}

View* ViewTabView::frontView() const {
    const int i = tabs ? tabs->selectedIndex() : -1;
    return i >= 0 && i < tabContainers.size() ? tabContainers[i].data() : nullptr;
}

void ViewTabView::tabClosed(SingleTabCell* tab) {
    const int i = tab->index;
    if (i < 0 || i >= tabContainers.size()) return;
    QPointer<View> v = tabContainers.takeAt(i);
    if (!v) return;
    // The closed content leaves the sub-view list as well, so no stale entry remains.
    unlistSubView(v);
    QScrollArea* area = areaOf(v);
    v->closeControl();
    if (area) {
        area->hide();
        area->deleteLater();
    }
}

int ViewTabView::indexOfTag(const vorn::Variant& tag) const {
    if (!tabs) return -1;
    for (int i = 0; i < tabs->tabs.size(); ++i)
        if (tabs->tabs[i]->tag == tag) return i;
    return -1;
}

void ViewTabView::selectTabWithTag(const vorn::Variant& tag) {
    const int i = indexOfTag(tag);
    if (i >= 0) tabs->setSelectedIndex(i);
}

bool ViewTabView::hasTabWithTag(const vorn::Variant& tag) const { return indexOfTag(tag) >= 0; }

View* ViewTabView::getTabWithTag(const vorn::Variant& tag) const {
    const int i = indexOfTag(tag);
    if (i < 0 || i >= tabContainers.size()) return nullptr;
    return tabContainers[i].data();
}

void ViewTabView::closeTabsWhere(const std::function<bool(const vorn::Variant& tag)>& picks) {
    if (!tabs) return;
    // Closing a tab renumbers those after it: the strip is read afresh after each.
    for (int i = int(tabs->tabs.size()) - 1; i >= 0; --i) {
        if (i >= tabs->tabs.size()) continue;
        SingleTabCell* tab = tabs->tabs[i];
        if (picks(tab->tag)) tabs->cellTabClosed(tab);
    }
}

void ViewTabView::setTabIconWithTag(const vorn::Variant& tag, const QPixmap& icon) {
    if (!tabs) return;
    for (SingleTabCell* tab : tabs->tabs) {
        if (!(tab->tag == tag)) continue;
        tab->icon = icon;
        tab->update();
    }
}

void ViewTabView::retitleTabsWithTag(const vorn::Variant& tag,
                                     const std::function<QString(const QString& title)>& retitle) {
    if (!tabs) return;
    for (SingleTabCell* tab : tabs->tabs) {
        if (!(tab->tag == tag)) continue;
        const QString title = retitle(tab->title());
        tab->setTitle(title);
        tab->setToolTip(title);
        tab->update();
    }
}
