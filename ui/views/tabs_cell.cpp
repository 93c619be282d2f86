/*
 * Draws a strip of tabs and keeps one of them chosen. Clicks, arrow keys, the list menu and
 * setSelectedIndex all lead to cellTabAction, which sets the highlight, tells the owner and lays
 * the row out again; the close button leads to cellTabClosed, which drops the tab and picks a
 * neighbour. The tabs list, selectedIndex_ and scrolled_ are the shared state, and arrangeTabs
 * turns them into positions. Tabs sit inside Canvas1, while the button for the full list lies
 * above it and shows only when the row is too long.
 */
#include "ui/views/tabs_cell.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/pictures/app_pictures.h"
#include "ui/views/focus_frame.h"

namespace res = vorn::resources;

SingleTabCell::SingleTabCell(QWidget* parent) : Control(parent) {
    setBounds(0, 0, 60, 22);
    CloseTabButton = new Canvas(this);
    CloseTabButton->setBounds(13, 4, 15, 15);
    setEdgeLocks(CloseTabButton, true, true, false, false);
    CloseTabButton->onMouseEnter = [this] {
        closeButtonHovered = true;
        update();
    };
    CloseTabButton->onMouseExit = [this] {
        closeButtonHovered = false;
        update();
    };
    CloseTabButton->onMouseDown = [this](int, int) {
        closeButtonPressed = true;
        update();
        // Answering true makes the canvas track the mouse; otherwise neither the drag nor the
        // release would arrive.
        return true;
    };
    CloseTabButton->onMouseDrag = [this](int x, int y) {
        // Both flags follow the pointer while the button is held, so the picture falls back to the
        // plain one outside. The border counts as outside: with a width of 15, x must be 1 to 14.
        const bool inside = x > 0 && x < CloseTabButton->Width() && y > 0 && y < CloseTabButton->Height();
        closeButtonHovered = inside;
        closeButtonPressed = inside;
        CloseTabButton->update();
    };
    CloseTabButton->onMouseUp = [this](int, int) {
        closeButtonPressed = false;
        closeButtonHovered = false;
        actionClose(this);
        // Closing removes this very tab; it is deleted only once the event loop is back.
        if (closeAction) closeAction(this);
    };
    CloseTabButton->onPaint = [this](QPainter& g) { paintCloseButton(g); };
}

// Pressed is tested first, since the pointer normally hovers over the button while pressing it.
void SingleTabCell::paintCloseButton(QPainter& g) {
    const QPixmap picture = closeButtonPressed   ? res::IW_ActiveTabClosePressed()
                            : closeButtonHovered ? res::IW_ActiveTabCloseRollover()
                                                 : res::IW_ActiveTabClose();
    if (!picture.isNull()) g.drawPixmap(0, 0, picture);
}

void SingleTabCell::controlPaint(QPainter& g) {
    const int w = Width();
    const int h = Height();
    const QPixmap left = value ? res::IW_ActiveTabLeftCap() : res::IW_InactiveTabLeftCap();
    const QPixmap fill = value ? res::IW_ActiveTabCenterFill() : res::IW_InactiveTabCenterFill();
    const QPixmap right = value ? res::IW_ActiveTabRightCap() : res::IW_InactiveTabRightCap();
    // The inactive left cap sets the fill's inset in both states.
    const QPixmap inactiveLeft = res::IW_InactiveTabLeftCap();
    const int inset = inactiveLeft.isNull() ? 0 : inactiveLeft.width();
    if (!left.isNull()) g.drawPixmap(QRect(0, 0, left.width(), h), left);
    if (!fill.isNull() && w - 2 * inset > 0) g.drawPixmap(QRect(inset, 0, w - 2 * inset, h), fill);
    if (!right.isNull()) g.drawPixmap(QRect(w - right.width(), 0, right.width(), h), right);

    // The close button's room is kept even when it is hidden, so titles line up across tabs. With
    // its initial bounds, x is 13 + 15 + 6 = 34, and an icon moves the title to 56.
    int x = CloseTabButton->Left() + CloseTabButton->Width() + 6;
    if (!icon.isNull()) {
        const int y = whole(h / 2.0 - icon.height() / 2.0 - 1);
        g.drawPixmap(x, y, icon);
        x += 22;
    }
    g.setPen(QColor(0, 0, 0));
    const QFontMetrics metrics(g.font());
    // Leaves 6 pixels free at the right: a tab 160 wide with an icon has 160 - 56 - 6 = 98 for its
    // title, and a longer one is elided.
    const int room = w - x - 6;
    if (room > 0) g.drawText(QPoint(x, metrics.height()), metrics.elidedText(tTitle, Qt::ElideRight, room));
    g.setPen(QColor(100, 100, 100));
    g.drawLine(0, h - 2, w, h - 2);
}

