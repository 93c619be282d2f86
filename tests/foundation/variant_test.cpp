/*
 * Pins down how Variant compares, hashes, converts and stores its values. Equality and hashing are
 * tested together, because values that are equal must hash alike, and the text hash is then tried
 * byte by byte against lowerAscii. The later tests follow the bytes of a text: CountingMemory
 * counts the blocks that textIn takes, so copies, moves and assignments show who owns a block and
 * when it goes back.
 */
#include "foundation/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>
#include <string>

#include "foundation/ci_text.h"

namespace { namespace VORN_UNITY_ID {
using vorn::Object;
using vorn::Variant;

TEST(Variant, EqualityFollowsTheSystemRules)
{
    // Shared by two cases below: an object equals itself, while a second, equally empty Object
    // does not equal it.
    auto obj = std::make_shared<Object>();
    struct Case {
        Variant a, b;
        bool equal;
    } cases[] = {
        {Variant(), Variant(), true},
        {Variant("ABC"), Variant("abc"), true},
        {Variant("abc"), Variant("abd"), false},
        {Variant(3), Variant(3.0), true},
        {Variant(0), Variant(false), false},
        {Variant("3"), Variant(3), false},
        {Variant(true), Variant(true), true},
        {Variant(obj), Variant(obj), true},
        {Variant(obj), Variant(std::make_shared<Object>()), false},
        {Variant(), Variant(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " vs " << c.b.toString();
        // Only equal pairs are bound to share a hash, so 3 and 3.0 must agree here; for unequal
        // pairs nothing is asked, since a collision would be allowed.
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }
}

// Texts are hashed several bytes at a time: every byte value, at every place of a
// word and its tail, hashes like its folded form, and only ASCII capitals fold.
TEST(Variant, TextHashFoldsExactlyTheAsciiCapitals)
{
    // Runs 256 byte values over 1 + 2 + ... + 17 = 153 pairs of length and place, 39168 texts in
    // all. Length 17 reaches one byte past two words of eight.
    for (int b = 0; b < 256; ++b)
        for (std::size_t length = 1; length <= 17; ++length)
            for (std::size_t at = 0; at < length; ++at) {
                // The filler is a lower case letter, so the byte under test is the only one that
                // folding could change.
                std::string text(length, 'q');
                text[at] = static_cast<char>(b);
                const std::string folded = vorn::lowerAscii(text);
                EXPECT_EQ(vorn::hashIgnoreCase(text), vorn::hashIgnoreCase(folded)) << b << " " << length << " " << at;
            }
    // Each of the first three pairs differs by 0x20, as a capital does from its small letter, yet
    // must not fold: @ and [ stand just outside A to Z, and 0xC1 is A with the top bit set. The
    // last pair shows that the length counts, not only the bytes.
    const std::pair<std::string, std::string> unlike[] = {{"@", "`"},
                                                          {"[", "{"},
                                                          {"\xC1", "\xE1"},
                                                          {"name", "namf"},
                                                          {"attribute10", "attribute11"},
                                                          {"", std::string(1, '\0')}};
    for (const auto& [a, b] : unlike) EXPECT_NE(vorn::hashIgnoreCase(a), vorn::hashIgnoreCase(b)) << a << " vs " << b;
}

TEST(Variant, SameAsComparesTextsExactly)
{
    EXPECT_FALSE(Variant("Name").sameAs(Variant("name")));
    EXPECT_TRUE(Variant("name").sameAs(Variant("name")));
    // Exactness concerns the letter case of texts; an integer and a floating number of one value
    // are still the same.
    EXPECT_TRUE(Variant(2).sameAs(Variant(2.0)));
}

TEST(Variant, TextFormAndConversions)
{
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(-42).toString(), "-42");
    EXPECT_EQ(Variant(1.5).toString(), "1.5");
    EXPECT_EQ(Variant(3.0).toString(), "3");
    // Reading a number from text stops at the first character that does not belong to it, skips
    // leading blanks, drops the fraction and answers 0 when no number is found.
    EXPECT_EQ(Variant("12abc").toInt32(), 12);
    EXPECT_EQ(Variant(" -7").toInt64(), -7);
    EXPECT_EQ(Variant("2.9").toInt32(), 2);
    EXPECT_EQ(Variant("x").toInt32(), 0);
    EXPECT_DOUBLE_EQ(Variant("2.5e1").toDouble(), 25.0);
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("false").toBool());
    // 0x100000005 is 2^32 + 5: the upper half is cut off and 5 stays.
    EXPECT_EQ(Variant(std::int64_t(0x100000005)).toInt32(), 5);
}

TEST(Variant, NullSharedPointerIsNil)
{
    std::shared_ptr<Object> none;
    EXPECT_TRUE(Variant(none).isNil());
}

namespace {

// Memory that counts what is taken from it and given back.
class CountingMemory : public std::pmr::memory_resource {
public:
    // Blocks out at this moment. A leak leaves it above 0, and a block given back twice would wrap
    // it below 0, so a final 0 rules out both.
    std::size_t live = 0;
    // Never goes down, so it also shows a block that was taken and given back at once, which live
    // would hide.
    std::size_t taken = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        ++live;
        ++taken;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        --live;
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    // A block may only go back to the very object that counted it, so equality is identity.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

TEST(Variant, ATextPlacedInMemoryReadsAsAnyTextAndGivesItsBytesBackOnce)
{
    CountingMemory memory;
    const std::string longText = "value 1234/5 of the project, long enough to be placed";
    // Declared outside the inner scope so that it outlives the placed text it is copied from.
    Variant copy;
    {
        Variant placed = Variant::textIn(&memory, longText);
        EXPECT_EQ(memory.live, 1u);
        ASSERT_TRUE(placed.isText());
        EXPECT_EQ(placed.text(), longText);
        EXPECT_EQ(placed, Variant(vorn::lowerAscii(longText)));
        EXPECT_EQ(placed.hash(), Variant(longText).hash());
        EXPECT_TRUE(placed.sameAs(Variant(longText)));
        EXPECT_EQ(Variant::textIn(&memory, "12.5 and more than fifteen bytes").toDouble(), 12.5);
        // A copy is a text of its own; a move hands the bytes on.
        copy = placed;
        Variant moved = std::move(placed);
        // Still one block: the copy took none from this memory, the move passed the existing one
        // on, and the temporary number text has already returned its own.
        EXPECT_EQ(memory.live, 1u);
        EXPECT_EQ(moved.text(), longText);
        EXPECT_TRUE(placed.text().empty());
        // Taking the text form of a temporary copies the placed bytes out.
        EXPECT_EQ(Variant(moved).toString(), longText);
        EXPECT_EQ(memory.live, 1u);
    }
    // Both placed and moved are destroyed by now, and the single block came back once.
    EXPECT_EQ(memory.live, 0u);
    EXPECT_EQ(copy.text(), longText);

    // Short texts take nothing, nor any text without memory.
    const std::size_t before = memory.taken;
    EXPECT_EQ(Variant::textIn(&memory, "short").text(), "short");
    EXPECT_EQ(Variant::textIn(nullptr, longText).text(), longText);
    EXPECT_EQ(memory.taken, before);

    // A text written in place keeps only what the writer wrote.
    Variant written = Variant::textIn(&memory, 40, [](char* out) {
        // Asks for room for 40 bytes but reports 35, so the text must end after 35 and not show
        // the unused rest.
        std::memcpy(out, "written in place, shorter than room", 35);
        return std::size_t(35);
    });
    EXPECT_EQ(written.text(), "written in place, shorter than room");
    // Assigning a number must release the text that was held before.
    written = Variant(7);
    EXPECT_EQ(memory.live, 0u);
}

TEST(Variant, AnOrdinaryTextIsTakenOverByTheTextFormOfATemporary)
{
    Variant v(std::string(100, 'x'));
    // A hundred characters do not fit inside a string object, so they live on the heap and a real
    // move keeps their address. With a short text the address would change even when moved.
    const char* bytes = v.text().data();
    const std::string taken = std::move(v).toString();
    EXPECT_EQ(taken.data(), bytes);
    // Long texts are read as numbers as short ones are.
    EXPECT_DOUBLE_EQ(Variant(std::string(300, ' ') + "2.5").toDouble(), 2.5);
}
} }  // namespace
