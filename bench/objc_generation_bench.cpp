// Generating the sources of a target with 1,000 methods (30,000 BASIC lines), beside
// the compiler's own syntax check of the generated "classes.m".

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "codegen/code_translation.h"
#include "codegen/objective_c_builder.h"
#include "platform/developer_root.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/corpus/corpus_project.h"

namespace {

namespace fs = std::filesystem;
using namespace generation_test;

constexpr int classCount = 50;
constexpr int methodsPerClass = 20;
constexpr int linesPerMethod = 30;

// 30 lines: a declaration, then a repeating mix of assignments, sends and branches.
std::string methodBody(int seed)
{
    static const char* const pattern[] = {
        "k = k + total * 2",  "If k > 100 Then", "k = k - 100",        "End If",
        "total = total + k",  "self.setTotal(total)", "items.addObject(self)", "If total < 0 Then",
        "total = 0",          "End If"};
    std::string body = "Dim k As Integer = " + std::to_string(seed);
    for (int line = 1; line < linesPerMethod - 1; ++line) body += std::string("\r") + pattern[(line - 1) % 10];
    body += "\rreturn total";
    return body;
}

struct BigProject : ProjectBase {
    BigProject()
    {
        target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({foundationPath})));
        for (int c = 0; c < classCount; ++c) {
            auto cls = addClass(root, "Worker" + std::to_string(c), nsObject);
            addProperty(cls, "total", "Integer", "0");
            addProperty(cls, "items", "String");
            for (int m = 0; m < methodsPerClass; ++m)
                addMethod(cls, "method", "step" + std::to_string(m), "amount As Integer", "Integer",
                          methodBody(m));
        }
    }
};

BigProject& project()
{
    static BigProject p;
    return p;
}

const fs::path& sourcesFolder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / "vorn-objc-generation-bench";
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// Generation and the compiler's syntax check timed in turn within one run, so that their
// ratio holds even on a busy machine: "generation_percent" is generation's time as a
// share of the compiler's (the goal is 5 or less).
void measureShare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> arguments = objcFlags();
    arguments.insert(arguments.end(), {"-fsyntax-only", "-x", "objective-c", "classes.m"});
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(300));
    // The project is made before the clock runs: run alone, this benchmark would
    // otherwise count its making as generation.
    BigProject& p = project();
    Clock::duration generating{}, compiling{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            VornCodeCore::ObjectiveCBuilder builder(p.target);
            builder.buildSourceFiles(sourcesFolder(), true);
        }
        const auto generated = Clock::now();
        auto result = runner.run(vorn::ProcessCommand("gcc", arguments, sourcesFolder(), {{"LC_ALL", "C"}}));
        const auto compiled = Clock::now();
        if (!result.exit.succeeded()) {
            state.SkipWithError(("gcc failed: " + result.output.substr(0, 400)).c_str());
            return;
        }
        generating += generated - start;
        compiling += compiled - generated;
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double runs = static_cast<double>(state.iterations());
    state.counters["generation_ms"] = ms(generating) / runs;
    state.counters["gcc_syntax_ms"] = ms(compiling) / runs;
    state.counters["generation_percent"] = compiling.count() > 0 ? 100.0 * ms(generating) / ms(compiling) : 0.0;
}

