/*
 * Drives Control, View and RectControlExtends through their public calls and checks the geometry,
 * events and pixels that result. Most tests build a small tree with child(), set the arrangement
 * flags and then call arrangeViews(), because setting a flag is not what places the views. Event
 * order is checked through RecordingView, which appends names to a log owned by the test; tests
 * clear that log after the setup so that only the step under test is left. Painting is read back
 * as pixels, from the screen or from a grab of the widget.
 */
#include "ui/views/view.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "qt_app.h"
#include "ui/views/rect_control_extends.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// A view that records its events in order and can claim mouse presses.
class RecordingView : public View {
public:
    // With a null log nothing is recorded. The name goes in front of each event, so two views can
    // share one log and still be told apart, as in "outer." + "resized".
    explicit RecordingView(std::vector<std::string>* log = nullptr, const char* name = "") : log_(log), name_(name) {}
    bool claimPress = false;

protected:
    void resized() override { record("resized"); }
    void subViewSizeChangedEvent(View*) override { record("subViewSizeChanged"); }
    void subViewAdded(View*) override { record("subViewAdded"); }
    void DoubleClick(int, int) override { record("DoubleClick"); }
    void MouseUp(int, int) override { record("MouseUp"); }
    bool controlMouseDown(int, int) override { return claimPress; }

private:
    void record(const std::string& what) {
        if (log_) log_->push_back(name_ + what);
    }
    // Not owned. The tests declare the log before the view, so it is destroyed after it and the
    // pointer stays valid for as long as the view can record.
    std::vector<std::string>* log_;
    std::string name_;
};

// Gives the view its size before it joins the parent, so an arrangement run on joining already
// sees that size, and hides it only afterwards. No test deletes the result; it is left to the
// parent.
View* child(View& parent, int w, int h, bool visible = true) {
    auto* v = new View;
    v->setBounds(0, 0, w, h);
    parent.addSubView(v);
    v->setVisible(visible);
    return v;
}

}  // namespace

TEST(Control, WidthChangeNotifiesOnceAndUnchangedValueNotAtAll) {
    std::vector<std::string> log;
    RecordingView v(&log);  // never shown: notices must not wait for a show
    v.setWidth(120);
    v.setWidth(120);
    // A single entry proves both halves: the first setWidth reported once, and the second, with
    // the same 120, not at all.
    EXPECT_EQ(log, std::vector<std::string>{"resized"});
}

TEST(Control, EdgeLocksFollowTheHolder) {
    View parent;
    parent.setBounds(0, 0, 200, 100);
    auto* both = new Control;
    both->embedWithin(&parent, 10, 10, 50, 20);
    // The two controls differ only in the first flag, the left edge. Held on both sides, a control
    // stretches; held on the right alone, it moves and keeps its width.
    setEdgeLocks(both, true, true, true, false);
    auto* rightOnly = new Control;
    rightOnly->embedWithin(&parent, 150, 10, 20, 20);
    setEdgeLocks(rightOnly, false, true, true, false);
    // The parent grows by 50, so the first control goes from width 50 to 100, and the second from
    // left 150 to 200.
    parent.setWidth(250);
    EXPECT_EQ(both->Width(), 100);
    EXPECT_EQ(rightOnly->Left(), 200);
    EXPECT_EQ(rightOnly->Width(), 20);
}

