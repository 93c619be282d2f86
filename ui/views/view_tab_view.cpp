#include "ui/views/view_tab_view.h"

#include <QPainter>

#include "ui/views/tabs_cell.h"

namespace {
constexpr int kStripHeight = 30;
}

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
    view->setBounds(0, kStripHeight + 1, Width(), Height() - kStripHeight - 1);
    setEdgeLocks(view, true, true, true, true);
    tabs->addTab(title, closable, icon, tag);
    tabs->setSelectedIndex(int(tabContainers.size()) - 1);
}

void ViewTabView::tabAction(SingleTabCell* tab) {
    for (int i = 0; i < tabContainers.size(); ++i)
        if (View* v = tabContainers[i].data()) v->setVisible(i == tab->index);
}

void ViewTabView::tabClosed(SingleTabCell* tab) {
    const int i = tab->index;
    if (i < 0 || i >= tabContainers.size()) return;
    QPointer<View> v = tabContainers.takeAt(i);
    if (!v) return;
    // The closed content leaves the sub-view list as well, so no stale entry remains.
    unlistSubView(v);
    v->closeControl();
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
