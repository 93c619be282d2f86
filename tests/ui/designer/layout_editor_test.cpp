// The layout designer's editor tree, frame and size texts read from the value setters,
// and the look each kind of view is drawn with.

#include "designer_fixture.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "ui/designer/aqua_control_representation.h"
#include "ui/views/cell.h"

namespace designer_test {
namespace { namespace VORN_UNITY_ID {
using Editors = DesignerFixture;

// The child list alternates between an editor and that editor's overlay, so two views attached to
// the class give four entries: the editors of a and c at 0 and 2, their overlays at 1 and 3. The
// view g hangs below c's editor and does not count here.
TEST_F(Editors, TreeMirrorsTheObjectsAttachedWithAddSubviewEachFollowedByItsOverlay)
{
    auto cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
    auto a = object(cls, "a", "NSView", "addSubview", "NSMakeRect(10,20,100,50)");
    // An empty attach setter keeps this object out of the tree even though it has a frame. Opening
    // must not attach it on its own either, which is why its assignment is checked to be still
    // empty afterwards.
    auto loose = object(cls, "loose", "NSView", "", "NSMakeRect(0,0,10,10)");
    auto c = object(cls, "c", "NSView", "addSubview", "NSMakeRect(150,20,200,200)");
    auto g = object(c, "g", "NSView", "addSubview", "NSMakeRect(5,5,20,20)");
    page->openElement(cls);

    ASSERT_EQ(top()->childs.size(), 4);
    auto* ea = qobject_cast<ClassLayoutEditor*>(top()->childs[0].data());
    auto* ec = qobject_cast<ClassLayoutEditor*>(top()->childs[2].data());
    ASSERT_TRUE(ea && ec);
    EXPECT_EQ(ea->representedElement(), a);
    EXPECT_EQ(ec->representedElement(), c);
    EXPECT_EQ(top()->childs[1].data(), ea->overlay.data());
    EXPECT_EQ(top()->childs[3].data(), ec->overlay.data());
    EXPECT_EQ(editorOf(top(), loose), nullptr);
    EXPECT_EQ(loose->attributeValue("assignment").toString(), "");
    auto* eg = editorOf(ec, g);
    ASSERT_NE(eg, nullptr);
    EXPECT_EQ(eg->mainClassLayoutEditor(), top());
    EXPECT_EQ(eg->parentClassLayoutEditor(), ec);
    // The top editor is its own parent. A walk up the parents therefore ends where an editor
    // equals its parent, not at a null pointer.
    EXPECT_EQ(top()->parentClassLayoutEditor(), top());
    EXPECT_TRUE(ea->moveable && ea->Resizeable && ea->drawHolder && ea->Visible());
    // Opening again builds the tree anew and drops the first registrations. Opened from
    // outside the designer, it deletes the first views, nested ones and overlays included,
    // at once.
    const QPointer<ClassLayoutEditor> firstA = ea;
    // A QPointer turns null when its object is deleted, so these pointers show whether the old
    // views are gone right after the second open, with no turn of the event loop in between.
    const QPointer<ClassLayoutEditorOverlay> firstOverlay = ea->overlay.data();
    const QPointer<ClassLayoutEditor> firstNested = eg;
    page->openElement(cls);
    EXPECT_EQ(top()->childs.size(), 4);
    EXPECT_TRUE(firstA.isNull() && firstOverlay.isNull() && firstNested.isNull());
    EXPECT_FALSE(a->editors().hasObject(ea));
    render(*page, "designer_tree");
}

// In a bottom-based parent 300 high the top edge is 300 - y - height, so (10,20,100,50) lands at
// 300 - 20 - 50 = 230. Inside NSScrollView and UIView the y is already the distance from the top,
// and 20 stays 20.
TEST_F(Editors, FrameTextsAreReadBottomOrTopBasedAndRejectedWhenMalformed)
{
    struct Case {
        const char* parentClass;
        const char* frame;
        QRect expected;  // left, top, width, height in the parent
    };
    // Fractions are rounded, not cut off: 10.4 becomes 10 and 99.6 becomes 100. A negative x is
    // accepted and puts the view partly outside its parent. The name of the constructor is matched
    // without regard to case.
    const Case cases[] = {
        {"NSView", "NSMakeRect(10,20,100,50)", QRect(10, 230, 100, 50)},
        {"NSView", "CGRectMake(0,0,320,44)", QRect(0, 256, 320, 44)},
        {"NSView", "nsmakerect(10,20,100,50)", QRect(10, 230, 100, 50)},
        {"NSView", "NSMakeRect(-5,12,40,40)", QRect(-5, 248, 40, 40)},
        {"NSView", "NSMakeRect(10.4,20,99.6,50)", QRect(10, 230, 100, 50)},
        {"NSScrollView", "NSMakeRect(10,20,100,50)", QRect(10, 20, 100, 50)},
        {"UIView", "CGRectMake(10,20,100,50)", QRect(10, 20, 100, 50)},
        // Not a frame: the view keeps the size and place it had.
        {"NSView", "NSMakeRect(1,2,3)", QRect(0, 0, 100, 100)},
        {"NSView", "NSMakeSize(1,2)", QRect(0, 0, 100, 100)},
        {"NSView", "NSMakeRect(1,2,3,", QRect(0, 0, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parentClass) + " " + c.frame);
        auto cls = makeClass(std::string("C") + c.parentClass, c.parentClass);
        setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
        auto v = object(cls, "v", "NSView", "addSubview", c.frame);
        // Counted after the setters are in place, so that the comparison below covers the opening
        // alone.
        const auto before = doc->undoStack().count();
        page->openElement(cls);
        auto* e = editorOf(top(), v);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->geometry(), c.expected);
        // Opening writes nothing.
        EXPECT_EQ(doc->undoStack().count(), before);
    }
}

// A frame text that is written back keeps the spelling of its constructor, here all lower case,
// and changes just the number that moved.
TEST_F(Editors, ConstructorCaseIsKeptAndOriginalRectHoldsTheReadNumbers)
{
    auto cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
    auto v = object(cls, "v", "NSView", "addSubview", "");
    auto arg = setter(v, "setFrame", "cgrectmake(10,20,100,50)");
    page->openElement(cls);
    auto* e = editorOf(top(), v);
    ASSERT_NE(e, nullptr);
    // The numbers are held as written, with y = 20 measured from the bottom, while the editor's
    // geometry has the flipped top of 230.
    EXPECT_EQ(e->originalRect, (CoreGraphics::CGRect{10, 20, 100, 50}));
    // Writing back turns the top into a bottom distance again, 300 - 230 - 50 = 20, so y comes out
    // unchanged and x alone goes from 10 to 15.
    e->setLeft(15);
    EXPECT_EQ(text(arg), "cgrectmake(15,20,100,50)");
}

TEST_F(Editors, WindowGetsTitleBarInsetAndItsContentViewFillsItBelowTheBar)
{
    auto cls = makeClass("MainWindow", "NSWindow");
    auto frame = setter(cls, "setFrame", "NSMakeRect(0,0,600,600)");
    // The two texts disagree on purpose. The content size decides the height: 600 plus the title
    // bar of 23 gives 623, not the 600 of the frame.
    auto size = setter(cls, "setContentSize", "nsmakesize(600,600)");
    auto content = object(cls, "content", "NSView", "setContentView", "NSMakeRect(0,0,600,600)");
    page->openElement(cls);
    EXPECT_EQ(top()->insetFrameTop, 23);
    EXPECT_FALSE(top()->drawHolder);
    EXPECT_TRUE(top()->doNotEditLeftTop);
    EXPECT_EQ(top()->size(), QSize(600, 623));
    auto* ce = editorOf(top(), content);
    ASSERT_NE(ce, nullptr);
    EXPECT_EQ(ce->geometry(), QRect(0, 23, 600, 600));
    // The content view takes its place from the window, so it has no handles and cannot be moved
    // or resized by itself.
    EXPECT_FALSE(ce->moveable || ce->Resizeable || ce->drawHolder);

    // Resized, the window writes frame (title bar included) and content size; the content
    // view follows through its locks.
    top()->setWidth(700);
    // The outer height of 723 less the bar of 23 leaves a content height of 700. The size text
    // comes back as NSMakeSize although it was read in lower case, unlike the frame text in the
    // test before, which kept its spelling.
    top()->setHeight(723);
    EXPECT_EQ(text(frame), "NSMakeRect(0,0,700,723)");
    EXPECT_EQ(text(size), "NSMakeSize(700,700)");
    EXPECT_EQ(ce->geometry(), QRect(0, 23, 700, 700));
}

// With no frame text the content view takes what the window leaves it, 323 - 23 = 300. The nested
// view is flipped against that height: 300 - 20 - 50 = 230. Measured against the outer 323 it
// would wrongly land at 253.
TEST_F(Editors, ViewsOfAContentViewWithoutAFrameOfItsOwnAreReadAgainstTheWindowsContentHeight)
{
    auto cls = makeClass("MainWindow", "NSWindow");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,323)");
    auto content = object(cls, "content", "NSView", "setContentView", "");
    auto v = object(content, "v", "NSView", "addSubview", "NSMakeRect(10,20,100,50)");
    page->openElement(cls);
    auto* ce = editorOf(top(), content);
    ASSERT_NE(ce, nullptr);
    EXPECT_EQ(ce->geometry(), QRect(0, 23, 400, 300));
    EXPECT_EQ(editorOf(ce, v)->geometry(), QRect(10, 230, 100, 50));
}

TEST_F(Editors, DeletedContentViewLeavesTheWindowAndIsNoLongerWritten)
{
    auto cls = makeClass("MainWindow", "NSWindow");
    setter(cls, "setContentSize", "NSMakeSize(400,300)");
    auto content = object(cls, "content", "NSView", "setContentView", "");
    auto contentFrame = setter(content, "setFrame", "NSMakeRect(0,0,400,300)");
    page->openElement(cls);
    ASSERT_NE(editorOf(top(), content), nullptr);
    cls->removeChildElement(content, true);
    EXPECT_EQ(editorOf(top(), content), nullptr);
    // A content view that was still attached would follow this change and have its frame text
    // rewritten to a width of 500. The text staying at 400 shows that the removed editor no longer
    // writes.
    top()->setWidth(500);
    EXPECT_EQ(text(contentFrame), "NSMakeRect(0,0,400,300)");
    // Undone (the window's size, then the deletion), the content view comes back
    // filling the window below its title bar.
    doc->invoke_Undo();
    // The first undo takes back the width alone. The deletion is the older step and needs the
    // second one.
    EXPECT_EQ(top()->Width(), 400);
    doc->invoke_Undo();
    auto* back = editorOf(top(), content);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), QRect(0, 23, 400, 300));
}

