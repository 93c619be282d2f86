// The binary store's records, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/binary_stream.h"
#include "foundation/vorn_array.h"
#include "model/binary_store.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/file_store.h"
#include "model/value_text_writer.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {

namespace {

using namespace VornDocCore;
using vorn::Variant;

using vorn_test::readFile;

std::string recordOf(Element& element)
{
    // Each call writes into a fresh stream, so two calls on one element give two complete records
    // and not one appended to the other.
    vorn::StringStream out;
    element.saveAsVornBinary(out);
    return out.take();
}

// A record opening as the format defines it: tag, count (little-endian), bytes.
std::string opening(char tag, const std::string& text)
{
    // The count always takes eight bytes, so an opening is nine bytes plus the text: opening('e',
    // "AB") is 'e', 02, seven zero bytes, then AB, eleven bytes in all.
    std::string r(1, tag);
    vorn::appendUInt64LE(r, text.size());
    return r + text;
}

struct BinaryStore : ::testing::Test {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    void SetUp() override { doc->projectSaveType = "VornBinaryFormat"; }
};

TEST_F(BinaryStore, TheWorkedExampleIsFiftyBytesExactly)
{
    auto e = doc->newElementWithCustomID("AB");
    e->value()->changeValuePrimitive(Variant("x"));
    e->setAttributeValue("name", Variant("Foo"));
    // The fifty bytes add up as 11 for the element's opening, 10 + 1 for the value "x" and its
    // slash, 13 for the attribute "name", 12 + 1 for "Foo" and its slash, then one slash each to
    // close the attribute and the element.
    const std::string golden = readFile(std::filesystem::path(VORN_TEST_DATA) / "worked_example.vbf");
    ASSERT_EQ(golden.size(), 50u);
    EXPECT_EQ(recordOf(*e), golden);
}

TEST_F(BinaryStore, AnElementWithNothingButItsIdTakesTenBytesPlusTheId)
{
    auto e = doc->newElementWithCustomID("a\xC3\xA9");  // the count is of bytes, not letters
    // The é is two bytes in UTF-8, so the count is 3 and the record is 1 + 8 + 3 + 1 = 13 bytes.
    EXPECT_EQ(recordOf(*e), opening('e', "a\xC3\xA9") + "/");
    EXPECT_EQ(recordOf(*e).size(), 10u + 3u);
}

TEST_F(BinaryStore, EmptyValuesAndTheIdAttributeHaveNoRecord)
{
    auto e = doc->newElementWithCustomID("E");
    // False, an empty text, an empty list and nil each drop the whole attribute, its name
    // included, not just the value.
    e->setAttributeValue("off", Variant(false));
    e->setAttributeValue("blank", Variant(""));
    e->setAttributeValue("list", Variant(std::make_shared<VornAppCore::VornArray>()));
    e->attributeValue("never");  // read, so made, but nil
    EXPECT_EQ(recordOf(*e), opening('e', "E") + "/");
}

TEST_F(BinaryStore, ValuesThatAreNotTextsAreValueTextRecords)
{
    auto list = std::make_shared<VornAppCore::VornArray>();
    list->append(Variant("a"));
    const std::string withNul = "a\r\0b" + std::string(1, '\0');
    struct Case {
        Variant value;
        char tag;
    };
    const Case cases[] = {
        {Variant("plain"), 'v'}, {Variant(withNul), 'v'},          {Variant(true), 'c'},
        {Variant(std::int64_t(42)), 'c'}, {Variant(list), 'c'},
    };
    for (const auto& c : cases) {
        auto e = doc->newElement();
        e->setAttributeValue("k", c.value);
        FileBuilderUnit coder;
        coder.writeVariant(c.value);
        // A text goes in as its raw bytes under 'v'; any other value goes in under 'c' as the text
        // the value writer gives.
        const std::string text = c.tag == 'v' ? std::string(c.value.text()) : coder.stringStream;
        // The three slashes close, in order, the value, the attribute and the element. The
        // element's id was made for it, so the expected opening takes it from the tag.
        EXPECT_EQ(recordOf(*e), opening('e', e->tag) + opening('a', "k") + opening(c.tag, text) + "/" + "/" + "/")
            << text;
    }
    // The loop takes its expected texts from the same writer the records are compared with, so one
    // literal is pinned here.
    FileBuilderUnit coder;
    coder.writeVariant(Variant(true));
    EXPECT_EQ(coder.stringStream, "true");
}

TEST_F(BinaryStore, ChildrenFollowInOrderAndEmptyWeakLeavesAreLeftOut)
{
    auto parent = doc->newElementWithCustomID("P");
    auto first = doc->newElementWithCustomID("C1");
    auto weakLeaf = doc->newElementWithCustomID("W");
    auto weakWithValue = doc->newElementWithCustomID("WV");
    auto second = doc->newElementWithCustomID("C2");
    // Being weak does not count as content: W has this attribute and is still left out, while WV
    // is written because it also has a value.
    weakLeaf->setAttributeValue("weak", Variant(true));
    weakWithValue->setAttributeValue("weak", Variant(true));
    weakWithValue->value()->changeValuePrimitive(Variant("kept"));
    for (auto& c : {first, weakLeaf, weakWithValue, second}) parent->addChildElementPrimitive(c);
    // An element's own value comes before its attributes, and each child's record is closed before
    // the next one opens.
    const std::string expected = opening('e', "P") + opening('e', "C1") + "/" + opening('e', "WV") +
                                 opening('v', "kept") + "/" + opening('a', "weak") + opening('c', "true") + "/" + "/" +
                                 "/" + opening('e', "C2") + "/" + "/";
    EXPECT_EQ(recordOf(*parent), expected);
}

TEST_F(BinaryStore, TheWholeStoreIsTheDocumentsOwnRecord)
{
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    auto root = doc->newElementWithCustomID("R");
    doc->addChildElementPrimitive(root);
    std::string bytes;
    ASSERT_TRUE(binaryStoreBytes(*doc, bytes));
    EXPECT_EQ(bytes, opening('e', "vornProjectRoot_") + opening('e', "R") + "/" + "/");
}

TEST_F(BinaryStore, AFailedWriteLeavesThePreviousFileByteForByte)
{
    vorn_test::TempFolder folder;
    const auto& dir = folder.path;
    const auto target = dir / "database.vbf";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the store writes.
    std::ofstream(target, std::ios::binary) << "previous";
    auto root = doc->newElementWithCustomID("R");
    doc->addChildElementPrimitive(root);
    // A list that holds itself has no value text.
    auto loop = std::make_shared<VornAppCore::VornArray>();
    loop->append(Variant(loop));
    root->setAttributeValue("loop", Variant(loop));
    struct Recording : vorn::UserNotifier {
        std::vector<std::string> messages;
        void showMessage(const std::string& m) override { messages.push_back(m); }
    } notifier;
    vorn::setUserNotifier(&notifier);

    EXPECT_FALSE(writeBinaryStore(*doc, target));
    EXPECT_EQ(readFile(target), "previous");
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("loop"), std::string::npos) << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find(target.string()), std::string::npos);

    // A folder in the file's place cannot be replaced: told, and the folder stays.
    const auto blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    // The element holds this same list, so emptying it ends the cycle and makes the attribute
    // writable; what fails next is the target alone.
    loop->remove(0);
    EXPECT_FALSE(writeBinaryStore(*doc, blocked));
    EXPECT_EQ(notifier.messages.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));

    ASSERT_TRUE(writeBinaryStore(*doc, target));
    vorn::setUserNotifier(nullptr);
    // The list is now empty, so "loop" leaves no record and R closes at once.
    EXPECT_EQ(readFile(target), opening('e', doc->tag) + opening('e', "R") + "/" + "/");
}

}  // namespace
} }  // namespace
