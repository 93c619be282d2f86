// Selecting, moving and resizing designed views with the mouse on the designer's canvas:
// press zones, moves and corner drags written back as frame texts, nested moves that wait
// for editing focus, the window band and its grip, undo, and scrolling.

#include "designer_fixture.h"

#include <QScrollBar>

#include "model/undo_group.h"
#include "ui/views/cell.h"

namespace designer_test {
namespace { namespace VORN_UNITY_ID {

struct Overlays : DesignerFixture {
    ElementPtr cls = makeClass("Panel", "NSView");
    ElementPtr clsFrame = setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
    ElementPtr v = object(cls, "v", "NSView", "addSubview", "");
    ElementPtr vFrame = setter(v, "setFrame", "NSMakeRect(10,20,100,50)");

    ClassLayoutEditor* view() { return editorOf(top(), v); }
    ClassLayoutCanvas* layoutCanvas() { return page->scrollView()->Canvas1; }
    void open() { page->openElement(cls); }
};

TEST_F(Overlays, PressZonesOfAHandleStyleOverlay)
{
    open();
    ClassLayoutEditorOverlay* o = view()->overlay;
    ASSERT_EQ(o->size(), QSize(110, 60));
    struct Case {
        int x, y;
        bool resizeable;
        int zone;  // inDragType; -1 declined
    };
    const Case cases[] = {
        {50, 30, true, 0},    {7, 7, true, 4},      {105, 55, true, 1},  {105, 5, true, 3},
        {5, 55, true, 2},     {3, 30, true, -1},    {50, 55, true, -1},  {105, 30, true, -1},
        {7, 7, false, 0},     {2, 2, false, -1},    {105, 55, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.resizeable ? " resizeable" : " fixed"));
        view()->Resizeable = c.resizeable;
        selections.clear();
        press(at(o, c.x, c.y));
        EXPECT_EQ(o->inDragType, c.zone);
        // A declined press falls to the window band around the class.
        EXPECT_EQ(layoutCanvas()->grabbed(), c.zone >= 0 ? o : top()->overlay.data());
        ASSERT_EQ(selections.size(), 1u);
        EXPECT_EQ(selections[0], c.zone >= 0 ? v : cls);
        EXPECT_EQ(view()->selected, c.zone >= 0);
        EXPECT_EQ(top()->selected, c.zone < 0);
        release(at(o, c.x, c.y));
    }
}

// A view whose press opens its design again (the selection it reports makes the class
// open anew, as a class browser may do): the press is handled to its end by the views it
// closed, which are hidden and write nothing, and they are gone once the event loop is back.
TEST_F(Overlays, ViewsClosedByAnOpenDuringTheirOwnPressLiveUntilThePressIsHandled)
{
    open();
    const QPointer<ClassLayoutEditor> first = view();
    const QPointer<ClassLayoutEditorOverlay> firstOverlay = first->overlay.data();
    int reopened = 0;
    page->onElementSelected = [&](const ElementPtr& e) {
        selections.push_back(e);
        if (e == v && !reopened++) open();
    };
    press(at(firstOverlay, 50, 30));
    ASSERT_EQ(reopened, 1);
    ASSERT_TRUE(first && firstOverlay);
    EXPECT_TRUE(first->isClosed() && firstOverlay->isClosed());
    EXPECT_FALSE(first->isVisible() || firstOverlay->isVisible());
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), first.data());
    drag(at(firstOverlay, 60, 40));
    release(at(firstOverlay, 60, 40));
    EXPECT_EQ(text(vFrame), "NSMakeRect(10,20,100,50)");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() && firstOverlay.isNull());
    EXPECT_EQ(view()->geometry(), QRect(10, 230, 100, 50));
}

