// Reading the binary store: a written store comes back into the document itself,
// and damaged bytes of every kind are reported and never crash or hang the reader.

#include <gtest/gtest.h>

#include <random>

#include "document/binary_project_reader.h"
#include "document/xml_project_reader.h"
#include "foundation/binary_stream.h"
#include "model/binary_store.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

// Begins a record without closing it: the tag byte, the length of the text as eight little-endian
// bytes, then the text. "vornProjectRoot_" has 16 characters, so its opening takes 1 + 8 + 16 = 25
// bytes, the offset the damage cases rely on.
std::string opening(char tag, const std::string& text)
{
    std::string r(1, tag);
    vorn::appendUInt64LE(r, text.size());
    return r + text;
}

// Nested records go between the text and the closing "/", so nested calls mirror the nesting of
// the store. With nothing nested, record('e', "R") is 11 bytes: ten for the opening and one for
// the slash.
std::string record(char tag, const std::string& text, const std::string& nested = "")
{
    return opening(tag, text) + nested + "/";
}

// The id given here is the one the outermost 'e' record of the hand-built stores carries, so that
// record describes this document and not a child of it.
std::shared_ptr<Document> emptyDocument()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "XML";
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    return doc;
}

// The name is only a label for the bytes in memory; the damage cases check that it appears in the
// reported problem.
BinaryImportResult read(Document& doc, const std::string& bytes)
{
    return importBinaryProjectBytes(bytes, "test.vbf", doc);
}

// Sets two attributes on the document itself besides the sample tree, so the round trip also
// covers values that belong to no child element.
std::shared_ptr<Document> sampleSource()
{
    auto source = emptyDocument();
    buildSampleTree(*source);
    source->setAttributeValuePrimitive("windowFrame", Variant("10,20,300,400"));
    source->setAttributeValuePrimitive("lastSmartID", Variant("4"));
    return source;
}

TEST(BinaryProjectReader, AWrittenStoreLoadsIntoTheDocumentItself)
{
    auto source = sampleSource();
    std::string bytes;
    ASSERT_TRUE(binaryStoreBytes(*source, bytes));
    auto doc = emptyDocument();
    const auto result = read(*doc, bytes);
    ASSERT_TRUE(result.loaded) << result.problem;
    // The sample's code holds a NUL byte, which the XML store a binary project is saved
    // as cannot keep: it is taken out on reading, as damage, named by its element.
    const std::string method = source->root()->childElement(1)->childElement(0)->tag;
    EXPECT_NE(result.problem.find("the attribute \"code\" of element " + method + " holds a NUL byte"),
              std::string::npos)
        << result.problem;
    EXPECT_EQ(attributeNodesMade(*doc), 0) << "values are read into their elements";
    // The source still holds the NUL that reading removes, so it has to leave the expected dump
    // too before the two can be equal.
    std::string expected = dumpDocument(*source);
    std::erase(expected, '\0');
    EXPECT_EQ(dumpDocument(*doc), expected);
    EXPECT_EQ(doc->lookUpAttribute("windowFrame")->valueIfAny()->storedValue().text(), "10,20,300,400");
    EXPECT_EQ(doc->root()->tag, source->root()->tag);
    EXPECT_EQ(doc->childElements()->count(), 1);
    EXPECT_FALSE(doc->getElementByID("")) << "no element with an empty id";
    // Reading must leave neither flag set and put nothing on the undo stack, or a freshly loaded
    // document would start out with changes suppressed or with a step to undo.
    EXPECT_FALSE(doc->disableSigChange);
    EXPECT_FALSE(doc->disableDocumentChanged);
    EXPECT_EQ(doc->undoStack().count(), 0);
}

