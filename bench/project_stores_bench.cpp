// The XML, binary and value-text project stores on a generated project of 10,000
// elements with about 100,000 attribute values: saving each store, opening each
// package again, and beside them pugixml parsing the same "database.xml" alone
// (reading the file included), which is the floor the XML open is measured against.
//
// The open benchmarks take the number of elements as argument and count the memory
// the opened project holds (heap and document arena): "heapMB", and "perXMLByte",
// that over the size of the same project's "database.xml". The "Once" forms open the
// package once in a fresh process of this program (its time, page "faults", heap
// and growth of resident memory, "rssMB", come back through a pipe), for the
// first-open figure beside the repeated one: five such processes, of which the median
// counts, as single ones vary on a busy machine. The growth of resident memory is
// taken with the program's own files (its code and libraries) already resident: they
// are not the project's, and the first open in a process would otherwise count the
// code it runs for the first time, under a megabyte whatever the project's size. The
// XML and binary 100,000-over-10,000 ratios open both sizes in fresh processes, by
// turns, so that neither lands in memory the other left. Every benchmark runs a fixed
// number of iterations, so its command does the same work on any machine.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generated_project.h"
#include "bench/warm_memory.h"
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

std::shared_ptr<Document> buildProject(int classes = kClasses)
{
    auto doc = std::make_shared<Document>();
    setupNewAsDocument(*doc);
    addGeneratedTree(*doc, fill, classes);
    return doc;
}

// A package folder of its own, made empty.
std::filesystem::path packageFolder(const std::string& name)
{
    auto p = scratch(name);
    std::filesystem::create_directories(p);
    return p;
}

// One package per store type and size, written once and shared by the open benchmarks.
const std::filesystem::path& package(const std::string& type, int elements = kClasses * (kMembersPerClass + 1))
{
    static std::map<std::pair<std::string, int>, std::filesystem::path> packages;
    auto& p = packages[{type, elements}];
    if (p.empty()) {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        auto doc = buildProject(elements / (kMembersPerClass + 1));
        p = packageFolder(type + std::to_string(elements) + ".vornproject");
        doc->file = p;
        doc->projectSaveType = type;
        if (!saveProject(*doc)) std::abort();
    }
    return p;
}

double xmlFileSize(int elements)
{
    return static_cast<double>(std::filesystem::file_size(package("xml", elements) / "database.xml"));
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

// Makes every page of the program's own files that the process maps (its code, its
// libraries, their constant data) resident, so that what grows over an open that comes
// next is what the open makes, not the program read in from its files the first time
// the open runs it.
void makeProgramFilesResident()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // "start-end permissions offset device inode path"
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        if (path.empty() || path.front() != '/' || permissions.front() != 'r') continue;
        const std::size_t dash = range.find('-');
        const auto start = std::stoull(range.substr(0, dash), nullptr, 16);
        const auto end = std::stoull(range.substr(dash + 1), nullptr, 16);
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
    }
}

// The fresh process's side: started with VORN_BENCH_OPEN_ONCE naming a package, it
// opens the package once and prints "open-once <ok> <seconds> <faults> <heap bytes>
// <resident bytes> <processor seconds> <anonymous resident bytes>": the growth of each
// over the open, the program's own files resident before it.
void BM_OpenInFreshProcess(benchmark::State& state)
{
    const char* package = std::getenv("VORN_BENCH_OPEN_ONCE");
    for (auto _ : state) {
        if (!package) {
            state.SkipWithError("run only by the Once benchmarks, in a process of its own");
            break;
        }
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        makeProgramFilesResident();
        const double faults = minorFaults();
        const double heap = heapInUse();
        const double resident = residentBytes();
        const double anonymous = anonymousResidentBytes();
        const double processor = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto doc = std::make_shared<Document>();
        const bool ok = loadProject(*doc, package);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("open-once %d %.9f %.0f %.0f %.0f %.9f %.0f\n", ok ? 1 : 0, took.count(), minorFaults() - faults,
                    heapInUse() - heap, residentBytes() - resident, processorSeconds() - processor,
                    anonymousResidentBytes() - anonymous);
        std::fflush(stdout);
        std::_Exit(0);
    }
}

