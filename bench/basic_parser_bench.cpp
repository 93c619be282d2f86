// Parsing and writing a generated method body of 30,000 lines of mixed
// statements: declarations, assignments, sends, calls, If, For and While blocks.
// Reports lines per second for parse alone and for parse plus write.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "language/basic_code_parser.h"
#include "language/basic_language.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// Sets both the length of the text and the line count in the reported rates.
constexpr int bodyLines = 30000;

std::string generatedBody()
{
    // Twenty lines, the blank one included, with each If, For and While closed inside the block.
    // 30,000 lines make 1,500 whole blocks; a count such as 30,005 would end inside an open If.
    static const char* const block[] = {
        "Dim count As Integer",
        "// running totals",
        "total = total + items.count * 2",
        "If total > 10 And Not done Then",
        "  items.insertObject(entry, atIndex: 0)",
        "ElseIf total = 5 Then",
        "  NSLog(@\"five\")",
        "Else",
        "  name = \"none\"",
        "End If",
        "For i = 1 To 100 Step 2",
        "  sum = sum + values.objectAtIndex(i) / 3",
        "Next",
        "While count < 100",
        "  count = count + 1",
        "Wend",
        "result = (a + b) * (c - d)",
        "window.setTitle(name)",
        "return result",
        "",
    };
    constexpr int blockLines = sizeof(block) / sizeof(block[0]);
    std::string text;
    // The lines average about 20 characters with their return, so 32 each leaves room and the text
    // grows without reallocating.
    text.reserve(bodyLines * 32);
    for (int line = 0; line < bodyLines; ++line) {
        text += block[line % blockLines];
        text += '\r';
    }
    return text;
}

// One class with one method, the context the parser is given. The document is declared first
// because the initializers of cls and method call it. The language attributes and delimiter sets
// are built here, before a parser is made.
struct Project {
    std::shared_ptr<VornDocCore::Document> document = std::make_shared<VornDocCore::Document>();
    VornDocCore::ElementPtr cls = document->newElement();
    VornDocCore::ElementPtr method = document->newElement();
    Project()
    {
        cls->setType("class");
        cls->setName("Counter");
        method->setType("method");
        method->setName("run");
        cls->addChildElementPrimitive(method);
        BasicLanguage::createLanguageAttributes();
        VornDocCore::buildDelimiterSets();
    }
};

void ParseOnly(benchmark::State& state)
{
    Project project;
    const std::string text = generatedBody();
    for (auto _ : state) {
        // A new parser for each iteration, so each one parses the whole text from its start.
        VornCodeCore::VornBasicCodeParser parser(project.method, text, project.cls, nullptr, nullptr);
        auto root = parser.retrieveBlock("method");
        benchmark::DoNotOptimize(root.get());
    }
    // 30,000 lines over 50 iterations in 2 s of measured time report 750,000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(double(bodyLines) * state.iterations(), benchmark::Counter::kIsRate);
}

void ParseAndWrite(benchmark::State& state)
{
    Project project;
    const std::string text = generatedBody();
    std::size_t bytes = 0;
    for (auto _ : state) {
        VornCodeCore::VornBasicCodeParser parser(project.method, text, project.cls, nullptr, nullptr);
        auto root = parser.retrieveBlock("method");
        // The only step ParseOnly lacks, so the difference between the two times is the cost of
        // writing.
        std::string objC = root->getObjC();
        bytes = objC.size();
        benchmark::DoNotOptimize(objC.data());
    }
    state.counters["lines/s"] = benchmark::Counter(double(bodyLines) * state.iterations(), benchmark::Counter::kIsRate);
    // The size from the last iteration; a change between builds shows that the output itself
    // changed.
    state.counters["objC bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndWrite)->Unit(benchmark::kMillisecond);
