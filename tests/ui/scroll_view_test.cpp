/*
 * Checks how a cell reports its action, how a scroll cell drives the QScrollBar inside it, and how
 * a scroll view keeps its content and two bars in step. All but one of the scroll view tests build
 * a Scroller, a view of 300 by 200 with content of 500 by 150, and read back bar lengths, ranges
 * and the content's position. Influence runs both ways: a new size of the view or the content
 * resets the ranges, and a bar's value moves the content. Bars are 16 thick, which explains many
 * of the expected numbers.
 */
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "qt_app.h"
#include "ui/views/cell.h"
#include "ui/views/view_shells.h"

namespace { namespace VORN_UNITY_ID {

namespace {

struct Scroller {
    Scroller(bool x, bool y, int offsetX = 0) {
        view.setBounds(0, 0, 300, 200);
        view.offsetX = offsetX;
        view.setScrollBarXVisible(x);
        view.setScrollBarYVisible(y);
        view.open();
        // No content was set, so this sizes the one the view brings itself. It comes after open(),
        // so the ranges the tests expect also show that a later size change reaches the bars.
        view.scrollArea->setBounds(0, 0, 500, 150);
    }
    QScrollBar* barX() const { return view.scrollX->ScrollBar1; }
    QScrollBar* barY() const { return view.scrollY->ScrollBar1; }
    ViewScrollViewCC view;
};

}  // namespace

// The first call finds only onAction; the second finds both and runs just actionDelegate, so each
// counter ends at 1.
TEST(Cell, PrefersTheCallbackOverTheEvent) {
    Cell cell;
    int callbacks = 0, events = 0;
    cell.onAction = [&] { ++events; };
    cell.invokeAction();
    cell.actionDelegate = [&] { ++callbacks; };
    cell.invokeAction();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(callbacks, 1);
    Cell bare;
    bare.invokeAction();  // nothing to call: nothing happens
}

TEST(ScrollCell, BarFollowsTheCellsSizeAndShape) {
    View holder;
    holder.setBounds(0, 0, 400, 400);
    auto* cell = new ScrollCell;
    // The orientation is never set here; it follows from the shape. A cell of 16 by 300 is taller
    // than wide and gets a vertical bar, and 300 by 16 turns the same bar horizontal.
    cell->embedWithin(&holder, 0, 0, 16, 300);
    EXPECT_EQ(cell->ScrollBar1->geometry(), QRect(0, 0, 16, 300));
    EXPECT_EQ(cell->ScrollBar1->orientation(), Qt::Vertical);
    cell->setBounds(0, 0, 300, 16);
    EXPECT_EQ(cell->ScrollBar1->geometry(), QRect(0, 0, 300, 16));
    EXPECT_EQ(cell->ScrollBar1->orientation(), Qt::Horizontal);
    // No range was given, so 100 and 20 are what a scroll cell starts with.
    EXPECT_EQ(cell->ScrollBar1->maximum(), 100);
    EXPECT_EQ(cell->ScrollBar1->pageStep(), 20);
}

TEST(ScrollCell, EachValueChangeOfADragInvokesTheActionOnce) {
    ScrollCell cell;
    cell.setBounds(0, 0, 16, 200);
    cell.show();
    int calls = 0;
    cell.actionDelegate = [&] { ++calls; };
    QScrollBar* bar = cell.ScrollBar1;
    QStyleOptionSlider option;
    // The style decides where the thumb lies, so the test asks it instead of assuming a place. The
    // option is filled by hand because QScrollBar keeps its own initStyleOption() protected.
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // Drag the thumb down in steps; every reported value change calls the action once.
    const QPoint start = handle.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    int changes = 0;
    // Connected after the press, whereas calls counts from the beginning. The equality at the end
    // therefore also requires that pressing the thumb alone invoked nothing.
    QObject::connect(bar, &QScrollBar::valueChanged, [&] { ++changes; });
    for (int dy = 10; dy <= 60; dy += 10) {
        // A move event names no button of its own; the held one belongs in the buttons argument.
        // Without LeftButton there the bar would not treat the move as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy)), bar->mapToGlobal(QPointF(start + QPoint(0, dy))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 60));
    EXPECT_GT(bar->value(), 0);
    EXPECT_GE(changes, 2);
    EXPECT_EQ(calls, changes);
}

TEST(ViewScrollView, RangesFollowTheContentSize) {
    struct Case {
        bool x, y;
        int lengthX, maxX, lengthY, maxY;
        bool visibleY;
    };
    // With both bars shown each gives up 16 for the corner: 300 - 16 = 284 leaves 500 - 284 = 216
    // to scroll, and 150 of content fits into 184, so that range is 0 but the bar stays visible.
    // With the vertical bar hidden the horizontal one has all 300 and a range of 200.
    for (const Case c : {Case{true, true, 284, 216, 184, 0, true}, Case{true, false, 300, 200, 200, 0, false}}) {
        Scroller s(c.x, c.y);
        EXPECT_EQ(s.view.scrollX->Width(), c.lengthX);
        EXPECT_EQ(s.barX()->maximum(), c.maxX);
        EXPECT_EQ(s.view.scrollY->Height(), c.lengthY);
        EXPECT_EQ(s.barY()->maximum(), c.maxY);
        EXPECT_EQ(s.barY()->value(), 0);
        EXPECT_EQ(s.view.scrollY->Visible(), c.visibleY);
    }
}

TEST(ViewScrollView, ScrollingMovesTheContentAndOffsetsAddMargins) {
    for (int offset : {0, 10}) {
        Scroller s(true, true, offset);
        // The offset is a margin on both sides. An offset of 10 gives 216 + 20 = 236, and at value
        // 100 the content's left edge is at 10 - 100 = -90.
        EXPECT_EQ(s.barX()->maximum(), 216 + 2 * offset);
        s.barX()->setValue(100);
        EXPECT_EQ(s.view.scrollArea->Left(), offset - 100);
    }
    Scroller s(true, true);
    s.barX()->setValue(100);
    // 200 fits into the visible 284, so the range falls to 0, which pulls the value back from 100
    // and the content back to the left edge.
    s.view.scrollArea->setWidth(200);  // shrinks below the visible width
    EXPECT_EQ(s.barX()->maximum(), 0);
    EXPECT_EQ(s.barX()->value(), 0);
    EXPECT_EQ(s.view.scrollArea->Left(), 0);
}

TEST(ViewScrollView, ResizingTheScrollViewUpdatesTheBars) {
    Scroller s(true, true);
    // The new size leaves 400 - 16 = 384 by 100 - 16 = 84 for the content, so the ranges become
    // 500 - 384 = 116 and 150 - 84 = 66.
    s.view.setBounds(0, 0, 400, 100);
    EXPECT_EQ(s.view.scrollX->Width(), 384);
    EXPECT_EQ(s.view.scrollX->Top(), 84);
    EXPECT_EQ(s.view.scrollY->Left(), 384);
    EXPECT_EQ(s.barX()->maximum(), 116);
    EXPECT_EQ(s.barY()->maximum(), 66);
    // The corner between two bars shows neither bar nor the content under it; with one
    // bar hidden the other runs through the corner.
    const QPoint corner(392, 92);
    QWidget* atCorner = s.view.childAt(corner);
    ASSERT_NE(atCorner, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{s.view.scrollArea, s.view.scrollX, s.view.scrollY})
        EXPECT_FALSE(atCorner == w || w->isAncestorOf(atCorner));
    s.view.setScrollBarXVisible(false);
    atCorner = s.view.childAt(corner);
    EXPECT_TRUE(atCorner == s.view.scrollY || s.view.scrollY->isAncestorOf(atCorner));
}

TEST(ViewScrollView, ReplacingTheContent) {
    Scroller s(false, true);
    QPointer<View> first = s.view.scrollArea.data();
    // Setting the content that is already there must not close it, unlike a real replacement.
    s.view.setScrollArea(first);
    EXPECT_EQ(s.view.scrollArea, first);
    EXPECT_FALSE(first->isClosed());
    auto* second = new View;
    second->setBounds(0, 0, 100, 900);
    s.view.setScrollArea(second);
    EXPECT_TRUE(first->isClosed());
    EXPECT_FALSE(s.view.childs.contains(first));
    EXPECT_EQ(s.view.scrollArea, second);
    // The horizontal bar is hidden, so the full height of 200 is visible: 900 - 200 = 700, and 800
    // once the content is 1000 high.
    EXPECT_EQ(s.barY()->maximum(), 700);  // the new content's own size sets the range at once
    second->setHeight(1000);  // the new content's size changes reach the bars
    EXPECT_EQ(s.barY()->maximum(), 800);
}

TEST(ViewScrollView, BarsWaitForTheViewToOpen) {
    ViewScrollView v;
    v.setScrollBarYVisible(true);
    // The cells do not exist before open(), so this call has to cope with null bars, and the
    // visibility asked for above has to be remembered until open() applies it.
    v.updateScrollers();
    EXPECT_EQ(v.scrollY, nullptr);
    v.open();
    ASSERT_NE(v.scrollY, nullptr);
    EXPECT_TRUE(v.scrollY->Visible());
    EXPECT_FALSE(v.scrollX->Visible());
}

TEST(ViewScrollView, TheWheelOverTheContentMovesTheShownBars) {
    struct Case {
        bool x, y;
        QPoint pixels, angle;
        Qt::KeyboardModifiers modifiers;
        int valueX, valueY;
        bool accepted;
    };
    // One wheel notch is 120 units of angle and moves 20 pixels per scroll line, so 3 lines make
    // 60. A touchpad's pixel distance is used as it is: -35 moves the bar to 35.
    const int notch = QApplication::wheelScrollLines() * 20;
    const Case cases[] = {
        {true, true, {}, {0, -120}, Qt::NoModifier, 0, notch, true},         // a notch down
        {true, true, {}, {0, -240}, Qt::ShiftModifier, 2 * notch, 0, true},  // Shift: sideways
        {true, true, {}, {-120, 0}, Qt::NoModifier, notch, 0, true},         // a sideways wheel
        {true, true, {0, -35}, {0, -120}, Qt::NoModifier, 0, 35, true},      // touchpad pixels win
        {true, true, {}, {0, 120}, Qt::NoModifier, 0, 0, true},              // up at the top: stays
        {true, false, {}, {0, -120}, Qt::NoModifier, 0, 0, false},           // hidden bar: not taken
    };
    for (const Case& c : cases) {
        Scroller s(c.x, c.y);
        // Large enough that the ranges, 900 - 284 = 616 and 1000 - 184 = 816, do not cut the
        // expected values at the usual few lines per notch.
        s.view.scrollArea->setBounds(0, 0, 900, 1000);
        s.view.show();
        // The wheel reaches the content first, as it does under the mouse, and goes up to
        // the scroll view when the content does not take it.
        const QPointF at(50, 50);
        QWheelEvent wheel(at, s.view.scrollArea->mapToGlobal(at), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify() keeps the event spontaneous, as the window system's events are.
        qApp->notify(s.view.scrollArea, &wheel);
        EXPECT_EQ(wheel.isAccepted(), c.accepted);
        EXPECT_EQ(s.barX()->value(), c.valueX);
        EXPECT_EQ(s.barY()->value(), c.valueY);
        EXPECT_EQ(s.view.scrollArea->Top(), -c.valueY);
        EXPECT_EQ(s.view.scrollArea->Left(), -c.valueX);
    }
}
} }  // namespace