TEST(BinaryProjectReader, HeaderPairsChooseTheVersion)
{
    const std::string body = record('e', "vornProjectRoot_", record('e', "R"));
    // A header is a pair in which only the key has a tag; substr(1) drops the tag of the value,
    // leaving its length and text.
    const std::string versionOne = opening('h', "version") + opening('h', "1").substr(1);
    auto doc = emptyDocument();
    auto result = read(*doc, versionOne + body);
    ASSERT_TRUE(result.loaded) << result.problem;
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(doc->root()->tag, "R");

    auto later = emptyDocument();
    // The upper-case tag and key check that a header is recognised whatever its case; otherwise
    // this version would go unnoticed and the store would load.
    const std::string versionTwo = opening('H', "VERSION") + opening('h', "2").substr(1);
    result = read(*later, versionTwo + body);
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.problem.find("format version 2"), std::string::npos) << result.problem;
    EXPECT_FALSE(later->root());

    // A header after the records refuses the store as well, and takes back what was read.
    auto lastWord = emptyDocument();
    result = read(*lastWord, versionOne + body + versionTwo);
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.problem.find("format version 2"), std::string::npos) << result.problem;
    EXPECT_FALSE(lastWord->root());
    EXPECT_EQ(lastWord->childElements()->count(), 0);
}

// The reference to "later" is read before the record of "later", so the reader must fill in the
// element the reference already points to, not make a second one. "Name" and "NAME" are one
// attribute, and the value read last wins.
TEST(BinaryProjectReader, AnElementRegisteredBeforeItsRecordReceivesItAndCaseFoldsAttributes)
{
    const std::string bytes = record(
        'e', "vornProjectRoot_",
        record('e', "R",
               record('e', "user", record('a', "definition", record('c', "eleRef{[5 later]}"))) +
                   record('e', "later", record('a', "Name", record('v', "first")) + record('a', "NAME", record('v', "second")))));
    auto doc = emptyDocument();
    const auto result = read(*doc, bytes);
    ASSERT_TRUE(result.loaded) << result.problem;
    EXPECT_EQ(result.problem, "");
    auto user = doc->root()->childElement(0);
    auto later = doc->root()->childElement(1);
    EXPECT_EQ(user->lookUpAttribute("definition")->valueIfAny()->storedValue().as<Element>(), later);
    EXPECT_EQ(later->lookUpAttribute("name")->valueIfAny()->storedValue().text(), "second");
}

