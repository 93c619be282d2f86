// Colouring of BASIC text: every run shown as its bytes and a colour letter
// (N number, L label, K keyword or intrinsic type, D directive, P plain, C comment,
// S string).

#include <gtest/gtest.h>

#include "language/code_color_setter.h"
#include "language_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornCodeCore;
using vorn_test::visible;

namespace {

char letterOf(const CodeColour& colour)
{
    if (colour == CodeColours::number) return 'N';
    if (colour == CodeColours::label) return 'L';
    if (colour == CodeColours::keyword) return 'K';
    if (colour == CodeColours::directive) return 'D';
    if (colour == CodeColours::plain) return 'P';
    if (colour == CodeColours::comment) return 'C';
    if (colour == CodeColours::string) return 'S';
    return '?';
}

std::string shown(const std::string& text, const std::vector<ColouredRun>& runs)
{
    std::string out;
    for (const ColouredRun& run : runs) {
        if (!out.empty()) out += ' ';
        out += visible(text.substr(run.offset, run.length)) + ':' + letterOf(run.colour);
    }
    return out;
}

struct Case {
    const char* name;
    std::string text;
    std::string runs;
    std::int64_t start = -1;
    std::int64_t end = -1;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::vector<Case> cases = {
    {"EmptyText", "", ""},
    {"OnlyWhiteSpace", " \t\r\n", ""},
    {"WorkedLine", "if x then y = 3.5e2 // done\rz",
     "if:K x:P then:K y:P =:P 3.5e2:N // done\\r:C z:P"},
    {"KeywordsInAnyCase", "IF Then WEND", "IF:K Then:K WEND:K"},
    {"IntrinsicTypes", "integer NSNumber SEL IBAction NSString", "integer:K NSNumber:K SEL:K IBAction:K NSString:P"},
    {"LabelTakesTheColon", "with: 3", "with::L 3:N"},
    // Every word of a loop's head and every type word, as the user writes them.
    {"TypesAndLoopWords", "Dim t As Double\rFor i = 9 DownTo 1 Step 2",
     "Dim:K t:P As:K Double:K For:K i:P =:P 9:N DownTo:K 1:N Step:K 2:N"},
    {"BlankBeforeTheColon", "with : 3", "with:K ::P 3:N"},
    {"Directives", "@selector(x) @end @", "@selector:D (:P x:P ):P @end:D @:D"},
    {"NumberThenWord", "3abc 1.5e3", "3:N abc:P 1.5e3:N"},
    {"StringWithoutClosingQuote", "x = \"abc\rdef", "x:P =:P \"abc\\rdef:S"},
    {"StringAcrossLines", "\"a\rb\" c", "\"a\\rb\":S c:P"},
    {"CommentOnTheLastLine", "a // end", "a:P // end:C"},
    {"SingleSlash", "a / b", "a:P /:P b:P"},
    {"Operators", "a<=b,c.d", "a:P <:P =:P b:P ,:P c:P .:P d:P"},
    {"MultiByteCharactersAreCountedInBytes", "s = \"\xC3\xA9\" x", "s:P =:P \"\xC3\xA9\":S x:P"},
    // The editor recolours the line above the caret's line and the caret's line: the
    // scan starts on the line break before them and ends before the one after them.
    {"RangeOfTwoLines", "a\rif b\rc = 1\rd", "if:K b:P c:P =:P 1:N", 2, 13},
    {"RangeCutsAString", "a\r\"open\rclosed\"", "\"open:S", 2, 8},
    {"StartNotBelowEnd", "abc def", "", 5, 5},
    {"EndPastTheText", "ab", "ab:P", 1, 99},
};

class CodeColouring : public testing::TestWithParam<Case> {};

TEST_P(CodeColouring, GivesTheRunsOfEveryToken)
{
    const Case& c = GetParam();
    EXPECT_EQ(shown(c.text, codeColourRuns(c.text, c.start, c.end)), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodeColouring, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodeColouring, RunsAreByteRangesFromZero)
{
    EXPECT_EQ(codeColourRuns("\xC3\xA9 if"),
              (std::vector<ColouredRun>{{0, 2, CodeColours::plain}, {3, 2, CodeColours::keyword}}));
}

TEST(CodeColouring, KeywordTableHoldsTheFortyWordsAndTheLoopsOtherWords)
{
    for (const char* word : {"asWeak", "containerObject", "RAISEEVENT", "null", "elseif", "sub", "until", "DownTo", "step"})
        EXPECT_TRUE(EditFieldCodeColorSetter::isKeyword(word)) << word;
    for (const char* word : {"a", "wend2", "class", "isa", "stepped"})
        EXPECT_FALSE(EditFieldCodeColorSetter::isKeyword(word)) << word;
}

// Every byte string colours without running past the text, whatever the range.
TEST(CodeColouring, ArbitraryBytesAndRangesStayInsideTheText)
{
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const std::string alphabet = "ab1.e@/\"\r\n :({}=";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = static_cast<int>(next() % 40); i > 0; --i) text += alphabet[(next() >> 8) % alphabet.size()];
        const auto start = static_cast<std::int64_t>(next() % 50) - 5;
        const auto end = static_cast<std::int64_t>(next() % 50) - 5;
        std::size_t last = 0;
        for (const ColouredRun& run : codeColourRuns(text, start, end)) {
            ASSERT_GT(run.length, 0u);
            ASSERT_LE(run.offset + run.length, text.size());
            ASSERT_GE(run.offset, last);
            last = run.offset + run.length;
        }
    }
}

}  // namespace
} }  // namespace
