// The text scanner walking a large Objective-C header word by word, beside a plain
// loop that splits the same bytes at the same delimiter set.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "foundation/delimiter_sets.h"
#include "foundation/text_parser.h"

namespace {

// About 2 MB of header text: comments, interfaces, properties and methods.
const std::string& headerText()
{
    // The initialiser runs once, on the first call, and every later call returns the same string.
    // The benchmarks call this before their timed loops, so building the text is not part of any
    // figure.
    static const std::string text = [] {
        std::string s;
        // The size is tested only before each round, so the last block can run past 2,000,000
        // bytes. A block is far smaller than the spare 200,000, so the string never reallocates
        // while it grows.
        s.reserve(2'200'000);
        for (int i = 0; s.size() < 2'000'000; ++i) {
            const std::string n = std::to_string(i);
            s += "/*\n * VNWidget" + n + " draws a control of the sample kit.\n * Copyright 2011.\n */\n";
            s += "#import <Foundation/Foundation.h>\n\n@class VNWidget" + n + "Cell;\n\n";
            s += "UIKIT_EXTERN_CLASS @interface VNWidget" + n + " : NSView <NSCoding, NSCopying> {\n";
            s += "    NSRect _frame;\n    NSInteger _tag" + n + ";\n    float _alpha; // 0.5e1 by default\n}\n";
            s += "@property (nonatomic, retain) NSString *title;\n";
            s += "@property (nonatomic, assign) NSInteger count" + n + ";\n";
            s += "- (id)initWithFrame:(NSRect)frameRect;\n";
            s += "- (void)setValue:(id)value forKey:(NSString *)key index:(NSUInteger)i" + n + ";\n";
            s += "+ (VNWidget" + n + " *)widgetWithTitle:(NSString *)title size:(CGFloat)12.5;\n";
            s += "- (BOOL)isEqualToWidget:(VNWidget" + n + " *)other; /* compares 3 fields */\n";
            s += "@end\n\n";
        }
        return s;
    }();
    return text;
}

// Counts words by letting the parser move itself: a word is taken whole by acceptWord(), anything
// else is stepped over one position at a time. The loop ends only when the parser can go no
// further, so both branches have to advance it.
std::int64_t scannerWords(const std::string& text)
{
    ParsingServices::TextParser p(text, VornDocCore::wordDelimiter);
    std::int64_t words = 0;
    while (!p.canNotProgress()) {
        if (p.currentPositionIsWord()) {
            ++words;
            p.acceptWord();
        } else {
            p.iterateProgress(1);
        }
    }
    return words;
}

// Counts the places where a word starts, not where it ends, so a word that runs to the end of the
// text still counts. With a space as delimiter, "ab  cd" counts at 'a' and at 'c' and gives 2; the
// second space changes nothing.
std::int64_t plainWords(const std::string& text)
{
    // The set is reached through a pointer, so buildDelimiterSets() has to run before this
    // function, as the benchmarks that call it do.
    const VornDocCore::DelimiterSet& set = *VornDocCore::wordDelimiter;
    std::int64_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool delimiter = set.contains(c);
        if (!delimiter && !inWord) ++words;
        inWord = !delimiter;
    }
    return words;
}

void BM_ScannerWordWalk(benchmark::State& state)
{
    VornDocCore::buildDelimiterSets();
    const std::string& text = headerText();
    std::int64_t words = 0;
    // DoNotOptimize keeps the compiler from dropping the call, and the assignment keeps the last
    // count for the counter below.
    for (auto _ : state) benchmark::DoNotOptimize(words = scannerWords(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    // Shown beside the plain loop's count, this reveals whether the two split the text alike.
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_ScannerWordWalk)->Unit(benchmark::kMillisecond);

void BM_PlainSplit(benchmark::State& state)
{
    VornDocCore::buildDelimiterSets();
    const std::string& text = headerText();
    std::int64_t words = 0;
    for (auto _ : state) benchmark::DoNotOptimize(words = plainWords(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);

// Both walks timed in the same run; "ratio" is scanner time over plain-loop time.
void BM_ScannerOverPlainRatio(benchmark::State& state)
{
    VornDocCore::buildDelimiterSets();
    const std::string& text = headerText();
    // Sums over all iterations, so the ratio compares total times and is not an average of
    // per-iteration ratios: 30 ms against 10 ms gives 3.
    double scanner = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(scannerWords(text));
        // One reading ends the scanner's span and starts the plain loop's, so no time falls
        // between them.
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainWords(text));
        auto t2 = std::chrono::steady_clock::now();
        scanner += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    // The test avoids dividing by zero if the clock saw no time pass in the plain loop.
    state.counters["ratio"] = plain > 0 ? scanner / plain : 0;
}
BENCHMARK(BM_ScannerOverPlainRatio)->Unit(benchmark::kMillisecond);

// The header parser's sweep: no word set, from line to line with iterateToNextCharacter.
void BM_ScannerNextCharacterSweep(benchmark::State& state)
{
    VornDocCore::buildDelimiterSets();
    const std::string& text = headerText();
    std::int64_t lines = 0;
    for (auto _ : state) {
        // A parser is used up once it reaches the end, so each iteration makes its own and its
        // construction is timed too.
        ParsingServices::TextParser p(text, nullptr);
        while (!p.canNotProgress()) p.iterateToNextCharacter("\n");
        benchmark::DoNotOptimize(lines = p.lineNumber());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ScannerNextCharacterSweep)->Unit(benchmark::kMillisecond);

void BM_PlainLineSweep(benchmark::State& state)
{
    const std::string& text = headerText();
    std::int64_t lines = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter reports the lines of one pass and not a running
        // total.
        lines = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        // After a newline at the very end, p equals end, the length is 0 and memchr returns null,
        // which stops the loop. For "a\nb\n" it finds offsets 1 and 3, then searches nothing,
        // giving 2 lines.
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PlainLineSweep)->Unit(benchmark::kMillisecond);

}  // namespace
