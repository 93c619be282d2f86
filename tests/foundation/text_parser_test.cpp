/*
 * Pins down a scanner that moves a byte cursor over a text and keeps fields derived from it: the
 * next bytes, the current word, the byte after that word and an end flag. Text positions start at
 * 1, and the end position is the byte count plus one. Setting the cursor or the end leaves the
 * derived fields stale until iterateUpdate or a refreshing move, so the order of setting,
 * refreshing and reading matters. Later tests run the same class over a binary stream, then
 * through a subclass and random moves.
 */
#include "foundation/text_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/binary_stream.h"
#include "foundation/ci_text.h"
#include "foundation/interfaces.h"

namespace { namespace VORN_UNITY_ID {
using ParsingServices::TextParser;
using VornDocCore::DelimiterSetPtr;

namespace {

class TextParserTest : public ::testing::Test {
protected:
    // The sets are globals, and one test below clears three of them. Building them before each
    // test keeps the tests independent of their order.
    void SetUp() override { VornDocCore::buildDelimiterSets(); }
    // Reads the global at the time of the call, so it has to come after SetUp.
    DelimiterSetPtr words() const { return VornDocCore::wordDelimiter; }
};

// Collects messages in the order they arrive. It is registered by plain pointer, so it must be
// unregistered before it goes out of scope.
struct RecordingNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

// Gives eight bytes, lowest first: 3 becomes a byte 03 followed by seven zero bytes.
std::string u64le(std::uint64_t v)
{
    std::string s;
    vorn::appendUInt64LE(s, v);
    return s;
}

}  // namespace

TEST_F(TextParserTest, EmptyTextIsAtItsEndFromTheStart)
{
    TextParser p("", words());
    // No bytes plus one: the end position is 1, where the cursor starts, so the end flag is set
    // before any move.
    EXPECT_EQ(p.length(), 1u);
    EXPECT_EQ(p.iteration(), 1u);
    EXPECT_TRUE(p.canNotProgress());
    EXPECT_EQ(p.letter1(), "");
    EXPECT_EQ(p.letter2(), "");
    EXPECT_EQ(p.letter10(), "");
    EXPECT_EQ(p.currentWord(), "");
    EXPECT_FALSE(p.currentPositionIsWord());
    EXPECT_EQ(p.nextLetter1(), "");
    EXPECT_EQ(p.lineNumber(), 0);
    EXPECT_EQ(p.currentEnvironment().count(), 0u);
}

TEST_F(TextParserTest, WordsAreAcceptedAndBlanksSkipped)
{
    TextParser p("abc def", words());
    EXPECT_FALSE(p.canNotProgress());
    EXPECT_EQ(p.currentWord(), "abc");
    EXPECT_TRUE(p.currentPositionIsWord());
    EXPECT_EQ(p.nextLetter1(), " ");
    p.acceptWord();
    EXPECT_EQ(p.iteration(), 4u);
    EXPECT_EQ(p.currentWord(), "");
    EXPECT_FALSE(p.currentPositionIsWord());
    // With no word at the cursor, the following byte is the one at the cursor itself, here the
    // blank at position 4.
    EXPECT_EQ(p.nextLetter1(), " ");
    p.iteratePastWhiteSpaces(false);
    EXPECT_EQ(p.iteration(), 5u);
    EXPECT_EQ(p.currentWord(), "def");
    p.acceptWord();
    EXPECT_EQ(p.iteration(), 8u);
    EXPECT_TRUE(p.canNotProgress());
    EXPECT_EQ(p.currentWord(), "");
}

TEST_F(TextParserTest, CurrentWordOrNumberAtTheStart)
{
    // A leading digit makes a number, which takes a decimal point and an exponent but no other
    // letters, so "3d" stops before the d. A leading letter makes a word that may contain digits,
    // and a leading point starts neither.
    struct Case {
        std::string text, word, next;
    } cases[] = {
        {"12.5e3x", "12.5e3", "x"},
        {"3d", "3", "d"},
        {"1E3+", "1E3", "+"},
        {"x12 ", "x12", " "},
        {"_a1=b", "_a1", "="},
        {".5", "", "."},
        {"don't;", "don't", ";"},
        {"h\xC3\xA9llo world", "h\xC3\xA9llo", " "},  // positions are bytes: the word is 6 long
        {"\xC3\xA9", "\xC3\xA9", ""},
        {"\"q\"", "", "\""},
        {"word", "word", ""},
    };
    for (const auto& c : cases) {
        TextParser p(c.text, words());
        EXPECT_EQ(p.currentWord(), c.word) << c.text;
        EXPECT_EQ(p.currentPositionIsWord(), !c.word.empty()) << c.text;
        EXPECT_EQ(p.nextLetter1(), c.next) << c.text;
        p.acceptWord();
        // The move is the word's length in bytes, so the case with an accented letter ends at 7,
        // not 6.
        EXPECT_EQ(p.iteration(), 1 + c.word.size()) << c.text;
        EXPECT_EQ(p.letter1(), c.next) << c.text;
    }
}

TEST_F(TextParserTest, WithoutAWordSetThereIsNoCurrentWord)
{
    TextParser p("abc def", nullptr);
    // Nine rounds cover the seven bytes, the end position 8 and one position beyond it.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(p.currentWord(), "");
        EXPECT_FALSE(p.currentPositionIsWord());
        EXPECT_EQ(p.nextLetter1(), p.letter1());
        p.iterateProgress(1);
    }
}

TEST_F(TextParserTest, LettersAtEveryPositionUpToPastTheEnd)
{
    const std::string text = "abcdefghijkl";  // end position 13
    TextParser p(text, words());
    for (std::uint64_t pos = 1; pos <= 16; ++pos) {
        p.setIteration(pos);
        p.iterateUpdate(true);
        // Turns the position into an index and holds it at the text's size, because substr throws
        // for a start beyond that. Position 16 becomes index 12, which gives empty strings.
        const std::size_t from = std::min<std::size_t>(pos - 1, text.size());
        EXPECT_EQ(p.letter1(), text.substr(from, 1)) << pos;
        EXPECT_EQ(p.letter2(), text.substr(from, 2)) << pos;
        EXPECT_EQ(p.letter10(), text.substr(from, 10)) << pos;
        // The text is all letters, so the word runs from the cursor to the end.
        EXPECT_EQ(p.currentWord(), text.substr(from)) << pos;
        EXPECT_EQ(p.canNotProgress(), pos >= 13) << pos;
    }
}

TEST_F(TextParserTest, CanNotProgressStaysTrueOnceReached)
{
    TextParser p("ab", words());
    p.iterateProgress(2);
    EXPECT_TRUE(p.canNotProgress());
    // Neither going back to the start nor loading a longer text clears the flag, so a loop that
    // runs until canNotProgress would not start again on the same object.
    p.setIteration(1);
    p.iterateUpdate(true);
    EXPECT_TRUE(p.canNotProgress());
    p.loadString("new text");
    EXPECT_TRUE(p.canNotProgress());
    EXPECT_EQ(p.iteration(), 1u);
    EXPECT_EQ(p.length(), 9u);
}

TEST_F(TextParserTest, LoadStringRefreshesLettersButKeepsTheWord)
{
    TextParser p("first word", words());
    p.iterateToNextLine();  // counts nothing, moves to the end
    p.setIteration(1);
    p.iterateUpdate(true);
    p.setLineNumber(4);
    p.loadString("x+y");
    EXPECT_EQ(p.letter1(), "x");
    EXPECT_EQ(p.letter10(), "x+y");
    // The kept word and its following byte come from the text that was just replaced, so they must
    // not depend on that text's storage.
    EXPECT_EQ(p.currentWord(), "first");  // kept: only a full refresh recomputes it
    EXPECT_EQ(p.nextLetter1(), " ");
    EXPECT_EQ(p.lineNumber(), 4);
    p.loadString("again");  // keeping a kept word twice
    EXPECT_EQ(p.currentWord(), "first");
    p.iterateUpdate(true);
    EXPECT_EQ(p.currentWord(), "again");
}

TEST_F(TextParserTest, PastWhiteSpacesCountsEachLineBreak)
{
    // CR and LF each count as a line, so " \r\n\tx" gives two and stops on the x at 5. Without
    // leave to pass breaks the cursor stops on the CR at 2.
    struct Case {
        std::string text;
        bool breaks;
        std::uint64_t cursor;
        int lines;
    } cases[] = {
        {" \t x", false, 4, 0},     {" \r\n\tx", true, 5, 2}, {" \r\n\tx", false, 2, 0},
        {"\n\n\n", true, 4, 3},     {"x  ", true, 1, 0},      {"\r\r", true, 3, 2},
    };
    for (const auto& c : cases) {
        TextParser p(c.text, words());
        p.iteratePastWhiteSpaces(c.breaks);
        EXPECT_EQ(p.iteration(), c.cursor) << c.text;
        EXPECT_EQ(p.lineNumber(), c.lines) << c.text;
    }
}

TEST_F(TextParserTest, PastWhiteSpacesWithNothingToSkipDoesNotRefresh)
{
    TextParser p("ab cd", words());
    // The fields still describe position 1 here. The skip judges the byte at the cursor, not the
    // stale letter1, moves to 4 and refreshes.
    p.setIteration(3);  // on the blank, without a refresh
    p.iteratePastWhiteSpaces(false);
    EXPECT_EQ(p.iteration(), 4u);
    EXPECT_EQ(p.currentWord(), "cd");

    TextParser q("ab cd", words());
    q.setIteration(2);
    q.iteratePastWhiteSpaces(false);  // "b" is no blank: nothing moves, nothing refreshes
    // The cursor stands at 2 while the fields still tell of position 1. A caller that set the
    // cursor itself cannot count on this skip to refresh them.
    EXPECT_EQ(q.iteration(), 2u);
    EXPECT_EQ(q.letter1(), "a");
    EXPECT_EQ(q.currentWord(), "ab");
}

TEST_F(TextParserTest, NextLinePassesOneBreakAtATime)
{
    TextParser p("a\r\nb", words());
    // The CR at 2 and the LF at 3 are separate breaks, so passing a CRLF pair takes two calls and
    // adds two to the line number.
    p.iterateToNextLine();
    EXPECT_EQ(p.iteration(), 3u);  // on the LF of the pair
    EXPECT_EQ(p.lineNumber(), 1);
    p.iterateToNextLine();
    EXPECT_EQ(p.iteration(), 4u);
    EXPECT_EQ(p.lineNumber(), 2);
    EXPECT_EQ(p.currentWord(), "b");
    EXPECT_FALSE(p.canNotProgress());

    p.iterateToNextLine();  // last line without a break: end position + 2
    // The end position is 5, so the cursor lands on 7; the line number stays, since no break was
    // passed.
    EXPECT_EQ(p.iteration(), p.length() + 2);
    EXPECT_EQ(p.lineNumber(), 2);
    EXPECT_TRUE(p.canNotProgress());
    p.iterateToNextLine();  // beyond the end: stays
    EXPECT_EQ(p.iteration(), p.length() + 2);
}

TEST_F(TextParserTest, NextCharacterCountsOnlyTheBreakItLooksFor)
{
    // The search includes the byte at the cursor and stops one past the match: in "a;b;c" the
    // first ";" is at 2 and the cursor goes to 3. A miss in "abc", whose end position is 4, leaves
    // it on 5.
    struct Case {
        std::string text, character;
        std::uint64_t cursor;
        int lines;
    } cases[] = {
        {"a;b;c", ";", 3, 0},
        {"a\nb;c", ";", 5, 0},   // the LF passed on the way is not counted
        {"a\nb\nc", "\n", 3, 1},
        {"abcA", "A", 2, 0},     // ignoring case: the first "a" is at the cursor
        {"xyzQ", "q", 5, 0},
        {"abc", "z", 5, 0},      // not there: end position + 1
        {"abc", "bc", 5, 0},     // two bytes never match
        {"", ";", 2, 0},
    };
    for (const auto& c : cases) {
        TextParser p(c.text, words());
        p.iterateToNextCharacter(c.character);
        EXPECT_EQ(p.iteration(), c.cursor) << c.text << " / " << c.character;
        EXPECT_EQ(p.lineNumber(), c.lines) << c.text;
    }
    TextParser p("abc", words());
    // Already beyond the end position 4, the cursor is left alone instead of being pulled back to
    // 5.
    p.setIteration(9);
    p.iterateToNextCharacter("a");
    EXPECT_EQ(p.iteration(), 9u);
}

TEST_F(TextParserTest, NextDelimiterFindsMembersOrNonMembers)
{
    // The byte at the cursor is examined too, so a search from the blank at 3 answers 3. With
    // wanted false the first byte outside the set is sought: in " .x" the blank and the point are
    // members, which gives 3.
    struct Case {
        std::string text;
        std::uint64_t cursor;
        bool wanted;
        std::uint64_t expected;
    } cases[] = {
        {"ab cd", 1, true, 3},  {"ab cd", 3, true, 3},  {"ab cd", 4, true, 7},  // none: end + 1
        {"   ", 1, false, 4},   // trailing members: the end position is a non-member
        {" .x", 1, false, 3},   {"abc", 9, false, 5},   {"abc", 9, true, 5},    // beyond the end: end + 1
        {"", 1, true, 2},       {"", 1, false, 1},
    };
    for (const auto& c : cases) {
        TextParser p(c.text, words());
        p.setIteration(c.cursor);
        EXPECT_EQ(p.nextDelimiter(VornDocCore::wordDelimiter, c.wanted), c.expected) << c.text << " @" << c.cursor;
        EXPECT_EQ(p.getNextDelimiterPosition(VornDocCore::wordDelimiter, c.wanted), c.expected);
    }
    TextParser p("ab", words());
    // The end position is 3, so finding nothing answers 4; looking for a non-member succeeds at
    // once on the cursor.
    EXPECT_EQ(p.nextDelimiter(nullptr, true), 4u);  // a nil set has no members
    EXPECT_EQ(p.nextDelimiter(nullptr, false), 1u);
}

TEST_F(TextParserTest, WordComparisonsIgnoreCase)
{
    // No word set is given here, so the calls below work from the set passed to them and not from
    // the current word.
    TextParser p("UIKIT_EXTERN_CLASS @interface Foo : NSObject", nullptr);
    EXPECT_TRUE(p.isWhereWordEquals(VornDocCore::wordDelimiter, "uikit_extern_class"));
    // The whole word up to the next delimiter is compared, so a mere beginning of it does not
    // match.
    EXPECT_FALSE(p.isWhereWordEquals(VornDocCore::wordDelimiter, "uikit_extern"));
    EXPECT_TRUE(p.isWhereWordIsFollowedBySymbol(VornDocCore::wordDelimiter, " "));
    EXPECT_EQ(p.retrieveCurrentWord(VornDocCore::wordDelimiter), "UIKIT_EXTERN_CLASS");
    // The four calls above look without moving the cursor.
    EXPECT_EQ(p.iteration(), 1u);

    TextParser q("Foo", nullptr);
    EXPECT_TRUE(q.isWhereWordIsFollowedBySymbol(VornDocCore::wordDelimiter, ""));  // no delimiter after it
    EXPECT_EQ(q.nextDelimiterChr("o"), 2u);
    EXPECT_EQ(q.nextDelimiterChr("O"), 2u);
    // A single byte is compared at each position, so two never match: the end position 4 plus one.
    EXPECT_EQ(q.nextDelimiterChr("oo"), 5u);
}

TEST_F(TextParserTest, TakingWordsNumbersAndDirectives)
{
    TextParser p("@interface Foo: 12.5e3x", nullptr);
    EXPECT_EQ(p.getAtDirectiveWord(), "interface");
    EXPECT_EQ(p.iteration(), 11u);
    EXPECT_EQ(p.letter1(), " ");
    p.iteratePastWhiteSpaces(false);
    EXPECT_EQ(p.retrieveWordUsingDelimiter(VornDocCore::wordDelimiter), "Foo");
    EXPECT_EQ(p.letter1(), ":");
    // An empty answer comes without a move, so a loop over words has to step past the delimiter
    // itself.
    EXPECT_EQ(p.retrieveWordUsingDelimiter(VornDocCore::wordDelimiter), "");  // on a delimiter: stays
    EXPECT_EQ(p.iteration(), 15u);
    // From the colon at 15 over the blank to the first digit at 17.
    p.iterateProgress(2);
    // This call just reads; retrieveNumber below gives the same text and moves the cursor to the x
    // at 23.
    EXPECT_EQ(p.retrieveCurrentNumber(), "12.5e3");
    EXPECT_EQ(p.retrieveNumber(), "12.5e3");
    EXPECT_EQ(p.letter1(), "x");
    EXPECT_EQ(p.retrieveWordUsingDelimiter(VornDocCore::wordDelimiter), "x");
    EXPECT_EQ(p.iteration(), p.length() + 1);  // no delimiter: end position + 1
    EXPECT_TRUE(p.canNotProgress());
}

TEST_F(TextParserTest, QuotedStrings)
{
    // The closing quote is passed, so "ab" with quotes at 1 and 4 leaves the cursor on 5. A
    // doubled quote is not an escape: the string ends at the first of the two.
    struct Case {
        std::string text, result;
        std::uint64_t cursor;
    } cases[] = {
        {"\"\"x", "", 3},
        {"\"ab\"\"cd\"", "ab", 5},        // left on the second quote of the doubled pair
        {"\"abc", "abc", 7},               // unclosed: end position + 2
        {"\"a\rb\" ", "a\rb", 6},          // line breaks are part of the string and not counted
        {"\"h\xC3\xA9\"", "h\xC3\xA9", 6},
    };
    for (const auto& c : cases) {
        TextParser p(c.text, words());
        EXPECT_EQ(p.retrieveQuotedStringData(), c.result) << c.text;
        EXPECT_EQ(p.iteration(), c.cursor) << c.text;
        EXPECT_EQ(p.lineNumber(), 0);
    }
}

TEST_F(TextParserTest, WordEncompassedByTellsTheUserWhenTheOpeningIsMissing)
{
    RecordingNotifier notifier;
    vorn::setUserNotifier(&notifier);
    TextParser p("<abc>d", words());
    EXPECT_EQ(p.retrieveWordEncompassedBy("<", ">"), "abc");
    EXPECT_EQ(p.iteration(), 6u);
    EXPECT_TRUE(notifier.messages.empty());

    // The byte at the cursor is passed over even though it is not the opening, so the x is lost
    // from the result and reading goes on to the end.
    TextParser q("xabc", words());
    EXPECT_EQ(q.retrieveWordEncompassedBy("<", ">"), "abc");  // carries on; unclosed
    EXPECT_EQ(q.iteration(), q.length() + 2);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{"Error!"});
    // The notifier is a local object, so its pointer is withdrawn before it is destroyed.
    vorn::setUserNotifier(nullptr);
}

