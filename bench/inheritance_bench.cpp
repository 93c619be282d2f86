// The inheritance refresh on a generated class hierarchy: classes in 10 levels,
// each class below the top level holding a weak link to a class of the level
// above, every class defining 20 members. Measured: a full refresh of every class
// once its handlers exist (what opening a project does for each class it
// shows), the first synchronisation that makes the handlers, and the no-change
// fast path that runs each time a loaded class's children are counted, also after
// an edit of a class it does not inherit, for two project sizes to show that it
// does not grow with the project. The first synchronisation counts the pages it met
// for the first time ("minorFaults"), the processor time it took, kernel time for
// new pages included ("cpuMs", of which "systemMs" is the kernel's), and what the
// document's memory grew by for each handler it made ("arenaBytesPerHandler", in whole
// blocks; "bytesInUsePerHandler", in live allocations); it is measured again once in
// a fresh process, beside what entering that much new memory costs by itself and
// the standard library's own map given as many new ids and objects.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/generated_project.h"
#include "foundation/large_memory.h"
#include "foundation/uuid_v4.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"

namespace {

using namespace VornDocCore;
using vorn::Variant;

constexpr int levels = 10;
constexpr int membersPerClass = 20;

struct Hierarchy {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    std::vector<ElementPtr> classes;

    explicit Hierarchy(int classCount)
    {
        doc->projectSaveType = "xml";
        doc->recordUndoRedo = false;
        auto root = doc->newElement();
        doc->addChildElementPrimitive(root);
        root->setAttributeValuePrimitive("name", Variant("Project"));
        root->setAttributeValuePrimitive("type", Variant("Project"));
        const int perLevel = classCount / levels;
        for (int i = 0; i < classCount; ++i) {
            auto cls = doc->newElement();
            cls->setAttributeValuePrimitive("name", Variant(std::string("C").append(std::to_string(i))));
            cls->setAttributeValuePrimitive("type", Variant("class"));
            root->addChildElementPrimitive(cls);
            cls->elementsLoaded = true;
            for (int m = 0; m < membersPerClass; ++m) {
                auto member = doc->newElement();
                member->setAttributeValuePrimitive(
                    "name", Variant(std::string("m").append(std::to_string(i)).append("_").append(std::to_string(m))));
                member->setAttributeValuePrimitive("type", Variant(m % 2 ? "method" : "property"));
                member->setAttributeValuePrimitive("role", Variant("definition"));
                member->elementsLoaded = true;
                cls->addChildElementPrimitive(member);
            }
            if (i >= perLevel) {
                auto link = std::make_shared<superClassAssociation>(Variant(classes[i - perLevel]), "weak");
                link->controllingClass = cls;
                cls->supersForEditing()->append(Variant(link));
            }
            classes.push_back(cls);
        }
    }