// A control is clipped away when its holders, up to its window, leave none of it showing.
TEST(Control, ClippedAwayWhenNoHolderLeavesAnyOfItShowing) {
    struct Case {
        const char* name;
        QRect inner;  // in the middle holder, which stands at (50, 50) in a 200 x 100 window
        QRect middle;
        bool clipped;
    };
    // The numbers sit on the boundaries. At -19 a control 20 wide still reaches column 0 of its
    // holder, so one pixel shows. At left 100 it starts just past a holder whose last column is
    // 99. At top 60 it fits its 100 high holder, but lies at 50 + 60 = 110 in a window 100 high.
    const Case cases[] = {
        {"inside", {10, 10, 20, 20}, {50, 50, 100, 40}, false},
        {"one pixel showing", {-19, -19, 20, 20}, {50, 50, 100, 40}, false},
        {"above its holder", {10, -30, 20, 20}, {50, 50, 100, 40}, true},
        {"right of its holder", {100, 10, 20, 20}, {50, 50, 100, 40}, true},
        {"inside its holder, outside the window", {10, 60, 20, 20}, {50, 50, 100, 100}, true},
        {"in a holder of no size", {0, 0, 20, 20}, {50, 50, 0, 0}, true},
        {"of no size itself", {10, 10, 0, 0}, {50, 50, 100, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control window;
        window.setBounds(0, 0, 200, 100);
        auto* middle = new Control;
        middle->embedWithin(&window, c.middle.x(), c.middle.y(), c.middle.width(), c.middle.height());
        auto* inner = new Control;
        inner->embedWithin(middle, c.inner.x(), c.inner.y(), c.inner.width(), c.inner.height());
        EXPECT_EQ(inner->clippedAway(), c.clipped);
        // The window has no holder that could cut it, so the answer must be false here even though
        // it was never shown.
        EXPECT_FALSE(window.clippedAway());
    }
}

// A control shown in its window is painted there (its window's picture, not a fresh
// rendering); one shown where nothing of it shows is painted once it moves into sight.
TEST(Control, ShownControlIsPaintedInItsWindowAndOneOutOfSightOnceItMovesIntoIt) {
    class Filled : public Control {
    public:
        Filled(QWidget* holder, QColor colour) : Control(holder), colour_(colour) {}
        // Counts the paint calls, which shows that a control was not painted at all, something
        // pixels alone can't tell.
        int paints = 0;

    protected:
        void controlPaint(QPainter& g) override {
            ++paints;
            g.fillRect(rect(), colour_);
        }

    private:
        QColor colour_;
    };
    Control window;
    window.setBounds(0, 0, 200, 100);
    window.show();
    // The picture is taken from the screen, so the window has to be there first; without it the
    // later checks mean nothing, hence the ASSERT.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The events the loop handles ask for a repaint, which comes on its next pass.
    auto shownAt = [&](int x, int y) {
        QApplication::processEvents();
        QApplication::processEvents();
        // Reads the window's own pixels from the screen. The coordinates are pixels of the picture
        // and match widget coordinates only at a display scale of 1.
        return QColor(window.screen()->grabWindow(window.winId()).toImage().pixel(x, y));
    };
    auto* inSight = new Filled(&window, Qt::red);
    inSight->setBounds(10, 10, 20, 20);
    auto* outOfSight = new Filled(&window, Qt::blue);
    // Covers rows -40 to -21, wholly above the window.
    outOfSight->setBounds(10, -40, 20, 20);
    // A child added to a window already shown stays hidden until its own show(). This makes sure
    // that the red seen later comes from that call.
    const QColor before = shownAt(15, 15);
    ASSERT_NE(before, QColor(Qt::red));

    inSight->show();
    outOfSight->show();
    EXPECT_EQ(shownAt(15, 15), QColor(Qt::red));
    // Must follow the shownAt call above, which runs the event loop; before that a count of 0
    // would prove nothing.
    EXPECT_EQ(outOfSight->paints, 0);
    // Now covers rows 60 to 79, so the point (15, 65) lies inside it.
    outOfSight->setTop(60);
    EXPECT_EQ(shownAt(15, 65), QColor(Qt::blue));
}

TEST(View, ColumnSkipsHiddenViewsAndGrowsTheContainer) {
    View list;
    list.setBounds(0, 0, 80, 10);
    View* a = child(list, 50, 20);
    View* hidden = child(list, 50, 30, false);
    // A position the arrangement would not choose, so it shows whether the hidden view was
    // touched.
    hidden->setTop(77);
    View* c = child(list, 50, 40);
    list.arrangeInList = true;
    list.arrangeViews();
    EXPECT_EQ(a->Top(), 0);
    // Directly below the first view, 20 high; counting the hidden one would give 50. The container
    // ends at 20 + 40 = 60.
    EXPECT_EQ(c->Top(), 20);
    EXPECT_EQ(a->Width(), 80);
    EXPECT_EQ(hidden->Top(), 77);
    EXPECT_EQ(list.Height(), 60);
}

TEST(View, FittedRowSharesTheWidthLessOneGapPerView) {
    struct Case {
        int views;
        std::vector<std::pair<int, int>> leftWidth;
    };
    // The gap is 10 and each view but the last gets (100 - 3 x 10 + 1) / 3 = 23, rounded down. The
    // lefts step by 33 and the last takes what remains, 100 - 66 = 34. A single view is also the
    // last, so it gets the full 100.
    const std::vector<Case> cases = {
        {3, {{0, 23}, {33, 23}, {66, 34}}},
        {1, {{0, 100}}},
    };
    for (const Case& c : cases) {
        View row;
        row.setBounds(0, 0, 100, 40);
        std::vector<View*> views;
        for (int i = 0; i < c.views; ++i) views.push_back(child(row, 5, 5));
        row.arrangeSideBySide = true;
        row.arrangeFitted = true;
        row.arrangeViews();
        for (int i = 0; i < c.views; ++i) {
            EXPECT_EQ(views[i]->Left(), c.leftWidth[i].first) << c.views << " views, #" << i;
            EXPECT_EQ(views[i]->Width(), c.leftWidth[i].second) << c.views << " views, #" << i;
            EXPECT_EQ(views[i]->Height(), 40);
        }
        EXPECT_EQ(row.Width(), 100);
    }
}

TEST(View, FittedColumnAndOutsidersOfTheArrangement) {
    View column;
    column.setBounds(0, 0, 60, 100);
    View* a = child(column, 5, 5);
    View* outsider = child(column, 5, 5);
    outsider->considerInArrangement = false;
    // Set after joining, with four different values so that a change to one of them shows. Were
    // this view counted, the first would be (100 - 3 x 10 + 1) / 3 = 23 high instead of 40.
    outsider->setBounds(1, 2, 3, 4);
    View* b = child(column, 5, 5);
    column.arrangeInList = true;
    column.arrangeFitted = true;
    column.arrangeViews();
    EXPECT_EQ(a->Top(), 0);
    EXPECT_EQ(a->Height(), 40);  // (100 - 2 x 10 + 1) / 2, the outsider not counted
    EXPECT_EQ(b->Top(), 50);
    EXPECT_EQ(b->Height(), 50);  // the last takes the rest
    EXPECT_EQ(outsider->geometry(), QRect(1, 2, 3, 4));
}

TEST(View, SnappingFollowsTheSubViewsWithMinimumSizes) {
    View snap;
    snap.insetFrameTop = 7;
    snap.snapSize = true;
    snap.arrangeViews();
    // With no sub views the width falls back to 10 and the height to the top inset of 7.
    EXPECT_EQ(snap.Width(), 10);
    EXPECT_EQ(snap.Height(), 7);
    View* a = child(snap, 30, 20);
    a->setBounds(5, 6, 30, 20);  // a move alone re-arranges nothing
    EXPECT_EQ(snap.Width(), 30);
    snap.arrangeViews();
    // The far edges of the sub view: 5 + 30 = 35 and 6 + 20 = 26. The inset of 7 is not added on
    // top.
    EXPECT_EQ(snap.Width(), 35);
    EXPECT_EQ(snap.Height(), 26);
}

TEST(View, ParentRearrangesBeforeTheChildHearsOfItsResize) {
    std::vector<std::string> log;
    RecordingView outer(&log, "outer.");
    outer.arrangeInList = true;
    auto* inner = new RecordingView(&log, "inner.");
    inner->setBounds(0, 0, 10, 10);
    outer.addSubView(inner);
    log.clear();
    inner->setHeight(50);
    // Calling back() on an empty log is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "inner.resized");
    // Only the last entry and the presence of this one are fixed; what else is logged between them
    // is left open.
    EXPECT_NE(std::find(log.begin(), log.end(), "outer.subViewSizeChanged"), log.end());
    EXPECT_EQ(outer.Height(), 50);
}

TEST(View, AddingAViewThatHasAParentOnlyRearranges) {
    std::vector<std::string> log;
    RecordingView a(&log), b(&log);
    auto* v = new View;
    a.addSubView(v);
    log.clear();
    // Makes the re-arranging visible, since a column without views takes height 0.
    b.arrangeInList = true;
    b.addSubView(v);
    EXPECT_EQ(std::count(log.begin(), log.end(), "subViewAdded"), 0);
    EXPECT_EQ(b.Height(), 0);  // it did re-arrange
    EXPECT_TRUE(b.childs.isEmpty());
    EXPECT_EQ(v->parentView, &a);
}

TEST(View, GetRectControlChoosesTheHolder) {
    View v;
    auto* canvas = new QWidget(&v);
    // Has to be set before addSubView. The handler changes only the widget parent; the sub view is
    // still listed in the view it was added to.
    v.handlers.getRectControl = [canvas] { return canvas; };
    auto* sub = new View;
    v.addSubView(sub);
    EXPECT_EQ(sub->parentWidget(), canvas);
    EXPECT_EQ(v.childs.size(), 1);
}

TEST(View, ViewPlacedOnAViewJoinsItWhenItOpens) {
    std::vector<std::string> log;
    RecordingView form(&log);
    auto* placed = new View(&form);
    placed->open();
    // The second open must not list the view again.
    placed->open();
    EXPECT_EQ(form.childs.size(), 1);
    EXPECT_EQ(placed->parentView, &form);
    EXPECT_TRUE(log.empty());  // no subViewAdded
}

TEST(View, TagsFindTheFirstMatchIgnoringCaseAndRemoveCloses) {
    View v;
    View* a = child(v, 5, 5);
    View* b = child(v, 5, 5);
    a->tag = "Editor";
    b->tag = "editor";
    EXPECT_EQ(v.subViewWithTag("EDITOR"), a);
    EXPECT_EQ(v.subViewWithTag("none"), nullptr);
    v.removeSubViewWithTag("editor");
    // Removal closes the view but must not delete it at once, as it is still read here. Of two
    // matching tags only the first goes.
    EXPECT_TRUE(a->isClosed());
    EXPECT_EQ(v.subViewWithTag("editor"), b);
    View stranger;
    // A view that was never added is ignored and the list keeps its one entry.
    v.removeSubView(&stranger);
    EXPECT_EQ(v.childs.size(), 1);
    QObject token;
    b->tag = objectTag(&token);
    EXPECT_EQ(v.subViewWithTag(objectTag(&token)), b);
    QObject other;
    EXPECT_EQ(v.subViewWithTag(objectTag(&other)), nullptr);
}

TEST(View, BottomIsMeasuredFromTheParentViewsBottom) {
    View parent;
    parent.setBounds(0, 0, 100, 200);
    View* v = child(parent, 10, 30);
    v->setTop(50);
    // 200 - (50 + 30) = 120.
    EXPECT_DOUBLE_EQ(v->bottom(), 120.0);
    v->setBottom(10.7);
    // 200 - 30 - 10.7 = 159.3, cut to whole pixels.
    EXPECT_EQ(v->Top(), 159);
    View alone;
    EXPECT_DOUBLE_EQ(alone.bottom(), 0.0);
}

TEST(View, DoubleClicksAreToldApartOnReleases) {
    qint64 now = 1000;
    // The clock is shared by all views and reads the local variable, so time moves only by the
    // steps below.
    View::setClockForTesting([&now] { return now; });
    struct Step {
        int x, y;
        qint64 later;
        const char* expected;
    };
    const qint64 interval = QApplication::doubleClickInterval();
    // A release 3 pixels from the last one still pairs with it, one 6 pixels away does not, and
    // neither does one a millisecond past the interval. A third quick release counts as a double
    // click again.
    const std::vector<std::vector<Step>> cases = {
        {{10, 10, 0, "MouseUp"}, {13, 10, 50, "DoubleClick"}, {13, 12, 50, "DoubleClick"}},
        {{10, 10, 0, "MouseUp"}, {16, 10, 50, "MouseUp"}},
        {{10, 10, 0, "MouseUp"}, {10, 10, interval + 1, "MouseUp"}},
        {{0, 0, 0, "MouseUp"}},  // the first release near (0, 0) is never a double click
    };
    for (const auto& steps : cases) {
        std::vector<std::string> log;
        // A new view for each case, because time is not set back and an earlier release must not
        // pair with the first one here.
        RecordingView v(&log);
        v.claimPress = true;
        v.setBounds(0, 0, 50, 50);
        v.show();
        log.clear();
        std::vector<std::string> expected;
        for (const Step& s : steps) {
            now += s.later;
            QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(s.x, s.y));
            QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(s.x, s.y));
            expected.push_back(s.expected);
        }
        EXPECT_EQ(log, expected);
    }
    // The clock refers to a local of this test and would outlive it.
    View::setClockForTesting(nullptr);
}