TEST_F(TextParserTest, MidBytesIsClippedToTheText)
{
    TextParser p("h\xC3\xA9llo", words());
    EXPECT_EQ(p.midBytes(2, 2), "\xC3\xA9");
    EXPECT_EQ(p.midBytes(3, 1), "\xA9");  // a single byte of a character
    EXPECT_EQ(p.midBytes(5, 10), "lo");
    EXPECT_EQ(p.midBytes(7, 1), "");
    // Position 0 gives nothing here, whereas vorn::midBytes treats it as the first byte.
    EXPECT_EQ(p.midBytes(0, 3), "");
    EXPECT_EQ(p.midBytes(2, -1), "");
}

TEST_F(TextParserTest, NarrowedRangeEndsScansAtTheGivenEnd)
{
    // The code colouring narrows the scan to a range by setting the cursor and the end.
    TextParser p("abc defgh\nxyz", words());
    p.setIteration(5);
    p.setLength(7);
    // Both setters come before this single refresh, so the word is cut at the new end and not at
    // the blank or break that follows.
    p.iterateUpdate(true);
    EXPECT_EQ(p.currentWord(), "def");  // the byte at the end position still counts
    EXPECT_EQ(p.nextLetter1(), "g");
    // Positions 5 to 7 hold no delimiter, so the answer is the narrowed end plus one, although the
    // text itself goes on.
    EXPECT_EQ(p.nextDelimiter(VornDocCore::wordDelimiter, true), 8u);
    p.iterateToNextLine();  // the LF lies beyond the end
    EXPECT_EQ(p.iteration(), 9u);
    EXPECT_EQ(p.lineNumber(), 0);
    EXPECT_TRUE(p.canNotProgress());
}

