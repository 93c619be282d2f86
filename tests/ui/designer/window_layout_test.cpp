// A designed window keeps every view where the user put it: grip drags of the window,
// moves and drops driven with the mouse, then Undo of everything and Redo of everything.
// Each case runs on the shipped template's MainWindow (framed by "setFrame" alone, its
// content view without texts of its own) and on a window with its own content size whose
// content view has a frame of its own.

#include "designer_fixture.h"
#include "template_window.h"

#include <functional>
#include <random>


namespace designer_test {
namespace { namespace VORN_UNITY_ID {

// The library rows dropped on the designer.
struct Library : DesignProject {
    ElementPtr field = object(root, "field", "NSTextField", "addSubview", "NSMakeRect(0,0,120,22)");
    ElementPtr button = object(root, "button", "NSButton", "addSubview", "NSMakeRect(0,0,96,32)");
    ElementPtr box = object(root, "box", "NSView", "addSubview", "NSMakeRect(0,0,160,100)");
    Library() { setter(button, "setBezelStyle", "NSRoundedBezelStyle"); }
};

// One designed window: its document, class and content view.
struct DesignedWindow {
    std::string name;
    std::unique_ptr<CocoaApplicationTemplate> shipped;
    std::unique_ptr<DesignProject> own;
    std::shared_ptr<Document> doc;
    ElementPtr window, content;
};

enum class Kind { shippedTemplate, ownContentSize };

struct WindowLayout : DesignerFixture {
    Library library;

    DesignedWindow make(Kind kind)
    {
        DesignedWindow w;
        if (kind == Kind::shippedTemplate) {
            w.name = "template MainWindow";
            w.shipped = std::make_unique<CocoaApplicationTemplate>();
            w.doc = w.shipped->project;
            w.window = w.shipped->mainWindow;
            w.content = w.shipped->mainView;
        } else {
            w.name = "window with a content size";
            w.own = std::make_unique<DesignProject>();
            w.doc = w.own->doc;
            w.window = w.own->makeClass("Panel", "NSWindow");
            w.own->setter(w.window, "setContentSize", "NSMakeSize(500,300)");
            w.content = w.own->object(w.window, "content", "NSView", "setContentView", "NSMakeRect(0,0,500,300)");
        }
        return w;
    }
    std::vector<Kind> kinds() const { return {Kind::shippedTemplate, Kind::ownContentSize}; }

    ClassLayoutEditor* contentEditor() { return top()->childEditors().value(0); }

    void moveView(ClassLayoutEditor* e, QPoint by, int steps = 2)
    {
        const QPoint from = at(e->overlay, e->overlay->Width() / 2, e->overlay->Height() / 2);
        dragFromTo(from, from + by, steps);
    }
    static void undoAll(Document& d)
    {
        while (d.undoStack().count() > 0) d.invoke_Undo();
    }
    static void redoAll(Document& d)
    {
        while (d.redoStack().count() > 0) d.invoke_Redo();
    }

