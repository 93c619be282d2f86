// Translating the method bodies of a generated project: 1,000 methods of 30 lines
// each (30,000 lines), parsed, resolved against the project and the shipped
// frameworks, and written as Objective-C. Reports the time per line, with a lookup
// memo per method and with one memo for the whole pass, and the first pass of the
// process (nothing looked up or inherited yet) beside the repeated ones.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "foundation/delimiter_sets.h"
#include "foundation/file_item.h"
#include "language/basic_code_parser.h"
#include "language/basic_language.h"
#include "language/lookup_memo.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"

namespace {

// The number of bodies in one pass; it enters both the project built below and the line counts of
// the rates.
constexpr int methodCount = 1000;

// The names come from different places: s, c, i and r are locals, items, other, total, entry and
// color are parameters of the run methods, and reset, sum, describe, title, count, shared and
// Changed are members of Counter. A name changed here must be changed in Project too, or the body
// refers to something the project doesn't declare.
const char* const methodBody = "Dim s As String\r"
                               "Dim c As Counter\r"
                               "Dim i As Integer\r"
                               "Dim r As NSRect\r"
                               "s = entry\r"
                               "c = new Counter\r"
                               "reset\r"
                               "total = sum(1, total)\r"
                               "count = count + 1\r"
                               "title = s\r"
                               "items.addObject(entry)\r"
                               "items.insertObject(entry, atIndex: 0)\r"
                               "total = items.count\r"
                               "other.title = title\r"
                               "r.origin.x = 5\r"
                               "Counter.shared.reset\r"
                               "color = NSColor.redColor\r"
                               "If entry isa NSString And Not total = 3 Then\r"
                               "  total = describe.length\r"
                               "Else\r"
                               "  s = \"none\"\r"
                               "End If\r"
                               "For i = 1 To 10\r"
                               "  total = total + i\r"
                               "Next\r"
                               "While total > 0\r"
                               "  total = total - 1\r"
                               "Wend\r"
                               "RaiseEvent Changed(total, s)\r"
                               "return";
// Kept by hand: 29 returns separate 30 lines, the last having none. Adding a line to the body
// without raising this would make the figures per line wrong.
constexpr int linesPerMethod = 30;

std::filesystem::path shippedFrameworks()
{
    // The source folder as the build names it: __FILE__ may be relative to the build.
    return std::filesystem::path(VORN_SOURCE_DIR) / "resources" / "frameworks";
}

// The project the bodies are resolved against. The constructor works in order: language tables and
// framework catalogue, loaded frameworks, a root that includes them, then the Counter class and
// its members.
struct Project {
    std::shared_ptr<VornDocCore::Document> document = std::make_shared<VornDocCore::Document>();
    VornDocCore::ElementPtr root, counter;
    std::vector<VornDocCore::ElementPtr> methods;

    Project()
    {
        BasicLanguage::createLanguageAttributes();
        VornDocCore::buildDelimiterSets();
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadFrameworks(vorn::FileItem(shippedFrameworks()), nullptr);

        root = add(document, "Project", "Project");
        root->architecturesForEditing()->append(vorn::Variant("x86_64"));
        root->platformsForEditing()->append(vorn::Variant("Mac OS X"));
        // Entries that are not documents, or have no root, are passed over; for the others the
        // root's path attribute is what the project lists as included.
        for (const vorn::Variant& item : *VornDocCore::frameworks)
            if (auto framework = item.as<VornDocCore::Document>())
                if (auto frameworkRoot = framework->root())
                    root->includedFrameworksForEditing()->append(frameworkRoot->attributeValue("frameworkPath"));

        counter = add(root, "class", "Counter");
        // An empty return type still makes a returnType child with empty text, while empty
        // parameters make no child at all.
        member("method", "reset", "", "");
        member("method", "sum", "Integer", "a As Integer, b As Integer");
        member("method", "describe", "String", "");
        property("title", "String");
        property("count", "Integer");
        member("classMethod", "shared", "Counter", "");
        member("event", "Changed", "", "value As Integer, reason As String named why")->setRole("definition");
        // Only these go into methods, so reset, sum and describe are looked up but never
        // translated. They all sit in Counter, which gives the class 1,007 children with the seven
        // members above.
        for (int i = 0; i < methodCount; ++i)
            methods.push_back(member("method", "run" + std::to_string(i), "",
                                     "items As NSMutableArray, other As Counter, total As Integer, entry As NSString, "
                                     "color As NSColor"));
        // No body names these classes; they only make the project larger.
        for (int i = 0; i < 40; ++i) add(root, "class", "Helper" + std::to_string(i));
    }

    // The document makes the element whatever its parent is. The root's parent is the document
    // itself.
    VornDocCore::ElementPtr add(const VornDocCore::ElementPtr& parent, const std::string& type,
                                const std::string& name)
    {
        auto e = document->newElement();
        e->setType(type);
        e->setName(name);
        parent->addChildElementPrimitive(e);
        return e;
    }

