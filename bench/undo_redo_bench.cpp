// Undo and redo of a long history: a project of 1,000 elements whose values the user
// changed steps times (each change one undo step), every step taken back and then
// done again. A step costs the same however long the history is.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/element.h"

namespace {

using namespace VornDocCore;

constexpr int kElements = 1000;

// The value of step i, built by appending (GCC 12 warns of an overlap in "a" + b).
std::string stepText(int i)
{
    std::string text = "step ";
    return text.append(std::to_string(i));
}

struct History {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    std::vector<ElementPtr> elements;

    explicit History(int steps)
    {
        doc->projectSaveType = "xml";
        auto root = doc->newElementWithCustomID("root");
        doc->addChildElementPrimitive(root);
        for (int i = 0; i < kElements; ++i) {
            std::string id = "e";
            auto e = doc->newElementWithCustomID(id.append(std::to_string(i)));
            root->addChildElementPrimitive(e);
            elements.push_back(e);
        }
        doc->recordUndoRedo = true;
        for (int i = 0; i < steps; ++i)
            elements[static_cast<std::size_t>(i % kElements)]->setAttributeValue("comment", vorn::Variant(stepText(i)));
    }
    ~History() { doc->dirtyAtoms->clear(); }
};

// Every step taken back, then done again. Kept out of line, so that callgrind can
// count it alone.
[[gnu::noinline]] void undoAndRedoAll(Document& doc, int steps)
{
    for (int i = 0; i < steps; ++i) doc.invoke_Undo();
    for (int i = 0; i < steps; ++i) doc.invoke_Redo();
}

void BM_UndoAndRedoEveryStep(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto history = std::make_unique<History>(steps);
        if (history->doc->undoStack().count() != steps) state.SkipWithError("not every change is an undo step");
        state.ResumeTiming();
        undoAndRedoAll(*history->doc, steps);
        state.PauseTiming();
        if (history->doc->undoStack().count() != steps || history->doc->redoStack().count() != 0)
            state.SkipWithError("not every step was taken back and done again");
        else if (history->elements.back()->attributeValueIfAny("comment").toString() != stepText(steps - 1))
            state.SkipWithError("the last change is not back");
        history.reset();
        state.ResumeTiming();
    }
    state.counters["perStep"] =
        benchmark::Counter(2.0 * steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoAndRedoEveryStep)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
