// The XML store's records, text for text, and what XML can and cannot keep.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>
#include <unistd.h>

#include "foundation/vorn_array.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "model/xml_store.h"

namespace {

using namespace VornDocCore;
using vorn::Variant;

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Recording : vorn::UserNotifier {
    std::vector<std::string> messages;
    Recording() { vorn::setUserNotifier(this); }
    ~Recording() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

// The small fixture tree: a project root with a class holding a method, values of
// each kind (CR in code, blanks only, markup characters, a list, a Boolean, an
// element reference, a superclass link), an empty value and a weak leaf.
std::shared_ptr<Document> smallTree()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    doc->setAttributeValuePrimitive("lastSmartID", Variant(std::int64_t(3)));
    auto root = doc->newElementWithCustomID("root_1");
    doc->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant("Project"));
    root->setAttributeValuePrimitive("type", Variant("Project"));
    auto base = doc->newElementWithCustomID("class_base");
    root->addChildElementPrimitive(base);
    base->setAttributeValuePrimitive("name", Variant("Shape <&> \"quoted\""));
    base->setAttributeValuePrimitive("type", Variant("class"));
    auto cls = doc->newElementWithCustomID("class_1");
    root->addChildElementPrimitive(cls);
    cls->setAttributeValuePrimitive("name", Variant("Circle"));
    cls->setAttributeValuePrimitive("type", Variant("class"));
    cls->setAttributeValuePrimitive("disabled", Variant(false));
    cls->setAttributeValuePrimitive("blank", Variant("   "));
    auto platforms = std::make_shared<ElementArray>();
    platforms->append(Variant("Mac OS X"));
    cls->setAttributeValuePrimitive("platforms", Variant(platforms));
    auto supers = std::make_shared<ElementArray>();
    supers->append(Variant(std::make_shared<superClassAssociation>(Variant(base), "strong")));
    cls->setAttributeValuePrimitive("supers", Variant(supers));
    cls->value()->changeValuePrimitive(Variant("the circle"));
    auto method = doc->newElementWithCustomID("__0");
    cls->addChildElementPrimitive(method);
    method->setAttributeValuePrimitive("name", Variant("area"));
    method->setAttributeValuePrimitive("code", Variant("r = 2\r\nReturn r * r\r"));
    method->setAttributeValuePrimitive("definition", Variant(base));
    method->setAttributeValuePrimitive("enabled", Variant(true));
    auto leaf = doc->newElementWithCustomID("weak_leaf");
    cls->addChildElementPrimitive(leaf);
    leaf->setAttributeValuePrimitive("weak", Variant(true));
    return doc;
}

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
    const auto dir = std::filesystem::temp_directory_path() / ("vorn_xml_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto target = dir / "database.xml";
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
    std::filesystem::remove_all(dir);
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
