// Opening a project whose classes take each other as superclasses through member
// paths: each class of a chain takes the class X of its neighbour as its base
// ("C1.X"), so resolving one link leads through the links beyond it. Opening reads
// the store and resolves every link by name, to cut those that lead back to
// themselves. Measured for chains of 25 to 2,000 classes pointing forward (each to the
// next class) and backward (each to the one before, which is read first), beside the
// same chains by plain names ("C1"), whose links lead through nothing, and pugixml's
// parse of the same text. A chain through member paths should cost a fixed multiple
// of the same chain by plain names, whatever its length.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "document/xml_project_reader.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "model/super_tree.h"
#include "model/xml_store.h"

#include "bench/warm_memory.h"

namespace {

using namespace VornDocCore;

// A project of count classes, each taking the next (or, backward, the one before) as
// its base, by name ("C1") or through its class X ("C1.X"); the last class may hold an
// event, which every class above it in the chain hands on.
std::string chainText(int count, bool backward, bool throughMembers = true, bool eventAtTop = false)
{
    std::string text = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
                       "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "<e id=\"C" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>C" + n + "</v></a>";
        const int neighbour = backward ? i - 1 : i + 1;
        if (neighbour >= 0 && neighbour < count) {
            std::string path = "C";
            path.append(std::to_string(neighbour)).append(throughMembers ? ".X" : "");
            text += "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[" + std::to_string(path.size()) + " " + path +
                    "]}</v></a>";
        }
        if (eventAtTop && i + 1 == count)
            text += "<e id=\"Fired\"><a id=\"type\"><v>event</v></a><a id=\"name\"><v>Fired</v></a>"
                    "<a id=\"role\"><v>definition</v></a></e>";
        text += "<e id=\"X" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>X</v></a></e></e>";
    }
    return text + "</e></e>";
}

// The id the generated texts give the class numbered i.
std::string classId(int i)
{
    std::string id = "C";
    return id.append(std::to_string(i));
}

// pugixml alone on a project's text: parsed with the store's options into warm
// memory, and, as with an open, the parsed document let go off the clock.
void parseAsTheStoreDoes(benchmark::State& state, const std::string& text)
{
    std::string parsed = text;
    const vorn_bench::PugixmlOnWarmMemory warm;
    vorn_bench::WarmMemory::held();
    for (auto _ : state) {
        vorn_bench::WarmMemory::held().used = 0;
        std::copy(text.begin(), text.end(), parsed.begin());
        auto xml = std::make_unique<pugi::xml_document>();
        const auto result = xml->load_buffer_inplace(parsed.data(), parsed.size(), xmlStoreParseOptions(),
                                                     pugi::encoding_utf8);
        benchmark::DoNotOptimize(xml->first_child());
        state.PauseTiming();
        xml.reset();
        if (!result) {
            state.SkipWithError("parse failed");
            break;
        }
        state.ResumeTiming();
    }
}

bool iterationEnded(benchmark::State& state, std::shared_ptr<Document>& doc, const char* fault);

// Arguments: backward (0 or 1), through members (0 or 1), classes.
void BM_OpenChain(benchmark::State& state)
{
    const bool backward = state.range(0) != 0;
    const bool throughMembers = state.range(1) != 0;
    const int count = static_cast<int>(state.range(2));
    const std::string text = chainText(count, backward, throughMembers);
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "chain.xml", *doc);
        state.PauseTiming();
        if (!result.loaded || !result.problem.empty()) state.SkipWithError("the chain did not open whole");
        // Every link found what it names.
        for (int i = 0; i < count; ++i)
            if (auto link = doc->getElementByID(classId(i))->superClassBaseNode())
                if (!link->resolve()) state.SkipWithError("a link of the chain was not resolved");
        doc->dirtyAtoms->clear();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["perClass"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenChain)
    ->ArgsProduct({{0, 1}, {1, 0}, {25, 50, 100, 200, 2000}})
    ->ArgNames({"backward", "throughMembers", "classes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Every link of a forward chain through member paths resolved after an open and an
// edit of the project (so that nothing the open found still stands), one after
// another, as the class list and a build ask for them: each link's lookup leads
// through the links beyond it, which the links resolved before it have answered
// already. Kept out of line, so that callgrind can count it alone.
[[gnu::noinline]] int resolveEveryLink(Document& doc, int count)
{
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (auto link = doc.getElementByID(classId(i))->superClassBaseNode(); link && link->resolve()) ++found;
    return found;
}

void BM_ResolveEveryLinkOfAChain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = chainText(count, false, true);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "chain.xml", *doc);
        doc->root()->setAttributeValuePrimitive("comment", Variant("edited"));
        state.ResumeTiming();
        const int found = resolveEveryLink(*doc, count);
        state.PauseTiming();
        const char* fault = !result.loaded || !result.problem.empty() ? "the chain did not open whole"
                            : found != count - 1                      ? "a link of the chain was not resolved"
                                                                      : nullptr;
        if (!iterationEnded(state, doc, fault)) break;
    }
    state.counters["perClass"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PugixmlParseOfTheChain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    parseAsTheStoreDoes(state, chainText(count, false));
    state.counters["classes"] = count;
}
BENCHMARK(BM_ResolveEveryLinkOfAChain)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_PugixmlParseOfTheChain)->Arg(25)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(100);