    // Every argument text of the window's subtree, in tree order.
    static void texts(const ElementPtr& e, std::vector<std::string>& out)
    {
        if (vorn::equalsIgnoreCase(e->type(), "argument")) out.push_back(e->name() + "=" + text(e));
        for (std::int32_t i = 0; i < e->childElementCount(); ++i) texts(e->childElement(i), out);
    }
    std::vector<std::string> texts(const ElementPtr& window)
    {
        std::vector<std::string> out;
        texts(window, out);
        return out;
    }
    // Where each designed view is shown in its container (left and top against the
    // container's top-left corner) and its size, in tree order.
    static void places(ClassLayoutEditor* e, std::vector<std::string>& out)
    {
        for (ClassLayoutEditor* child : e->childEditors()) {
            const QRect g = child->geometry();
            out.push_back(child->representedElement()->name() + QStringLiteral(" %1,%2 %3x%4")
                                                                    .arg(g.x())
                                                                    .arg(g.y())
                                                                    .arg(g.width())
                                                                    .arg(g.height())
                                                                    .toStdString());
            places(child, out);
        }
    }
    std::vector<std::string> places()
    {
        std::vector<std::string> out{QStringLiteral("window %1x%2").arg(top()->Width()).arg(top()->Height()).toStdString()};
        places(top(), out);
        return out;
    }
};

// A view in the content view keeps its place under the window's top edge through a grip
// drag of several steps and through a second resize; its bottom distance grows with the
// window, and the window's own texts follow.
TEST_F(WindowLayout, ViewsInTheContentViewKeepTheirPlaceWhileTheWindowIsResized)
{
    struct Case {
        Kind kind;
        QSize size;                       // the window as the designer shows it
        const char* windowTexts[2];       // after the two resizes
    };
    const Case cases[] = {
        {Kind::shippedTemplate, {480, 223}, {"=NSMakeRect(0,0,530,303)", "=NSMakeSize(530,280)"}},
        {Kind::ownContentSize, {500, 323}, {"=NSMakeSize(550,380)", ""}},
    };
    for (const Case& c : cases) {
        DesignedWindow w = make(c.kind);
        SCOPED_TRACE(w.name);
        page->openElement(w.window);
        ASSERT_EQ(top()->size(), c.size);
        ClassLayoutEditor* content = contentEditor();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->geometry(), QRect(0, 23, c.size.width(), c.size.height() - 23));

        const ElementPtr field = dropRow(content, {14, 54}, library.field);
        ASSERT_TRUE(field);
        ClassLayoutEditor* view = editorOf(content, field);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(10, 50, 120, 22));
        const int bottom = content->Height() - 72;
        EXPECT_EQ(text(frameOf(field)), "NSMakeRect(10," + std::to_string(bottom) + ",120,22)");

        gripDrag({20, 40}, 4);
        EXPECT_EQ(view->geometry(), QRect(10, 50, 120, 22));
        EXPECT_EQ(text(frameOf(field)), "NSMakeRect(10," + std::to_string(bottom + 40) + ",120,22)");
        gripDrag({30, 40}, 1);
        EXPECT_EQ(content->geometry(), QRect(0, 23, c.size.width() + 50, c.size.height() + 80 - 23));
        EXPECT_EQ(view->geometry(), QRect(10, 50, 120, 22));
        EXPECT_EQ(text(frameOf(field)), "NSMakeRect(10," + std::to_string(bottom + 80) + ",120,22)");
        const auto all = texts(w.window);
        for (const char* t : c.windowTexts) {
            if (*t) {
                EXPECT_NE(std::find(all.begin(), all.end(), t), all.end()) << t << "\n" << testing::PrintToString(all);
            }
        }
        render(*page, QString("designer_window_resized_%1").arg(int(c.kind)));
    }
}

// A view dropped on the window itself, on its title bar, lands below the title bar and
// keeps its place when the window is resized.
TEST_F(WindowLayout, AViewOnTheWindowItselfKeepsItsPlaceWhileTheWindowIsResized)
{
    for (Kind kind : kinds()) {
        DesignedWindow w = make(kind);
        SCOPED_TRACE(w.name);
        page->openElement(w.window);
        const ElementPtr button = dropRow(top(), {200, 6}, library.button);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->parent(), w.window);
        ClassLayoutEditor* view = editorOf(top(), button);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(196, 23, 96, 32));
        gripDrag({10, 60}, 3);
        EXPECT_EQ(view->geometry(), QRect(196, 23, 96, 32));
        EXPECT_EQ(text(frameOf(button)),
                  "NSMakeRect(196," + std::to_string(top()->Height() - 55) + ",96,32)");
    }
}