// Claims the press so that the release reaches controlMouseUp, where the tab is selected.
bool SingleTabCell::controlMouseDown(int, int) { return true; }

void SingleTabCell::controlMouseUp(int, int) {
    if (selectAction) selectAction(this);
    action(this);
}

TabsCell::TabsCell(QWidget* parent) : Control(parent) {
    tabList = new QToolButton(this);
    tabList->setObjectName("tabList");
    tabList->setArrowType(Qt::DownArrow);
    tabList->setAutoRaise(true);
    tabList->setAutoFillBackground(true);
    tabList->setToolTip("All tabs");
    tabList->setFocusPolicy(Qt::NoFocus);
    tabList->hide();
    connect(tabList, &QToolButton::clicked, this, [this] { showTabList(); });
    // Changing the size calls controlResized, and so arrangeTabs, at once. That hides tabList
    // while there are no tabs, so tabList must be created before this line.
    setBounds(0, 0, 300, 30);
    Canvas1 = new Canvas(this);
    Canvas1->setBounds(0, 0, 300, 30);
    setEdgeLocks(Canvas1, true, true, true, true);
    // Tab reaches the strip while it holds tabs, as it reaches a tab bar; a click on a tab
    // leaves the keyboard where it was.
    setFocusPolicy(Qt::NoFocus);
    vorn::showFocusFrame(this);
}

void TabsCell::keyPressEvent(QKeyEvent* event) {
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left: to = selectedIndex_ - 1; break;
    case Qt::Key_Right: to = selectedIndex_ + 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = int(tabs.size()) - 1; break;
    default: Control::keyPressEvent(event); return;
    }
    // Left on the first tab or Right on the last gives an index out of range and changes nothing;
    // the key still counts as handled and does not travel on to the parent.
    if (to >= 0 && to < tabs.size()) cellTabAction(tabs[to]);
    event->accept();
}

QMenu* TabsCell::tabListMenu()
{
    auto* menu = new QMenu(this);
    for (int i = 0; i < tabs.size(); ++i) {
        QAction* item = menu->addAction(tabs[i]->icon, tabs[i]->title());
        item->setCheckable(true);
        item->setChecked(i == selectedIndex_);
        QPointer<SingleTabCell> tab = tabs[i];
        connect(item, &QAction::triggered, this, [this, tab] {
            // Both tests are needed: a closed tab leaves the list at once but lives until the
            // event loop is back, and after that the QPointer is null.
            if (tab && tabs.contains(tab)) cellTabAction(tab);
        });
    }
    return menu;
}

void TabsCell::showTabList()
{
    // exec returns once the menu is closed; the menu is then deleted here, so that menus do not
    // pile up as children of the strip.
    std::unique_ptr<QMenu> menu(tabListMenu());
    menu->exec(tabList->mapToGlobal(QPoint(0, tabList->height())));
}

// Stores the index even when it is out of range, such as -1 for an empty strip. A tab that is
// already highlighted is not reported to the owner again.
void TabsCell::setSelectedIndex(int i) {
    const bool inRange = i >= 0 && i < tabs.size();
    const bool already = inRange && tabs[i]->value;
    selectedIndex_ = i;
    if (inRange && !already) cellTabAction(tabs[i]);
}

void TabsCell::addTab(const QString& title, bool closable, const QPixmap& icon, const vorn::Variant& tag) {
    auto* tab = new SingleTabCell;
    tab->setTitle(title);
    tab->setToolTip(title);
    tab->CloseTabButton->setVisible(closable);
    tab->icon = icon;
    tab->tag = tag;
    tab->closeAction = [this](SingleTabCell* t) { cellTabClosed(t); };
    tab->selectAction = [this](SingleTabCell* t) { cellTabAction(t); };
    tabs.append(tab);
    setFocusPolicy(Qt::TabFocus);
    tab->embedWithin(Canvas1, 0, 0, 100, 22);
    // The first tab is chosen automatically, which also notifies the owner; by now the tab has its
    // title, tag and place in the canvas.
    if (tabs.size() == 1) setSelectedIndex(0);
    // A new tab lands in front; the highlighted tab keeps its caps over both neighbours.
    if (selectedIndex_ >= 0 && selectedIndex_ < tabs.size() && tabs[selectedIndex_]->value)
        tabs[selectedIndex_]->raise();
    arrangeTabs();
}