// Projects of many classes, each linking its superclass by name, opened from XML:
// opening resolves every link by name to cut those that lead back to themselves, so
// each link must be a look-up, not a walk over the project's top level. Class Ci
// takes C(i/2) as its base (a tree, so no resolution leads through many others), by
// its plain name, by a member path ("C7.X", into the class X that every class holds),
// or a framework class, which is not in the project at all; or every class takes C0
// by its plain name.
enum class LinkKind { PlainName, MemberPath, FrameworkClass, OneProjectClass };

// The frameworks Vorn ships, loaded as the program loads them at launch, as the
// value text of a project's "includedFrameworks" (each one's path).
std::string includedFrameworks()
{
    static const std::string text = [] {
        installFrameworkCatalogue();
        loadFrameworks(vorn::FileItem(std::filesystem::path(VORN_SOURCE_DIR) / "resources" / "frameworks"), nullptr);
        std::string list = "eleArray{";
        for (const vorn::Variant& item : *frameworks)
            if (auto framework = item.as<Document>())
                if (auto root = framework->root()) {
                    const std::string path = root->attributeValue("frameworkPath").toString();
                    list.append("[").append(std::to_string(path.size())).append(" ").append(path).append("]");
                }
        return list + "}";
    }();
    return text;
}

std::string linkedProject(int count, LinkKind kind)
{
    std::string text = "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>Project</v></a>"
                       "<a id=\"architectures\"><v t=\"c\">eleArray{[3 all]}</v></a>";
    if (kind == LinkKind::FrameworkClass)
        text += "<a id=\"includedFrameworks\"><v t=\"c\">" + includedFrameworks() + "</v></a>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "<e id=\"C" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>C" + n + "</v></a>";
        std::string base;
        if (kind == LinkKind::FrameworkClass) base = "NSObject";
        else if (kind == LinkKind::OneProjectClass) base = i > 0 ? "C0" : "";
        else if (i > 0) base = "C" + std::to_string(i / 2) + (kind == LinkKind::MemberPath ? ".X" : "");
        if (!base.empty())
            text += "<a id=\"superBase\"><v t=\"c\">supCA{[6 strong],[" + std::to_string(base.size()) + " " + base +
                    "]}</v></a>";
        text += "<e id=\"X" + n + "\"><a id=\"type\"><v>class</v></a><a id=\"name\"><v>X</v></a></e></e>";
    }
    return text + "</e></e>";
}

// Ends a timed iteration with its document torn down off the clock: false, and the
// run marked failed, when fault names what went wrong.
bool iterationEnded(benchmark::State& state, std::shared_ptr<Document>& doc, const char* fault)
{
    doc->dirtyAtoms->clear();
    doc.reset();
    if (fault) {
        state.SkipWithError(fault);
        return false;
    }
    state.ResumeTiming();
    return true;
}

