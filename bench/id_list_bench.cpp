// Reading a coded id list ("VAByStr") of 10,000 and 100,000 ids into a fresh document:
// the time should grow with the length of the list, not with its square.

#include <benchmark/benchmark.h>

#include <string>

#include "model/document.h"
#include "model/value_text_evaluator.h"
#include "tests/model/value_text_fixture.h"

namespace {


std::string idListText(int count)
{
    std::string ids;
    for (int i = 0; i < count; ++i) {
        if (i) ids += ';';
        ids.append("E").append(std::to_string(1000000 + i));
    }
    return "VAByStr([" + std::to_string(ids.size()) + " " + ids + "])";
}

void BM_ReadIdList(benchmark::State& state)
{
    const std::string text = idListText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = valuetext::newDocument();
        state.ResumeTiming();
        auto reading = VornDocCore::readValueText(text, doc);
        benchmark::DoNotOptimize(reading.value);
        state.PauseTiming();
        reading = {};
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Warmed up, so that the repeated figure is not the first reading's: the first reading
// of the larger list touches memory that no earlier run of the program has used, and
// on some machines first touches cost more than the reading itself. The "Once" forms
// below give that figure.
BENCHMARK(BM_ReadIdList)->Arg(10000)->Arg(100000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
// The first reading in a process, where the memory for the elements is new: run each
// size alone (--benchmark_filter=Once/100000) for a figure from a fresh process.
BENCHMARK(BM_ReadIdList)->Name("BM_ReadIdListOnce")->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