TEST_F(Editors, ContentSizeInTheFormOfARectangleIsNeitherReadNorRewritten)
{
    auto cls = makeClass("MainWindow", "NSWindow");
    setter(cls, "setFrame", "NSMakeRect(0,0,300,200)");
    auto size = setter(cls, "setContentSize", "NSMakeRect(0,0,600,600)");
    page->openElement(cls);
    // The size comes from the frame as it stands. Had the rectangle been read as a content size,
    // the window would be 600 wide and 623 high.
    EXPECT_EQ(top()->size(), QSize(300, 200));
    top()->setWidth(320);
    EXPECT_EQ(text(size), "NSMakeRect(0,0,600,600)");
}

TEST_F(Editors, ChangedArgumentTextReloadsTheFrameAndDeletingTheObjectRemovesItsEditor)
{
    auto cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
    auto v = object(cls, "v", "NSView", "addSubview", "");
    auto arg = setter(v, "setFrame", "NSMakeRect(10,20,100,50)");
    page->openElement(cls);
    // The text is changed while the design is open, and the editor must follow without another
    // open. The new top is 300 - 40 - 70 = 190.
    arg->value()->setData(Variant("NSMakeRect(30,40,60,70)"));
    auto* e = editorOf(top(), v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->geometry(), QRect(30, 190, 60, 70));
    // Applying the new text records no step of its own.
    EXPECT_EQ(stepsSince(0), (std::vector<std::string>{"Change Value NSMakeRect(30,40,60,70)"}));

    cls->removeChildElement(v, true);
    EXPECT_EQ(editorOf(top(), v), nullptr);
    EXPECT_EQ(top()->childs.size(), 0);
    // Removal has to take the editor off the list of the argument element as well, not just out of
    // the tree.
    EXPECT_FALSE(arg->editors().hasObject(e));
    // Undoing the deletion gives the view an editor again without opening the design a second
    // time.
    doc->invoke_Undo();
    EXPECT_NE(editorOf(top(), v), nullptr);
}

