/*
 * Drives the tab strip on its own and then the tab view that pairs each tab with a content view.
 * The strip tests build a small strip whose select and close callbacks write to a log, so that
 * both the resulting state and the order of callbacks can be compared. The tab view tests add
 * contents under object tags, then select, close and resize, checking which content shows and
 * where it lies. Layout and deletion partly wait for the event loop, so several checks run it
 * first.
 */
#include <QScrollBar>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "qt_app.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/views/view_tab_view.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Neighbouring tabs overlap by the width of one cap, so expected positions are worked out from the
// picture instead of a fixed number.
int capWidth() { return vorn::resources::IW_ActiveTabLeftCap().width(); }

// A strip with tabs named by letters; records the callbacks as "select X" / "close X".
struct Strip {
    // The callbacks are set before the first tab is added, because adding it already reports a
    // selection. They capture this, so a Strip must stay where it was built.
    explicit Strip(int width, const std::string& names) {
        cell.setWidth(width);
        cell.cellTabActionDelegate = [this](SingleTabCell* t) { log.push_back("select " + t->title().toStdString()); };
        cell.cellTabClosedDelegate = [this](SingleTabCell* t) { log.push_back("close " + t->title().toStdString()); };
        for (char c : names) cell.addTab(QString(QChar(c)), true, QPixmap(), vorn::Variant(std::string(1, c)));
    }
    // Gives "-" for a negative index. An index past the last tab would read outside the list, so
    // the test that stores one asks the cell directly.
    std::string selected() const {
        const int i = cell.selectedIndex();
        return i < 0 ? "-" : cell.tabs[i]->title().toStdString();
    }
    TabsCell cell;
    std::vector<std::string> log;
};

}  // namespace

TEST(TabsCell, WidthsShareTheStripAboveTheMinimum) {
    struct Case {
        int strip, tabs, width;
    };
    // The width is (strip - 20) / tabs, cut to a whole number and never below 160: (1000 - 20) / 3
    // gives 326, while (200 - 20) / 4 = 45 is raised to 160 and the tabs run past the strip's end.
    for (const Case c : std::vector<Case>{{500, 2, 240}, {500, 3, 160}, {1000, 3, 326}, {1000, 1, 980}, {200, 4, 160}}) {
        Strip s(c.strip, std::string("ABCD").substr(0, c.tabs));
        for (int i = 0; i < c.tabs; ++i) {
            EXPECT_EQ(s.cell.tabs[i]->Width(), c.width) << c.strip << "/" << c.tabs;
            // Each tab starts one cap width before the previous one ends.
            EXPECT_EQ(s.cell.tabs[i]->Left(), i * (c.width - capWidth()));
            EXPECT_EQ(s.cell.tabs[i]->Top(), 9);
            EXPECT_EQ(s.cell.tabs[i]->index, i);
        }
    }
    Strip s(500, "AB");
    // A resize shares the strip out again: (1000 - 20) / 2 = 490.
    s.cell.setWidth(1000);
    EXPECT_EQ(s.cell.tabs[1]->Width(), 490);
}

TEST(TabsCell, FirstTabIsSelectedAtOnceLaterOnesAreNot) {
    Strip s(600, "A");
    EXPECT_EQ(s.log, std::vector<std::string>{"select A"});
    s.cell.addTab("B", true, QPixmap(), "B");
    EXPECT_EQ(s.selected(), "A");
    EXPECT_TRUE(s.cell.tabs[0]->value);
    EXPECT_FALSE(s.cell.tabs[1]->value);
    // Where the two overlap, the highlighted tab lies in front of the one added after it.
    const SingleTabCell* b = s.cell.tabs[1];
    // The overlap is one cap wide and begins at B's left edge, so half a cap further in is a point
    // that both tabs cover. childAt answers the topmost child there, which shows the stacking
    // order.
    const QPoint overlap(b->Left() + capWidth() / 2, b->Top() + b->Height() / 2);
    EXPECT_EQ(s.cell.Canvas1->childAt(overlap), s.cell.tabs[0]);
}

// The tab to select is the one now at the closed index, or the new last tab if the closed one was
// last, even when another tab was selected. With A selected, closing C at index 2 therefore
// selects B at index 1. A select callback follows the close callback unless that tab was selected
// already, as when A is closed while B is selected.
TEST(TabsCell, ClosingATabSelectsTheTabNowInItsPlace) {
    struct Case {
        const char* selected;
        const char* closed;
        std::vector<std::string> log;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"B", "B", {"close B", "select C"}, "C"},
        {"B", "C", {"close C"}, "B"},
        {"B", "A", {"close A"}, "B"},
        {"A", "C", {"close C", "select B"}, "B"},
        {"A", "B", {"close B", "select C"}, "C"},
        {"A", "A", {"close A", "select B"}, "B"},
    };
    for (const Case& c : cases) {
        Strip s(600, "ABC");
        s.cell.setSelectedIndex(c.selected[0] - 'A');
        // Building the strip and choosing the start tab may report selections too; the log must
        // hold just what the close causes.
        s.log.clear();
        SingleTabCell* closing = s.cell.tabs[c.closed[0] - 'A'];
        s.cell.cellTabClosed(closing);
        EXPECT_EQ(s.log, c.log) << "selected " << c.selected << ", closed " << c.closed;
        EXPECT_EQ(s.selected(), c.after);
        EXPECT_EQ(s.cell.tabs.size(), 2);
        // The tabs left are renumbered, so that index keeps matching the place in the list.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(s.cell.tabs[i]->index, i);
    }
}