// A drop goes into the innermost view under the pointer that can hold views, never into
// a control, lies wholly inside the view it lands in, and is selected with its handles.
TEST_F(WindowLayout, DropsLandInContainersWhollyInsideAndAreSelected)
{
    for (Kind kind : kinds()) {
        DesignedWindow w = make(kind);
        SCOPED_TRACE(w.name);
        page->openElement(w.window);
        ClassLayoutEditor* content = contentEditor();
        const ElementPtr button = dropRow(content, {24, 24}, library.button);
        const ElementPtr box = dropRow(content, {254, 24}, library.box);
        ASSERT_TRUE(button && box);
        ClassLayoutEditor* buttonView = editorOf(content, button);
        ClassLayoutEditor* boxView = editorOf(content, box);
        ASSERT_TRUE(buttonView && boxView);

        struct Case {
            const char* where;
            std::function<QPoint()> point;  // in the content view
            QPoint hot;
            ElementPtr into;
            QRect placed;  // in the receiving view
        };
        const int W = content->Width(), H = content->Height();
        const Case cases[] = {
            // Just inside the button's frame, below its drawn bezel: the content view takes it.
            {"below the button's bezel", [&] { return buttonView->geometry().bottomLeft() + QPoint(30, -1); },
             {4, 4}, w.content, QRect(46, 46, 120, 22)},
            {"in the box", [&] { return boxView->geometry().topLeft() + QPoint(30, 40); }, {4, 4}, box,
             QRect(26, 36, 120, 22)},
            {"over the content view's top edge", [] { return QPoint(60, 2); }, {4, 4}, w.content,
             QRect(56, 0, 120, 22)},
            {"over the bottom-right corner", [&] { return QPoint(W - 3, H - 3); }, {4, 4}, w.content,
             QRect(W - 120, H - 22, 120, 22)},
            {"sticking out of the box", [&] { return boxView->geometry().topLeft() + QPoint(150, 90); },
             {4, 4}, box, QRect(40, 78, 120, 22)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            const auto before = c.into->childElementCount();
            const auto buttonChildren = button->childElementCount();
            const ElementPtr made = dropRow(content, c.point(), library.field, c.hot);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->parent(), c.into);
            EXPECT_EQ(c.into->childElementCount(), before + 1);
            EXPECT_EQ(button->childElementCount(), buttonChildren) << "nothing goes into the button";
            ClassLayoutEditor* holder = c.into == box ? boxView : content;
            ClassLayoutEditor* view = editorOf(holder, made);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->geometry(), c.placed);
            // The new view is the selection: reported, drawn with its handles.
            EXPECT_TRUE(view->selected);
            EXPECT_FALSE(buttonView->selected || boxView->selected);
            EXPECT_EQ(selections.back(), made);
            // Both corners' handles, also where they stick out of the box the view lies in.
            const QImage img = page->grab().toImage();
            const QSize o = view->overlay->size();
            for (const QPoint handle : {QPoint(5, 5), QPoint(o.width() - 5, o.height() - 5)})
                EXPECT_EQ(QColor(img.pixel(view->overlay->mapTo(page.get(), handle))), QColor(Qt::white));
        }
        render(*page, QString("designer_window_drops_%1").arg(int(kind)));
    }
}

// The handles of a selected view are drawn above a sibling that covers its corner.
TEST_F(WindowLayout, HandlesOfASelectedViewLieAboveAnOverlappingSibling)
{
    for (Kind kind : kinds()) {
        DesignedWindow w = make(kind);
        SCOPED_TRACE(w.name);
        page->openElement(w.window);
        ClassLayoutEditor* content = contentEditor();
        const ElementPtr lower = dropRow(content, {24, 64}, library.box);
        const ElementPtr upper = dropRow(content, {14, 34}, library.box);
        ClassLayoutEditor* lowerView = editorOf(content, lower);
        ASSERT_TRUE(lowerView && editorOf(content, upper));
        // Select the lower box where the upper one does not cover it.
        const QPoint free = at(lowerView, 150, 90);
        press(free);
        release(free);
        ASSERT_TRUE(lowerView->selected);
        const QImage img = page->grab().toImage();
        render(*page, QString("designer_handles_above_%1").arg(int(kind)));
        // The top-left handle's white inside and its black outline, under the upper box.
        EXPECT_EQ(QColor(img.pixel(lowerView->overlay->mapTo(page.get(), QPoint(5, 5)))), QColor(Qt::white));
        EXPECT_EQ(QColor(img.pixel(lowerView->overlay->mapTo(page.get(), QPoint(9, 5)))), QColor(Qt::black));
    }
}

