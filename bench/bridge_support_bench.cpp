// Importing a generated BridgeSupport description of 11,000 elements, about the size
// of the largest real framework's: the time, and the heap the framework document
// holds afterwards ("heapMB" and "perElement", in bytes). The "Once" form imports
// once after the heap gave its free pages back, as the first import of a fresh
// process does ("faults" counts its page faults); run it alone for that figure.

#include <benchmark/benchmark.h>

#include <fstream>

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

void import(benchmark::State& state, bool fresh)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    const vorn::FileItem file(descriptionFile());
    if (fresh) releaseFreePages();
    const double faultsBefore = minorFaults();
    double heap = 0;
    std::int32_t elements = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "BridgeSupport";
        doc->saveable = false;
        setupNewFrameworkDocument(*doc);
        if (!BridgeSupport::importBridgeSupport(file, *doc, nullptr, false)) state.SkipWithError("import failed");
        state.PauseTiming();
        heap = heapInUse() - before;
        elements = countElements(*doc->root()) - 1;
        doc.reset();
        state.ResumeTiming();
    }
    if (elements != kElements) state.SkipWithError("the import made another number of elements");
    state.counters["heapMB"] = heap / 1e6;
    state.counters["perElement"] = heap / elements;
    if (fresh) state.counters["faults"] = minorFaults() - faultsBefore;
}

void BM_ImportBridgeSupportOnce(benchmark::State& state) { import(state, true); }
void BM_ImportBridgeSupport(benchmark::State& state) { import(state, false); }

}  // namespace

BENCHMARK(BM_ImportBridgeSupportOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBridgeSupport)->Unit(benchmark::kMillisecond);