TEST(TabsCell, ClosingTheOnlyTabLeavesNoSelection) {
    Strip s(600, "A");
    s.log.clear();
    s.cell.cellTabClosed(s.cell.tabs[0]);
    // With no tab left to take over, no select callback follows the close.
    EXPECT_EQ(s.log, std::vector<std::string>{"close A"});
    EXPECT_EQ(s.cell.selectedIndex(), -1);
}

TEST(TabsCell, OutOfRangeSelectionIsStoredButChangesNoHighlight) {
    Strip s(600, "AB");
    s.log.clear();
    // -1 and 2 lie just outside the two tabs: selectedIndex gives them back, yet A stays
    // highlighted. The final 0 names the tab that is still highlighted, so it reports nothing
    // either.
    for (int i : {-1, 2, 0}) {
        s.cell.setSelectedIndex(i);
        EXPECT_EQ(s.cell.selectedIndex(), i);
        EXPECT_TRUE(s.cell.tabs[0]->value);
        EXPECT_FALSE(s.cell.tabs[1]->value);
    }
    EXPECT_TRUE(s.log.empty());
}

TEST(TabsCell, ClickingSelectsEvenWhenReleasedOutsideAndTheSelectedTabAgain) {
    Strip s(600, "AB");
    s.cell.show();
    s.log.clear();
    SingleTabCell* b = s.cell.tabs[1];
    // Pressed inside the tab and released far outside it, this still counts as a click. The second
    // click lands on the tab already selected and is reported again.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(80, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(500, 200));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(80, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(s.log, (std::vector<std::string>{"select B", "select B"}));
    EXPECT_EQ(s.selected(), "B");
}