TEST_F(TextParserTest, MovesNeverGoBeforeTheStartOrPastTheLargestPosition)
{
    TextParser p("abc", words());
    p.iterateProgress(-5);
    // The cursor is unsigned, so a move below zero has to stop at 0 instead of wrapping to a huge
    // position. No byte lies at 0, hence the empty fields.
    EXPECT_EQ(p.iteration(), 0u);
    EXPECT_EQ(p.letter1(), "");
    EXPECT_EQ(p.currentWord(), "");
    p.iterateProgressPrimitive(2);
    EXPECT_EQ(p.iteration(), 2u);
    EXPECT_EQ(p.letter1(), "");  // no refresh
    p.setLength(~0ull);
    p.setIteration(~0ull - 1);
    // Adding 10 to the largest value less one would wrap round to 8; the cursor stops at the
    // largest value.
    p.iterateProgress(10);
    EXPECT_EQ(p.iteration(), ~0ull);
    // Cursor and end are both at the largest value, so the usual end plus one or plus two would
    // wrap to 0 or 1. These moves must leave the cursor where it is.
    p.iterateToNextLine();
    p.iterateToNextCharacter("a");
    EXPECT_EQ(p.retrieveQuotedStringData(), "");
    EXPECT_EQ(p.iteration(), ~0ull);
}