// The fresh process's side of BM_PugixmlLoadFileOnce: started with
// VORN_BENCH_PUGIXML_ONCE naming a "database.xml", pugixml loads it once with its own
// load_file and prints "pugixml-once <ok> <seconds> <processor seconds>", the
// program's own files resident before, as for the open it is set beside.
void BM_PugixmlLoadFileInFreshProcess(benchmark::State& state)
{
    const char* file = std::getenv("VORN_BENCH_PUGIXML_ONCE");
    for (auto _ : state) {
        if (!file) {
            state.SkipWithError("run only by BM_PugixmlLoadFileOnce, in a process of its own");
            break;
        }
        makeProgramFilesResident();
        const double processor = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        pugi::xml_document xml;
        const bool ok = xml.load_file(file, xmlStoreParseOptions(), pugi::encoding_utf8);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("pugixml-once %d %.9f %.9f\n", ok ? 1 : 0, took.count(), processorSeconds() - processor);
        std::fflush(stdout);
        std::_Exit(0);
    }
}

// pugixml's own load_file of a "database.xml" in a fresh process: the floor of the
// first open (BM_OpenXMLOnce) on the same file.
void BM_PugixmlLoadFileOnce(benchmark::State& state)
{
    const auto file = package("xml", static_cast<int>(state.range(0))) / "database.xml";
    double processor = 0;
    for (auto _ : state) {
        const std::string report = freshProcessReport("VORN_BENCH_PUGIXML_ONCE", file.string(),
                                                      "BM_PugixmlLoadFileInFreshProcess", "pugixml-once");
        int ok = 0;
        double seconds = 0;
        std::istringstream(report) >> ok >> seconds >> processor;
        if (!ok) {
            state.SkipWithError("pugixml could not load the file in a fresh process");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cpuMs"] = processor * 1e3;
}

// The fresh process's side of BM_CloseReturnsMemory: started with
// VORN_BENCH_CLOSE_ONCE naming a package, it opens the package, closes it and prints
// "close-once <ok> <resident bytes before opening> <open> <after closing>", the
// program's own files resident before the open.
void BM_CloseInFreshProcess(benchmark::State& state)
{
    const char* package = std::getenv("VORN_BENCH_CLOSE_ONCE");
    for (auto _ : state) {
        if (!package) {
            state.SkipWithError("run only by BM_CloseReturnsMemory, in a process of its own");
            break;
        }
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        makeProgramFilesResident();
        const double before = residentBytes();
        auto doc = std::make_shared<Document>();
        const bool ok = loadProject(*doc, package);
        const double open = residentBytes();
        doc.reset();
        std::printf("close-once %d %.0f %.0f %.0f\n", ok ? 1 : 0, before, open, residentBytes());
        std::fflush(stdout);
        std::_Exit(0);
    }
}

// A project of 100,000 elements (XML) opened and closed in a fresh process: what stays
// resident after the close over what was before the open, "keptAfterCloseMB", beside
// what the open project held, "openMB".
void BM_CloseReturnsMemory(benchmark::State& state)
{
    const auto& p = package("xml", 100000);
    double kept = 0, open = 0;
    for (auto _ : state) {
        const std::string report =
            freshProcessReport("VORN_BENCH_CLOSE_ONCE", p.string(), "BM_CloseInFreshProcess", "close-once");
        int ok = 0;
        double before = 0, opened = 0, after = 0;
        std::istringstream(report) >> ok >> before >> opened >> after;
        if (!ok) {
            state.SkipWithError("the fresh process could not open the package");
            break;
        }
        kept = after - before;
        open = opened - before;
    }
    state.counters["keptAfterCloseMB"] = kept / 1e6;
    state.counters["openMB"] = open / 1e6;
}

// One open of the package in a fresh process of this program: its seconds and
// processor seconds, or negative ones when it failed.
std::pair<double, double> openSecondsInFreshProcess(const std::filesystem::path& package)
{
    const std::string report =
        freshProcessReport("VORN_BENCH_OPEN_ONCE", package.string(), "BM_OpenInFreshProcess", "open-once");
    int ok = 0;
    double seconds = 0, faults = 0, heap = 0, resident = 0, processor = 0;
    std::istringstream(report) >> ok >> seconds >> faults >> heap >> resident >> processor;
    return ok ? std::pair(seconds, processor) : std::pair(-1.0, -1.0);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The open of 100,000 elements over that of 10,000 of one store type, each in a fresh
// process, by turns: "ratio" is the median of the large opens over that of the small
// ones, "cpuRatio" the same of their processor times (which a loaded machine changes
// less). The iteration's time is the large open's, so the time the run shows is their
// mean; "medianMs" is the large opens' median, "otherMs" the small ones'.
void openLargeOverSmallInFreshProcesses(benchmark::State& state, const std::string& type)
{
    const auto& large = package(type, 100000);
    const auto& small = package(type, kClasses * (kMembersPerClass + 1));
    std::vector<double> largeSeconds, smallSeconds, largeProcessor, smallProcessor;
    for (auto _ : state) {
        const auto l = openSecondsInFreshProcess(large);
        const auto s = openSecondsInFreshProcess(small);
        if (l.first < 0 || s.first < 0) {
            state.SkipWithError("a fresh process could not open the package");
            break;
        }
        largeSeconds.push_back(l.first);
        smallSeconds.push_back(s.first);
        largeProcessor.push_back(l.second);
        smallProcessor.push_back(s.second);
        state.SetIterationTime(l.first);
    }
    if (median(smallSeconds) > 0) state.counters["ratio"] = median(largeSeconds) / median(smallSeconds);
    if (median(smallProcessor) > 0) state.counters["cpuRatio"] = median(largeProcessor) / median(smallProcessor);
    state.counters["medianMs"] = median(largeSeconds) * 1e3;
    state.counters["otherMs"] = median(smallSeconds) * 1e3;
    state.counters["cpuMs"] = median(largeProcessor) * 1e3;
    state.counters["otherCpuMs"] = median(smallProcessor) * 1e3;
}

void openInFreshProcess(benchmark::State& state, const std::string& type)
{
    const int elements = static_cast<int>(state.range(0));
    const auto& p = package(type, elements);
    const double xmlBytes = xmlFileSize(elements);
    double faults = 0;
    double heap = 0;
    double resident = 0;
    double processor = 0;
    double anonymous = 0;
    for (auto _ : state) {
        const std::string report =
            freshProcessReport("VORN_BENCH_OPEN_ONCE", p.string(), "BM_OpenInFreshProcess", "open-once");
        int ok = 0;
        double seconds = 0;
        std::istringstream(report) >> ok >> seconds >> faults >> heap >> resident >> processor >> anonymous;
        if (!ok) {
            state.SkipWithError("the fresh process could not open the package");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["faults"] = faults;
    state.counters["heapMB"] = heap / 1e6;
    state.counters["rssMB"] = resident / 1e6;
    state.counters["rssPerXMLByte"] = resident / xmlBytes;
    // Over the store file's own size: with the file's bytes, read whole while the model
    // is built, the most an open of this kind of store takes per byte of its file.
    std::error_code ec;
    if (const char* store = VornDocCore::storeFileName(type))
        if (const auto bytes = std::filesystem::file_size(p / store, ec); !ec && bytes > 0)
            state.counters["rssPerStoreByte"] = resident / static_cast<double>(bytes);
    state.counters["anonRssMB"] = anonymous / 1e6;
    state.counters["anonRssPerXMLByte"] = anonymous / xmlBytes;
    state.counters["cpuMs"] = processor * 1e3;
}

void open(benchmark::State& state, const std::string& type)
{
    const int elements = static_cast<int>(state.range(0));
    const auto& p = package(type, elements);
    const double xmlBytes = xmlFileSize(elements);
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        auto doc = std::make_shared<Document>();
        if (!loadProject(*doc, p)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc->root());
        state.PauseTiming();
        heap = heapInUse() - before + static_cast<double>(doc->arena()->bytesReserved());
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["heapMB"] = heap / 1e6;
    state.counters["perXMLByte"] = heap / xmlBytes;
}

// The XML reader alone, without the package loader around it.
void BM_ReadXMLStoreOnly(benchmark::State& state)
{
    const auto file = package("xml", static_cast<int>(state.range(0))) / "database.xml";
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        if (!VornXMLProjectImporter::importXMLProject(file, *doc).loaded) state.SkipWithError("read failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

// The same into a document that already knows an element (as one that took over a
// framework's registry): the reader cannot take it for an empty one, checks the text
// whole first and reads it in a second walk.
void BM_ReadXMLStoreIntoKnownDocument(benchmark::State& state)
{
    const auto file = package("xml", static_cast<int>(state.range(0))) / "database.xml";
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        doc->getNewElementByID("known_elsewhere");
        state.ResumeTiming();
        if (!VornXMLProjectImporter::importXMLProject(file, *doc).loaded) state.SkipWithError("read failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_SaveXML(benchmark::State& state) { save(state, "xml"); }
void BM_OpenXML(benchmark::State& state) { open(state, "xml"); }
void BM_OpenXMLOnce(benchmark::State& state) { openInFreshProcess(state, "xml"); }
void BM_OpenBinaryOnce(benchmark::State& state) { openInFreshProcess(state, "VornBinaryFormat"); }
void BM_OpenValueTextOnce(benchmark::State& state) { openInFreshProcess(state, "vornDocumentFormat"); }
void BM_SaveBinary(benchmark::State& state) { save(state, "VornBinaryFormat"); }
void BM_OpenBinary(benchmark::State& state) { open(state, "VornBinaryFormat"); }
void BM_SaveValueText(benchmark::State& state) { save(state, "vornDocumentFormat"); }
void BM_OpenValueText(benchmark::State& state) { open(state, "vornDocumentFormat"); }


// pugixml's parse of a "database.xml": the file read into text and parsed into warm
// memory, no tree built. False when either failed.
bool pugixmlParse(const std::filesystem::path& file, std::string& text)
{
    WarmMemory::held().used = 0;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    const bool read = f && std::fread(text.data(), 1, text.size(), f) == text.size();
    if (f) std::fclose(f);
    pugi::xml_document xml;
    const auto result = xml.load_buffer_inplace(text.data(), text.size(), xmlStoreParseOptions(), pugi::encoding_utf8);
    benchmark::DoNotOptimize(xml.document_element());
    return read && result;
}


// pugixml alone on the same "database.xml", both the text and the parse in warm memory.
void BM_PugixmlParseAlone(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const auto file = package("xml", elements) / "database.xml";
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
    {
        const PugixmlOnWarmMemory warm;
        for (auto _ : state)
            if (!pugixmlParse(file, text)) state.SkipWithError("parse failed");
    }
    const double heap = static_cast<double>(text.size() + WarmMemory::held().peak);
    state.counters["bytes"] = xmlFileSize(elements);
    state.counters["heapMB"] = heap / 1e6;
    state.counters["perXMLByte"] = heap / xmlFileSize(elements);
}

// Two things timed by turns in each iteration, so that a machine whose speed changes
// during the run weighs on both alike: "ratio" is the first's total time over the
// second's. The iteration's time is the first's. Each may leave in `kept` what it made,
// which is ended outside the times taken, the first's before the second starts.
template <class First, class Second>
void byTurns(benchmark::State& state, First first, Second second)
{
    double firstSeconds = 0, secondSeconds = 0;
    for (auto _ : state) {
        std::shared_ptr<void> firstMade, secondMade;
        auto t0 = std::chrono::steady_clock::now();
        if (!first(firstMade)) state.SkipWithError("the first failed");
        auto t1 = std::chrono::steady_clock::now();
        firstMade.reset();
        auto t2 = std::chrono::steady_clock::now();
        if (!second(secondMade)) state.SkipWithError("the second failed");
        auto t3 = std::chrono::steady_clock::now();
        const double took = std::chrono::duration<double>(t1 - t0).count();
        firstSeconds += took;
        secondSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(took);
    }
    if (secondSeconds > 0) state.counters["ratio"] = firstSeconds / secondSeconds;
    state.counters["otherMs"] = secondSeconds * 1e3 / static_cast<double>(state.iterations());
}

// Opens the package into a document left in kept.
bool openInto(const std::filesystem::path& package, std::shared_ptr<void>& kept)
{
    auto doc = std::make_shared<Document>();
    const bool ok = loadProject(*doc, package);
    kept = doc;
    return ok;
}

// The XML open of 10,000 elements by turns with pugixml's parse of the same file.
void BM_OpenXMLOverPugixml(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const auto& p = package("xml", elements);
    const auto file = p / "database.xml";
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
    WarmMemory::held();
    byTurns(state, [&](std::shared_ptr<void>& kept) { return openInto(p, kept); }, [&](std::shared_ptr<void>&) {
        const PugixmlOnWarmMemory warm;
        return pugixmlParse(file, text);
    });
}

// What any program saving a file safely does: the bytes written to a temporary file
// beside the target, synced, and renamed over it.
bool plainWrite(const std::filesystem::path& target, std::string_view bytes)
{
    const auto temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) ok = false;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), target.c_str()) == 0;
}

// A save of the 10,000-element project after one value changed, by turns with the
// plain writing of the same bytes into a folder beside the package.
void saveOverPlainWrite(benchmark::State& state, const std::string& type, const std::string& storeName)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    auto doc = buildProject();
    doc->file = packageFolder("save_over_plain_" + type + ".vornproject");
    doc->projectSaveType = type;
    const ElementPtr changed = doc->root();
    int n = 0;
    auto changeAndSave = [&](std::shared_ptr<void>&) {
        changed->setAttributeValue("name", Variant("Project" + std::to_string(++n % 10)));
        return saveProject(*doc);
    };
    std::shared_ptr<void> none;
    if (!changeAndSave(none)) {
        state.SkipWithError("save failed");
        return;
    }
    std::ifstream in(doc->file / storeName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto plain = packageFolder("plain_write") / storeName;
    byTurns(state, changeAndSave, [&](std::shared_ptr<void>&) { return plainWrite(plain, bytes); });
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_SaveXMLOverPlainWrite(benchmark::State& state) { saveOverPlainWrite(state, "xml", "database.xml"); }
void BM_SaveBinaryOverPlainWrite(benchmark::State& state)
{
    saveOverPlainWrite(state, "VornBinaryFormat", "database.vbf");
}

// The value-text open of 100,000 elements by turns with that of 10,000.
void BM_OpenValueText100000Over10000(benchmark::State& state)
{
    const auto& large = package("vornDocumentFormat", 100000);
    const auto& small = package("vornDocumentFormat", kClasses * (kMembersPerClass + 1));
    byTurns(state, [&](std::shared_ptr<void>& kept) { return openInto(large, kept); },
            [&](std::shared_ptr<void>& kept) { return openInto(small, kept); });
}

// The XML and binary opens of 100,000 elements over those of 10,000, in fresh processes.
void BM_OpenXML100000Over10000(benchmark::State& state) { openLargeOverSmallInFreshProcesses(state, "xml"); }
void BM_OpenBinary100000Over10000(benchmark::State& state)
{
    openLargeOverSmallInFreshProcesses(state, "VornBinaryFormat");
}

}  // namespace

// 10,000 elements; the 1,000 and 100,000 forms show how time and memory grow.
constexpr int kTenThousand = kClasses * (kMembersPerClass + 1);
BENCHMARK(BM_OpenInFreshProcess)->Iterations(1);
BENCHMARK(BM_CloseInFreshProcess)->Iterations(1);
BENCHMARK(BM_PugixmlLoadFileInFreshProcess)->Iterations(1);
BENCHMARK(BM_OpenXMLOnce)->Arg(kTenThousand)->Arg(1000)->Arg(100000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinaryOnce)->Arg(kTenThousand)->Arg(100000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenValueTextOnce)->Arg(kTenThousand)->Arg(100000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseReturnsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadFileOnce)->Arg(kTenThousand)->Arg(100000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseAlone)->Arg(kTenThousand)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenXMLOverPugixml)->Arg(kTenThousand)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenValueText100000Over10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenXML100000Over10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinary100000Over10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenXML)->Arg(kTenThousand)->Arg(1000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXMLStoreOnly)->Arg(kTenThousand)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXMLStoreIntoKnownDocument)->Arg(kTenThousand)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinary)->Arg(kTenThousand)->Arg(1000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenValueText)->Arg(kTenThousand)->Arg(1000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXMLOverPlainWrite)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinaryOverPlainWrite)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXML)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveValueText)->Iterations(10)->Unit(benchmark::kMillisecond);