TEST(View, BorderLinesAreGreyAndTheBottomLineStopsShort) {
    View v;
    v.setBounds(0, 0, 20, 10);
    v.borderLeft = v.borderBottom = v.borderTop = true;
    QImage image = v.grab().toImage();
    const QRgb grey = qRgb(200, 200, 200);
    EXPECT_EQ(image.pixel(0, 5), grey);
    EXPECT_EQ(image.pixel(19, 0), grey);   // the top line spans the width
    EXPECT_EQ(image.pixel(18, 9), grey);
    EXPECT_NE(image.pixel(19, 9), grey);   // the bottom line stops one pixel short
    EXPECT_NE(image.pixel(1, 5), grey);
}

TEST(RectControlExtends, SumsLeftAndTopUpToTheWindow) {
    QMainWindow window;
    auto* content = new QWidget;
    window.setCentralWidget(content);
    auto* a = new View(content);
    a->setBounds(1, 2, 300, 300);
    auto* b = new View(a);
    b->setBounds(10, 20, 200, 200);
    auto* c = new View(b);
    c->setBounds(100, 200, 50, 50);
    auto* leaf = new View(c);
    leaf->setBounds(0, 0, 5, 5);
    // 0 + 100 + 10 + 1 = 111, and 222 from the top. Each level adds its own digit, so a skipped
    // level would show in the result.
    EXPECT_EQ(RectControlExtends::actualLeft(leaf), 111);
    EXPECT_EQ(RectControlExtends::actualTop(leaf), 222);
    EXPECT_EQ(RectControlExtends::actualWindow(leaf), &window);
    EXPECT_EQ(RectControlExtends::actualLeft(a), 1);

    View loose;
    loose.setBounds(7, 8, 10, 10);
    EXPECT_EQ(RectControlExtends::actualLeft(&loose), 7);
    EXPECT_EQ(RectControlExtends::actualWindow(&loose), nullptr);
    EXPECT_EQ(RectControlExtends::actualLeft(nullptr), 0);
    EXPECT_EQ(RectControlExtends::actualTop(nullptr), 0);
    EXPECT_EQ(RectControlExtends::actualWindow(nullptr), nullptr);
}
} }  // namespace