// A walk byte by byte must see the same word and following byte as a fresh scanner
// placed at each position: the scanner remembers where the last word ended.
TEST_F(TextParserTest, StepwiseWalkAgreesWithAFreshScanAtEveryPosition)
{
    // Mixes what starts, continues and ends words and numbers, with both bytes of an accented
    // letter, which random picks can also separate.
    const std::string alphabet = "ab1.eE \n\"_\xC3\xA9";
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) text.push_back(alphabet[random() % alphabet.size()]);
        TextParser walker(text, words());
        for (std::uint64_t pos = 1; pos <= text.size() + 2; ++pos) {
            // This scanner has seen no earlier position, so it cannot carry over a remembered word
            // end and serves as the reference for the walker.
            TextParser fresh(text, words());
            fresh.setIteration(pos);
            fresh.iterateUpdate(true);
            ASSERT_EQ(walker.iteration(), pos);
            ASSERT_EQ(walker.currentWord(), fresh.currentWord()) << text << " @" << pos;
            ASSERT_EQ(walker.nextLetter1(), fresh.nextLetter1()) << text << " @" << pos;
            ASSERT_EQ(walker.nextDelimiter(VornDocCore::acceptedNumberDelimiters, false),
                      fresh.nextDelimiter(VornDocCore::acceptedNumberDelimiters, false));
            walker.iterateProgress(1);
        }
    }
}