TEST_F(Editors, SplitViewPlacesItsViewsSideBySide)
{
    auto cls = makeClass("Split", "NSSplitView");
    setter(cls, "setFrame", "NSMakeRect(0,0,320,100)");
    std::vector<ElementPtr> parts;
    // The frames of 5 by 5 are placeholders for the reading: the split view overrides both their
    // place and their size, as the expected rectangles show.
    for (const char* n : {"a", "b", "c"}) parts.push_back(object(cls, n, "NSView", "addSubview", "NSMakeRect(0,0,5,5)"));
    page->openElement(cls);
    // (320 - 3 * 10 + 1) / 3 = 97 each, the last what is left.
    EXPECT_EQ(editorOf(top(), parts[0])->geometry(), QRect(0, 0, 97, 100));
    // Views start 97 + 10 = 107 apart, so at 0, 107 and 214. The last one reaches to the edge, 320
    // - 214 = 106, and is wider than the others because the division set aside three gaps where
    // two are used.
    EXPECT_EQ(editorOf(top(), parts[1])->geometry(), QRect(107, 0, 97, 100));
    EXPECT_EQ(editorOf(top(), parts[2])->geometry(), QRect(214, 0, 106, 100));
}

// When a button type is given, the bezel style is not consulted, even if the type is unknown. The
// style decides only when there is no type, and an unknown style then hides the drawn control.
TEST_F(Editors, ButtonLookComesFromButtonTypeBeforeBezelStyle)
{
    struct Case {
        const char* type;
        const char* bezel;
        int kind;
        bool hidden;
    };
    // Both arguments may be a constant's name or its number, and style names match without regard
    // to case. The first row would give kind 12 if the circular style won over the switch type.
    const Case cases[] = {
        {"NSSwitchButton", "NSCircularBezelStyle", 1, false},
        {"4", "", 2, false},
        {"0", "NSCircularBezelStyle", 0, false},  // unknown type: kind unchanged, shown
        {"", "NSCircularBezelStyle", 12, false},
        {"", "nsroundedbezelstyle", 15, false},
        {"", "10", 31, false},
        {"", "NSNoSuchStyle", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.bezel);
        auto cls = makeClass("Panel", "NSView");
        setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
        auto b = object(cls, "b", "NSButton", "addSubview", "NSMakeRect(10,10,90,30)");
        // An empty string in the table means that the setter is not made at all, not that it has
        // an empty argument.
        if (*c.type) setter(b, "setButtonType", c.type);
        if (*c.bezel) setter(b, "setBezelStyle", c.bezel);
        page->openElement(cls);
        auto* e = editorOf(top(), b);
        ASSERT_TRUE(e && e->aquaView);
        // Made visible first, so that a hidden control afterwards can only be the work of
        // buttonUpdate().
        e->aquaView->setVisible(true);
        e->buttonUpdate();
        EXPECT_EQ(e->aquaView->buttonKind, c.kind);
        EXPECT_EQ(e->aquaView->isHidden(), c.hidden);
    }
}

