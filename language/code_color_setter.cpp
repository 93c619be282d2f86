/*
 * Splits BASIC source into coloured byte runs. The constructor sets the range on the inherited
 * scanner, then applyColors classifies the token at the current position, records it through
 * colour, moves past it and skips white space until the limit is reached. Scanner positions count
 * from 1 while runs and string searches count from 0, so the conversions between them matter
 * throughout. codeColourRuns wraps one such pass and hands out its runs.
 */
#include "language/code_color_setter.h"

#include <algorithm>
#include <array>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "language/basic_language.h"

namespace VornCodeCore {

namespace { namespace VORN_UNITY_ID {

ParsingServices::DelimiterSetPtr wordSet()
{
    if (VornDocCore::wordDelimiter) return VornDocCore::wordDelimiter;
    // Aliasing an empty pointer gives a non-null pointer that owns nothing, so the standard set is
    // never deleted through it and must outlive its users.
    return ParsingServices::DelimiterSetPtr(ParsingServices::DelimiterSetPtr(), &VornDocCore::standardWordDelimiters());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} }  // namespace

bool EditFieldCodeColorSetter::isKeyword(std::string_view word)
{
    static constexpr std::array<std::string_view, 42> keywords = {
        "as",   "for",    "to",     "next",   "while",  "wend",       "new",        "dim",
        "asWeak", "static", "super", "int",   "integer", "string",    "double",     "bool",
        "boolean", "not",   "false",  "true",  "nil",     "NULL",      "YES",        "NO",
        "then", "until",  "with",   "using",  "and",     "or",        "return",     "raiseevent",
        "self", "me",     "containerObject", "sub", "if", "else",     "end",        "elseif",
        // The loop's other words, coloured as "to" is.
        "downto", "step",
    };
    // The bounds are the shortest and longest entries, "as" (2) and "containerObject" (15); a
    // keyword outside them would never match unless they are widened too.
    if (word.size() < 2 || word.size() > 15) return false;
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](std::string_view keyword) { return sameWord(keyword, word); });
}

EditFieldCodeColorSetter::EditFieldCodeColorSetter(std::string text, std::int64_t start, std::int64_t end)
    : TextParser(std::move(text), VORN_UNITY_ID::wordSet())
{
    // The limit is exclusive and counted from 1: a text of 5 bytes ends at 6.
    const std::uint64_t textEnd = data().size() + 1;
    if (start > 0) setIteration(static_cast<std::uint64_t>(start));
    // A limit past the text would read nothing more; keep it on the text.
    if (end > 0) setLength(std::min<std::uint64_t>(static_cast<std::uint64_t>(end), textEnd));
    iterateUpdate(true);
    iteratePastWhiteSpaces(true);
    applyColors();
}

void EditFieldCodeColorSetter::colour(std::uint64_t from, std::uint64_t to, CodeColour colour)
{
    // Clips to the range and drops empty runs; from 1 to 4 becomes offset 0, length 3.
    to = std::min(to, length());
    if (to > from) runs.push_back({from - 1, to - from, colour});
}

void EditFieldCodeColorSetter::applyColors()
{
    const std::string& text = data();
    while (iteration() < length()) {
        const std::uint64_t at = iteration();
        if (currentPositionIsWord()) {
            const std::string_view word = currentWord();
            const std::uint64_t wordEnd = at + word.size();
            // The order decides ties: "10:" is a number, while "else:" is a label because the
            // colon is tested before the keywords.
            if (VORN_UNITY_ID::isDigit(word.front())) {
                colour(at, wordEnd, CodeColours::number);
            } else if (nextLetter1() == ":") {
                colour(at, wordEnd + 1, CodeColours::label);
            } else if (isKeyword(word)) {
                colour(at, wordEnd, CodeColours::keyword);
            } else if (word.front() == '@') {
                colour(at, wordEnd, CodeColours::directive);
            } else if (BasicLanguage::isIntrinsicType(word)) {
                colour(at, wordEnd, CodeColours::keyword);
            } else {
                colour(at, wordEnd, CodeColours::plain);
            }
            // Must agree with the branches above: a label's colon is consumed with it, but the
            // colon after a number is left for the next round.
            const bool label = !VORN_UNITY_ID::isDigit(word.front()) && nextLetter1() == ":";
            setIteration(std::min(wordEnd + (label ? 1 : 0), length()));
            iterateUpdate(true);
        } else if (letter1() != "\"") {
            if (letter2() == "//") {
                // Through the line break that ends the comment, or to the end of the range.
                const auto lineBreak = text.find_first_of("\r\n", at - 1);
                // The index counts from 0, so adding 2 gives the position after the break: in
                // "//a" plus a line feed, index 3 gives 5, a run of 4 bytes.
                const std::uint64_t stop = lineBreak == std::string::npos ? length() : lineBreak + 2;
                colour(at, stop, CodeColours::comment);
                setIteration(std::min(stop, length()));
            } else {
                colour(at, at + 1, CodeColours::plain);
                setIteration(at + 1);
            }
            iterateUpdate(true);
        } else {
            // Quotes are not escaped: the next one closes the literal, on any line.
            const auto closing = text.find('"', at);
            // Searching from at starts just after the opening quote; an unclosed literal runs to
            // the end of the range.
            const std::uint64_t stop = closing == std::string::npos ? length() : closing + 2;
            colour(at, stop, CodeColours::string);
            setIteration(std::min(stop, length()));
            iterateUpdate(true);
        }
        iteratePastWhiteSpaces(true);
    }
}

std::vector<ColouredRun> codeColourRuns(std::string text, std::int64_t start, std::int64_t end)
{
    EditFieldCodeColorSetter setter(std::move(text), start, end);
    // A member of a local is not moved implicitly; without std::move the vector would be copied.
    return std::move(setter.runs);
}

}  // namespace VornCodeCore
