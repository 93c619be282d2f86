/*
 * Runs tables of inputs through the text helpers: folding spaces, decoding entities, searching
 * without regard to case, cutting by bytes and splitting into fields. The checks are EXPECTs that
 * print their input, so one failing row does not hide the rows after it. The cutting and splitting
 * functions count from 1, and a position outside the text gives a shorter or empty result instead
 * of an error.
 */
#include "foundation/string_operations.h"

#include <gtest/gtest.h>

namespace { namespace VORN_UNITY_ID {
using namespace StringOperations;

TEST(StringOperations, SingleAllSpacesFoldsOnlyRunsOfSpaces)
{
    // A run also folds to one space at either end of the text; it is not trimmed away. A tab ends
    // a run: in "a \t  b" the space before it stays and the two after it become one.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"two     words", "two words"},
        {"no doubles here", "no doubles here"},
        {"   lead and trail   ", " lead and trail "},
        {"a\t\tb\r\n\r\nc", "a\t\tb\r\n\r\nc"},
        {"a \t  b", "a \t b"},
        {"", ""},
        {"      ", " "},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleAllSpaces(c.in), c.out) << "[" << c.in << "]";
}

TEST(StringOperations, EncodeFromVDFStringDecodesItsFourEntitiesInOrder)
{
    // The order shows in "&amp;lt;": while lt is decoded the text holds no "&lt;", and amp then
    // produces one that is left alone. With amp first the result would be "<".
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain text; no entities", "plain text; no entities"},
        {"a &lt;b&gt;", "a <b>"},
        {"&quote;hi&quote;", "\"hi\""},
        {"&amp;lt;", "&lt;"},               // amp comes last, so nothing decodes twice
        {"&quot;", "&quot;"},               // the usual four-letter entity is no entity here
        {"&LT;&Quote;&AMP;", "<\"&"},       // entities ignore letter case
        {"&amp;quote;", "&quote;"},
        {"&&lt;lt;", "&<lt;"},
        {"&", "&"},
        {"caf\xC3\xA9 &gt; 1", "caf\xC3\xA9 > 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(encodeFromVDFString(c.in), c.out) << c.in;
}

TEST(StringOperations, SearchForStringInItsThreeModesIgnoringCase)
{
    const std::string line = " In function 'main':";
    // Mode 0 looks anywhere, 1 at the start and 2 at the end. Other modes match nothing, even
    // where the line does begin with the text, and a search text longer than the line fails in all
    // three.
    struct Case {
        std::string s, t;
        int mode;
        bool expected;
    } cases[] = {
        {line, " In function '", 1, true},
        {line, " in FUNCTION '", 1, true},
        {line, "function", 1, false},
        {line, "FUNCTION", 0, true},
        {line, "procedure", 0, false},
        {line, "'MAIN':", 2, true},
        {line, "main", 2, false},
        {"ab", "abc", 1, false},
        {"ab", "abc", 2, false},
        {"ab", "abc", 0, false},
        {"abc", "", 0, true},
        {"abc", "", 1, true},
        {"abc", "abc", 2, true},
        {line, " In", 3, false},
        {line, " In", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchForString(c.s, c.t, c.mode), c.expected) << c.s << " / " << c.t << " / " << c.mode;
}

TEST(ByteTextFunctions, CutsCountBytesAndClampToTheText)
{
    const std::string s = "h\xC3\xA9llo";  // six bytes, five characters
    EXPECT_EQ(vorn::byteLength(s), 6u);
    EXPECT_EQ(vorn::midBytes(s, 2, 2), "\xC3\xA9");
    EXPECT_EQ(vorn::midBytes(s, 4), "llo");
    // A start of 0 counts as 1 and the length is not shortened for it. The cut falls inside the
    // two-byte character and leaves its first byte alone.
    EXPECT_EQ(vorn::midBytes(s, 0, 2), "h\xC3");
    EXPECT_EQ(vorn::midBytes(s, -5, 1), "h");
    EXPECT_EQ(vorn::midBytes(s, 6, 100), "o");
    EXPECT_EQ(vorn::midBytes(s, 7, 1), "");
    EXPECT_EQ(vorn::midBytes(s, 2, 0), "");
    EXPECT_EQ(vorn::midBytes(s, 2, -1), "");
    // Start plus length would overflow a 64-bit integer here, so the length has to be limited to
    // the bytes that remain.
    EXPECT_EQ(vorn::midBytes(s, 2, INT64_MAX), "\xC3\xA9llo");
    EXPECT_EQ(vorn::midBytes(s, INT64_MAX, INT64_MAX), "");
    EXPECT_EQ(vorn::leftBytes(s, 3), "h\xC3\xA9");
    EXPECT_EQ(vorn::leftBytes(s, 99), s);
    EXPECT_EQ(vorn::rightBytes(s, 2), "lo");
    EXPECT_EQ(vorn::rightBytes(s, 99), s);
    EXPECT_EQ(vorn::rightBytes(s, -1), "");
}

TEST(ByteTextFunctions, FieldsIncludeEmptyOnesAndMatchSeparatorsByteForByte)
{
    // Each separator adds a field, so ";a;" has three, two of them empty. An empty text has none,
    // and an empty separator leaves the text whole. Unlike the searches above, "ab" does not match
    // "AB".
    struct Case {
        std::string s, sep;
        std::size_t count;
        std::vector<std::string> fields;
    } cases[] = {
        {"a;b;c", ";", 3, {"a", "b", "c"}},
        {"a;;b", ";", 3, {"a", "", "b"}},
        {";a;", ";", 3, {"", "a", ""}},
        {"one", ";", 1, {"one"}},
        {"", ";", 0, {}},
        {"xAByABz", "AB", 3, {"x", "y", "z"}},
        {"xabyABz", "AB", 2, {"xaby", "z"}},
        {"whole", "", 1, {"whole"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::fieldCount(c.s, c.sep), c.count) << c.s;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(vorn::nthField(c.s, c.sep, static_cast<std::int64_t>(i + 1)), c.fields[i]) << c.s << " #" << i + 1;
        // One past the last field and field 0 both answer with an empty string, just as an empty
        // field does; fieldCount is what tells them apart.
        EXPECT_EQ(vorn::nthField(c.s, c.sep, static_cast<std::int64_t>(c.count + 1)), "") << c.s;
        EXPECT_EQ(vorn::nthField(c.s, c.sep, 0), "") << c.s;
    }
}
} }  // namespace