TEST_F(TextParserTest, TheScannerWorksBeforeTheSetsAreBuilt)
{
    // With the globals null and no word set passed in, the calls below must manage without
    // prebuilt sets.
    VornDocCore::wordDelimiter = nullptr;
    VornDocCore::acceptedNumberDelimiters = nullptr;
    VornDocCore::quoteDelimiter = nullptr;
    TextParser p("12x @dir \"q\"", nullptr);
    EXPECT_EQ(p.retrieveNumber(), "12");
    // The number leaves the cursor on the x at 3, and two steps bring it to the "@" at 5.
    p.iterateProgress(2);
    EXPECT_EQ(p.getAtDirectiveWord(), "dir");
    p.iterateProgress(1);
    EXPECT_EQ(p.retrieveQuotedStringData(), "q");
}

TEST_F(TextParserTest, TextModeStreamReadsAnswerNothingAndStay)
{
    TextParser p("abc", words());
    // The scanner was made from a text, so there is no stream to read: each call gives an empty or
    // zero value and the cursor stays.
    EXPECT_EQ(p.getChr(), "");
    EXPECT_EQ(p.getString(2), "");
    EXPECT_EQ(p.getUInt64(), 0u);
    EXPECT_EQ(p.checkChr(), "");
    EXPECT_EQ(p.iteration(), 1u);
    EXPECT_EQ(p.dataB(), nullptr);
}