TEST(TabsCell, CloseButtonPicturesFollowThePointerAndTheReleaseAlwaysCloses) {
    Strip s(600, "AB");
    s.cell.show();
    // The QPointer turns null when the tab is deleted, which the end of the test relies on.
    QPointer<SingleTabCell> a = s.cell.tabs[0];
    Canvas* button = a->CloseTabButton;
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_TRUE(a->closeButtonPressed);
    QTest::mouseMove(button, QPoint(0, 7));  // the edge counts as outside
    // A move with the left button held: the changed button is NoButton, while the held buttons
    // include the left one. It is built by hand because the pressed look follows the pointer
    // during a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(0, 7), button->mapToGlobal(QPointF(0, 7)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drag);
    EXPECT_FALSE(a->closeButtonPressed);
    QMouseEvent back(QEvent::MouseMove, QPointF(7, 7), button->mapToGlobal(QPointF(7, 7)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &back);
    EXPECT_TRUE(a->closeButtonPressed);
    EXPECT_TRUE(a->closeButtonHovered);
    s.log.clear();
    // The release is far outside the button and closes the tab all the same.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(s.log, (std::vector<std::string>{"close A", "select B"}));
    // The tab is closed during a release event of its own button, so its deletion is deferred.
    // Deferred deletions need this explicit push, as no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(s.cell.tabs.size(), 1);
}

TEST(TabsCell, TitleStartsAfterTheCloseButtonAndTheIcon) {
    // The title is drawn in black; find its first dark column in the tab's picture.
    auto firstInk = [](SingleTabCell* tab) {
        // The search starts at column 30 to pass the close button and stays within rows 4 to 17,
        // away from the tab's borders. Only nearly black pixels count, and -1 for no ink fails the
        // lower bound below.
        const QImage image = tab->grab().toImage();
        for (int x = 30; x < image.width(); ++x)
            for (int y = 4; y < 18; ++y)
                if (qGray(image.pixel(x, y)) < 60) return x;
        return -1;
    };
    Strip s(600, "");
    s.cell.addTab("Wide title", true, QPixmap(), "plain");
    QPixmap icon(16, 16);
    // Nearly white, so that the icon itself is not taken for ink.
    icon.fill(QColor(250, 250, 250));
    s.cell.addTab("Wide title", true, icon, "icon");
    const int plain = firstInk(s.cell.tabs[0]);
    const int withIcon = firstInk(s.cell.tabs[1]);
    EXPECT_GE(plain, 34);
    EXPECT_LE(plain, 37);
    // Both tabs have the same title, so the glyph's own margin cancels out and the 16 pixel icon
    // plus 6 pixels of space remain.
    EXPECT_EQ(withIcon - plain, 22);
}

TEST(ViewTabView, ShowsTheSelectedTabsContentOnly) {
    ViewTabViewCC tabs;
    tabs.setBounds(0, 0, 600, 400);
    tabs.open();
    ASSERT_NE(tabs.tabs, nullptr);
    QObject a, b, c;
    View* views[3];
    QObject* keys[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        views[i] = new View;
        tabs.addTabArea(views[i], QString("Tab %1").arg(i), true, QPixmap(), objectTag(keys[i]));
        // Each added tab is selected at once, which hides the contents before it. This runs before
        // show(), so Visible() has to report the view's own state and not whether it is on screen.
        for (int j = 0; j <= i; ++j) EXPECT_EQ(views[j]->Visible(), i == j);
    }
    // The content fills the area under the strip, laid out once shown.
    tabs.show();
    QCoreApplication::processEvents();
    // The content need not be a direct child of the tab view, so its corner is mapped up to it.
    // Events are processed first to let the layout settle.
    auto placeInTabs = [&](View* view) {
        QCoreApplication::processEvents();
        return QRect(view->mapTo(&tabs, QPoint(0, 0)), view->size());
    };
    // The strip is 30 high from y = 1, so the content starts at 31 and keeps 400 - 31 = 369 rows.
    EXPECT_EQ(placeInTabs(views[2]), QRect(0, 31, 600, 369));
    tabs.selectTabWithTag(objectTag(&b));
    EXPECT_TRUE(views[1]->Visible());
    EXPECT_FALSE(views[2]->Visible());
    EXPECT_EQ(tabs.getTabWithTag(objectTag(&c)), views[2]);
    // An unknown tag leaves the selection alone.
    QObject stranger;
    tabs.selectTabWithTag(objectTag(&stranger));
    EXPECT_TRUE(views[1]->Visible());
    EXPECT_FALSE(tabs.hasTabWithTag(objectTag(&stranger)));

    // Closing the selected B shows C; the closed content is gone from every list.
    tabs.tabs->cellTabClosed(tabs.tabs->tabs[1]);
    EXPECT_TRUE(views[2]->Visible());
    EXPECT_EQ(tabs.getTabWithTag(objectTag(&b)), nullptr);
    // The closed view may be deleted by now; its pointer is compared here but not followed.
    EXPECT_FALSE(tabs.childs.contains(views[1]));
    EXPECT_EQ(tabs.tabContainers.size(), 2);

    tabs.setBounds(0, 0, 800, 500);
    EXPECT_EQ(tabs.tabs->geometry(), QRect(0, 1, 800, 30));
    EXPECT_EQ(placeInTabs(views[2]), QRect(0, 31, 800, 469));
}

// A content view is never made smaller than it was when added: where the area is smaller,
// scroll bars bring the rest into view, and without them it fills the area again, its
// locked controls back in their places after the window was made large and small again.
TEST(ViewTabView, AContentLargerThanItsAreaScrollsAndFitsAgainWhenThereIsRoom) {
    ViewTabViewCC tabs;
    tabs.setBounds(0, 0, 700, 500);
    tabs.open();
    QObject key;
    auto* form = new View;
    form->setBounds(0, 0, 600, 400);
    auto* field = new QWidget(form);
    field->setGeometry(20, 20, 560, 24);
    // Held at the left, top and right, the field widens with the form; the button below, held at
    // the right and bottom, moves instead.
    setEdgeLocks(field, true, true, true, false);
    auto* button = new QWidget(form);
    button->setGeometry(500, 360, 80, 20);
    setEdgeLocks(button, false, false, true, true);
    tabs.addTabArea(form, "Form", true, QPixmap(), objectTag(&key));
    tabs.show();
    // Counts the bars that would show whenever the tab view itself does.
    auto bars = [&] {
        int shown = 0;
        // The area shows or hides its bars once the event loop runs.
        QCoreApplication::processEvents();
        for (QScrollBar* bar : tabs.findChildren<QScrollBar*>())
            if (bar->isVisibleTo(&tabs)) ++shown;
        return shown;
    };
    const QRect area(0, 31, 700, 469);
    EXPECT_EQ(form->size(), area.size());
    EXPECT_EQ(bars(), 0);
    struct Case {
        QSize tabs;
        int bars;
    };
    // The content area is 31 lower than the tab view. At 650x300 it is 650x269: too low for 400,
    // so a vertical bar appears, yet still wide enough for 600 beside that bar. The last size
    // equals the first, to prove that shrinking and growing lose nothing.
    for (const Case c : {Case{{300, 200}, 2}, Case{{1600, 1200}, 0}, Case{{650, 300}, 1}, Case{{40, 40}, 2},
                         Case{{700, 500}, 0}}) {
        SCOPED_TRACE(std::to_string(c.tabs.width()) + "x" + std::to_string(c.tabs.height()));
        tabs.setBounds(0, 0, c.tabs.width(), c.tabs.height());
        EXPECT_EQ(bars(), c.bars);
        EXPECT_GE(form->width(), 600);
        EXPECT_GE(form->height(), 400);
        // Every control stays inside the form, its distance to the right edge kept.
        EXPECT_EQ(form->width() - field->geometry().right(), 600 - 579);
        // QRect::right() is left + width - 1, so the button's 500 + 80 - 1 = 579 gives a distance
        // of 21 in a form 600 wide.
        EXPECT_EQ(form->width() - button->geometry().right(), 600 - 579);
        EXPECT_EQ(form->height() - button->geometry().bottom(), 400 - 379);
    }
    EXPECT_EQ(form->size(), area.size());
    // The field keeps its 20 at the left and at the right, so 700 - 40 = 660.
    EXPECT_EQ(field->geometry(), QRect(20, 20, 660, 24));
}

TEST(ViewTabView, SameTagActsOnTheLeftmostTab) {
    ViewTabView tabs;
    tabs.setBounds(0, 0, 600, 400);
    tabs.open();
    QObject project;
    auto* first = new View;
    auto* second = new View;
    tabs.addTabArea(first, "Settings", false, QPixmap(), objectTag(&project));
    tabs.addTabArea(second, "Browser", true, QPixmap(), objectTag(&project));
    EXPECT_EQ(tabs.getTabWithTag(objectTag(&project)), first);
    // Adding the second tab has shown its content, so a lookup by tag that stopped at the current
    // or the last tab would be noticed here.
    tabs.selectTabWithTag(objectTag(&project));
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(tabs.tabs->tabs[0]->CloseTabButton->Visible());
}

TEST(ViewTabView, TabsPastTheRightEdgeScrollTheNewestIntoViewAndAllStayInTheList) {
    ViewTabViewCC tabs;
    tabs.setBounds(0, 0, 600, 400);
    tabs.open();
    tabs.show();
    // The keys live as long as the tabs, so their addresses, and with them the tags, stay
    // distinct.
    std::vector<std::unique_ptr<QObject>> keys;
    auto wholeInView = [&](int i) {
        const SingleTabCell* tab = tabs.tabs->tabs[i];
        // Once the list button shows, the room for tabs ends at its left edge instead of the
        // strip's.
        const int room = tabs.tabs->tabList->isVisible() ? tabs.tabs->tabList->x() : tabs.tabs->Width();
        return tab->Left() >= 0 && tab->Left() + tab->Width() <= room;
    };
    for (int i = 0; i < 8; ++i) {
        keys.push_back(std::make_unique<QObject>());
        tabs.addTabArea(new View, QString("Results %1").arg(i), true, QPixmap(), objectTag(keys.back().get()));
        EXPECT_EQ(tabs.tabs->selectedIndex(), i);
        // The first tab takes 160 and each further one adds 160 less the overlap, which gives the
        // total compared with 600 below.
        EXPECT_TRUE(wholeInView(i)) << i;
        // The list appears only once the tabs, 160 wide at the least, no longer fit.
        EXPECT_EQ(tabs.tabs->tabList->isVisible(), 160 + i * (160 - capWidth()) > 600) << i;
    }
    EXPECT_FALSE(wholeInView(0));
    EXPECT_EQ(tabs.tabs->tabs[7]->toolTip(), "Results 7");

    // Every tab is in the list, the selected one checked; choosing one brings it into view.
    std::unique_ptr<QMenu> list(tabs.tabs->tabListMenu());
    ASSERT_EQ(list->actions().size(), 8);
    EXPECT_TRUE(list->actions()[7]->isChecked());
    EXPECT_EQ(list->actions()[0]->text(), "Results 0");
    // Triggering an entry works as choosing it in the open menu would, without having to show the
    // menu.
    list->actions()[0]->trigger();
    EXPECT_EQ(tabs.tabs->selectedIndex(), 0);
    EXPECT_TRUE(wholeInView(0));
    EXPECT_TRUE(tabs.tabContainers[0]->Visible());

    // Closed down to what fits, the strip shows every tab from the left edge again.
    while (tabs.tabs->tabs.size() > 2) tabs.tabs->cellTabClosed(tabs.tabs->tabs.last());
    EXPECT_FALSE(tabs.tabs->tabList->isVisible());
    EXPECT_EQ(tabs.tabs->tabs[0]->Left(), 0);
}
} }  // namespace