void openLinkedProject(benchmark::State& state, LinkKind kind)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = linkedProject(count, kind);
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "linked.xml", *doc);
        state.PauseTiming();
        // The project opened whole, and the last class's link found what it names.
        auto last = doc->getElementByID(classId(count - 1));
        const char* fault = !result.loaded || !result.problem.empty() ? "the project did not open whole"
                            : !last || !last->superClassBaseNode() || !last->superClassBaseNode()->resolve()
                                ? "the last class's link was not resolved"
                                : nullptr;
        if (!iterationEnded(state, doc, fault)) break;
    }
    state.counters["perClass"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OpenClassesLinkedByName(benchmark::State& state) { openLinkedProject(state, LinkKind::PlainName); }
BENCHMARK(BM_OpenClassesLinkedByName)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of an open: pugixml's parse of the same text, as many times.
void parseLinkedProject(benchmark::State& state, LinkKind kind)
{
    parseAsTheStoreDoes(state, linkedProject(static_cast<int>(state.range(0)), kind));
}

void BM_PugixmlParseOfClassesLinkedByName(benchmark::State& state) { parseLinkedProject(state, LinkKind::PlainName); }
BENCHMARK(BM_PugixmlParseOfClassesLinkedByName)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenClassesLinkedByMemberPath(benchmark::State& state) { openLinkedProject(state, LinkKind::MemberPath); }
BENCHMARK(BM_OpenClassesLinkedByMemberPath)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenClassesInheritingAFrameworkClass(benchmark::State& state)
{
    openLinkedProject(state, LinkKind::FrameworkClass);
}
BENCHMARK(BM_OpenClassesInheritingAFrameworkClass)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PugixmlParseOfClassesInheritingAFrameworkClass(benchmark::State& state)
{
    parseLinkedProject(state, LinkKind::FrameworkClass);
}
BENCHMARK(BM_PugixmlParseOfClassesInheritingAFrameworkClass)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project whose classes all take C0 by name as their base, opened and each class
// synchronised (as showing it does): the first synchronisation enters each class
// among the subclasses of C0, which must be one look-up, not a walk over the
// subclasses entered before it.
void BM_OpenClassesAllInheritingOneClass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = linkedProject(count, LinkKind::OneProjectClass);
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "linked.xml", *doc);
        std::vector<ElementPtr> classes;
        classes.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) classes.push_back(doc->getElementByID(classId(i)));
        for (const ElementPtr& cls : classes)
            if (cls) cls->InheritanceRefresh(false);
        state.PauseTiming();
        const char* fault = !result.loaded || !result.problem.empty() ? "the project did not open whole"
                            : !classes[0] || classes[0]->subClassNodes()->count() != count - 1
                                ? "not every class was entered once among the subclasses of C0"
                                : nullptr;
        classes.clear();
        if (!iterationEnded(state, doc, fault)) break;
    }
    state.counters["perClass"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenClassesAllInheritingOneClass)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The project window's "Class" beside a chain of classes, each taking the next by
// name as its base: naming the new class must not make every class's inherited
// members (which a chain makes cost the cube of its length).
void BM_AddClassBesideAChainOfSuperclasses(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = chainText(count, false, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "chain.xml", *doc);
        if (!result.loaded || !result.problem.empty()) state.SkipWithError("the chain did not open whole");
        auto root = doc->root();
        doc->recordUndoRedo = true;
        state.ResumeTiming();
        // What the toolbar's "Class" does with the project selected.
        ElementPtr cls = doc->newElement();
        cls->setName(root->getUnusedName("Class", true, 1));
        cls->setType("class");
        cls->setRole("");
        root->addChildElement(cls, true);
        state.PauseTiming();
        if (cls->name() != "Class1") state.SkipWithError("the new class was not named Class1");
        doc->dirtyAtoms->clear();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddClassBesideAChainOfSuperclasses)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);


// Expanding the "Project" row of a chain of classes, each taking the next as its base
// by name ("C1"), or taking the class X of the next ("C1.X"), under a class with an
// event: each class's row asks how many children it has, which makes its inherited
// members from its whole super tree, the handler of the event among them. The time per
// class should not grow with the chain.
// What the element browser asks of "Project" and of each row it shows, while its
// expansion shares the classes' super trees: answers how many classes showed a child.
// Kept out of line, so that callgrind can count it alone.
[[gnu::noinline]] std::int32_t expandProject(const ElementPtr& root)
{
    const SuperTreeMemoScope sharedSuperTrees;
    std::int32_t shown = 0;
    const std::int32_t classes = root ? root->childElementCount() : 0;
    for (std::int32_t i = 0; i < classes; ++i)
        if (const ElementPtr cls = root->childElement(i); cls && cls->childElementCount() > 0) ++shown;
    return shown;
}

void BM_ExpandProjectOfAChain(benchmark::State& state)
{
    const bool throughMembers = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    const std::string text = chainText(count, false, throughMembers, true);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_shared<Document>();
        const auto result = VornXMLProjectImporter::importXMLProjectText(text, "chain.xml", *doc);
        const ElementPtr root = doc->root();
        state.ResumeTiming();
        const std::int32_t shown = expandProject(root);
        state.PauseTiming();
        const ElementPtr first = doc->getElementByID("C0");
        const char* fault = !result.loaded || !result.problem.empty() ? "the chain did not open whole"
                            : shown != count                          ? "a class of the chain showed no child"
                            : !first || !first->superClassBaseNode() || !first->superClassBaseNode()->resolve()
                                ? "the first link of the chain was not resolved"
                            : !throughMembers && !first->elementByName("Fired") ? "the first class has no handler of the event"
                                                                                : nullptr;
        if (!iterationEnded(state, doc, fault)) break;
    }
    state.counters["perClass"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpandProjectOfAChain)
    ->ArgsProduct({{0, 1}, {500, 2000, 5000, 20000}})
    ->ArgNames({"throughMembers", "classes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