TEST_F(TextParserTest, StreamModeReadsRecords)
{
    // A value record of the binary store: "v", the byte count, the bytes, "/".
    auto stream = std::make_shared<vorn::BinaryInputStream>("v" + u64le(3) + "a\xC3\xA9" + "/");
    TextParser p(stream);
    EXPECT_EQ(p.iteration(), 0u);
    // The record is 1 + 8 + 3 + 1 = 13 bytes. With a stream the cursor starts at 0 and the length
    // is the plain byte count, without the extra one a text has.
    EXPECT_EQ(p.length(), 13u);
    EXPECT_FALSE(p.canNotProgress());
    EXPECT_EQ(p.data(), "");
    // Looks at the next byte without taking it, so getChr below still answers "v".
    EXPECT_EQ(p.checkChr(), "v");
    EXPECT_EQ(p.iteration(), 0u);
    EXPECT_EQ(p.getChr(), "v");
    const std::uint64_t count = p.getUInt64();
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(p.getString(static_cast<std::int32_t>(count)), "a\xC3\xA9");
    EXPECT_EQ(p.getChr(), "/");
    EXPECT_EQ(p.iteration(), 13u);
    EXPECT_EQ(p.getChr(), "");  // at the end the cursor still advances
    EXPECT_EQ(p.iteration(), 14u);
}

