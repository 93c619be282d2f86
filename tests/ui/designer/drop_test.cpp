// Dropping objects dragged from the library palette on the designer: the copy's fresh
// ids and unused names, its frame from the drop rectangle, the undo steps, and the drags
// the designer refuses.

#include "designer_fixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "ui/app_services.h"

namespace designer_test {
namespace { namespace VORN_UNITY_ID {

// A palette document of its own with one button object, as the library palette holds.
struct Palette : DesignProject {
    ElementPtr button = object(root, "button", "NSButton", "addSubview", "NSMakeRect(0,0,96,32)");
    ElementPtr cellA = object(button, "cell", "NSView", "", "");
    ElementPtr cellB = object(button, "cell", "NSView", "", "");
    Palette() { setter(button, "setBezelStyle", "NSRoundedBezelStyle"); }
};

struct Drops : DesignerFixture {
    Palette palette;
    ElementPtr cls = makeClass("Panel", "NSView");
    ElementPtr clsFrame = setter(cls, "setFrame", "NSMakeRect(0,0,400,200)");

    Drops() { vorn::appServices().setDraggedItem(palette.button); }
    ~Drops() override { vorn::appServices().setDraggedItem(nullptr); }

    // Sends the drag of a palette row (rowSize, held at hot) entering and dropped at p of
    // the editor; answers whether the designer accepted the drag.
    bool dropOn(ClassLayoutEditor* e, QPoint p, QSize rowSize = {100, 20}, QPoint hot = {0, 0},
                const ElementPtr& row = nullptr)
    {
        std::unique_ptr<QMimeData> data(
            vorn::designer::makeRowDragData(row ? row : palette.button, QRect(QPoint(), rowSize), hot));
        const QPoint c = at(e, p.x(), p.y());
        QDragEnterEvent enter(c, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(c), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &drop);
        return drop.isAccepted();
    }

    static ElementPtr frameArgument(const ElementPtr& object)
    {
        auto s = object->elementByNameByMemberType("setFrame", "valueSetter");
        return s ? s->elementByNameByMemberType("", "argument") : nullptr;
    }
};

TEST_F(Drops, CopyGetsFreshIdsUnusedNamesAndTheDropFrameInUndoOrder)
{
    page->openElement(cls);
    const auto before = doc->undoStack().count();
    ASSERT_TRUE(dropOn(top(), {10, 30}));
    ASSERT_EQ(cls->childElementCount(), 2);
    const ElementPtr first = cls->childElement(1);
    EXPECT_EQ(first->name(), "button1");
    EXPECT_NE(first->id(), palette.button->id());
    EXPECT_EQ(first->mainDocument(), doc);
    EXPECT_EQ(text(frameArgument(first)), "NSMakeRect(10,150,100,20)");
    // Nested objects are renamed against the class only, so both get the same name.
    EXPECT_EQ(first->childElement(1)->name(), "cell1");
    EXPECT_EQ(first->childElement(2)->name(), "cell1");
    EXPECT_NE(first->childElement(1)->id(), palette.cellA->id());
    // The palette keeps its object as it was.
    EXPECT_EQ(palette.button->name(), "button");
    EXPECT_EQ(text(frameArgument(palette.button)), "NSMakeRect(0,0,96,32)");

    // Naming and placing the copy are part of making it: the drop is one step.
    const auto steps = stepsSince(before);
    ASSERT_EQ(steps.size(), 1u) << testing::PrintToString(steps);
    EXPECT_EQ(steps[0].substr(0, 4), "add ");

    // The designer shows the copy where it was dropped, drawn as a button.
    auto* e = editorOf(top(), first);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->geometry(), QRect(10, 30, 100, 20));
    EXPECT_EQ(e->aquaView->buttonKind, 15);

    ASSERT_TRUE(dropOn(top(), {200, 100}));
    EXPECT_EQ(cls->childElement(2)->name(), "button2");
    EXPECT_NE(cls->childElement(2)->id(), first->id());
    render(*page, "designer_drop");

