// The value text writer: exact bytes for every construct, element structures and
// stream mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/atomic_file.h"
#include "foundation/binary_stream.h"
#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/super_class_association.h"
#include "model/value_text_writer.h"
#include "tests/model/value_text_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using VornAppCore::VornArray;
using vorn::Variant;
using valuetext::listOf;
using valuetext::newDocument;
using valuetext::written;

namespace {

// Puts a value into a holder of its own, which the writer shows as a v{...} record around that
// value.
std::shared_ptr<DataHolder> holderOf(const Variant& v)
{
    auto h = std::make_shared<DataHolder>();
    h->changeValuePrimitive(v);
    return h;
}

}  // namespace

// Pins the exact text of each kind of value. Stored text depends on these bytes, so an expectation
// that has to be changed here means a changed format.
TEST(FileBuilderUnit, WritesScalarsAndListsByteForByte)
{
    // The number before a text counts bytes, not characters: two accented letters of two bytes
    // each give 4. Numbers stand in quotes and booleans stand bare. Nil writes nothing, but its
    // comma stays, so a nil between two members leaves an empty place. A superclass link writes
    // its manner first, although its constructor takes the value first.
    struct Case {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(), ""},
        {Variant("abc"), "[3 abc]"},
        {Variant(""), "[0 ]"},
        {Variant("a]b,\"c\"\r"), "[8 a]b,\"c\"\r]"},
        {Variant("\xC3\xA9\xC3\xA9"), "[4 \xC3\xA9\xC3\xA9]"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(5), "\"5\""},
        {Variant(std::int64_t(-12)), "\"-12\""},
        {Variant(2.5), "\"2.5\""},
        {Variant(listOf({Variant("ab"), Variant("c"), Variant(true)})), "array{[2 ab],[1 c],true}"},
        {Variant(listOf({})), "array{}"},
        {Variant(listOf({Variant("a"), Variant(), Variant("b")})), "array{[1 a],,[1 b]}"},
        {Variant(listOf({Variant(listOf({Variant("a")})), Variant("b")})), "array{array{[1 a]},[1 b]}"},
        {Variant(listOf<ElementArray>({Variant("Mac OS X")})), "eleArray{[8 Mac OS X]}"},
        {Variant(std::make_shared<vorn::Pair>(Variant("k"), Variant(3))), "pair{[1 k],\"3\"}"},
        {Variant(std::make_shared<vorn::Pair>(Variant(), Variant("m"))), "pair{,[1 m]}"},
        {Variant(std::make_shared<superClassAssociation>(Variant("NSView"), "weak")), "supCA{[4 weak],[6 NSView]}"},
        {Variant(std::make_shared<superClassAssociation>(Variant(), "strong")), "supCA{[6 strong],}"},
        {Variant(holderOf(Variant("x"))), "v{[1 x]}"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.value), c.text) << c.text;
}

// The bag's entries become pairs of key and count: "abc" added twice is one pair with "2", not two
// pairs. The expected text also fixes their order, with the key added first written first. An
// empty bag still writes its name and braces.
TEST(FileBuilderUnit, WritesCountedBagAsPairsWithQuotedCounts)
{
    auto bag = std::make_shared<VornAppCore::VornObjectCounter>();
    bag->addObject(Variant("abc"));
    bag->addObject(Variant("abc"));
    bag->addObject(Variant("d"));
    EXPECT_EQ(written(Variant(bag)), "objectCounter{pair{[3 abc],\"2\"},pair{[1 d],\"1\"}}");
    EXPECT_EQ(written(Variant(std::make_shared<VornAppCore::VornObjectCounter>())), "objectCounter{}");
}

// As a value, an element or a document is written by its id alone, so none of its attributes or
// children appear. The same holds where it is the value of a superclass link.
TEST(FileBuilderUnit, WritesElementsAndDocumentsAsReferencesByID)
{
    auto doc = newDocument();
    auto e = doc->getNewElementByID("X1");
    EXPECT_EQ(written(Variant(e)), "eleRef{[2 X1]}");
    doc->setId("vornProjectRoot_");
    EXPECT_EQ(written(Variant(doc)), "eleRef{[16 vornProjectRoot_]}");
    auto link = std::make_shared<superClassAssociation>(Variant(e), "strong");
    EXPECT_EQ(written(Variant(link)), "supCA{[6 strong],eleRef{[2 X1]}}");
    doc->dirtyAtoms->clear();  // the document notes itself as changed; let go of it
    // An element outside any document (read from a damaged text) has no id to write.
    EXPECT_EQ(written(Variant(std::make_shared<Element>())), "eleRef{[0 ]}");
}

// The tag is written like any other text, with its length, and the value follows in a v record
// nested in the attribute's own record.
TEST(FileBuilderUnit, WritesAnAttributeWithItsValue)
{
    auto doc = newDocument();
    auto attribute = doc->newAttribute();
    attribute->tag = "title";
    attribute->value()->changeValuePrimitive(Variant("Main"));
    EXPECT_EQ(written(Variant(attribute)), "a{[5 title],v{[4 Main]}}");
}