// Insets are looked up by control type, in any case of letters, and by kind. For button 25 they
// take 6 from the left and 12 from the width, so 100 becomes 88. A type or kind without an entry
// leaves the box as it was.
TEST(ThemeInsets, RectangleArithmeticFollowsTheInsetTable)
{
    using CoreGraphics::CGRect;
    using vorn::designer::insetForControl;
    const CGRect box{0, 0, 100, 22};
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset(box, insetForControl("button", 16)), (CGRect{0, 4, 97, 16}));
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset(box, insetForControl("Button", 25)), (CGRect{6, 8, 88, 10}));
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset(box, insetForControl("imageWell", 0)), (CGRect{3, 3, 94, 16}));
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset(box, insetForControl("button", 9)), box);
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset(box, insetForControl("slider", 16)), box);
    // The result is not clamped: a box of 10 less insets of 12 gives a width of -2. Code that
    // draws into the result has to expect a negative size.
    EXPECT_EQ(CoreGraphics::transformCGRectWithInset({0, 0, 10, 22}, insetForControl("button", 25)).width, -2);
}

TEST(ThemeControl, EveryKindIsDrawnInsideItsInsetRectangleAndAnUnknownTypeDrawsNothing)
{
    struct Case {
        const char* type;
        int kind;
    };
    const Case cases[] = {{"button", 0},  {"button", 1},  {"button", 2},  {"button", 4},  {"button", 5},
                          {"button", 6},  {"button", 12}, {"button", 15}, {"BUTTON", 16}, {"button", 25},
                          {"button", 31}, {"button", 32}, {"button", 33}, {"button", 34}, {"imageWell", 0},
                          {"", 0},        {"slider", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.kind);
        AquaControlRepresentation aqua;
        aqua.setBounds(0, 0, 100, 40);
        aqua.controlType = c.type;
        aqua.buttonKind = c.kind;
        QImage img(100, 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Cleared to transparent, it lets the count below
        // take any pixel with some alpha as drawn.
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter g(&img);
            aqua.DrawAppearanceButton(g);
        }
        const QRect inside = aqua.drawnRect();
        // Pixels are counted on both sides of the drawn rectangle: some must lie inside for a
        // known type, and none may lie outside for any row of the table.
        int in = 0, out = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) != 0) ++(inside.contains(x, y) ? in : out);
        // The type alone decides whether something is drawn. The empty type and the slider draw
        // nothing although kinds 0 and 15 are valid for a button.
        const bool draws = std::string(c.type) == "button" || std::string(c.type) == "BUTTON" ||
                           std::string(c.type) == "imageWell";
        EXPECT_EQ(in > 0, draws);
        EXPECT_EQ(out, 0);
    }
}

