// The layout designer on windows of 500 and 5,000 views, offscreen.
//
// Dragging one view in a designed window of 500 views: each step moves the view through
// the canvas's mouse routing, writes its frame text into the model as an undoable change
// and repaints the designer. Compared with repainting the same designer without a drag.
// The first step after the press is reported beside the repeated ones: the first of the
// whole process (nothing drawn or laid out before it but the designer's first paint) and
// the first of each fresh designer.
// Opening a design and opening a panel again are measured repeated in one process, and
// also as the user meets them: once in a fresh process of this program (the "Once"
// forms, five processes each, whose median counts; "cpuMs" is the open's processor time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <memory>

#include "bench/generated_project.h"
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
using vorn_bench::freshProcessReport;
using vorn_bench::processorSeconds;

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

// One open of a design in the designer page, and what the event loop does once it
// returns: the new views' polish requests and the window's repaint, then the views of
// the design before, closed by the open, deleted. Left pending, every deleted view would
// search the whole queue for its own events.
void openAndSettle(LayoutEditor& page, const ElementPtr& design)
{
    page.openElement(design);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
        openAndSettle(d.page, d.project.window);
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
// A plain view class ("Panel", an NSView) of `count` buttons in rows of 25, with room for
// its caption above them.
ElementPtr addPanel(BigWindow& project, int count)
{
    auto panel = project.element("Panel", "class", project.root);
    panel->addSuperClass(Variant("NSView"), false);
    project.setter(panel, "setFrame", "NSMakeRect(0,0,1250," + std::to_string((count + 24) / 25 * 39 + 60) + ")");
    for (int i = 0; i < count; ++i) {
        auto v = project.element(std::string("v").append(std::to_string(i)), "object", panel);
        v->setAttributeValuePrimitive("assignment", Variant("addSubview"));
        v->addSuperClass(Variant("NSButton"), false);
        project.setter(v, "setFrame",
                       "NSMakeRect(" + std::to_string(10 + (i % 25) * 49) + "," + std::to_string(10 + (i / 25) * 39) +
                           ",44,30)");
    }
    return panel;
}

// Opening again a plain view class of 500 and of 5,000 views, drawn once before: its
// caption ("Panel (NSView)") keeps clear of every view nested in it, and is placed once
// they all stand, not again for each one added.
void BM_ReopenPanel(benchmark::State& state)
{
    application();
    BigWindow project(0);
    const int count = static_cast<int>(state.range(0));
    auto panel = addPanel(project, count);
    LayoutEditor page;
    page.resize(1400, 950);
    page.show();
    page.openElement(panel);
    QApplication::processEvents();
    QApplication::processEvents();
    if (page.topEditor()->lastCaption().isEmpty()) state.SkipWithError("the caption was not drawn");
    for (auto _ : state) openAndSettle(page, panel);
    if (page.topEditor()->childEditors().size() != count) state.SkipWithError("the design did not open whole");
}
BENCHMARK(BM_ReopenPanel)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The fresh process's side of the Once benchmarks: started with VORN_BENCH_DESIGN_ONCE
// set to "open <views>" or "reopen <views>", it makes the project and the shown designer
// page, then opens the design once: the window of BM_OpenDesign into the empty page, or
// the panel of BM_ReopenPanel again after its first open and paint. It prints
// "design-once <ok> <seconds> <processor seconds>", ok when the whole design opened and
// the page was painted.
void BM_DesignInFreshProcess(benchmark::State& state)
{
    const char* what = std::getenv("VORN_BENCH_DESIGN_ONCE");
    for (auto _ : state) {
        if (!what) {
            state.SkipWithError("run only by the Once benchmarks, in a process of its own");
            break;
        }
        application();
        std::string kind;
        int count = 0;
        std::istringstream(what) >> kind >> count;
        const bool reopen = kind == "reopen";
        BigWindow project(reopen ? 0 : count);
        const ElementPtr design = reopen ? addPanel(project, count) : project.window;
        LayoutEditor page;
        page.resize(1400, 950);
        page.show();
        if (reopen) page.openElement(design);
        QApplication::processEvents();
        QApplication::processEvents();
        PaintCounter counter;
        page.topEditor()->installEventFilter(&counter);
        const double processor = processorSeconds();
        QElapsedTimer took;
        took.start();
        openAndSettle(page, design);
        const double seconds = static_cast<double>(took.nsecsElapsed()) / 1e9;
        const double used = processorSeconds() - processor;
        // The window's views sit in its content view; the panel's in the panel itself.
        auto* top = page.topEditor();
        auto* holder = reopen ? top : top->childEditors().value(0);
        const bool whole = holder && holder->childEditors().size() == count;
        std::printf("design-once %d %.9f %.9f\n", whole && counter.paints > 0 ? 1 : 0, seconds, used);
        std::fflush(stdout);
        std::_Exit(0);
    }
}

// One open in a fresh process of this program (see above): its time, and its processor
// time as "cpuMs".
void designOnce(benchmark::State& state, const std::string& kind)
{
    double processor = 0;
    for (auto _ : state) {
        const std::string report =
            freshProcessReport("VORN_BENCH_DESIGN_ONCE", kind + " " + std::to_string(state.range(0)),
                               "BM_DesignInFreshProcess", "design-once");
        int ok = 0;
        double seconds = 0;
        std::istringstream(report) >> ok >> seconds >> processor;
        if (!ok) {
            state.SkipWithError("the design did not open whole and painted in a fresh process");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cpuMs"] = processor * 1e3;
}

// BM_OpenDesign and BM_ReopenPanel as the user meets them, once in a fresh process.
void BM_OpenDesignOnce(benchmark::State& state) { designOnce(state, "open"); }
void BM_ReopenPanelOnce(benchmark::State& state) { designOnce(state, "reopen"); }

BENCHMARK(BM_DesignInFreshProcess)->Iterations(1);
BENCHMARK(BM_OpenDesignOnce)->Arg(500)->Arg(5000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenPanelOnce)->Arg(500)->Arg(5000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