// The same for the first generation of the process, which also pays for what a
// generation reads and makes only once (the model's first reads, the allocator's first
// blocks): registered first, it runs before any other generation.
void BM_FirstGenerationShareOfTheProcess(benchmark::State& state) { measureShare(state); }
BENCHMARK(BM_FirstGenerationShareOfTheProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GenerateTarget(benchmark::State& state)
{
    BigProject& p = project();
    for (auto _ : state) {
        VornCodeCore::ObjectiveCBuilder builder(p.target);
        builder.buildSourceFiles(sourcesFolder(), true);
        benchmark::DoNotOptimize(builder.writerM->lineCount);
    }
    state.counters["basic_lines"] = classCount * methodsPerClass * linesPerMethod;
}
BENCHMARK(BM_GenerateTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The share of generation that is the language front-end's: every method body translated
// on its own, as the method writer does it.
void BM_TranslateBodiesOnly(benchmark::State& state)
{
    BigProject& p = project();
    VornCodeCore::ObjectiveCBuilder names(p.target);
    std::vector<std::pair<ElementPtr, ElementPtr>> methods;
    for (std::int32_t c = 0; c < p.root->childElementCount(); ++c) {
        ElementPtr cls = p.root->childElement(c);
        for (std::int32_t m = 0; m < cls->childElementCount(); ++m)
            if (auto method = cls->childElement(m); method->type() == "method") methods.emplace_back(method, cls);
    }
    for (auto _ : state)
        for (const auto& [method, cls] : methods)
            benchmark::DoNotOptimize(
                VornCodeCore::translateMethodBody(method, method->elementByName("code"), cls, nullptr, p.target));
}
BENCHMARK(BM_TranslateBodiesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A project of n classes, each with two methods of 30 lines, whose bodies send the
// project's messages through receivers of no project class: a framework class that does
// not take the message (an NSObject) and an object of unknown class (an id). Each such
// message asks which classes of the project define it.
struct ProjectOfClasses : ProjectBase {
    explicit ProjectOfClasses(int classes)
    {
        target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({foundationPath})));
        for (int c = 0; c < classes; ++c) {
            const std::string n = std::to_string(c);
            auto cls = addClass(root, "Part" + n, nsObject);
            addProperty(cls, "tally" + n, "Integer", "0");
            for (const char* name : {"advance", "settle"}) {
                std::string body = "Dim k As Integer = " + n + "\rDim o As NSObject = self\rDim x As id = self";
                static const char* const pattern[] = {"k = k + tally{} * 2", "If k > 100 Then", "k = k - 100",
                                                      "End If",            "o.settle{}(k)",    "k = k + x.tally{}",
                                                      "x.advance{}(k)"};
                for (int line = 3; line < linesPerMethod - 1; ++line) {
                    std::string text = pattern[(line - 3) % 7];
                    if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, n);
                    body += "\r" + text;
                }
                body += "\rreturn k";
                addMethod(cls, "method", name + n, "amount As Integer", "Integer", body);
            }
        }
    }
};

void BM_GenerateProjectOfClasses(benchmark::State& state)
{
    const int classes = static_cast<int>(state.range(0));
    ProjectOfClasses p(classes);
    const fs::path folder = sourcesFolder() / ("classes" + std::to_string(classes));
    fs::create_directories(folder);
    for (auto _ : state) {
        VornCodeCore::ObjectiveCBuilder builder(p.target);
        builder.buildSourceFiles(folder, true);
        benchmark::DoNotOptimize(builder.writerM->lineCount);
    }
    state.counters["classes"] = classes;
}
BENCHMARK(BM_GenerateProjectOfClasses)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Projects where every class declares one selector, as every shapes program declares
// draw: n classes, each under NSObject or each under the one before it (a chain), and
// a class whose methods send draw 200 times through receivers of no known class (an
// id). Each such message asks which classes of the project define the selector.
struct SharedSelectorProject : ProjectBase {
    SharedSelectorProject(int classes, bool chain)
    {
        target->setAttributeValuePrimitive("includedFrameworks", Variant(listOf({foundationPath})));
        // The links are made before the members: the chain is made as a project is
        // opened, not as a user adds member after member to it.
        std::vector<ElementPtr> shapes;
        for (int c = 0; c < classes; ++c)
            shapes.push_back(addClass(root, "Shape" + std::to_string(c), chain && c > 0 ? shapes.back() : nsObject));
        for (int c = classes - 1; c >= 0; --c) {
            const std::string n = std::to_string(c);
            addProperty(shapes[c], "size" + n, "Integer", n);
            addMethod(shapes[c], "method", "draw", "scale As Integer", "Integer", "Return scale * " + n);
        }
        auto canvas = addClass(root, "Canvas", nsObject);
        for (int m = 0; m < 10; ++m) {
            std::string body = "Dim total As Integer = 0\rDim x As id = self";
            for (int line = 0; line < 20; ++line) body += "\rtotal = total + x.draw(" + std::to_string(line) + ")";
            body += "\rreturn total";
            addMethod(canvas, "method", "paint" + std::to_string(m), "amount As Integer", "Integer", body);
        }
    }
};

