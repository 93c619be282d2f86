/*
 * Writes counts and records through BinaryOutputStream into an in-memory StringStream and compares
 * the exact bytes, then reads bytes back through BinaryInputStream. The test holds the sink
 * together with the stream, so it can look at what arrived. The reading tests use a stream with
 * its own bytes, one over bytes held elsewhere and one opened from a file, and go on past the end
 * of the data.
 */
#include "foundation/binary_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace { namespace VORN_UNITY_ID {
using namespace vorn;

namespace {

// Built byte by byte so that zeros stay in the text; a plain literal turned into a string would
// end at the first zero.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

}  // namespace

TEST(BinaryOutputStream, WritesCountsLittleEndian)
{
    struct Case {
        std::uint64_t value;
        std::string bytes;
    } cases[] = {
        {3, bytesOf({3, 0, 0, 0, 0, 0, 0, 0})},
        {0x0102030405060708ull, bytesOf({8, 7, 6, 5, 4, 3, 2, 1})},
        {~0ull, std::string(8, '\xff')},
    };
    for (const auto& c : cases) {
        auto sink = std::make_shared<StringStream>();
        BinaryOutputStream out(sink);
        out.writeUInt64(c.value);
        EXPECT_EQ(sink->text(), c.bytes);
        EXPECT_EQ(out.position(), 8u);

        BinaryInputStream in(sink->text());
        EXPECT_EQ(in.readUInt64(), c.value);
    }
}

TEST(BinaryOutputStream, WritesARecordByteByByte)
{
    auto sink = std::make_shared<StringStream>();
    BinaryOutputStream out(sink);
    out.writeByte('v');
    out.writeUInt64(2);
    out.write("h\xC3\xA9");
    out.writeByte('/');
    // One byte, eight for the count, three for the text (its accented letter takes two) and one
    // more make the 13 that position() reports.
    EXPECT_EQ(sink->text(), std::string("v") + bytesOf({2, 0, 0, 0, 0, 0, 0, 0}) + "h\xC3\xA9/");
    EXPECT_EQ(out.position(), 13u);
    EXPECT_EQ(sink->take().size(), 13u);
    EXPECT_EQ(sink->text(), "");
}

TEST(BinaryOutputStream, WithoutATargetIsANilObjectError)
{
    // Making the stream without a target has to succeed; the error belongs to the first write.
    BinaryOutputStream out(nullptr);
    EXPECT_THROW(out.writeByte('x'), NilObjectException);
}

TEST(BinaryInputStream, ShortReadsAnswerWhatIsThereAndNeverPassTheEnd)
{
    const std::string held = bytesOf({1, 2, 3, 4, 5});
    // A stream of its own bytes, and one over bytes held elsewhere.
    for (const auto& stream : {std::make_shared<BinaryInputStream>(held), BinaryInputStream::over(held)}) {
        BinaryInputStream& in = *stream;
        EXPECT_EQ(in.length(), 5u);
        EXPECT_EQ(in.readByte(), 1);
        EXPECT_EQ(in.read(2), bytesOf({2, 3}));
        EXPECT_EQ(in.readUInt64(), std::nullopt);  // only two bytes left
        EXPECT_EQ(in.position(), 3u);              // a failed fixed-size read takes nothing
        EXPECT_EQ(in.read(100), bytesOf({4, 5}));
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(in.readByte(), std::nullopt);
        EXPECT_EQ(in.read(1), "");

        // A position past the end is accepted, and remaining() stops at 0 instead of wrapping as
        // an unsigned 5 - 1000 would.
        in.setPosition(1000);
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(in.read(~0ull), "");
    }
}

// A store read whole is read where it lies, not copied first.
TEST(BinaryInputStream, AStreamOverBytesHeldElsewhereReadsThemInPlace)
{
    // Has to outlive the stream, which points into these bytes. Comparing addresses below shows
    // that nothing was copied; equal contents would not.
    const std::string held = bytesOf({1, 2, 3, 4, 5});
    const auto in = BinaryInputStream::over(held);
    EXPECT_EQ(in->bytes().data(), held.data());
    in->setPosition(1);
    EXPECT_EQ(in->readView(3).data(), held.data() + 1);
}

TEST(BinaryInputStream, OpensAFileOrNamesTheProblem)
{
    const auto dir = std::filesystem::temp_directory_path() / "vorn_binary_stream_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "database.vbf";
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the bytes are there before openFile runs.
        std::ofstream(file, std::ios::binary) << bytesOf({'e', 0, 1});
    }
    std::string error;
    auto in = BinaryInputStream::openFile(file, &error);
    ASSERT_NE(in, nullptr) << error;
    EXPECT_EQ(in->bytes(), bytesOf({'e', 0, 1}));

    EXPECT_EQ(BinaryInputStream::openFile(dir / "missing.vbf", &error), nullptr);
    EXPECT_NE(error.find("missing.vbf"), std::string::npos);
    EXPECT_EQ(BinaryInputStream::openFile(dir, &error), nullptr);
    EXPECT_NE(error.find("folder"), std::string::npos);
    std::filesystem::remove_all(dir);
}
} }  // namespace
