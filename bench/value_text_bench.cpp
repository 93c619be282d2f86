// Value text against pugixml: writing and reading a generated project tree of about
// 5 MB, and pugixml parsing an XML file of the same tree in the XML store's shape
// (e/a/v records). Reading value text builds the whole element tree in a document;
// pugixml only builds its DOM, so the comparison favours pugixml.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "foundation/file_item.h"
#include "model/xml_store.h"

#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_tokenizer.h"
#include "model/value_text_writer.h"
#include "tests/model/value_text_fixture.h"

using namespace VornDocCore;
using vorn::Variant;

using valuetext::newDocument;

namespace {


std::string methodBody(int n)
{
    std::string body;
    for (int line = 0; line < 6; ++line)
        body += "dim value" + std::to_string(line) + " as Integer = self.compute(" + std::to_string(n * 7 + line) +
                ", \"text\")\r";
    return body;
}

// A project of classes with members, as a real project looks: ids, names, kinds,
// superclass links, platform lists and method bodies.
struct Project {
    DocumentPtr doc = newDocument();
    ElementPtr root;

    explicit Project(int classes)
    {
        root = doc->getNewElementByID("vornProjectRoot_project");
        root->setAttributeValuePrimitive("type", Variant("project"));
        root->setAttributeValuePrimitive("name", Variant("Project"));
        int n = 0;
        for (int c = 0; c < classes; ++c) {
            auto cls = doc->getNewElementByID("3f2a1c9e_7b4d_4e8a_9c1f_" + std::to_string(100000 + c));
            cls->setAttributeValuePrimitive("type", Variant("class"));
            cls->setAttributeValuePrimitive("name", Variant("MyClass" + std::to_string(c)));
            auto supers = std::make_shared<ElementArray>();
            supers->append(Variant(std::make_shared<superClassAssociation>(Variant("NSObject"), "weak")));
            cls->setAttributeValuePrimitive("supers", Variant(supers));
            auto platforms = std::make_shared<ElementArray>();
            platforms->append(Variant("Mac OS X"));
            cls->setAttributeValuePrimitive("platforms", Variant(platforms));
            root->addChildElementPrimitive(cls);
            for (int m = 0; m < 20; ++m, ++n) {
                auto member = doc->getNewElementByID("8d1e4b2a_0c3f_4a7e_b5d9_" + std::to_string(1000000 + n));
                member->setAttributeValuePrimitive("type", Variant(m % 4 ? "method" : "property"));
                member->setAttributeValuePrimitive("name", Variant("member" + std::to_string(m)));
                member->setAttributeValuePrimitive("role", Variant("definition"));
                member->setAttributeValuePrimitive("scope", Variant("public"));
                if (m % 4) member->value()->changeValuePrimitive(Variant(methodBody(n)));
                cls->addChildElementPrimitive(member);
            }
        }
    }