// Any sequence of grip drags, moves and drops: Undo of everything gives back the texts
// and places the window started with, and Redo of everything gives back exactly the texts
// and places it had before the Undo.
TEST_F(WindowLayout, UndoAllThenRedoAllGivesBackEveryTextAndPlace)
{
    // g: grip drag (dx, dy, steps); m: move the n-th view of the content view by (dx, dy);
    // d: drop a row at (x, y) of the content view; t: drop a row on the title bar at x;
    // u: Undo all and Redo all, checked.
    struct Op {
        char what;
        int a, b, c;
    };
    using Sequence = std::vector<Op>;
    std::vector<Sequence> sequences = {
        {{'d', 14, 54, 0}, {'g', 20, 40, 4}, {'u', 0, 0, 0}},
        {{'d', 14, 54, 0}, {'g', 0, 50, 1}, {'g', 0, 50, 1}, {'u', 0, 0, 0}, {'g', -40, -30, 2}, {'u', 0, 0, 0}},
        {{'d', 200, 20, 2}, {'d', 40, 30, 1}, {'m', 1, 30, 25}, {'g', 60, 70, 3}, {'t', 300, 0, 1},
         {'g', -20, 30, 2}, {'u', 0, 0, 0}},
        {{'t', 100, 0, 0}, {'g', 30, -20, 2}, {'m', 0, 15, 10}, {'u', 0, 0, 0}, {'d', 50, 90, 2}, {'u', 0, 0, 0}},
    };
    // And sequences drawn from a fixed seed, so that a failure can be run again.
    std::mt19937 random(37);
    for (int s = 0; s < 4; ++s) {
        Sequence seq;
        for (int i = 0; i < 8; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            auto n = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
            if (pick < 3) seq.push_back({'g', n(-30, 60), n(-30, 60), n(1, 4)});
            else if (pick < 6) seq.push_back({'m', n(0, 5), n(-20, 20), n(-20, 20)});
            else if (pick < 8) seq.push_back({'d', n(10, 300), n(10, 150), n(0, 2)});
            else if (pick < 9) seq.push_back({'t', n(10, 300), 0, n(0, 2)});
            else seq.push_back({'u', 0, 0, 0});
        }
        seq.push_back({'u', 0, 0, 0});
        sequences.push_back(seq);
    }
    const ElementPtr rows[] = {library.field, library.button, library.box};

    for (Kind kind : kinds()) {
        for (std::size_t s = 0; s < sequences.size(); ++s) {
            DesignedWindow w = make(kind);
            SCOPED_TRACE(w.name + ", sequence " + std::to_string(s));
            page->openElement(w.window);
            const auto firstTexts = texts(w.window);
            const auto firstPlaces = places();
            for (std::size_t i = 0; i < sequences[s].size(); ++i) {
                const Op& op = sequences[s][i];
                SCOPED_TRACE(testing::Message() << "step " << i << " " << op.what);
                ClassLayoutEditor* content = contentEditor();
                switch (op.what) {
                case 'g': gripDrag({op.a, op.b}, op.c); break;
                case 'm': {
                    const auto views = content->childEditors();
                    if (!views.isEmpty()) moveView(views[op.a % views.size()], {op.b, op.c});
                    break;
                }
                // A drop that a shrunken window no longer reaches adds nothing.
                case 'd': dropRow(content, {op.a, op.b}, rows[op.c]); break;
                case 't': EXPECT_TRUE(dropRow(top(), {op.a, 8}, rows[op.c])); break;
                case 'u': {
                    const auto madeTexts = texts(w.window);
                    const auto madePlaces = places();
                    undoAll(*w.doc);
                    EXPECT_EQ(texts(w.window), firstTexts);
                    EXPECT_EQ(places(), firstPlaces);
                    redoAll(*w.doc);
                    EXPECT_EQ(texts(w.window), madeTexts);
                    EXPECT_EQ(places(), madePlaces);
                    break;
                }
                }
            }
        }
    }
}

} }  // namespace
}  // namespace designer_test
