// The module member index of a project read from "database.xml" (10,000 elements in
// 100 classes): reading alone, the index of every module made afterwards, and both
// together, which is what a read that indexed each member as it went used to cost.
// A lookup by type and name in one class beside them shows what a first use costs.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "document/xml_project_reader.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using namespace vorn_bench;

const std::string& storeText()
{
    static const std::string text = [] {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        auto doc = std::make_shared<Document>();
        setupNewAsDocument(*doc);
        addGeneratedTree(*doc, [](Element& e, int i) {
            e.setAttributeValuePrimitive("name", Variant("member" + std::to_string(i)));
            e.setAttributeValuePrimitive("type", Variant(i % 100 == 0 ? "class" : "method"));
            for (int k = 2; k < kAttributes; ++k)
                e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
        });
        std::string xml;
        if (!xmlStoreText(*doc, xml)) std::abort();
        return xml;
    }();
    return text;
}

std::shared_ptr<Document> readStore()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    const auto result = VornXMLProjectImporter::importXMLProjectText(storeText(), "database.xml", *doc, nullptr);
    if (!result.loaded) std::abort();
    return doc;
}

// Asks every module of the tree for its members, as code generation does.
std::int64_t indexEveryModule(Element& e)
{
    std::int64_t members = e.moduleChildCount();
    const std::int32_t n = e.childElementCount();
    for (std::int32_t i = 0; i < n; ++i) members += indexEveryModule(*e.childElement(i));
    return members;
}

template <bool read, bool index>
void run(benchmark::State& state)
{
    storeText();
    for (auto _ : state) {
        if (!read) state.PauseTiming();
        auto doc = readStore();
        if (!read) state.ResumeTiming();
        if (index) benchmark::DoNotOptimize(indexEveryModule(*doc));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_ReadOnly(benchmark::State& state) { run<true, false>(state); }
void BM_IndexEveryModuleAfterReading(benchmark::State& state) { run<false, true>(state); }
void BM_ReadThenIndexEveryModule(benchmark::State& state) { run<true, true>(state); }

// The first lookup in one class of a project just read.
void BM_FirstLookupInOneClass(benchmark::State& state)
{
    storeText();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = readStore();
        auto cls = doc->root()->childElement(50);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cls->moduleElementGrid().getAllInCategoryWithName("method", "member5001"));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexEveryModuleAfterReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThenIndexEveryModule)->Unit(benchmark::kMillisecond);
// A fixed count: each iteration reads the whole store untimed.
BENCHMARK(BM_FirstLookupInOneClass)->Iterations(50)->Unit(benchmark::kMicrosecond);
