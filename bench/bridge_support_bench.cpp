// Importing a generated BridgeSupport description of 11,000 elements, about the size
// of the largest real framework's: the time, and the heap the framework document
// holds afterwards ("heapMB" and "perElement", in bytes). The "Once" form imports
// once in a fresh process of this program that prepared its memory as the program
// does at start-up, as the program's first framework import does; its time, page
// "faults" and heap come back through a pipe (five such processes; the median
// counts).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/generated_project.h"
#include "document/bridge_support_importer.h"
#include "document/framework_catalogue.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"

using namespace VornDocCore;

namespace {

using namespace vorn_bench;

constexpr int kFrameworkClasses = 400;  // each with 14 methods: 6,000 elements
constexpr int kMethodsPerClass = 14;
constexpr int kConstants = 3000;
constexpr int kEnums = 1500;
constexpr int kStructures = 100;  // each with 4 fields: 500 elements
constexpr int kFieldsPerStructure = 4;
constexpr int kElements = kFrameworkClasses * (1 + kMethodsPerClass) + kConstants + kEnums +
                          kStructures * (1 + kFieldsPerStructure);

const std::filesystem::path& descriptionFile()
{
    static std::filesystem::path file;
    if (!file.empty()) return file;
    file = scratch("Generated.bridgesupport");
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<signatures version=\"1.0\">\n";
    for (int i = 0; i < kConstants; ++i)
        out << "  <constant name=\"GeneratedConstant" << i << "\" declared_type=\"NSString*\" type=\"@\"/>\n";
    for (int i = 0; i < kEnums; ++i) out << "  <enum name=\"GeneratedMode" << i << "\" value=\"" << i << "\"/>\n";
    for (int i = 0; i < kStructures; ++i) {
        out << "  <struct name=\"GeneratedRecord" << i << "\" type=\"{_GeneratedRecord=dddd}\">\n";
        for (int f = 0; f < kFieldsPerStructure; ++f) out << "    <field name=\"field" << f << "\"/>\n";
        out << "  </struct>\n";
    }
    for (int i = 0; i < kFrameworkClasses; ++i) {
        out << "  <class name=\"GeneratedView" << i << "\">\n";
        for (int m = 0; m < kMethodsPerClass; ++m)
            out << "    <method selector=\"setGeneratedValue" << m << ":forKey:\"" << (m % 5 == 0 ? " class_method=\"true\"" : "")
                << ">\n      <arg index=\"0\" type=\"@\"/>\n    </method>\n";
        out << "  </class>\n";
    }
    out << "</signatures>\n";
    return file;
}

std::int32_t countElements(Element& element)
{
    std::int32_t n = 1;
    for (std::int32_t i = 0; i < element.childElementCount(); ++i)
        if (auto child = element.childElement(i)) n += countElements(*child);
    return n;
}

struct Imported {
    std::shared_ptr<Document> document;
    bool ok = false;
    double heap = 0;  // bytes the framework document holds
    std::int32_t elements = 0;
};

// One import into a new framework document, as the catalogue makes it.
Imported importOnce(const vorn::FileItem& file)
{
    Imported result;
    const double before = heapInUse();
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "BridgeSupport";
    doc->saveable = false;
    setupNewFrameworkDocument(*doc);
    result.ok = BridgeSupport::importBridgeSupport(file, *doc, nullptr, false);
    result.heap = heapInUse() - before;
    result.elements = countElements(*doc->root()) - 1;
    result.document = std::move(doc);
    return result;
}

void report(benchmark::State& state, const Imported& imported)
{
    if (imported.elements != kElements) state.SkipWithError("the import made another number of elements");
    state.counters["heapMB"] = imported.heap / 1e6;
    state.counters["perElement"] = imported.heap / imported.elements;
}

void BM_ImportBridgeSupport(benchmark::State& state)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    const vorn::FileItem file(descriptionFile());
    // The repeated figure: the first import, which grows the heap, goes before.
    Imported imported = importOnce(file);
    for (auto _ : state) {
        state.PauseTiming();
        imported.document.reset();
        state.ResumeTiming();
        imported = importOnce(file);
        if (!imported.ok) state.SkipWithError("import failed");
    }
    report(state, imported);
}

// The fresh process's side: started with VORN_BENCH_IMPORT_ONCE naming a description,
// it imports it once and prints
// "import-once <ok> <seconds> <faults> <heap bytes> <elements>".
void BM_ImportInFreshProcess(benchmark::State& state)
{
    const char* description = std::getenv("VORN_BENCH_IMPORT_ONCE");
    for (auto _ : state) {
        if (!description) {
            state.SkipWithError("run only by the Once benchmark, in a process of its own");
            break;
        }
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        const double faults = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        const Imported imported = importOnce(vorn::FileItem(description));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("import-once %d %.9f %.0f %.0f %d\n", imported.ok ? 1 : 0, took.count(), minorFaults() - faults,
                    imported.heap, imported.elements);
        std::fflush(stdout);
        std::_Exit(0);
    }
}

void BM_ImportBridgeSupportOnce(benchmark::State& state)
{
    Imported imported;
    double faults = 0;
    for (auto _ : state) {
        const std::string report = freshProcessReport("VORN_BENCH_IMPORT_ONCE", descriptionFile().string(),
                                                      "BM_ImportInFreshProcess", "import-once");
        int ok = 0;
        double seconds = 0;
        std::istringstream(report) >> ok >> seconds >> faults >> imported.heap >> imported.elements;
        if (!ok) {
            state.SkipWithError("the fresh process could not import the description");
            break;
        }
        state.SetIterationTime(seconds);
    }
    report(state, imported);
    state.counters["faults"] = faults;
}

}  // namespace

BENCHMARK(BM_ImportInFreshProcess)->Iterations(1);
BENCHMARK(BM_ImportBridgeSupportOnce)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBridgeSupport)->Unit(benchmark::kMillisecond);
