/*
 * Checks the global delimiter sets that buildDelimiterSets makes: their keys and order, membership
 * for every byte value, and the splitting of text into runs of members or non-members. The sets
 * are nil until the first build, and each build puts new ones in their place. So each test builds
 * before it uses them, and a holder of an earlier set keeps that one.
 */
#include "foundation/delimiter_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;

namespace {

// The bytes from the start of text that are members (wanted) or non-members.
std::string run(const DelimiterSet& set, const std::string& text, bool members)
{
    std::size_t i = 0;
    while (i < text.size() && set.contains(text[i]) == members) ++i;
    return text.substr(0, i);
}

}  // namespace

// The sets stay built once a test has called buildDelimiterSets, so the nil checks hold only while
// this test runs before the others in the same process.
TEST(DelimiterSets, AreNilUntilBuiltAndHoldTheirMembersInOrder)
{
    // This test program builds the sets only here, so they start out nil.
    EXPECT_EQ(wordDelimiter, nullptr);
    EXPECT_EQ(acceptedNumberDelimiters, nullptr);
    buildDelimiterSets();
    ASSERT_NE(wordDelimiter, nullptr);
    EXPECT_EQ(wordDelimiter->keys(),
              (std::vector<std::string>{"\"", " ", "\t", "\r", "\n", "=", "-", "+", "/", "*", "(",
                                        "<",  "{", "[",  ")",  ">",  "}", "]", ",", ";", ":", "."}));
    EXPECT_EQ(quoteDelimiter->keys(), std::vector<std::string>{"\""});
    EXPECT_EQ(directiveDelimiter->keys(), (std::vector<std::string>{"\r", "\n", ")"}));
    EXPECT_EQ(acceptedNumberDelimiters->count(), 12u);
}

TEST(DelimiterSets, NoOtherByteIsAMember)
{
    buildDelimiterSets();
    int words = 0, numbers = 0, quotes = 0, directives = 0;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. Each contains() answer adds 0 or 1 to its sum.
    for (int b = 0; b < 256; ++b) {
        words += wordDelimiter->contains(static_cast<unsigned char>(b));
        numbers += acceptedNumberDelimiters->contains(static_cast<unsigned char>(b));
        quotes += quoteDelimiter->contains(static_cast<unsigned char>(b));
        directives += directiveDelimiter->contains(static_cast<unsigned char>(b));
    }
    // None of the 22 keys is a letter, so the count of bytes equals the count of keys. The number
    // set has 12 keys but 13 bytes, since its letter matches in both cases.
    EXPECT_EQ(words, 22);
    EXPECT_EQ(numbers, 13);  // "E" answers as "e" does
    EXPECT_EQ(quotes, 1);
    EXPECT_EQ(directives, 3);
    // The last entry is a lead byte of UTF-8 letters such as an accented e; as a member it would
    // split words in the middle of a letter.
    for (const char* notAMember : {"_", "'", "&", "!", "#", "$", "%", "?", "\\", "|", "^", "~", "@", "\xC3"})
        EXPECT_FALSE(wordDelimiter->hasKey(notAMember)) << notAMember;
}

TEST(DelimiterSets, MembershipRules)
{
    buildDelimiterSets();
    // A key is compared as a whole: "1" is a member of the number set, yet "12" is not, and
    // neither is the empty text.
    struct Case {
        const DelimiterSet* set;
        const char* key;
        bool member;
    } cases[] = {
        {acceptedNumberDelimiters.get(), "E", true}, {acceptedNumberDelimiters.get(), "e", true},
        {acceptedNumberDelimiters.get(), "x", false}, {acceptedNumberDelimiters.get(), "", false},
        {acceptedNumberDelimiters.get(), "12", false}, {wordDelimiter.get(), "", false},
        {wordDelimiter.get(), "\t", true},          {directiveDelimiter.get(), " ", false},
        {directiveDelimiter.get(), ")", true},     {quoteDelimiter.get(), "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.set->hasKey(c.key), c.member) << '"' << c.key << '"';
        // With false as the fallback, lookup has to agree with hasKey; the check after the loop
        // passes true to show that an absent key answers the fallback.
        EXPECT_EQ(c.set->lookup(c.key, false), c.member) << '"' << c.key << '"';
        EXPECT_EQ(c.set->hasKey(vorn::Variant(c.key)), c.member) << '"' << c.key << '"';
    }
    EXPECT_TRUE(acceptedNumberDelimiters->lookup("x", true));
    // A key that is a number instead of text answers false and raises no error.
    EXPECT_FALSE(wordDelimiter->hasKey(vorn::Variant(1)));
}

TEST(DelimiterSets, RunsOfMembersAndWords)
{
    buildDelimiterSets();
    // These references and the raw pointers in the cases don't keep the sets alive, so no further
    // build may come before the loop ends.
    const DelimiterSet& numbers = *acceptedNumberDelimiters;
    const DelimiterSet& words = *wordDelimiter;
    struct Case {
        const DelimiterSet* set;
        bool members;
        std::string text, expected;
    } cases[] = {
        {&numbers, true, "1.5e3", "1.5e3"}, {&numbers, true, "1E3", "1E3"},   {&numbers, true, "1x", "1"},
        {&words, false, "my_var", "my_var"}, {&words, false, "don't", "don't"}, {&words, false, "a&b", "a&b"},
        {&words, false, "a.b", "a"},         {&words, false, "a:b", "a"},       {&words, false, "a(b", "a"},
        {&words, false, "a\tb", "a"},        {&words, false, "a\rb", "a"},      {&words, false, "a\nb", "a"},
        {directiveDelimiter.get(), false, "x y)z", "x y"}, {directiveDelimiter.get(), false, "x y\rz", "x y"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(*c.set, c.text, c.members), c.expected) << c.text;
}

TEST(DelimiterSets, BuildingAgainReplacesTheSetsAndOldHoldersKeepTheirs)
{
    buildDelimiterSets();
    // Holding the old set keeps its memory in use, so the new one can't land at the same address
    // and the pointer comparison below means something.
    DelimiterSetPtr held = wordDelimiter;
    buildDelimiterSets();
    EXPECT_NE(held, wordDelimiter);
    EXPECT_EQ(held->keys(), wordDelimiter->keys());
    EXPECT_NE(held->serial(), wordDelimiter->serial());
    EXPECT_TRUE(held->hasKey(","));
}
} }  // namespace