    std::string valueText() const
    {
        FileBuilderUnit writer;
        writer.writeElementStructure(root);
        return writer.stringStream;
    }
};

void appendXML(pugi::xml_node parent, Element& e)
{
    auto record = parent.append_child("e");
    record.append_attribute("id") = e.tag.c_str();
    auto holder = e.value();
    auto writeValue = [](pugi::xml_node into, const Variant& v) {
        auto value = into.append_child("v");
        if (v.isText()) {
            value.append_child(pugi::node_pcdata).set_value(std::string(v.text()).c_str());
        } else {
            FileBuilderUnit coded;
            coded.writeVariant(v);
            value.append_attribute("t") = "c";
            value.append_child(pugi::node_pcdata).set_value(coded.stringStream.c_str());
        }
    };
    if (!holder->isEmpty()) writeValue(record, holder->storedValue());
    e.forEachAttribute([&](const std::string& name, const Variant& value) {
        if (name == "id" || DataHolder::isEmptyValue(value)) return;
        auto ar = record.append_child("a");
        ar.append_attribute("id") = name.c_str();
        writeValue(ar, value);
    });
    for (const auto& item : *e.childElements()) appendXML(record, *item.as<Element>());
}

// About 5 MB of value text.
Project& project()
{
    static Project p(650);
    return p;
}

const std::string& valueText()
{
    static const std::string text = project().valueText();
    return text;
}

const std::string& xmlText()
{
    static const std::string text = [] {
        pugi::xml_document xml;
        appendXML(xml, *project().root);
        struct Sink : pugi::xml_writer {
            std::string out;
            void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
        } sink;
        xml.save(sink, "", pugi::format_raw);
        return sink.out;
    }();
    return text;
}

void WriteValueText(benchmark::State& state)
{
    auto& p = project();
    std::size_t bytes = 0;
    for (auto _ : state) {
        FileBuilderUnit writer;
        writer.writeElementStructure(p.root);
        bytes = writer.stringStream.size();
        benchmark::DoNotOptimize(writer.stringStream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void TokenizeValueText(benchmark::State& state)
{
    const std::string& text = valueText();
    for (auto _ : state) {
        UncompileString reader;
        reader.loadString(text);
        auto unit = reader.retrieveCodeUnit();
        benchmark::DoNotOptimize(unit.get());
        state.PauseTiming();
        unit.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Tokenize and evaluate into a new document: the whole load of a "database.vdf".
void ReadValueTextIntoTree(benchmark::State& state)
{
    const std::string& text = valueText();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = newDocument();
        state.ResumeTiming();
        auto reading = readValueText(text, doc);
        if (!reading.ok) state.SkipWithError(reading.message.c_str());
        benchmark::DoNotOptimize(reading.value);
        state.PauseTiming();
        reading = {};
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// pugixml's parse of the same tree as XML, without end-of-line normalisation as
// the XML store reads it.
void PugixmlParseSameTree(benchmark::State& state)
{
    const std::string& text = xmlText();
    for (auto _ : state) {
        pugi::xml_document xml;
        auto result = xml.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_eol);
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(xml.first_child());
        state.PauseTiming();
        xml.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Both reads timed in the same run. "ratio" compares time per byte (value text read
// into a tree over pugixml's parse), "tree_ratio" the times for the same tree.
void ReadOverPugixmlRatio(benchmark::State& state)
{
    const std::string& text = valueText();
    const std::string& xml = xmlText();
    double valueSeconds = 0, xmlSeconds = 0;
    for (auto _ : state) {
        auto doc = newDocument();
        auto t0 = std::chrono::steady_clock::now();
        auto reading = readValueText(text, doc);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reading.value);
        pugi::xml_document parsed;
        auto t2 = std::chrono::steady_clock::now();
        auto result = parsed.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_eol);
        auto t3 = std::chrono::steady_clock::now();
        if (!reading.ok || !result) state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(parsed.first_child());
        valueSeconds += std::chrono::duration<double>(t1 - t0).count();
        xmlSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.PauseTiming();
        reading = {};
        doc.reset();
        parsed.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    if (valueSeconds > 0 && xmlSeconds > 0) {
        state.counters["value_MBps"] = static_cast<double>(text.size()) * n / valueSeconds / 1e6;
        state.counters["xml_MBps"] = static_cast<double>(xml.size()) * n / xmlSeconds / 1e6;
        state.counters["ratio"] =
            (valueSeconds / static_cast<double>(text.size())) / (xmlSeconds / static_cast<double>(xml.size()));
        state.counters["tree_ratio"] = valueSeconds / xmlSeconds;
    }
}

// ---------------------------------------------------------------- the store of the 10k project

// The generated project of 10,000 elements (about 100,000 attribute values) saved
// once as a value-text store and once as an XML store; the two files hold the same tree.
struct StoreFiles {
    std::filesystem::path valueText;
    std::filesystem::path xml;
};

void fillMember(Element& e, int i)
{
    e.setAttributeValuePrimitive("name", Variant("member" + std::to_string(i)));
    e.setAttributeValuePrimitive("type", Variant(i % 100 == 0 ? "class" : "method"));
    for (int k = 2; k < vorn_bench::kAttributes; ++k)
        e.setAttributeValuePrimitive(vorn_bench::attributeName(k), Variant(vorn_bench::valueText(i, k)));
}

const StoreFiles& storeFiles()
{
    static const StoreFiles files = [] {
        static vorn_bench::QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        StoreFiles made;
        for (const char* type : {"vornDocumentFormat", "xml"}) {
            auto doc = std::make_shared<Document>();
            setupNewAsDocument(*doc);
            vorn_bench::addGeneratedTree(*doc, fillMember);
            const auto package = vorn_bench::scratch(std::string(type) + ".vornproject");
            std::filesystem::create_directories(package);
            doc->file = package;
            doc->projectSaveType = type;
            if (!saveProject(*doc)) std::abort();
            (std::string(type) == "xml" ? made.xml : made.valueText) =
                package / (std::string(type) == "xml" ? "database.xml" : "database.vdf");
        }
        vorn::setUserNotifier(nullptr);
        return made;
    }();
    return files;
}

std::string fileText(const std::filesystem::path& file)
{
    auto text = vorn::FileItem(file).readAll();
    if (!text) std::abort();
    return *text;
}

// One read as the value-text store reads its file: the text into a new document,
// answered (nullptr when the read failed) so that taking it down is not timed.
DocumentPtr readStoreText(const std::string& text)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "vornDocumentFormat";
    auto reading = readValueText(text, doc);
    auto root = reading.value.as<Element>();
    if (!reading.ok || !root) return nullptr;
    doc->addChildElementPrimitive(root);
    return doc;
}

// pugixml's parse of the XML store's text in place, as the XML store parses it.
bool parseXML(pugi::xml_document& xml, std::string& text)
{
    return static_cast<bool>(
        xml.load_buffer_inplace(text.data(), text.size(), xmlStoreParseOptions(), pugi::encoding_utf8));
}

// The same text read the way it was read before the one-pass reader: cut into a
// tree of units first, then evaluated.
DocumentPtr readStoreTextThroughUnits(const std::string& text)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "vornDocumentFormat";
    UncompileString reader;
    reader.loadString(text);
    reader.mainDocument = doc;
    auto unit = reader.retrieveCodeUnit();
    auto root = unit->resolveValue().as<Element>();
    if (reader.damaged() || !root) return nullptr;
    doc->addChildElementPrimitive(root);
    return doc;
}

// A read of the 10k project's store timed beside pugixml's parse of its XML in the
// same run, each on text already in memory; "<name>_ms" is the read, "<name>_ratio"
// (or "ratio" for the one-pass read) the read over pugixml's parse. Each read's tree is
// taken down before the next iteration, untimed.
void readBesidePugixml(benchmark::State& state, DocumentPtr (*read)(const std::string&), const std::string& name,
                       const std::string& ratioName)
{
    const std::string value = fileText(storeFiles().valueText);
    const std::string xmlText = fileText(storeFiles().xml);
    double readSeconds = 0, xmlSeconds = 0;
    for (auto _ : state) {
        std::string xml = xmlText;
        pugi::xml_document parsed;
        auto t0 = std::chrono::steady_clock::now();
        const bool ok = parseXML(parsed, xml);
        auto t1 = std::chrono::steady_clock::now();
        DocumentPtr document = read(value);
        auto t2 = std::chrono::steady_clock::now();
        if (!document || !ok) state.SkipWithError("a read failed");
        xmlSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        document.reset();
        parsed.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[name + "_ms"] = readSeconds / n * 1e3;
    state.counters["xml_ms"] = xmlSeconds / n * 1e3;
    state.counters[ratioName] = readSeconds / xmlSeconds;
    state.counters["value_MB"] = static_cast<double>(value.size()) / 1e6;
    state.counters["xml_MB"] = static_cast<double>(xmlText.size()) / 1e6;
}

void StoreRead10kOverPugixml(benchmark::State& state) { readBesidePugixml(state, readStoreText, "value", "ratio"); }

// The same store read through a tree of units, in a benchmark of its own: taking its
// larger trees down leaves the heap in pieces that would slow the one-pass read
// measured after it.
void StoreRead10kThroughUnitsOverPugixml(benchmark::State& state)
{
    readBesidePugixml(state, readStoreTextThroughUnits, "units", "units_ratio");
}

// The first read in a fresh process: this program started again with
// VORN_BENCH_FIRST_READ set to "<kind>|<file>|<result file>" runs only the benchmark
// below, which reads the file once and writes the milliseconds to the result file.
constexpr const char* kFirstReadVariable = "VORN_BENCH_FIRST_READ";

void FirstReadChild(benchmark::State& state)
{
    std::istringstream spec(std::getenv(kFirstReadVariable));
    std::string kind, file, result;
    std::getline(spec, kind, '|');
    std::getline(spec, file, '|');
    std::getline(spec, result, '|');
    for (auto _ : state) {
        std::string text = fileText(file);
        pugi::xml_document xml;
        auto t0 = std::chrono::steady_clock::now();
        const bool ok = kind == "xml" ? parseXML(xml, text) : readStoreText(text) != nullptr;
        auto t1 = std::chrono::steady_clock::now();
        std::ofstream(result) << (ok ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1.0);
    }
}

const bool firstReadChildRegistered = [] {
    if (!std::getenv(kFirstReadVariable)) return false;
    benchmark::RegisterBenchmark("FirstReadChild", FirstReadChild)->Iterations(1);
    return true;
}();

double firstReadInFreshProcess(const std::string& kind, const std::filesystem::path& file)
{
    const auto result = vorn_bench::scratch("first_read_" + kind + ".txt");
    const std::string command = std::string(kFirstReadVariable) + "='" + kind + "|" + file.string() + "|" +
                                result.string() + "' " + std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --benchmark_filter=^FirstReadChild/ > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return -1;
    }
    double ms = -1;
    std::ifstream(result) >> ms;
    return ms;
}

// The first read of each store in a process of its own beside the repeated figure
// of the same read in this one.
void StoreRead10kFirstRunInFreshProcess(benchmark::State& state)
{
    const StoreFiles& files = storeFiles();
    const std::string value = fileText(files.valueText);
    for (auto _ : state) {
        const double firstValue = firstReadInFreshProcess("value", files.valueText);
        const double firstXML = firstReadInFreshProcess("xml", files.xml);
        if (firstValue < 0 || firstXML < 0) state.SkipWithError("a first read failed");
        double repeated = 0;
        constexpr int kRepeats = 5;
        readStoreText(value);
        for (int i = 0; i < kRepeats; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            DocumentPtr read = readStoreText(value);
            repeated += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        repeated /= kRepeats;
        state.counters["first_value_ms"] = firstValue;
        state.counters["first_xml_ms"] = firstXML;
        state.counters["first_ratio"] = firstValue / firstXML;
        state.counters["repeated_value_ms"] = repeated;
        state.counters["first_over_repeated"] = firstValue / repeated;
    }
}

}  // namespace

BENCHMARK(StoreRead10kFirstRunInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StoreRead10kOverPugixml)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StoreRead10kThroughUnitsOverPugixml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WriteValueText)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizeValueText)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadValueTextIntoTree)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParseSameTree)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOverPugixmlRatio)->Unit(benchmark::kMillisecond);
