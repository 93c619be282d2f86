#include "ui/views/view_tab_view.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "ui/views/tabs_cell.h"

namespace {
constexpr int kStripHeight = 30;

// The area under the strip that holds one content view: the view fills it, but is never
// made smaller than its least size; scroll bars show the rest of it where it is larger.
class TabArea : public Control {
public:
    TabArea(View* content, QSize least, QWidget* parent) : Control(parent), content_(content), least_(least)
    {
        horizontal_ = new QScrollBar(Qt::Horizontal, this);
        vertical_ = new QScrollBar(Qt::Vertical, this);
        for (QScrollBar* bar : {horizontal_, vertical_}) {
            bar->hide();
            connect(bar, &QScrollBar::valueChanged, this, [this] { place(); });
        }
    }

    void place()
    {
        if (!content_) return;
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        bool wide = false, tall = false;
        int width = Width(), height = Height();
        // A bar taken by one side may make the other one needed too.
        for (int pass = 0; pass < 2; ++pass) {
            wide = width < least_.width();
            tall = height < least_.height();
            width = Width() - (tall ? extent : 0);
            height = Height() - (wide ? extent : 0);
        }
        width = std::max(width, 0);
        height = std::max(height, 0);
        horizontal_->setRange(0, std::max(0, least_.width() - width));
        horizontal_->setPageStep(std::max(width, 1));
        vertical_->setRange(0, std::max(0, least_.height() - height));
        vertical_->setPageStep(std::max(height, 1));
        horizontal_->setGeometry(0, Height() - extent, width, extent);
        vertical_->setGeometry(Width() - extent, 0, extent, height);
        horizontal_->setVisible(wide);
        vertical_->setVisible(tall);
        content_->setBounds(wide ? -horizontal_->value() : 0, tall ? -vertical_->value() : 0,
                            std::max(width, least_.width()), std::max(height, least_.height()));
        horizontal_->raise();
        vertical_->raise();
    }
    QScrollBar* horizontal() const { return horizontal_; }
    QScrollBar* vertical() const { return vertical_; }

protected:
    void controlResized() override { place(); }

private:
    QPointer<View> content_;
    QSize least_;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
};

// The area holding a content view, or nullptr for a view shown directly.
TabArea* areaOf(const View* view) { return view ? dynamic_cast<TabArea*>(view->parentWidget()) : nullptr; }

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
    const QSize least = view->size();
    addSubView(view);
    tabContainers.append(view);
    auto* area = new TabArea(view, least, this);
    area->setBounds(0, kStripHeight + 1, Width(), Height() - kStripHeight - 1);
    setEdgeLocks(area, true, true, true, true);
    const bool shown = view->isVisibleTo(this);
    view->setParent(area);
    setEdgeLocks(view, false, false, false, false);
    area->place();
    view->setVisible(shown);
    area->show();
    tabs->addTab(title, closable, icon, tag);
    tabs->setSelectedIndex(int(tabContainers.size()) - 1);
}

void ViewTabView::tabAction(SingleTabCell* tab) {
    for (int i = 0; i < tabContainers.size(); ++i)
        if (View* v = tabContainers[i].data()) {
            if (TabArea* area = areaOf(v)) area->setVisible(i == tab->index);
            v->setVisible(i == tab->index);
        }
}

void ViewTabView::tabClosed(SingleTabCell* tab) {
    const int i = tab->index;
    if (i < 0 || i >= tabContainers.size()) return;
    QPointer<View> v = tabContainers.takeAt(i);
    if (!v) return;
    // The closed content leaves the sub-view list as well, so no stale entry remains.
    unlistSubView(v);
    TabArea* area = areaOf(v);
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