    void refreshAll()
    {
        for (auto& cls : classes) cls->InheritanceRefresh(false);
    }
};

void BM_FirstSynchronisationMakesTheHandlers(benchmark::State& state)
{
    std::size_t handlers = 0;
    double faults = 0;
    double processor = 0;
    double arenaGrowth = 0;
    double inUseGrowth = 0;
    double kernel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Hierarchy h(static_cast<int>(state.range(0)));
        const double faultsBefore = vorn_bench::minorFaults();
        const double arenaBefore = static_cast<double>(h.doc->arena()->bytesReserved());
        const double inUseBefore = static_cast<double>(h.doc->arena()->bytesInUse());
        const double processorBefore = vorn_bench::processorSeconds();
        const double kernelBefore = vorn_bench::systemSeconds();
        state.ResumeTiming();
        h.refreshAll();
        state.PauseTiming();
        kernel += vorn_bench::systemSeconds() - kernelBefore;
        processor += vorn_bench::processorSeconds() - processorBefore;
        faults += vorn_bench::minorFaults() - faultsBefore;
        arenaGrowth += static_cast<double>(h.doc->arena()->bytesReserved()) - arenaBefore;
        inUseGrowth += static_cast<double>(h.doc->arena()->bytesInUse()) - inUseBefore;
        handlers = 0;
        for (auto& cls : h.classes) handlers += cls->childElements()->count() - membersPerClass;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["handlers"] = static_cast<double>(handlers);
    // The pages the synchronisation met for the first time, per iteration.
    state.counters["minorFaults"] = faults / iterations;
    // Processor time per iteration, in milliseconds: the figure the ratio is read from.
    state.counters["cpuMs"] = processor * 1e3 / iterations;
    // Its kernel part: mostly new pages cleared, which grows faster than the work where
    // the system has no recently freed memory at hand.
    state.counters["systemMs"] = kernel * 1e3 / iterations;
    state.counters["arenaBytesPerHandler"] = handlers ? arenaGrowth / iterations / static_cast<double>(handlers) : 0;
    // The same for what the document's memory holds in live allocations, byte for byte
    // rather than by whole blocks: what a handler really costs.
    state.counters["bytesInUsePerHandler"] = handlers ? inUseGrowth / iterations / static_cast<double>(handlers) : 0;
}
BENCHMARK(BM_FirstSynchronisationMakesTheHandlers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The handlers the first synchronisation of a hierarchy of that many classes makes: a
// class of level k inherits the members of the k classes above it.
std::size_t handlersOfHierarchy(std::size_t classes) { return classes * membersPerClass * (levels - 1) / 2; }

// As many bytes as an element: what the floor below makes for each handler.
struct ElementSized {
    std::array<std::byte, sizeof(Element)> bytes;
};

// The fresh process's side of BM_FirstSynchronisationOnce, BM_EnterNewMemoryOnce and
// BM_StandardMapOfHandlerIdsOnce: started with VORN_BENCH_SYNC_ONCE set to "sync
// <classes>", it makes the hierarchy and synchronises it once; set to "touch <bytes>
// <pause in seconds>", it waits, then enters that much new memory as the document's
// arena takes it and writes a byte in each page; set to "map <classes>", it makes a new
// id (as a new element gets one) and a zeroed object of an element's size for each
// handler that synchronising that many classes makes, and enters each object under its
// id in a std::unordered_map. It prints "sync-once <handlers> <seconds> <processor
// seconds> <kernel seconds> <bytes the arena grew by>" (one handler for memory entered).
void BM_FirstSynchronisationInFreshProcess(benchmark::State& state)
{
    const char* what = std::getenv("VORN_BENCH_SYNC_ONCE");
    for (auto _ : state) {
        if (!what) {
            state.SkipWithError("run only by the Once benchmarks, in a process of its own");
            break;
        }
        std::string kind;
        std::size_t count = 0;
        double pause = 0;
        std::istringstream(what) >> kind >> count >> pause;
        if (pause > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pause));
        std::optional<Hierarchy> h;
        if (kind == "sync") h.emplace(static_cast<int>(count));
        const std::size_t reserved = h ? h->doc->arena()->bytesReserved() : 0;
        std::size_t handlers = 0;
        std::size_t grown = 0;
        const double processor = vorn_bench::processorSeconds();
        const double kernel = vorn_bench::systemSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (h) {
            h->refreshAll();
            for (auto& cls : h->classes) handlers += cls->childElements()->count() - membersPerClass;
            grown = h->doc->arena()->bytesReserved() - reserved;
        } else if (kind == "map") {
            std::unordered_map<std::string, std::shared_ptr<ElementSized>> byId;
            const std::size_t wanted = handlersOfHierarchy(count);
            for (std::size_t i = 0; i < wanted; ++i)
                byId.emplace(UUID_V4::getNewUUIDString_V4(), std::make_shared<ElementSized>());
            handlers = byId.size();
        } else {
            constexpr std::size_t page = 4096;
            count = (count + page - 1) / page * page;
            char* memory = vorn::mapLargeMemory(count);
            if (memory)
                for (std::size_t at = 0; at < count; at += page) memory[at] = 1;
            handlers = memory ? 1 : 0;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("sync-once %zu %.9f %.9f %.9f %zu\n", handlers, seconds, vorn_bench::processorSeconds() - processor,
                    vorn_bench::systemSeconds() - kernel, grown);
        std::fflush(stdout);
        std::_Exit(0);
    }
}
BENCHMARK(BM_FirstSynchronisationInFreshProcess)->Iterations(1);

struct SyncReport {
    double handlers = 0;
    double seconds = 0;
    double processor = 0;
    double kernel = 0;
    double grown = 0;
};

SyncReport syncInFreshProcess(const std::string& what)
{
    SyncReport r;
    std::istringstream(vorn_bench::freshProcessReport("VORN_BENCH_SYNC_ONCE", what,
                                                      "BM_FirstSynchronisationInFreshProcess", "sync-once")) >>
        r.handlers >> r.seconds >> r.processor >> r.kernel >> r.grown;
    return r;
}

// Runs what in a fresh process at each iteration, each timed by its own clock, and ends
// the run marked with fault when failed(report) is true. The counters "cpuMs" and
// "systemMs" come from the last run.
template <class Failed>
SyncReport timeInFreshProcesses(benchmark::State& state, const std::string& what, Failed failed, const char* fault)
{
    SyncReport report;
    for (auto _ : state) {
        report = syncInFreshProcess(what);
        if (failed(report)) {
            state.SkipWithError(fault);
            break;
        }
        state.SetIterationTime(report.seconds);
    }
    state.counters["cpuMs"] = report.processor * 1e3;
    state.counters["systemMs"] = report.kernel * 1e3;
    return report;
}

// The first synchronisation as a user meets it on opening a project: once, in a fresh
// process of this program, where the handlers take memory new to the process at both
// sizes (the repeated benchmark above reuses, at the smaller size, memory freed a
// moment before). Its time, "cpuMs" its processor time, "systemMs" the kernel's share,
// "grownMB" the memory the document took for it (see BM_EnterNewMemoryOnce for what
// that much new memory costs the kernel by itself).
void BM_FirstSynchronisationOnce(benchmark::State& state)
{
    const SyncReport sync = timeInFreshProcesses(
        state, "sync " + std::to_string(state.range(0)), [](const SyncReport& r) { return r.handlers == 0; },
        "the synchronisation made no handler in a fresh process");
    state.counters["handlers"] = sync.handlers;
    state.counters["grownMB"] = sync.grown / 1e6;
}
BENCHMARK(BM_FirstSynchronisationOnce)->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// What entering new memory costs a fresh process, by itself: range(0) MB, touched
// range(1) seconds after the process started, taken as the document's arena takes it.
// "systemMs" is the kernel's time. On a virtual machine that gives memory its programs
// freed back to its host after a moment, that time depends on how long ago the memory
// was freed and on the size of the pages asked for; the repetitions show that spread.
void BM_EnterNewMemoryOnce(benchmark::State& state)
{
    timeInFreshProcesses(
        state, "touch " + std::to_string(state.range(0) << 20) + " " + std::to_string(state.range(1)),
        [](const SyncReport& r) { return r.handlers == 0; }, "a fresh process could not enter the memory");
}
BENCHMARK(BM_EnterNewMemoryOnce)->ArgsProduct({{100, 1000}, {0, 3}})->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of BM_FirstSynchronisationOnce: the standard library given as many new ids
// and objects of an element's size as that synchronisation makes handlers, each entered
// under its id in a std::unordered_map, once in a fresh process. The synchronisation
// does this and more for each handler (it also places the handler in its class and
// fills its attributes), in the same memory.
void BM_StandardMapOfHandlerIdsOnce(benchmark::State& state)
{
    const auto wanted = static_cast<double>(handlersOfHierarchy(static_cast<std::size_t>(state.range(0))));
    const SyncReport made = timeInFreshProcesses(
        state, "map " + std::to_string(state.range(0)), [&](const SyncReport& r) { return r.handlers != wanted; },
        "the map did not hold an entry for every handler");
    state.counters["handlers"] = made.handlers;
}
BENCHMARK(BM_StandardMapOfHandlerIdsOnce)->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullRefreshOfEveryClassAfterLoad(benchmark::State& state)
{
    Hierarchy h(static_cast<int>(state.range(0)));
    h.refreshAll();
    for (auto _ : state) h.refreshAll();
    state.counters["classes"] = static_cast<double>(h.classes.size());
}
BENCHMARK(BM_FullRefreshOfEveryClassAfterLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One conditional refresh of the deepest class when nothing changed since its
// last synchronisation, as counting a loaded class's children asks for it.
void BM_ConditionalRefreshWithNoChange(benchmark::State& state)
{
    Hierarchy h(static_cast<int>(state.range(0)));
    h.refreshAll();
    auto deepest = h.classes.back();
    for (auto _ : state) {
        deepest->InheritanceRefresh(true);
        benchmark::DoNotOptimize(deepest->InheritanceRefreshLocked);
    }
}
BENCHMARK(BM_ConditionalRefreshWithNoChange)->Arg(100)->Arg(1000);

void BM_ChildCountOfALoadedClass(benchmark::State& state)
{
    Hierarchy h(static_cast<int>(state.range(0)));
    h.refreshAll();
    auto deepest = h.classes.back();
    for (auto _ : state) benchmark::DoNotOptimize(deepest->childElementCount());
}
BENCHMARK(BM_ChildCountOfALoadedClass)->Arg(100)->Arg(1000);

// The same count after the user added a member to a class that the deepest class does
// not inherit: the first count finds that none of its supers changed, and every count
// after it returns at the dates again, as before the edit.
void BM_ChildCountAfterAnEditElsewhere(benchmark::State& state)
{
    Hierarchy h(static_cast<int>(state.range(0)));
    h.refreshAll();
    auto deepest = h.classes.back();
    auto member = h.doc->newElement();
    member->setAttributeValuePrimitive("name", Variant("added"));
    member->setAttributeValuePrimitive("type", Variant("method"));
    member->setAttributeValuePrimitive("role", Variant("definition"));
    // A class of the deepest one's own level: no super of it.
    h.classes[h.classes.size() - 2]->addChildElement(member, false);
    for (auto _ : state) benchmark::DoNotOptimize(deepest->childElementCount());
    if (deepest->childElements()->count() != membersPerClass * levels)
        state.SkipWithError("the deepest class's members changed");
}
BENCHMARK(BM_ChildCountAfterAnEditElsewhere)->Arg(100)->Arg(1000);

}  // namespace
