// Dragging one view in a designed window of 500 views: each step moves the view through
// the canvas's mouse routing, writes its frame text into the model as an undoable change
// and repaints the designer. Compared with repainting the same designer without a drag.
// The first step after the press is reported beside the repeated ones: the first of the
// whole process (nothing drawn or laid out before it but the designer's first paint) and
// the first of each fresh designer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <memory>

#include "bench/ui/bench_application.h"
#include "foundation/vorn_array.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/pictures/app_pictures.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using vorn_bench::application;

// A window class whose content view holds `count` views of mixed kinds in a grid.
struct BigWindow {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root;
    ElementPtr window;
    ElementPtr dragged;

    ElementPtr element(const std::string& name, const std::string& type, const ElementPtr& parent)
    {
        auto e = doc->newElement();
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        if (parent) parent->addChildElementPrimitive(e);
        return e;
    }
    void setter(const ElementPtr& owner, const std::string& name, const std::string& text)
    {
        auto s = element(name, "valueSetter", owner);
        auto a = element("", "argument", s);
        a->value()->changeValuePrimitive(Variant(text));
    }

    explicit BigWindow(int count)
    {
        doc->projectSaveType = "xml";
        root = element("Project", "project", nullptr);
        doc->addChildElementPrimitive(root);
        auto archs = std::make_shared<VornAppCore::VornArray>();
        archs->append(Variant("i386"));
        root->setAttributeValuePrimitive("architectures", Variant(archs));
        const char* chain[][2] = {{"NSObject", ""},         {"NSResponder", "NSObject"}, {"NSView", "NSResponder"},
                                  {"NSWindow", "NSResponder"}, {"NSControl", "NSView"},   {"NSButton", "NSControl"},
                                  {"NSTextField", "NSControl"}};
        for (const auto& c : chain) {
            auto cls = element(c[0], "class", root);
            if (*c[1]) cls->addSuperClass(Variant(c[1]), false);
        }
        window = element("BigWindow", "class", root);
        window->addSuperClass(Variant("NSWindow"), false);
        setter(window, "setFrame", "NSMakeRect(0,0,1250,823)");
        setter(window, "setContentSize", "NSMakeSize(1250,800)");
        auto content = element("content", "object", window);
        content->setAttributeValuePrimitive("assignment", Variant("setContentView"));
        content->addSuperClass(Variant("NSView"), false);
        const char* kinds[] = {"NSButton", "NSTextField", "NSView"};
        for (int i = 0; i < count; ++i) {
            auto v = element("view" + std::to_string(i), "object", content);
            v->setAttributeValuePrimitive("assignment", Variant("addSubview"));
            v->addSuperClass(Variant(kinds[i % 3]), false);
            const int col = i % 25, row = i / 25;
            setter(v, "setFrame",
                   "NSMakeRect(" + std::to_string(10 + col * 49) + "," + std::to_string(10 + row * 39) + ",44,30)");
            if (i % 3 == 0) setter(v, "setBezelStyle", "NSRoundedBezelStyle");
            // The middle view of 500, and one on the page's first screen in a larger
            // window, where a press can reach it.
            if (i == std::min(count / 2, 250)) dragged = v;
        }
        doc->recordUndoRedo = true;
    }
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Designer {
    BigWindow project;
    LayoutEditor page;
    ClassLayoutEditorOverlay* overlay = nullptr;
    QPoint grab;

    explicit Designer(int count) : project(count)
    {
        page.resize(1400, 950);
        page.show();
        page.openElement(project.window);
        auto* content = page.topEditor()->childEditors().value(0);
        auto* view = qobject_cast<ClassLayoutEditor*>(content->subViewWithTag(Variant(project.dragged)));
        overlay = view->overlay;
        QApplication::processEvents();
    }
    QWidget* canvas() { return page.scrollView()->Canvas1; }
    void press()
    {
        grab = overlay->mapTo(canvas(), QPoint(overlay->Width() / 2, overlay->Height() / 2));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(grab), QPointF(canvas()->mapToGlobal(grab)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &down);
    }
    void release()
    {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(grab), QPointF(canvas()->mapToGlobal(grab)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &up);
    }
    // The frame the dragged view's "setFrame" gives it, as the model holds it.
    std::string draggedFrame()
    {
        for (int i = 0; i < project.dragged->childElementCount(); ++i)
            if (auto setter = project.dragged->childElement(i); setter->name() == "setFrame")
                return setter->childElement(0)->value()->data().toString();
        return {};
    }
    void step(int dx)
    {
        grab += QPoint(dx, dx);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(canvas()->mapToGlobal(grab)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
    }
};

void BM_DragStepWithRepaint(benchmark::State& state)
{
    application();
    Designer d(static_cast<int>(state.range(0)));
    PaintCounter counter;
    d.overlay->controlledView->installEventFilter(&counter);
    const auto before = d.project.doc->undoStack().count();
    const std::string frameBefore = d.draggedFrame();
    // The first step of a fresh designer: the press, the step and the paint they ask for.
    QElapsedTimer first;
    first.start();
    d.press();
    d.step(1);
    QApplication::processEvents();
    const double firstMs = static_cast<double>(first.nsecsElapsed()) / 1e6;
    // Google Benchmark runs this function more than once; the first run is the one in a
    // fresh process.
    static const double firstInProcessMs = firstMs;
    state.counters["first_step_ms"] = firstMs;
    state.counters["first_step_fresh_process_ms"] = firstInProcessMs;
    int i = 1;
    QElapsedTimer loop;
    loop.start();
    for (auto _ : state) {
        d.step((i++ % 2) ? -1 : 1);
        // What the event loop does after a mouse move: paint what the step made dirty.
        QApplication::processEvents();
    }
    // The drag did happen: the view stands elsewhere in the model once the button is
    // up, and the whole drag is one undo step.
    d.step(5);
    d.release();
    if (d.draggedFrame() == frameBefore || counter.paints == 0)
        state.SkipWithError("the view did not move");
    else if (d.project.doc->undoStack().count() - before != 1)
        state.SkipWithError("the drag is not one undo step");
    state.counters["views"] = static_cast<double>(state.range(0));
    // The moved view is painted again at every step.
    state.counters["paints_per_step"] = static_cast<double>(counter.paints) / i;
    const double repeatedMs = static_cast<double>(loop.nsecsElapsed()) / 1e6 / (i - 1);
    state.counters["repeated_step_ms"] = repeatedMs;
    state.counters["first_over_repeated"] = firstMs / repeatedMs;
}
BENCHMARK(BM_DragStepWithRepaint)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The whole designer repainted with nothing moving: what painting every view costs.
void BM_RepaintOnly(benchmark::State& state)
{
    application();
    Designer d(static_cast<int>(state.range(0)));
    for (auto _ : state) d.page.repaint();
}
BENCHMARK(BM_RepaintOnly)->Arg(500)->Unit(benchmark::kMillisecond);

// Opening the window of 500 views in the designer, and of 5,000.
void BM_OpenDesign(benchmark::State& state)
{
    application();
    Designer d(static_cast<int>(state.range(0)));
    PaintCounter counter;
    d.page.topEditor()->installEventFilter(&counter);
    std::int64_t opened = 0;
    for (auto _ : state) {
        d.page.openElement(d.project.window);
        // What the event loop does once the open returns: the new views' polish requests
        // and the window's repaint, then the views of the design before, closed by the
        // open, are deleted. Left pending, every deleted view would search the whole queue
        // for its own events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++opened;
    }
    // Every open showed the whole design and painted the window.
    auto* content = d.page.topEditor()->childEditors().value(0);
    if (!content || content->childEditors().size() != state.range(0))
        state.SkipWithError("the design did not open whole");
    else if (counter.paints < opened)
        state.SkipWithError("the design was not painted after each open");
}
BENCHMARK(BM_OpenDesign)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// Opening again a plain view class of 500 and of 5,000 views, drawn once before: its
// caption ("Panel (NSView)") keeps clear of every view nested in it, and is placed once
// they all stand, not again for each one added.
void BM_ReopenPanel(benchmark::State& state)
{
    application();
    BigWindow project(0);
    auto panel = project.element("Panel", "class", project.root);
    panel->addSuperClass(Variant("NSView"), false);
    const int count = static_cast<int>(state.range(0));
    // Rows of 25 views, with room for the caption above them.
    project.setter(panel, "setFrame", "NSMakeRect(0,0,1250," + std::to_string((count + 24) / 25 * 39 + 60) + ")");
    for (int i = 0; i < count; ++i) {
        auto v = project.element("v" + std::to_string(i), "object", panel);
        v->setAttributeValuePrimitive("assignment", Variant("addSubview"));
        v->addSuperClass(Variant("NSButton"), false);
        project.setter(v, "setFrame",
                       "NSMakeRect(" + std::to_string(10 + (i % 25) * 49) + "," + std::to_string(10 + (i / 25) * 39) +
                           ",44,30)");
    }
    LayoutEditor page;
    page.resize(1400, 950);
    page.show();
    page.openElement(panel);
    QApplication::processEvents();
    QApplication::processEvents();
    if (page.topEditor()->lastCaption().isEmpty()) state.SkipWithError("the caption was not drawn");
    for (auto _ : state) {
        page.openElement(panel);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (page.topEditor()->childEditors().size() != count) state.SkipWithError("the design did not open whole");
}
BENCHMARK(BM_ReopenPanel)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