TEST_F(TextParserTest, StreamModeShortReadsStillAdvanceTheCursor)
{
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    auto stream = std::make_shared<vorn::BinaryInputStream>(std::string("c\x05\x00\x00", 4));
    TextParser p(stream);
    p.getChr();
    EXPECT_EQ(p.getUInt64(), 0u);  // three bytes left: no value
    // The cursor goes on by the eight bytes asked for, from 1 to 9, not by the three that were
    // there.
    EXPECT_EQ(p.iteration(), 9u);
    // Moving the cursor back also decides where the next read starts: it finds the three bytes
    // after the "c" again.
    p.setIteration(1);
    EXPECT_EQ(p.getString(0x7fffffff), std::string("\x05\x00\x00", 3));  // a damaged count reads what is there
    EXPECT_EQ(p.iteration(), 1u + 0x7fffffffu);
    EXPECT_EQ(p.getString(-3), "");
    EXPECT_EQ(p.midBytes(99, 1), "");

    TextParser empty(std::make_shared<vorn::BinaryInputStream>());
    // Cursor and length are both 0, so an empty stream is at its end from the start.
    EXPECT_TRUE(empty.canNotProgress());
    EXPECT_THROW(TextParser(vorn::BinaryInputStreamPtr()), vorn::NilObjectException);
}