TEST_F(Editors, EachViewIsDrawnInTheLookOfItsClass)
{
    auto cls = makeClass("MainWindow", "NSWindow");
    setter(cls, "setFrame", "NSMakeRect(0,0,520,380)");
    // The content height is the window's 380 less the title bar of 23.
    auto content = object(cls, "content", "NSView", "setContentView", "NSMakeRect(0,0,520,357)");
    struct Case {
        const char* name;
        const char* cls;
        const char* frame;
        int look;
    };
    const Case cases[] = {
        {"okButton", "NSButton", "NSMakeRect(20,20,100,32)", 1},
        {"combo", "NSComboBox", "NSMakeRect(140,20,120,26)", 2},
        {"split", "NSSplitView", "NSMakeRect(280,20,220,80)", 3},
        {"field", "NSTextField", "NSMakeRect(20,300,220,22)", 5},
        {"popup", "NSPopUpButton", "NSMakeRect(20,240,160,26)", 6},
        {"search", "NSSearchField", "NSMakeRect(260,300,200,22)", 7},
        {"box", "NSView", "NSMakeRect(20,120,240,100)", 8},
    };
    std::vector<ElementPtr> made;
    for (const Case& c : cases) {
        made.push_back(object(content, c.name, c.cls, "addSubview", c.frame));
        if (std::string(c.cls) == "NSButton") setter(made.back(), "setBezelStyle", "NSRoundedBezelStyle");
    }
    page->openElement(cls);
    auto* ce = editorOf(top(), content);
    ASSERT_NE(ce, nullptr);
    // Selected before the rendering, because the red frame checked further down is painted for a
    // selected view.
    editorOf(ce, made[6])->selected = true;
    const QString path = render(*page, "designer_looks");
    EXPECT_EQ(top()->lastLook(), 4);
    EXPECT_EQ(ce->lastLook(), 9);
    for (std::size_t i = 0; i < made.size(); ++i) {
        auto* e = editorOf(ce, made[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->lastLook(), cases[i].look) << cases[i].name;
        // The separate control view shows for looks 1, 2 and 6, the button, combo box and popup.
        // For the other looks in the table it has to be hidden.
        EXPECT_EQ(e->aquaView->isVisible(), cases[i].look == 1 || cases[i].look == 2 || cases[i].look == 6)
            << cases[i].name;
    }

    // Pixels: the text field's top line, the window body, the selection frame.
    const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // The picture covers the whole page, so a point inside an editor has to be mapped to page
    // coordinates before its pixel is read.
    auto pixelOf = [&](ClassLayoutEditor* e, int x, int y) { return QColor(img.pixel(e->mapTo(page.get(), QPoint(x, y)))); };
    auto* field = editorOf(ce, made[3]);
    EXPECT_EQ(pixelOf(field, 10, 0), QColor(112, 112, 112));
    EXPECT_EQ(pixelOf(field, 10, 1), QColor(202, 202, 202));
    EXPECT_EQ(pixelOf(field, 10, 10), QColor(255, 255, 255));
    EXPECT_EQ(pixelOf(field, 0, 10), QColor(179, 179, 179));
    // This point also lies within the content view, which begins at 23. The window's grey must
    // therefore show through where no nested view covers it.
    EXPECT_EQ(pixelOf(top(), 5, 200), QColor(232, 232, 232));
    auto* box = editorOf(ce, made[6]);
    EXPECT_EQ(pixelOf(box, 0, 50), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(box, box->Width() - 1, 50), QColor(255, 0, 0));
    // The placeholder's white inner line and its tint over the grey window body.
    EXPECT_EQ(pixelOf(editorOf(ce, made[2]), 1, 40), QColor(255, 255, 255));
    const QColor tint = pixelOf(editorOf(ce, made[2]), 6, 6);
    // The tint lies over the grey 232 with an alpha of 155: (156 * 155 + 232 * 100) / 255 gives
    // 185 for red, and the same sum with 212 gives 219 for blue. The tolerance of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(tint.red(), (156 * 155 + 232 * 100) / 255, 2);
    EXPECT_NEAR(tint.blue(), (212 * 155 + 232 * 100) / 255, 2);
}

// What the window shows, as painted into it once the events are handled (not a fresh
// rendering): a design taller than the page, whose views below the page and above its
// content view lie outside what shows, is shown exactly as a rendering draws it when it
// opens, after a drop, after a view moves from outside into sight, and after a scroll to
// the bottom.
TEST_F(Editors, WindowShowsADesignLargerThanItAsARenderingDrawsIt)
{
    auto cls = makeClass("Tall", "NSWindow");
    setter(cls, "setFrame", "NSMakeRect(0,0,300,1000)");
    auto content = object(cls, "content", "NSView", "setContentView", "NSMakeRect(0,0,300,977)");
    // Within the content height of 977 the tops are 977 - 945 - 22 = 10 for near, 945 for below
    // and -245 for above. One field is thus in sight, one under the page's lower edge and one over
    // the content view's upper edge.
    const ElementPtr near = object(content, "near", "NSTextField", "addSubview", "NSMakeRect(10,945,120,22)");
    const ElementPtr below = object(content, "below", "NSTextField", "addSubview", "NSMakeRect(10,10,120,22)");
    const ElementPtr above = object(content, "above", "NSTextField", "addSubview", "NSMakeRect(10,1200,120,22)");
    auto rendered = [&](const QString& name) {
        return QImage(render(*page, name)).convertToFormat(QImage::Format_RGB32);
    };
    // The grey line below a text field's top edge (the edge turns red when selected).
    auto fieldLine = [&](const QImage& img, const ElementPtr& field) {
        // Mapped anew at each call, so the point follows the field after a move or a scroll.
        return QColor(img.pixel(editorOf(editorOf(top(), content), field)->mapTo(page.get(), QPoint(60, 1))));
    };

    page->openElement(cls);
    // Taken before the rendering it is compared with, so that nothing the rendering repaints can
    // get into it.
    QImage now = shownInWindow();
    EXPECT_EQ(now, rendered("designer_tall_opened"));
    EXPECT_EQ(fieldLine(now, near), QColor(202, 202, 202));
    // Both fields must start out of sight, or the later steps would not show that a hidden view
    // gets painted once it appears.
    ASSERT_TRUE(editorOf(editorOf(top(), content), above)->clippedAway());
    ASSERT_TRUE(editorOf(editorOf(top(), content), below)->clippedAway());

    // A field dropped in sight is shown with the rest.
    const ElementPtr row = object(root, "row", "NSTextField", "addSubview", "NSMakeRect(0,0,120,22)");
    const ElementPtr dropped = dropRow(editorOf(top(), content), {20, 100}, row, {0, 0});
    ASSERT_NE(dropped, nullptr);
    now = shownInWindow();
    EXPECT_EQ(now, rendered("designer_tall_dropped"));
    EXPECT_EQ(fieldLine(now, dropped), QColor(202, 202, 202));

    // The new top is 977 - 945 - 22 = 10, level with the near field. That field ends at x = 130,
    // so starting at 150 the two do not overlap.
    frameOf(above)->value()->setData(Variant("NSMakeRect(150,945,120,22)"));
    now = shownInWindow();
    EXPECT_EQ(now, rendered("designer_tall_moved_into_sight"));
    EXPECT_EQ(fieldLine(now, above), QColor(202, 202, 202));

    auto* bar = page->scrollView()->scrollY->ScrollBar1;
    // With nothing to scroll the next step would change nothing and prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    now = shownInWindow();
    EXPECT_EQ(now, rendered("designer_tall_scrolled"));
    EXPECT_EQ(fieldLine(now, below), QColor(202, 202, 202));
}

// The caption of a view's placeholder ("MainView (NSView)") stands clear of the views
// nested in it and of their handles: at the top when that is free, below what takes the
// top, and nowhere when nothing is free. Moving a view out of the way gives the caption
// its place back.
TEST_F(Editors, PlaceholderCaptionHidesNoNestedView)
{
    struct Case {
        const char* name;
        std::vector<const char*> frames;  // of the nested views, from the bottom of 300
        bool shown;
    };
    // Tops are 300 - y - height: the button sits at 300 - 134 - 32 = 134 and leaves the top free,
    // while the field at 300 - 278 - 22 = 0 takes it. The last view fills the parent and leaves no
    // room for a caption.
    const Case cases[] = {
        {"no nested view", {}, true},
        {"a button across the middle", {"NSMakeRect(100,134,200,32)"}, true},
        {"a field along the top", {"NSMakeRect(0,278,400,22)", "NSMakeRect(150,134,100,32)"}, true},
        {"a view over all of it", {"NSMakeRect(0,0,400,300)"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index in the table makes the class names distinct, Panel0 to Panel3.
        const ElementPtr cls = makeClass(std::string("Panel") + std::to_string(&c - cases), "NSView");
        setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
        std::vector<ElementPtr> nested;
        for (const char* frame : c.frames)
            nested.push_back(object(cls, "v" + std::to_string(nested.size()), "NSButton", "addSubview", frame));
        page->openElement(cls);
        // The caption's place is read after a painting, which has to come first.
        render(*page, "designer_caption");
        const QRect caption = top()->lastCaption();
        EXPECT_EQ(!caption.isEmpty(), c.shown);
        if (!c.shown) continue;
        EXPECT_TRUE(top()->rect().contains(caption));
        for (const ElementPtr& v : nested) {
            ClassLayoutEditor* e = editorOf(top(), v);
            ASSERT_NE(e, nullptr);
            // Compared with the overlay, not the editor, because the overlay is larger than the
            // view and takes in its handles.
            EXPECT_FALSE(caption.intersects(e->overlay->geometry())) << v->name();
        }
        // The caption stands as high as it can.
        if (c.frames.empty() || std::string(c.frames[0]).find(",134,") != std::string::npos) {
            EXPECT_EQ(caption.top(), 2);
        } else {
            // Here the first nested view is the field along the top, and the caption has to clear
            // its overlay, not just its own lower edge.
            EXPECT_GT(caption.top(), editorOf(top(), nested[0])->overlay->geometry().bottom());
        }
    }
    // A view moved onto the caption's place pushes it down, and the design shows it there.
    const ElementPtr cls = makeClass("Moved", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,300)");
    const ElementPtr v = object(cls, "v", "NSButton", "addSubview", "NSMakeRect(100,134,200,32)");
    page->openElement(cls);
    render(*page, "designer_caption_before_move");
    // The caption has to begin at the top, so that its lower place at the end can be put down to
    // the move.
    ASSERT_EQ(top()->lastCaption().top(), 2);
    ClassLayoutEditor* e = editorOf(top(), v);
    // Dragged up by 130, the view goes from a top of 134 to 4 and covers the caption's place.
    dragFromTo(at(e->overlay, 100, 20), at(e->overlay, 100, 20) - QPoint(0, 130), 6);
    ASSERT_LT(e->geometry().top(), 20);
    render(*page, "designer_caption_after_move");
    EXPECT_GT(top()->lastCaption().top(), e->overlay->geometry().bottom());
}

// A view opened again after views were nested in it along its top shows its caption below
// them in the window, where a rendering draws it, and a view of hundreds of nested views
// places it below all of them.
TEST_F(Editors, ReopenedViewShowsItsCaptionBelowTheViewsNowAlongItsTop)
{
    const ElementPtr cls = makeClass("Panel", "NSView");
    setter(cls, "setFrame", "NSMakeRect(0,0,400,600)");
    page->openElement(cls);
    shownInWindow();
    ASSERT_EQ(top()->lastCaption().top(), 2);
    // Row r has its top at 600 - (578 - 10r) - 22 = 10r, and ten buttons of 40 fill the width of
    // 400. The 20 rows overlap and cover the upper 212 pixels without a gap, so the caption fits
    // only under the last row.
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col)
            object(cls, "v" + std::to_string(row * 10 + col), "NSButton", "addSubview",
                   "NSMakeRect(" + std::to_string(col * 40) + "," + std::to_string(578 - row * 10) + ",40,22)");
    page->openElement(cls);
    const QImage now = shownInWindow();
    EXPECT_EQ(now, QImage(render(*page, "designer_caption_reopened")).convertToFormat(QImage::Format_RGB32));
    int lowest = 0;
    // The lowest overlay is searched for over the nested editors, since the overlays reach further
    // down than the buttons.
    for (ClassLayoutEditor* e : top()->childEditors()) lowest = std::max(lowest, e->overlay->geometry().bottom());
    EXPECT_GT(top()->lastCaption().top(), lowest);
}

} }  // namespace
}  // namespace designer_test