void generateSharedSelector(benchmark::State& state, bool chain)
{
    const int classes = static_cast<int>(state.range(0));
    SharedSelectorProject p(classes, chain);
    const fs::path folder = sourcesFolder() / ((chain ? "chain" : "shared") + std::to_string(classes));
    fs::create_directories(folder);
    for (auto _ : state) {
        VornCodeCore::ObjectiveCBuilder builder(p.target);
        builder.buildSourceFiles(folder, true);
        benchmark::DoNotOptimize(builder.writerM->lineCount);
    }
    state.counters["classes"] = classes;
}

void BM_GenerateSharedSelector(benchmark::State& state) { generateSharedSelector(state, false); }
BENCHMARK(BM_GenerateSharedSelector)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GenerateSharedSelectorChain(benchmark::State& state) { generateSharedSelector(state, true); }
BENCHMARK(BM_GenerateSharedSelectorChain)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 200 messages to a framework method whose parameter is a pointer, given nil (which the
// translator looks up in the imported headers, to write NULL where the pointer is to no
// object) or given a variable; the headers are the shipped frameworks' real ones.
void translateMessagesGiven(benchmark::State& state, const char* given)
{
    vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
    corpus::CorpusProject p;
    std::string body = "Dim s As String = \"x\"\rDim failure As NSError\rDim done As Boolean";
    for (int line = 0; line < 200; ++line)
        body += std::string("\rdone = s.writeToFile(\"/tmp/x\", atomically: True, encoding: 4, error: ") + given + ")";
    ElementPtr cls = p.cls("Saver", Variant("NSObject"));
    ElementPtr method = p.method(cls, "save", "", "", body);
    std::string written;
    for (auto _ : state) {
        written = VornCodeCore::translateMethodBody(method, method->elementByName("code"), cls, nullptr, p.target);
        benchmark::DoNotOptimize(written);
    }
    vorn::setDeveloperRoot({});
    // Whether the headers were read: nil for the pointer is written NULL.
    state.counters["null_written"] = written.find("error:NULL") != std::string::npos ? 1 : 0;
}

void BM_TranslateNilArguments(benchmark::State& state) { translateMessagesGiven(state, "nil"); }
BENCHMARK(BM_TranslateNilArguments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TranslateVariableArguments(benchmark::State& state) { translateMessagesGiven(state, "failure"); }
BENCHMARK(BM_TranslateVariableArguments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CompilerSyntaxCheck(benchmark::State& state)
{
    {
        VornCodeCore::ObjectiveCBuilder builder(project().target);
        builder.buildSourceFiles(sourcesFolder(), true);
    }
    std::vector<std::string> arguments = objcFlags();
    arguments.insert(arguments.end(), {"-fsyntax-only", "-x", "objective-c", "classes.m"});
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(300));
    for (auto _ : state) {
        auto result = runner.run(vorn::ProcessCommand("gcc", arguments, sourcesFolder(), {{"LC_ALL", "C"}}));
        if (!result.exit.succeeded()) {
            state.SkipWithError(("gcc failed: " + result.output.substr(0, 400)).c_str());
            break;
        }
    }
}
BENCHMARK(BM_CompilerSyntaxCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GenerationShareOfSyntaxCheck(benchmark::State& state) { measureShare(state); }
BENCHMARK(BM_GenerationShareOfSyntaxCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