TEST(BinaryProjectReader, DamageIsReportedWithItsOffsetAndTheRestIsRead)
{
    // The field loaded tells whether a root is still expected despite the damage, and says is a
    // fragment the reported problem must contain.
    struct Case {
        const char* name;
        std::string bytes;
        bool loaded;
        const char* says;
    };
    // The count is the largest 64-bit value, so adding it to an offset would wrap round. The one
    // byte that is left, "R", must still become the root's id.
    std::string huge = opening('e', "vornProjectRoot_") + "e";
    vorn::appendUInt64LE(huge, ~std::uint64_t(0));
    huge += "R";
    // The truncated case keeps 60 bytes: the openings of the document, "R" and "name" take 25 + 10
    // + 13 = 48, the value's tag and count end at 57, and only 3 of its 8 text bytes remain.
    // "VORNPROJECTROOT_" counts as the document's own id because ids are matched without regard to
    // case.
    const Case cases[] = {
        {"truncated", record('e', "vornProjectRoot_", record('e', "R", record('a', "name", record('v', "Project'")))).substr(0, 60), true,
         "runs past the end"},
        {"count past the end", huge, true, "runs past the end"},
        {"unknown tag", record('e', "vornProjectRoot_", record('e', "R") + "Z" + record('e', "lost") + "/"), true,
         "unknown record tag 0x5A"},
        {"cycle", record('e', "vornProjectRoot_", record('e', "R", record('e', "R"))), true, "recorded inside itself"},
        {"twice", record('e', "vornProjectRoot_", record('e', "R", record('e', "A") + record('e', "A"))), true,
         "recorded twice"},
        {"document id inside", record('e', "vornProjectRoot_", record('e', "R", record('e', "VORNPROJECTROOT_"))),
         true, "recorded inside itself"},
        {"value with no node", record('e', "vornProjectRoot_", record('e', "R", record('v', "x", record('v', "y")))),
         true, "no node"},
        {"second document record", record('e', "vornProjectRoot_", record('e', "R")) + record('e', "again"), true,
         "second document record"},
        {"empty", "", false, "is empty"},
        {"document record cut after its id", opening('e', "vornProjectRoot_"), false,
         "the file ends at byte 25 inside a record begun at byte 0"},
        {"cut inside a byte count", opening('e', "vornProjectRoot_") + "e\x01", false,
         "the file ends at byte 27 inside the byte count of an element id begun at byte 26"},
        {"no root", record('e', "vornProjectRoot_", record('a', "x", record('v', "y"))), false, "no project root"},
        {"only garbage", "\x01\x02\x03", false, "no project root"},
    };
    for (const auto& c : cases) {
        auto doc = emptyDocument();
        const auto result = read(*doc, c.bytes);
        EXPECT_EQ(result.loaded, c.loaded) << c.name;
        EXPECT_NE(result.problem.find("test.vbf"), std::string::npos) << c.name << ": " << result.problem;
        EXPECT_NE(result.problem.find(c.says), std::string::npos) << c.name << ": " << result.problem;
        EXPECT_FALSE(doc->disableSigChange);
        EXPECT_FALSE(doc->disableDocumentChanged);
        // Refused stores have no root to look at, so the tag is checked only where loading was
        // expected.
        if (c.loaded) {
            EXPECT_EQ(doc->root()->tag, "R") << c.name;
        }
    }
}

TEST(BinaryProjectReader, DeepNestingIsCutAtTheLimitWithoutExhaustingTheStack)
{
    std::string bytes = opening('e', "vornProjectRoot_");
    const int depth = 100000;
    // Each id is different, so the nesting limit is what stops the reader and not the check for an
    // element recorded inside itself. Appending openings also avoids record(), which would copy
    // the whole nested text at each level.
    for (int i = 0; i < depth; ++i) bytes += opening('e', "n" + std::to_string(i));
    // One slash for each nested element and one more for the document record.
    bytes += std::string(depth + 1, '/');
    auto doc = emptyDocument();
    expectCutAtTheNestingLimit(read(*doc, bytes), *doc);
}

TEST(BinaryProjectReader, EveryTruncationAndRandomBitFlipsLoadOrAreRefusedCleanly)
{
    RecordingNotifier quiet;  // damaged value text may raise message boxes of its own
    auto source = sampleSource();
    std::string bytes;
    ASSERT_TRUE(binaryStoreBytes(*source, bytes));
    // Stops one byte short of the full store, so each piece lacks at least the last byte and must
    // be reported, starting with the empty one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        auto doc = emptyDocument();
        const auto result = read(*doc, bytes.substr(0, cut));
        EXPECT_FALSE(result.problem.empty()) << "a store cut at byte " << cut << " must be reported";
        EXPECT_FALSE(doc->disableSigChange);
    }
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(13);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = bytes;
        const int flips = 1 + static_cast<int>(random() % 4);
        // Each flip changes exactly one bit of one byte. Two flips can hit the same bit and cancel
        // out, and a flip may leave a valid store, so the checks below demand neither a refusal
        // nor a reported problem.
        for (int f = 0; f < flips; ++f) damaged[random() % damaged.size()] ^= static_cast<char>(1u << (random() % 8));
        auto doc = emptyDocument();
        const auto result = read(*doc, damaged);
        if (result.loaded) {
            EXPECT_TRUE(doc->root());
        }
        EXPECT_FALSE(doc->disableSigChange);
        EXPECT_FALSE(doc->disableDocumentChanged);
    }
}

}  // namespace
} }  // namespace
