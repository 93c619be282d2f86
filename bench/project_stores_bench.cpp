// The XML, binary and value-text project stores on a generated project of 10,000
// elements with about 100,000 attribute values: saving each store, opening each
// package again, and beside them pugixml parsing the same "database.xml" alone
// (reading the file included), which is the floor the XML open is measured against.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "document/xml_project_reader.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using namespace vorn_bench;

void fill(Element& e, int i)
{
    e.setAttributeValuePrimitive("name", Variant("member" + std::to_string(i)));
    e.setAttributeValuePrimitive("type", Variant(i % 100 == 0 ? "class" : "method"));
    for (int k = 2; k < kAttributes; ++k) e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
}

std::shared_ptr<Document> buildProject()
{
    auto doc = std::make_shared<Document>();
    setupNewAsDocument(*doc);
    addGeneratedTree(*doc, fill);
    return doc;
}

// A package folder of its own, made empty.
std::filesystem::path packageFolder(const std::string& name)
{
    auto p = scratch(name);
    std::filesystem::create_directories(p);
    return p;
}

// One package per store type, written once and shared by the open benchmarks.
const std::filesystem::path& package(const std::string& type)
{
    static std::map<std::string, std::filesystem::path> packages;
    auto& p = packages[type];
    if (p.empty()) {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        auto doc = buildProject();
        p = packageFolder(type + ".vornproject");
        doc->file = p;
        doc->projectSaveType = type;
        if (!saveProject(*doc)) std::abort();
    }
    return p;
}

void save(benchmark::State& state, const std::string& type)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    auto doc = buildProject();
    doc->file = packageFolder("save_" + type + ".vornproject");
    doc->projectSaveType = type;
    for (auto _ : state)
        if (!saveProject(*doc)) state.SkipWithError("save failed");
}

void open(benchmark::State& state, const std::string& type)
{
    const auto& p = package(type);
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        if (!loadProject(*doc, p)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc->root());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

// The XML reader alone, without the package loader around it.
void BM_ReadXMLStoreOnly(benchmark::State& state)
{
    const auto file = package("xml") / "database.xml";
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        if (!VornXMLProjectImporter::importXMLProject(file, *doc).loaded) state.SkipWithError("read failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_SaveXML(benchmark::State& state) { save(state, "xml"); }
void BM_OpenXML(benchmark::State& state) { open(state, "xml"); }
void BM_SaveBinary(benchmark::State& state) { save(state, "VornBinaryFormat"); }
void BM_OpenBinary(benchmark::State& state) { open(state, "VornBinaryFormat"); }
void BM_SaveValueText(benchmark::State& state) { save(state, "vornDocumentFormat"); }
void BM_OpenValueText(benchmark::State& state) { open(state, "vornDocumentFormat"); }

// pugixml alone on the same "database.xml": the file read and parsed, no tree built.
void BM_PugixmlParseAlone(benchmark::State& state)
{
    const auto file = package("xml") / "database.xml";
    for (auto _ : state) {
        auto text = vorn::FileItem(file).readAll();
        pugi::xml_document xml;
        auto result = xml.load_buffer_inplace(text->data(), text->size(), xmlStoreParseOptions(), pugi::encoding_utf8);
        if (!result) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(xml.document_element());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

}  // namespace

BENCHMARK(BM_PugixmlParseAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXMLStoreOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenValueText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveValueText)->Unit(benchmark::kMillisecond);
