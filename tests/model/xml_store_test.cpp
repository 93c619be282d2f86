// The XML store's records, text for text, and what XML can and cannot keep.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pugixml.hpp>

#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/xml_store.h"
#include "small_tree_fixture.h"
#include "tests/foundation/temp_folder.h"

namespace {

using smalltree::smallTree;

using namespace VornDocCore;
using vorn::Variant;

using vorn_test::readFile;

struct Recording : vorn::UserNotifier {
    std::vector<std::string> messages;
    Recording() { vorn::setUserNotifier(this); }
    ~Recording() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

TEST(XMLStore, TheSmallTreeIsWrittenTextForText)
{
    auto doc = smallTree();
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    const auto golden = std::filesystem::path(VORN_TEST_DATA) / "small_tree.xml";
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
    ASSERT_TRUE(parsed.load_buffer(text.data(), text.size(), xmlStoreParseOptions()));
    const auto cls = parsed.document_element().find_child_by_attribute("e", "id", "root_1").find_child_by_attribute(
        "e", "id", "class_1");
    EXPECT_STREQ(cls.find_child_by_attribute("a", "id", "blank").child("v").child_value(), "   ");
    EXPECT_STREQ(cls.find_child_by_attribute("e", "id", "__0").find_child_by_attribute("a", "id", "code").child(
                     "v").child_value(),
                 "r = 2\r\nReturn r * r\r");
}

TEST(XMLStore, ATextWithANulByteIsRefusedAndThePreviousFileStays)
{
    Recording notifier;
    auto doc = smallTree();
    doc->root()->setAttributeValuePrimitive("code", Variant(std::string("a\0b", 3)));
    vorn_test::TempFolder folder;
    const auto target = folder.path / "database.xml";
    std::ofstream(target, std::ios::binary) << "previous";

    EXPECT_FALSE(writeXMLStore(*doc, target));
    EXPECT_EQ(readFile(target), "previous");
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("\"code\" of element root_1"), std::string::npos) << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find("NUL"), std::string::npos);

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
    const std::string name = "odd\tname\r\n<&>\"'";
    e->setAttributeValuePrimitive(name, Variant("v"));
    std::string text;
    ASSERT_TRUE(xmlStoreText(*doc, text));
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_buffer(text.data(), text.size(), xmlStoreParseOptions()));
    EXPECT_EQ(std::string(parsed.document_element().child("e").child("a").attribute("id").value()), name);
}

}  // namespace