// Shows a child written in full inside its parent, after the parent's attributes. Compare the
// eleRef that the same element gives as a value.
TEST(FileBuilderUnit, WritesTheWorkedElementStructure)
{
    auto doc = newDocument();
    auto x1 = doc->getNewElementByID("X1");
    x1->setAttributeValuePrimitive("title", Variant("Main"));
    auto x2 = doc->getNewElementByID("X2");
    x2->value()->changeValuePrimitive(Variant(7));
    x1->addChildElementPrimitive(x2);

    FileBuilderUnit writer;
    writer.writeElementStructure(x1);
    EXPECT_EQ(writer.stringStream, "e{[2 X1],a{[5 title],v{[4 Main]}},e{[2 X2],v{\"7\"}}}");
}

// The expected text also pins the order within an element: id, own value, attributes, children.
TEST(FileBuilderUnit, ElementStructureLeavesOutIDEmptyAttributesAndBareWeakChildren)
{
    auto doc = newDocument();
    auto e = doc->getNewElementByID("E");
    // Four forms of an empty value: false, nil, an empty list and an empty text. None of them may
    // show up in the text, so E goes straight from its id to its children.
    e->setAttributeValuePrimitive("flag", Variant(false));
    e->setAttributeValuePrimitive("nothing", Variant());
    e->setAttributeValuePrimitive("list", Variant(std::make_shared<VornArray>()));
    e->setAttributeValuePrimitive("text", Variant(""));

    // W1 has nothing but its weak mark and is dropped, since the mark itself does not count as
    // content. W2 stays for its value and W3 for its child, both with the mark written. P is just
    // as bare as W1 but not weak, so it stays.
    auto bareWeak = doc->getNewElementByID("W1");
    bareWeak->setAttributeValuePrimitive("weak", Variant(true));
    auto weakWithValue = doc->getNewElementByID("W2");
    weakWithValue->setAttributeValuePrimitive("weak", Variant(true));
    weakWithValue->value()->changeValuePrimitive(Variant("v"));
    auto weakWithChild = doc->getNewElementByID("W3");
    weakWithChild->setAttributeValuePrimitive("weak", Variant(true));
    weakWithChild->addChildElementPrimitive(doc->getNewElementByID("C"));
    auto plain = doc->getNewElementByID("P");
    for (const auto& child : {bareWeak, weakWithValue, weakWithChild, plain}) e->addChildElementPrimitive(child);

    FileBuilderUnit writer;
    writer.writeElementStructure(e);
    EXPECT_EQ(writer.stringStream,
              "e{[1 E],e{[2 W2],v{[1 v]},a{[4 weak],v{true}}},e{[2 W3],a{[4 weak],v{true}},e{[1 C]}},e{[1 P]}}");
}

// A writer keeps adding to the same string and puts nothing between two values. Start a new writer
// for a text of its own.
TEST(FileBuilderUnit, SuccessiveWritesAccumulate)
{
    FileBuilderUnit writer;
    writer.writeVariant(Variant("a"));
    writer.writeVariant(Variant(true));
    EXPECT_EQ(writer.stringStream, "[1 a]true");
}

// Writes 200,000 bytes in 20,000 small pieces, so a piece that is lost, doubled or out of order
// anywhere on the way shows in the comparison.
TEST(FileBuilderUnit, StreamModeWritesEverythingToTheStreamAndLeavesTheStringEmpty)
{
    auto stream = std::make_shared<vorn::StringStream>();
    {
        // The writer lives in an inner block and close() is not called: by the time it is
        // destroyed, everything must have reached the stream, which is read after the block.
        FileBuilderUnit writer(stream);
        for (int i = 0; i < 20000; ++i) writer.writeVariant(Variant("abcdef"));
        // With a stream given, nothing may pile up in the string as well.
        EXPECT_TRUE(writer.stringStream.empty());
    }
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "[6 abcdef]";
    EXPECT_EQ(stream->text(), expected);
}

// Replacing a file goes through three layers: the writer, the binary stream and the atomic file.
// The old contents have to stay readable until close() succeeds.
TEST(FileBuilderUnit, ClosingPutsAnAtomicallyWrittenFileInPlace)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vorn_vt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "database.vdf";
    {
        // The unnamed stream is destroyed at the end of the statement, so the old contents are
        // written out before the writer opens.
        std::ofstream(path) << "old contents";
    }
    {
        FileBuilderUnit writer(std::make_shared<vorn::BinaryOutputStream>(std::make_shared<vorn::AtomicFile>(path)));
        writer.writeVariant(Variant("new"));
        // Read after the value was written but before closing, when the path must still show the
        // old file.
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
        EXPECT_TRUE(writer.close());
    }
    // Opened anew after closing, because the path now has to lead to the new contents.
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[3 new]");
    std::filesystem::remove_all(dir);
}

TEST(FileBuilderUnit, AListThatContainsItselfIsWrittenOnceAndReported)
{
    auto list = listOf({Variant("a")});
    // The list is now its own second member. A writer that simply followed members would never
    // come to an end.
    list->append(Variant(list));
    FileBuilderUnit writer;
    writer.writeVariant(Variant(list));
    // The inner occurrence becomes an empty member after the comma. The text alone does not tell
    // this from a nil member, so a caller has to look at problem() too.
    EXPECT_EQ(writer.stringStream, "array{[1 a],}");
    EXPECT_NE(writer.problem().find("contains itself"), std::string::npos);
    list->removeAll();  // break the circle so the list is freed
}
} }  // namespace