void TabsCell::arrangeTabs() {
    if (tabs.isEmpty()) {
        tabList->hide();
        scrolled_ = 0;
        return;
    }
    const double q = static_cast<double>(Width() - 20) / tabs.size();
    // Tabs share the width but never get narrower than 160. In a strip 300 wide, one tab gets 280;
    // two would get 140 each, so they take 160 and the row overflows.
    const int w = q > 160 ? whole(q) : 160;
    const QPixmap cap = vorn::resources::IW_ActiveTabLeftCap();
    const int overlap = cap.isNull() ? 0 : cap.width();
    // Where each tab starts along the whole row of tabs, which may run past the strip.
    std::vector<int> starts;
    for (int i = 0; i < tabs.size(); ++i) starts.push_back(i == 0 ? 0 : starts.back() + w - overlap);
    const int rowWidth = starts.back() + w;
    const int buttonWidth = 22;
    const bool overflows = rowWidth > Width();
    const int room = overflows ? Width() - buttonWidth : Width();
    if (!overflows) {
        scrolled_ = 0;
    } else if (selectedIndex_ >= 0 && selectedIndex_ < tabs.size()) {
        const int left = starts[selectedIndex_];
        if (left < scrolled_) scrolled_ = left;
        // Scrolls no further than needed to show the chosen tab. Without overlap, two tabs of 160
        // in a strip of 300 leave room for 278; choosing the second gives 160 + 160 - 278 = 42.
        if (left + w > scrolled_ + room) scrolled_ = left + w - room;
    }
    // After tabs close or the strip widens, the old offset may be too large; the clamp keeps the
    // row from leaving a gap at its end.
    scrolled_ = std::clamp(scrolled_, 0, std::max(0, rowWidth - room));
    for (int i = 0; i < tabs.size(); ++i) {
        SingleTabCell* tab = tabs[i];
        tab->index = i;
        tab->setWidth(w);
        tab->setLeft(starts[i] - scrolled_);
        // The tab reaches one pixel below the strip, so the line it draws at its height minus 2
        // falls on the strip's last row.
        tab->setTop(Height() - tab->Height() + 1);
    }
    tabList->setVisible(overflows);
    if (overflows) {
        tabList->setGeometry(Width() - buttonWidth, Height() - 22, buttonWidth, 21);
        // Canvas1 was created after the button and would otherwise cover it.
        tabList->raise();
    }
}

// The tab must be in the list, or every highlight goes out. State is set before the owner is told,
// so its handler sees the new selection.
void TabsCell::cellTabAction(SingleTabCell* tab) {
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == tab) {
            tabs[i]->value = true;
            selectedIndex_ = i;
        } else {
            tabs[i]->value = false;
        }
    }
    tabSelected(tab);
    if (cellTabActionDelegate) cellTabActionDelegate(tab);
    // The owner's handler may have closed the tab, so its membership is checked again.
    if (tabs.contains(tab)) tab->raise();
    // The chosen tab scrolls into view when the tabs run past the strip.
    arrangeTabs();
    Canvas1->update();
    for (SingleTabCell* t : tabs) t->update();
}

void TabsCell::cellTabClosed(SingleTabCell* tab) {
    const qsizetype a = tabs.indexOf(tab);
    // A tab that has already been removed is ignored, so a repeated close is not reported twice.
    if (a < 0) return;
    tabs.removeAt(a);
    if (tabs.isEmpty()) {
        // Passes the focus on while the strip still has it; an empty strip then stops taking part
        // in Tab order.
        if (hasFocus()) focusNextChild();
        setFocusPolicy(Qt::NoFocus);
    }
    tab->closeControl();
    if (cellTabClosedDelegate) cellTabClosedDelegate(tab);
    arrangeTabs();
    // The tab that moved into the gap is selected, or the new last one. Closing index 2 of three
    // gives 1; closing the only tab gives -1. If the tab now there is already highlighted, only
    // the stored index is corrected.
    setSelectedIndex(a <= tabs.size() - 1 ? int(a) : int(tabs.size()) - 1);
}

void TabsCell::controlResized() { arrangeTabs(); }

void TabsCell::controlPaint(QPainter& g) {
    if (background.isNull()) return;
    const QPixmap dark = vorn::resources::Dark_background_area();
    if (!dark.isNull()) g.drawPixmap(QRect(0, 0, Width(), Height()), dark);
    g.setPen(QColor(66, 66, 66));
    g.drawLine(0, Height() - 1, Width(), Height() - 1);
}