    // The child's name doubles as its type, and the text goes into its value.
    void valueChild(const VornDocCore::ElementPtr& owner, const std::string& name, const std::string& text)
    {
        add(owner, name, name)->value()->changeValuePrimitive(vorn::Variant(text));
    }

    // Hangs the member on counter, which must therefore have been added first.
    VornDocCore::ElementPtr member(const std::string& type, const std::string& name, const std::string& returnType,
                                   const std::string& paramaters)
    {
        auto e = add(counter, type, name);
        valueChild(e, "returnType", returnType);
        if (!paramaters.empty()) valueChild(e, "paramaters", paramaters);
        return e;
    }

    void property(const std::string& name, const std::string& dataType)
    {
        auto e = add(counter, "property", name);
        e->setRole("definition");
        valueChild(e, "dataType", dataType);
    }
};

// Built on the first call, which the benchmarks make before their timed loops, so loading the
// frameworks is not in the figures. The same project serves all of them, with whatever earlier
// translations left in it.
Project& project()
{
    static Project shared;
    return shared;
}

// Page faults of the process so far: fresh memory is what a first pass pays for.
double pageFaults()
{
    // Minor faults, met without disk access, and major ones are added together. The count only
    // grows, so callers take the difference of two readings.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Without the shipped frameworks the figures would be of another translation.
bool frameworksLoaded(benchmark::State& state)
{
    // Has a meaning only after project() has run, since its constructor does the loading.
    if (VornDocCore::primitiveFramework) return true;
    state.SkipWithError("the shipped frameworks were not loaded");
    return false;
}

// One pass over the run methods, with a new parser for each. The sum of the output sizes is
// returned so that runs can be compared for equal output.
std::size_t translateAll(Project& p)
{
    std::size_t bytes = 0;
    for (const VornDocCore::ElementPtr& method : p.methods) {
        VornCodeCore::VornBasicCodeParser parser(method, methodBody, p.counter, nullptr, nullptr);
        std::string objC = parser.retrieveBlock("method")->getObjC();
        bytes += objC.size();
        benchmark::DoNotOptimize(objC.data());
    }
    return bytes;
}

// state.range(0): 1 when one lookup memo serves the whole pass over the methods (a
// generation), 0 when every method's translation keeps its own.
void TranslateMethods(benchmark::State& state)
{
    Project& p = project();
    if (!frameworksLoaded(state)) return;
    std::size_t bytes = 0;
    const double faults = pageFaults();
    for (auto _ : state) {
        // Made inside the loop and destroyed at the end of each iteration, so no pass starts with
        // the memo of the one before. Left empty, no scope spans the methods.
        std::optional<VornCodeCore::LookupMemoScope> generation;
        if (state.range(0)) generation.emplace();
        bytes = translateAll(p);
    }
    // Divided by the iterations: 5,000 faults over 10 passes are reported as 500.
    state.counters["page faults"] = benchmark::Counter(pageFaults() - faults, benchmark::Counter::kAvgIterations);
    const double lines = double(methodCount) * linesPerMethod;
    state.counters["lines/s"] = benchmark::Counter(lines * state.iterations(), benchmark::Counter::kIsRate);
    // The inverse of the rate above: 10 passes of 30,000 lines in 3 s are 100,000 lines/s, or
    // 0.00001 s for a line.
    state.counters["s/line"] = benchmark::Counter(lines * state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["objC bytes"] = double(bytes);
}

// The first translation of the process, as a generation runs it (one memo for the
// pass); registered first, so nothing has been translated before it.
void TranslateMethodsFirstInProcess(benchmark::State& state)
{
    Project& p = project();
    if (!frameworksLoaded(state)) return;
    // Read after the project is built, so that the difference below covers only elements
    // registered during the translation.
    const auto before = p.document->elementsByID->count();
    const double faults = pageFaults();
    for (auto _ : state) {
        VornCodeCore::LookupMemoScope generation;
        translateAll(p);
    }
    // Not averaged, unlike in TranslateMethods: this benchmark is registered for a single
    // iteration.
    state.counters["page faults"] = pageFaults() - faults;
    const double lines = double(methodCount) * linesPerMethod;
    state.counters["lines/s"] = benchmark::Counter(lines * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["elements made"] = double(p.document->elementsByID->count() - before);
}

// The same bodies parsed only, for the share of resolution and writing.
void ParseMethods(benchmark::State& state)
{
    Project& p = project();
    for (auto _ : state) {
        // getObjC is not called here, so taking this time per line from that of TranslateMethods
        // leaves resolution and writing. The frameworks aren't checked, as the parse alone is
        // timed.
        for (const VornDocCore::ElementPtr& method : p.methods) {
            VornCodeCore::VornBasicCodeParser parser(method, methodBody, p.counter, nullptr, nullptr);
            auto root = parser.retrieveBlock("method");
            benchmark::DoNotOptimize(root.get());
        }
    }
    const double lines = double(methodCount) * linesPerMethod;
    state.counters["s/line"] = benchmark::Counter(lines * state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Held to one iteration, because a second would already find what the first had looked up.
BENCHMARK(TranslateMethodsFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TranslateMethods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseMethods)->Unit(benchmark::kMillisecond);