TEST_F(Overlays, MoveWritesTheFrameMeasuredFromTheParentsBottomOrTop)
{
    struct Case {
        const char* parentClass;
        const char* written;
    };
    const Case cases[] = {{"NSView", "NSMakeRect(15,50,100,50)"}, {"NSScrollView", "NSMakeRect(15,-10,100,50)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentClass);
        auto p = makeClass(std::string("P") + c.parentClass, c.parentClass);
        setter(p, "setFrame", "NSMakeRect(0,0,400,300)");
        auto w = object(p, "w", "NSView", "addSubview", "");
        auto frame = setter(w, "setFrame", "NSMakeRect(10,20,100,50)");
        page->openElement(p);
        auto* e = editorOf(top(), w);
        const QRect before = e->geometry();
        dragFromTo(at(e->overlay, 55, 30), at(e->overlay, 60, 0));
        EXPECT_EQ(e->geometry(), before.translated(5, -30));
        EXPECT_EQ(text(frame), c.written);
        EXPECT_EQ(e->originalRect, (CoreGraphics::CGRect{15, float(300 - 50 - e->Top()), 100, 50}));
        EXPECT_EQ(e->overlay->geometry(), e->geometry().adjusted(-5, -5, 5, 5));
    }
}

TEST_F(Overlays, CornerDragKeepsTheOppositeCornerAndNeverShrinksBelowOnePixel)
{
    open();
    ClassLayoutEditorOverlay* o = view()->overlay;
    dragFromTo(at(o, 5, 5), at(o, 15, 15));
    EXPECT_EQ(view()->geometry(), QRect(20, 240, 90, 40));
    EXPECT_EQ(text(vFrame), "NSMakeRect(20,20,90,40)");

    const QPoint corner = at(o, o->Width() - 5, o->Height() - 5);
    dragFromTo(corner, corner - QPoint(300, 300));
    EXPECT_EQ(view()->geometry(), QRect(20, 240, 1, 1));
    EXPECT_EQ(text(vFrame), "NSMakeRect(20,59,1,1)");
}

TEST_F(Overlays, ViewsOfATopBasedContainerKeepTheirTopWhenItIsResizedBeforeAnySave)
{
    auto sv = object(cls, "sv", "NSScrollView", "addSubview", "NSMakeRect(150,10,200,200)");
    auto w = object(sv, "w", "NSView", "addSubview", "");
    auto wFrame = setter(w, "setFrame", "NSMakeRect(10,20,50,30)");
    open();
    auto* se = editorOf(top(), sv);
    auto* we = editorOf(se, w);
    ASSERT_EQ(we->geometry(), QRect(10, 20, 50, 30));
    const QPoint corner = at(se->overlay, se->overlay->Width() - 5, se->overlay->Height() - 5);
    dragFromTo(corner, corner + QPoint(0, 50), 1);
    EXPECT_EQ(se->Height(), 250);
    EXPECT_EQ(we->geometry(), QRect(10, 20, 50, 30));
    EXPECT_EQ(text(wFrame), "NSMakeRect(10,20,50,30)");
}

TEST_F(Overlays, DragOfAViewWhoseDesignWasOpenedAgainWritesNothing)
{
    open();
    const QPoint from = at(view()->overlay, 55, 30);
    press(from);
    page->openElement(cls);
    const auto before = doc->undoStack().count();
    drag(from + QPoint(20, 20));
    release(from + QPoint(20, 20));
    EXPECT_EQ(doc->undoStack().count(), before);
    EXPECT_EQ(text(vFrame), "NSMakeRect(10,20,100,50)");
    EXPECT_EQ(view()->geometry(), QRect(10, 230, 100, 50));
}

// A drag moved in many steps is one step of Undo, named for what it did; Undo gives the
// frame text and the view back as they were before the press, Redo as after the release.
TEST_F(Overlays, ADragIsOneUndoStepNamedForWhatItDid)
{
    struct Case {
        const char* what;
        QPoint from, by;
        const char* title;
        const char* frame;
        QRect geometry;
    } cases[] = {
        {"move", {55, 30}, {40, -20}, "Undo Move v", "NSMakeRect(50,40,100,50)", {50, 210, 100, 50}},
        {"resize", {105, 55}, {30, 20}, "Undo Resize v", "NSMakeRect(10,0,130,70)", {10, 230, 130, 70}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = doc->undoStack().count();
        const QPoint from = at(view()->overlay, c.from.x(), c.from.y());
        dragFromTo(from, from + c.by, 12);
        ASSERT_EQ(text(vFrame), c.frame);
        ASSERT_EQ(doc->undoStack().count(), before + 1);
        const auto step = doc->undoStack().lastItem().as<UndoRedo>();
        EXPECT_EQ(step->title(), c.title);
        doc->invoke_Undo();
        EXPECT_EQ(text(vFrame), "NSMakeRect(10,20,100,50)");
        EXPECT_EQ(view()->geometry(), QRect(10, 230, 100, 50));
        EXPECT_EQ(view()->overlay->geometry(), QRect(5, 225, 110, 60));
        EXPECT_EQ(step->title(), std::string("Redo") + (c.title + 4));
        doc->invoke_Redo();
        EXPECT_EQ(text(vFrame), c.frame);
        EXPECT_EQ(view()->geometry(), c.geometry);
        doc->invoke_Undo();
    }
    // A press that moves nothing leaves no step.
    const auto before = doc->undoStack().count();
    dragFromTo(at(view()->overlay, 55, 30), at(view()->overlay, 55, 30));
    EXPECT_EQ(doc->undoStack().count(), before);
}

// A drag whose release never comes (a modal window took it, the page was hidden, the
// grab was taken) ends when that happens: its step of Undo holds the move alone, and an
// edit made afterwards is a step of its own.
TEST_F(Overlays, ADragWithoutItsReleaseEndsItsUndoStepWhenTheViewHidesOrLosesTheGrabOrTheWindow)
{
    struct Case {
        const char* what;
        std::function<void()> happen;
    } cases[] = {
        {"hidden", [&] {
             page->hide();
             page->show();
         }},
        {"grab lost", [&] {
             QEvent ungrab(QEvent::UngrabMouse);
             QApplication::sendEvent(canvas(), &ungrab);
         }},
        {"window deactivated", [&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(page.get(), &deactivate);
         }},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = doc->undoStack().count();
        const QPoint from = at(view()->overlay, 55, 30);
        press(from);
        for (int i = 1; i <= 4; ++i) drag(from + QPoint(10 * i, 0));
        c.happen();
        EXPECT_EQ(layoutCanvas()->grabbed(), nullptr);
        // The release went elsewhere; the user goes on editing the project.
        root->setAttributeValue("notes", Variant(std::string("edited after ") + c.what));
        ASSERT_EQ(doc->undoStack().count(), before + 2);
        EXPECT_EQ(doc->undoStack().item(before).as<UndoRedo>()->title(), "Undo Move v");
        doc->invoke_Undo();
        EXPECT_EQ(root->attributeValue("notes").toString(), "");
        EXPECT_EQ(text(vFrame), "NSMakeRect(50,20,100,50)");
        doc->invoke_Undo();
        EXPECT_EQ(text(vFrame), "NSMakeRect(10,20,100,50)");
        // A move that follows has its own step again.
        release(from);
    }
}

TEST_F(Overlays, NestedViewMovesOnlyWhileItsContainerHasEditingFocus)
{
    auto c = object(cls, "c", "NSView", "addSubview", "NSMakeRect(150,20,200,200)");
    auto g = object(c, "g", "NSView", "addSubview", "");
    auto gFrame = setter(g, "setFrame", "NSMakeRect(20,20,60,40)");
    open();
    auto* ce = editorOf(top(), c);
    auto* ge = editorOf(ce, g);
    ASSERT_EQ(ge->geometry(), QRect(20, 140, 60, 40));

    // Without focus the press on the nested view selects and moves its container.
    dragFromTo(at(ge, 30, 20), at(ge, 40, 20));
    EXPECT_EQ(ce->Left(), 160);
    EXPECT_EQ(text(gFrame), "NSMakeRect(20,20,60,40)");
    EXPECT_TRUE(ce->selected);
    EXPECT_FALSE(ge->selected);

    // A double click on the container gives it editing focus; now the nested view moves.
    View::setClockForTesting([] { return qint64(100000); });
    for (int i = 0; i < 2; ++i) {
        press(at(ce, 150, 20));
        release(at(ce, 150, 20));
    }
    View::setClockForTesting(nullptr);
    EXPECT_TRUE(ce->editingFocus);
    EXPECT_FALSE(top()->editingFocus);
    dragFromTo(at(ge, 30, 20), at(ge, 40, 10));
    EXPECT_EQ(ce->Left(), 160);
    EXPECT_EQ(ge->geometry(), QRect(30, 130, 60, 40));
    EXPECT_EQ(text(gFrame), "NSMakeRect(30,30,60,40)");
    EXPECT_TRUE(ge->selected);
    EXPECT_TRUE(ce->editingFocus);
    render(*page, "designer_focus");
}

TEST_F(Overlays, WindowBandSelectsTheClassAndItsGripResizesItRelayingViewsFirst)
{
    open();
    ClassLayoutEditorOverlay* band = top()->overlay;
    ASSERT_EQ(band->geometry(), top()->geometry().adjusted(-20, -20, 20, 20));
    press(at(band, 100, 8));
    EXPECT_TRUE(top()->selected);
    EXPECT_EQ(selections, std::vector<ElementPtr>{cls});
    drag(at(band, 140, 40));
    release(at(band, 140, 40));
    // The class is not moveable: the press selected it and nothing moved.
    EXPECT_EQ(top()->pos(), QPoint(25, 25));

    const auto before = doc->undoStack().count();
    const QPoint grip = at(band, band->Width() - 5, band->Height() - 5);
    dragFromTo(grip, grip + QPoint(50, 100), 1);
    EXPECT_EQ(top()->size(), QSize(450, 400));
    EXPECT_EQ(text(clsFrame), "NSMakeRect(0,0,450,400)");
    // The nested view keeps its place under the top edge; its bottom distance grows.
    EXPECT_EQ(view()->geometry(), QRect(10, 230, 100, 50));
    EXPECT_EQ(text(vFrame), "NSMakeRect(10,120,100,50)");
    // The grip drag is one step of Undo, in which the nested view's frame was written first.
    ASSERT_EQ(doc->undoStack().count(), before + 1);
    const auto resize = doc->undoStack().lastItem().as<CompoundStep>();
    ASSERT_TRUE(resize);
    EXPECT_EQ(resize->title(), "Undo Resize Panel");
    std::vector<std::string> steps;
    for (const auto& step : resize->steps()) steps.push_back(step->action + " " + step->ValueNew().toString());
    const auto child = std::find(steps.begin(), steps.end(), "Change Value NSMakeRect(10,120,100,50)");
    const auto parent = std::find(steps.begin(), steps.end(), "Change Value NSMakeRect(0,0,450,400)");
    ASSERT_NE(child, steps.end());
    ASSERT_NE(parent, steps.end());
    EXPECT_LT(child, parent);
    render(*page, "designer_resized");
}

TEST_F(Overlays, ScrollingMovesTheClassAndWritesNothing)
{
    clsFrame->value()->changeValuePrimitive(Variant("NSMakeRect(0,0,1200,900)"));
    open();
    const auto before = doc->undoStack().count();
    ClassLayoutScrollViewCC* sv = page->scrollView();
    sv->scrollX->ScrollBar1->setValue(30);
    sv->scrollY->ScrollBar1->setValue(10);
    EXPECT_EQ(top()->pos(), QPoint(20, 40));
    EXPECT_EQ(top()->overlay->pos(), QPoint(0, 20));
    EXPECT_EQ(doc->undoStack().count(), before);
    EXPECT_EQ(text(clsFrame), "NSMakeRect(0,0,1200,900)");
}

TEST_F(Overlays, DoubleClickOnANestedViewGivesItTheOnlyEditingFocus)
{
    auto other = object(cls, "other", "NSView", "addSubview", "NSMakeRect(200,20,100,50)");
    open();
    editorOf(top(), other)->editingFocus = true;
    View::setClockForTesting([] { return qint64(5000); });
    for (int i = 0; i < 2; ++i) {
        press(at(view()->overlay, 50, 30));
        release(at(view()->overlay, 50, 30));
    }
    View::setClockForTesting(nullptr);
    EXPECT_TRUE(view()->editingFocus);
    EXPECT_TRUE(view()->selected);
    EXPECT_FALSE(editorOf(top(), other)->editingFocus);
    const QImage img = page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The focus frame lies on the two pixels just outside the view.
    const QPoint edge = view()->mapTo(page.get(), QPoint(-1, 20));
    EXPECT_EQ(QColor(img.pixel(edge)), QColor(235, 200, 0));
    EXPECT_EQ(QColor(img.pixel(edge - QPoint(1, 0))), QColor(235, 200, 0));
}

} }  // namespace
}  // namespace designer_test