TEST_F(TextParserTest, SubclassesReadTheFieldsAndKeepAnEnvironment)
{
    // The BASIC parser's way: flags in the environment, fields read after each move.
    class LineCounter : public TextParser {
    public:
        using TextParser::TextParser;
        // Each round skips blanks, then takes a word or steps over one other byte, so the cursor
        // moves until the end flag stops the loop. A word is never empty when
        // currentPositionIsWord holds, so acceptWord does advance.
        int countWords()
        {
            int n = 0;
            currentEnvironment().setValue("if", true);
            while (!canNotProgress()) {
                iteratePastWhiteSpaces(true);
                if (currentPositionIsWord()) {
                    ++n;
                    acceptWord();
                } else if (!canNotProgress()) {
                    iterateProgress(1);
                }
            }
            return n;
        }
    };
    LineCounter counter("Dim x As Integer\r\nx = 12.5 + y(3)\r\n", words());
    EXPECT_EQ(counter.countWords(), 8);  // Dim x As Integer x 12.5 y 3
    // Two CRLF pairs, with CR and LF counted separately.
    EXPECT_EQ(counter.lineNumber(), 4);
    // Set as "if" and read as "IF": names in the environment ignore letter case.
    EXPECT_TRUE(counter.currentEnvironment().value("IF").toBool());
}

// Any sequence of moves, including cursors and end positions a subclass sets outside
// the text, keeps every derived field inside the text and consistent with the cursor.
TEST_F(TextParserTest, RandomMovesKeepTheFieldsInsideTheText)
{
    const std::string alphabet = "a1.e \r\n\"@<>;_\xC3";
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int size = static_cast<int>(random() % 24);
        for (int i = 0; i < size; ++i) text.push_back(alphabet[random() % alphabet.size()]);
        // One round in three has no word set, so the moves are tried with and without a current
        // word.
        TextParser p(text, (round % 3) ? words() : nullptr);
        for (int step = 0; step < 30; ++step) {
            const unsigned op = random() % 14;
            switch (op) {
            case 0: p.iterateProgress(static_cast<int>(random() % 7) - 2); break;
            case 1: p.acceptWord(); break;
            case 2: p.iteratePastWhiteSpaces(random() % 2); break;
            case 3: p.iterateToNextLine(); break;
            case 4: p.iterateToNextCharacter(std::string(1, alphabet[random() % alphabet.size()])); break;
            case 5: p.retrieveWordUsingDelimiter(VornDocCore::wordDelimiter); break;
            case 6: p.retrieveQuotedStringData(); break;
            case 7: p.retrieveNumber(); break;
            case 8: p.getAtDirectiveWord(); break;
            // The cursor may land anywhere from 0 to two past the end position, and the refresh
            // flag varies as well.
            case 9: p.setIteration(random() % (text.size() + 4)); p.iterateUpdate(random() % 2); break;
            case 10: p.setLength(random() % (text.size() + 4)); p.iterateUpdate(true); break;
            case 11: p.iterateProgressPrimitive(static_cast<int>(random() % 5) - 2); break;
            case 12: p.isWhereWordEquals(VornDocCore::directiveDelimiter, "a"); break;
            case 13: p.midBytes(static_cast<int>(random() % 30) - 3, static_cast<int>(random() % 12) - 1); break;
            }
            // Fetched again after each step, so the views are compared with the text as it stands
            // now.
            const std::string_view data = p.data();
            const auto inside = [&](std::string_view v) {
                // An empty view may point anywhere, so it passes by its size; the others must
                // begin and end within the text's bytes.
                return v.empty() || (v.data() >= data.data() && v.data() + v.size() <= data.data() + data.size());
            };
            ASSERT_TRUE(inside(p.letter10()) && inside(p.currentWord()) && inside(p.nextLetter1())) << text;
            ASSERT_LE(p.letter1().size(), 1u);
            ASSERT_EQ(p.letter10().substr(0, 2), p.letter2());
            ASSERT_EQ(p.currentPositionIsWord(), !p.currentWord().empty());
            // Every operation below refreshes after it moved; the end flag follows the cursor.
            const bool refreshed = op <= 1 || op == 3 || (op >= 5 && op <= 8) || op == 10;
            // Checked in one direction, because the flag stays set after the cursor goes back.
            // Skipping blanks is left out of the refreshing operations, since it refreshes nothing
            // when there is nothing to skip.
            if (refreshed && p.iteration() >= p.length()) {
                ASSERT_TRUE(p.canNotProgress()) << text;
            }
        }
    }
}
} }  // namespace