    // Undo takes the addition away first, and the view with it.
    doc->invoke_Undo();
    EXPECT_EQ(cls->childElementCount(), 2);
    EXPECT_EQ(editorOf(top(), first)->representedElement(), first);
}

// The subtree of an element as indented lines: type, name and own value.
std::string dump(const ElementPtr& e, int depth = 0)
{
    std::string line = std::string(static_cast<std::size_t>(depth) * 2, ' ') + e->type() + "|" + e->name();
    if (e->valueIfAny() && !e->value()->data().isNil()) line += " value=" + e->value()->data().toString();
    line += "\n";
    for (std::int32_t i = 0; i < e->childElementCount(); ++i) line += dump(e->childElement(i), depth + 1);
    return line;
}

TEST_F(Drops, ADropIsOneStepThatUndoAndRedoTakeWhole)
{
    page->openElement(cls);
    const std::string before = dump(cls);
    const auto steps = doc->undoStack().count();
    ASSERT_TRUE(dropOn(top(), {10, 30}));
    const std::string made = dump(cls);
    EXPECT_NE(made.find("button1"), std::string::npos) << made;
    EXPECT_NE(made.find("NSMakeRect(10,150,100,20)"), std::string::npos) << made;
    EXPECT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_TRUE(doc->recordUndoRedo);

    doc->invoke_Undo();
    EXPECT_EQ(dump(cls), before);
    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_EQ(cls->childElementCount(), 1);
    doc->invoke_Redo();
    EXPECT_EQ(dump(cls), made);
    // The designer shows the copy brought back where it was dropped.
    auto* e = editorOf(top(), cls->childElement(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->geometry(), QRect(10, 30, 100, 20));
}

TEST_F(Drops, FrameIsMeasuredFromTheTopInTopBasedViewsAndLiesInsideTheView)
{
    struct Case {
        const char* cls;
        QPoint at;
        QPoint hot;
        const char* frame;
    };
    // A drop rectangle sticking out of the 400 x 200 view is moved inside it.
    const Case cases[] = {
        {"NSScrollView", {10, 30}, {0, 0}, "NSMakeRect(10,30,100,20)"},
        {"NSView", {10, 30}, {15, 40}, "NSMakeRect(0,180,100,20)"},
        {"UIView", {10, 30}, {15, 40}, "NSMakeRect(0,0,100,20)"},
        {"NSView", {395, 195}, {0, 0}, "NSMakeRect(300,0,100,20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto target = makeClass(std::string("T") + c.cls, c.cls);
        setter(target, "setFrame", "NSMakeRect(0,0,400,200)");
        page->openElement(target);
        ASSERT_TRUE(dropOn(top(), c.at, {100, 20}, c.hot));
        ASSERT_EQ(target->childElementCount(), 2);
        EXPECT_EQ(target->childElement(1)->name(), "button1");
        EXPECT_EQ(text(frameArgument(target->childElement(1))), c.frame);
    }
}

TEST_F(Drops, DropOnANestedViewAddsTheCopyToThatViewsObject)
{
    auto box = object(cls, "box", "NSView", "addSubview", "NSMakeRect(100,20,200,150)");
    page->openElement(cls);
    auto* boxEditor = editorOf(top(), box);
    ASSERT_TRUE(dropOn(boxEditor, {20, 10}));
    ASSERT_EQ(box->childElementCount(), 2);
    EXPECT_EQ(box->childElement(1)->name(), "button1");
    EXPECT_EQ(text(frameArgument(box->childElement(1))), "NSMakeRect(20,120,100,20)");
    EXPECT_NE(editorOf(boxEditor, box->childElement(1)), nullptr);
    EXPECT_EQ(cls->childElementCount(), 2);
}

TEST_F(Drops, ClassRowsAndMissingDraggedElementsAreRefused)
{
    page->openElement(cls);
    auto paletteClass = palette.makeClass("Widget", "NSView");
    EXPECT_FALSE(dropOn(top(), {10, 30}, {100, 20}, {0, 0}, paletteClass));
    vorn::appServices().setDraggedItem(nullptr);
    EXPECT_FALSE(dropOn(top(), {10, 30}));
    // Called directly without a dragged element, the drop changes nothing either.
    top()->Event_DropObject(QRect(10, 30, 100, 20));
    EXPECT_EQ(cls->childElementCount(), 1);
}

// A project that lists no architecture, as one made from a BridgeSupport file, has a
// target that builds nothing, so it prefers no value setter to another: the designer
// still draws a dropped button at its frame inside the class's view, and the view keeps
// its caption; so again once the design is opened anew.
TEST_F(Drops, ADropInAProjectWithoutArchitecturesIsDrawnAtItsFrame)
{
    root->setAttributeValuePrimitive("architectures", Variant(listOf({})));
    const ElementPtr thing = makeClass("SampleThing", "");
    page->openElement(thing);
    const QSize viewSize = top()->size();
    ASSERT_TRUE(dropOn(top(), {2, 40}, {96, 32}));
    ASSERT_EQ(thing->childElementCount(), 1);
    const ElementPtr button = thing->childElement(0);
    const std::string frame = text(frameArgument(button));
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "dropped" : "opened again");
        if (opening == 1) page->openElement(thing);
        ASSERT_EQ(top()->size(), viewSize);
        ClassLayoutEditor* e = editorOf(top(), button);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->geometry(), QRect(2, 40, 96, 32)) << frame;
        render(*page, "designer_drop_without_architectures");
        EXPECT_EQ(top()->lastLook(), 8);
        EXPECT_FALSE(top()->lastCaption().isEmpty());
    }
}

TEST_F(Drops, DragWithoutRowSizeKeepsTheObjectsOwnSize)
{
    page->openElement(cls);
    top()->Event_DropObject(QRect(QPoint(10, 30), QSize()));
    ASSERT_EQ(cls->childElementCount(), 2);
    EXPECT_EQ(text(frameArgument(cls->childElement(1))), "NSMakeRect(10,138,96,32)");
}

} }  // namespace
}  // namespace designer_test
