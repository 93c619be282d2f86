// The XML store's records, text for text, and what XML can and cannot keep.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "foundation/vorn_array.h"
#include "model/element_array.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"
#include "small_tree_fixture.h"
#include "tests/foundation/temp_folder.h"
#include "tests/model/reference_xml_writer.h"

namespace { namespace VORN_UNITY_ID {

namespace {

using smalltree::smallTree;

using namespace VornDocCore;
using vorn::Variant;

using vorn_test::readFile;

// Collects the messages meant for the user so that a test can look at them. It registers itself on
// construction and sets the notifier to null at the end instead of restoring an earlier one, so
// use one at a time and create it before the call that may report.
struct Recording : vorn::UserNotifier {
    std::vector<std::string> messages;
    Recording() { vorn::setUserNotifier(this); }
    ~Recording() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

using vorn_test::ReferenceWriter;

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns a string. After a failure the test goes on with whatever text there is.
std::string writtenText(Document& document)
{
    std::string text;
    EXPECT_TRUE(xmlStoreText(document, text));
    return text;
}

// Compares the store's text with that of a reference writer, so no expected texts have to be kept
// here. Bytes start at 1 because a NUL is refused by the store and tested on its own below.
TEST(XMLStore, EveryByteIsWrittenAsPugixmlWritesIt)
{
    // Each byte inside a short text, and in a text of 40 bytes at the first and last
    // place of the first sixteen and of the next sixteen, which the writer scans
    // sixteen at a time; in an id, an attribute name, a text and a coded value. In the
    // coded value "eleArray{[40 " comes first: places 2, 3 and 18 are its 15, 16 and 31.
    for (int byte = 1; byte < 256; ++byte)
        for (const int place : {-1, 0, 2, 3, 15, 16, 18, 31}) {
            // Names the byte and place in a failure, which the two long texts would hardly reveal.
            SCOPED_TRACE("byte " + std::to_string(byte) + " at " + std::to_string(place));
            // Place -1 stands for the short form, the byte between two letters.
            std::string odd = std::string("a") + char(byte) + "b";
            if (place >= 0) {
                odd.assign(40, 'a');
                odd[static_cast<std::size_t>(place)] = char(byte);
            }
            auto doc = std::make_shared<Document>();
            // The long text is used without a prefix, since "id" or "name" in front would move the
            // byte away from the place being tested.
            auto e = doc->newElementWithCustomID(place >= 0 ? odd : "id" + odd);
            doc->addChildElementPrimitive(e);
            e->value()->changeValuePrimitive(Variant(odd));
            e->setAttributeValuePrimitive(place >= 0 ? odd : "name" + odd, Variant(odd));
            // A list is stored as a coded value text, so the byte also passes through that form
            // before it is written as XML.
            auto list = std::make_shared<ElementArray>();
            list->append(Variant(odd));
            e->setAttributeValuePrimitive("list", Variant(list));
            // Stops at the first difference instead of going on through more than two thousand
            // documents.
            ASSERT_EQ(writtenText(*doc), ReferenceWriter::text(*doc));
        }
}

TEST(XMLStore, EveryKindOfValueIsWrittenAsPugixmlWritesIt)
{
    auto doc = smallTree();
    // An element's own False, 0, empty list and empty text, and values of each kind
    // in elements nested a few deep, some of them holding nothing at all.
    const std::vector<Variant> values = {Variant(false),         Variant(std::int64_t(0)),
                                         Variant(std::make_shared<ElementArray>()),
                                         Variant(""),            Variant(true),
                                         Variant(std::int64_t(-42)), Variant(2.5),
                                         Variant(" \t\n "),      Variant("\r\n\r"),
                                         Variant(doc->root())};
    ElementPtr parent = doc->root();
    // Each value is stored both as an element's own value and as an attribute, because the two may
    // be treated differently when empty. The bare child adds an element with nothing in it.
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto e = doc->newElementWithCustomID("kind" + std::to_string(i));
        parent->addChildElementPrimitive(e);
        e->value()->changeValuePrimitive(values[i]);
        e->setAttributeValuePrimitive("same", values[i]);
        e->addChildElementPrimitive(doc->newElementWithCustomID("bare" + std::to_string(i)));
        // Every third element becomes the parent of those after it: kind0 to kind2 hang under the
        // root, kind3 to kind5 under kind2, kind6 to kind8 under kind5, and kind9 under kind8.
        if (i % 3 == 2) parent = e;
    }
    EXPECT_EQ(writtenText(*doc), ReferenceWriter::text(*doc));
}

TEST(XMLStore, TheSmallTreeIsWrittenTextForText)
{
    auto doc = smallTree();
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    const auto golden = std::filesystem::path(VORN_TEST_DATA) / "small_tree.xml";
    // With the variable set, the expected file is replaced first and the comparison then passes,
    // so look over the changed file before keeping it. The unnamed stream is closed before the
    // file is read, and binary mode keeps the line ends as they are.
    if (std::getenv("VORN_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, readFile(golden));
}

TEST(XMLStore, CarriageReturnsAndBlankValuesComeBackFromTheParsedText)
{
    auto doc = smallTree();
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    EXPECT_EQ(text.find('\r'), std::string::npos) << "every CR is written as a character reference";
    pugi::xml_document parsed;
    // The store's own parse options are needed: by default pugixml drops a text made of blanks
    // alone, and the value of "blank" would come back empty.
    ASSERT_TRUE(parsed.load_buffer(text.data(), text.size(), xmlStoreParseOptions()));
    // A step that finds nothing gives an empty node in pugixml, so a missing record makes the
    // comparisons below fail without a crash.
    const auto cls = parsed.document_element().find_child_by_attribute("e", "id", "root_1").find_child_by_attribute(
        "e", "id", "class_1");
    EXPECT_STREQ(cls.find_child_by_attribute("a", "id", "blank").child("v").child_value(), "   ");
    // A CR LF pair and a lone CR must both survive. An XML parser turns a literal CR into a line
    // feed, so only the character references keep them.
    EXPECT_STREQ(cls.find_child_by_attribute("e", "id", "__0").find_child_by_attribute("a", "id", "code").child(
                     "v").child_value(),
                 "r = 2\r\nReturn r * r\r");
}

TEST(XMLStore, ATextWithANulByteIsRefusedAndThePreviousFileStays)
{
    Recording notifier;
    auto doc = smallTree();
    // The length of 3 is given so that the NUL becomes part of the text and does not end it.
    doc->root()->setAttributeValuePrimitive("code", Variant(std::string("a\0b", 3)));
    vorn_test::TempFolder folder;
    const auto target = folder.path / "database.xml";
    std::ofstream(target, std::ios::binary) << "previous";

    EXPECT_FALSE(writeXMLStore(*doc, target));
    // The refusal must come before the target is touched, so the earlier file is still whole.
    EXPECT_EQ(readFile(target), "previous");
    ASSERT_EQ(notifier.messages.size(), 1u);
    // The message has to name both the attribute and the element, so that the user can find the
    // text.
    EXPECT_NE(notifier.messages[0].find("\"code\" of element root_1"), std::string::npos) << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find("NUL"), std::string::npos);

    // Once the value is replaced, the same document can be saved: a refusal leaves nothing behind
    // that blocks the next attempt. The file must equal the text made in memory.
    doc->root()->setAttributeValuePrimitive("code", Variant("ab"));
    EXPECT_TRUE(writeXMLStore(*doc, target));
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    EXPECT_EQ(readFile(target), text);
}

TEST(XMLStore, AttributeNamesAndIdsKeepTabsLineBreaksAndMarkup)
{
    auto doc = std::make_shared<Document>();
    auto e = doc->newElementWithCustomID("E");
    doc->addChildElementPrimitive(e);
    // XML turns a literal tab or line break inside an attribute into a space, so these must be
    // written as character references to come back unchanged. The name also holds both kinds of
    // quotes and the markup characters.
    const std::string name = "odd\tname\r\n<&>\"'";
    e->setAttributeValuePrimitive(name, Variant("v"));
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_buffer(text.data(), text.size(), xmlStoreParseOptions()));
    EXPECT_EQ(std::string(parsed.document_element().child("e").child("a").attribute("id").value()), name);
}

}  // namespace
} }  // namespace
