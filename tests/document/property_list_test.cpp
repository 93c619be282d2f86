/*
 * Checks the conversion between property-list XML and Dictionary in both directions, and the
 * reading of whole files in XML or binary form. Most tests build their input in memory, as an XML
 * text or a Dictionary, convert it and look at the result through key lookups or serialized text.
 * The pugi nodes passed around are only handles into a document, so each test keeps that document
 * alive while it uses them. Reading is lossy by design of these expectations: scalars come back as
 * strings, while booleans, arrays and empty strings leave no entry.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <plist/plist.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

#include "document/property_list.h"
#include "foundation/vorn_array.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using vorn::Dictionary;
using vorn::Variant;

namespace {

// The dict element of a small XML text, kept alive with its document.
struct Parsed {
    pugi::xml_document xml;
    pugi::xml_node dict;
    // A failed parse is recorded with EXPECT_TRUE because the ASSERT macros return from the
    // enclosing function and cannot be used in a constructor; the test then carries on with
    // whatever node the document holds.
    explicit Parsed(const char* text)
    {
        EXPECT_TRUE(xml.load_string(text));
        dict = xml.document_element();
    }
};

// Serializes through a scratch document. Raw format without a declaration adds no indentation,
// line breaks or header, so tests can compare the whole output with one literal.
std::string written(const Dictionary& d)
{
    pugi::xml_document xml;
    convertDictionaryToXMLNode(d, xml);
    std::ostringstream out;
    xml.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

}  // namespace

TEST(PropertyList, TextValuesAreReadAsStringsAndOtherScalarsArePassedOver)
{
    Parsed p(R"(<dict>
        <key>CanonicalName</key><string>macosx10.6</string>
        <key>DisplayName</key><string>Mac OS X 10.6</string>
        <key>Count</key><integer>5</integer>
        <key>IsBaseSDK</key><true/>
        <key>Empty</key><string/>
        <key>List</key><array><string>a</string></array>
        <!-- a comment between pairs changes nothing -->
        <key>Odd</key></dict>)");
    auto d = convertXMLNodeToDictionary(p.dict);
    // Three of the seven complete pairs survive: the two strings and the integer. The boolean, the
    // empty string and the array are dropped, and so is the last key, which has no value after it.
    ASSERT_EQ(d->count(), 3u);
    EXPECT_TRUE(d->value(Variant("CanonicalName")).sameAs(Variant("macosx10.6")));
    EXPECT_TRUE(d->value(Variant("DisplayName")).sameAs(Variant("Mac OS X 10.6")));
    // The integer element arrives as the text "5", not as a number.
    EXPECT_TRUE(d->value(Variant("Count")).sameAs(Variant("5")));
    EXPECT_FALSE(d->hasKey(Variant("IsBaseSDK")));
    EXPECT_FALSE(d->hasKey(Variant("Empty")));
    EXPECT_FALSE(d->hasKey(Variant("Odd")));
}

TEST(PropertyList, NestedDictsConvertRecursivelyAndEmptyOnesStayEmpty)
{
    Parsed p("<dict><key>Outer</key><dict><key>Inner</key><string>x</string></dict>"
             "<key>None</key><dict/><key>Blank</key><dict>\n\t</dict></dict>");
    auto d = convertXMLNodeToDictionary(p.dict);
    auto outer = d->value(Variant("Outer")).as<Dictionary>();
    ASSERT_TRUE(outer);
    // The lookup uses "inner" while the list says "Inner": keys match regardless of case.
    EXPECT_EQ(outer->value(Variant("inner")).toString(), "x");
    auto none = d->value(Variant("None")).as<Dictionary>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0u);
    auto blank = d->value(Variant("Blank")).as<Dictionary>();
    // A dict holding only whitespace must still give an empty Dictionary, not a missing value,
    // just like the self-closed one above.
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->count(), 0u);
}

TEST(PropertyList, KeysDifferingOnlyInCaseLeaveOneEntryWithTheLaterValue)
{
    Parsed p("<dict><key>Name</key><string>first</string><key>NAME</key><string>second</string></dict>");
    auto d = convertXMLNodeToDictionary(p.dict);
    ASSERT_EQ(d->count(), 1u);
    EXPECT_EQ(d->value(Variant("name")).toString(), "second");
}

TEST(PropertyList, WritingGivesKeyValuePairsInKeyOrder)
{
    Dictionary d;
    d.setValue(Variant("Title"), Variant("Demo"));
    d.setValue(Variant("Count"), Variant(7));
    auto nested = std::make_shared<Dictionary>();
    nested->setValue(Variant("k"), Variant("v"));
    d.setValue(Variant("Nested"), Variant(nested));
    // The expected order is the order of insertion; sorting by name would have put Count first and
    // Title last.
    EXPECT_EQ(written(d), "<dict><key>Title</key><string>Demo</string><key>Count</key><integer>7</integer>"
                          "<key>Nested</key><dict><key>k</key><string>v</string></dict></dict>");
}

TEST(PropertyList, UnsupportedValuesKeepThePairsAlignedAndAreSkippedOnReading)
{
    Dictionary d;
    d.setValue(Variant("Flag"), Variant(true));
    d.setValue(Variant("Ratio"), Variant(0.5));
    d.setValue(Variant("Nothing"), Variant());
    d.setValue(Variant("List"), Variant(std::make_shared<VornAppCore::VornArray>()));
    d.setValue(Variant("After"), Variant("kept"));
    pugi::xml_document xml;
    const pugi::xml_node dict = convertDictionaryToXMLNode(d, xml);
    auto back = convertXMLNodeToDictionary(dict);
    // If an unsupported value left its key without a partner, the reader could pair the following
    // keys wrongly, and this last entry would be lost or changed.
    EXPECT_TRUE(back->value(Variant("After")).sameAs(Variant("kept")));
    EXPECT_TRUE(back->value(Variant("Ratio")).sameAs(Variant("0.5")));
    EXPECT_FALSE(back->hasKey(Variant("Flag")));
    EXPECT_FALSE(back->hasKey(Variant("Nothing")));
    EXPECT_FALSE(back->hasKey(Variant("List")));
}

TEST(PropertyList, IntegerRoundTripBecomesAString)
{
    Dictionary d;
    d.setValue(Variant("Five"), Variant(5));
    pugi::xml_document xml;
    auto back = convertXMLNodeToDictionary(convertDictionaryToXMLNode(d, xml));
    EXPECT_TRUE(back->value(Variant("Five")).sameAs(Variant("5")));
    // The type is lost after one trip: 5 goes out as an integer element, is read as "5", and is
    // then written as a string element.
    EXPECT_EQ(written(*back), "<dict><key>Five</key><string>5</string></dict>");
}

TEST(PropertyList, ReadingAFileNamesItWhenItIsNotXML)
{
    std::string error;
    EXPECT_FALSE(readPropertyListFile(VORN_TEST_DATA "/Developer/SDKs/Broken.sdk/SDKSettings.plist", &error));
    EXPECT_NE(error.find("Broken.sdk/SDKSettings.plist"), std::string::npos) << error;
    EXPECT_FALSE(readPropertyListFile(VORN_TEST_DATA "/no/such.plist", &error));
    EXPECT_NE(error.find("no/such.plist"), std::string::npos) << error;
    auto d = readPropertyListFile(VORN_TEST_DATA "/Developer/SDKs/MacOSX10.6.sdk/SDKSettings.plist", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->value(Variant("CanonicalName")).toString(), "macosx10.6");
}

// The binary form of a small settings list, made by the library the reader uses.
std::string binarySettings()
{
    plist_t root = plist_new_dict();
    // The dict takes ownership of each item set into it, as the array does of appended ones, so
    // freeing the root at the end releases the whole tree.
    plist_dict_set_item(root, "CanonicalName", plist_new_string("macosx11.3"));
    plist_dict_set_item(root, "MaximumDeploymentTarget", plist_new_uint(11));
    plist_dict_set_item(root, "IsBaseSDK", plist_new_bool(1));
    plist_t defaults = plist_new_dict();
    plist_dict_set_item(defaults, "PLATFORM_NAME", plist_new_string("macosx"));
    plist_dict_set_item(root, "DefaultProperties", defaults);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("x86_64"));
    plist_dict_set_item(root, "Architectures", list);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The length is passed explicitly because binary data may contain zero bytes, and the copy
    // must be made before the library's buffer is freed.
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

TEST(PropertyList, ABinaryFileReadsAsItsXMLFormWouldAndADamagedOneIsNamed)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vorn_binary_plist";
    std::filesystem::create_directories(folder);
    const std::string good = binarySettings();
    ASSERT_EQ(good.substr(0, 8), "bplist00");
    const std::filesystem::path file = folder / "SDKSettings.plist";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file, std::ios::binary) << good;

    std::string error;
    auto d = readPropertyListFile(file, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(d->value(Variant("CanonicalName")).sameAs(Variant("macosx11.3")));
    EXPECT_TRUE(d->value(Variant("MaximumDeploymentTarget")).sameAs(Variant("11")));
    auto defaults = d->value(Variant("DefaultProperties")).as<Dictionary>();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->value(Variant("PLATFORM_NAME")).toString(), "macosx");
    EXPECT_FALSE(d->hasKey(Variant("IsBaseSDK")));
    EXPECT_FALSE(d->hasKey(Variant("Architectures")));

    // Four kinds of damage: a bare header, a file cut in half and so without its trailer, a header
    // followed by 64 bytes of 0xff, and valid data padded past the size limit.
    for (const std::string& damaged : {std::string("bplist00"), good.substr(0, good.size() / 2),
                                       std::string("bplist00") + std::string(64, '\xff'),
                                       good + std::string(maxBinaryPropertyListBytes, '\0')}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_FALSE(readPropertyListFile(file, &error)) << damaged.size();
        EXPECT_NE(error.find("\"" + file.string() + "\""), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}

TEST(PropertyList, DictsNestedBeyondTheLimitArePassedOverInReadingAndWriting)
{
    // Far deeper than the stack would allow to follow.
    constexpr int levels = 200000;
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<dict><key>k</key>";
    text += "<dict/>";
    for (int i = 0; i < levels; ++i) text += "</dict>";
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(text.c_str()));
    auto read = convertXMLNodeToDictionary(xml.document_element());
    int dicts = 0;
    // The walk ends at the first level without a dict under "k", where the cast gives null. The
    // count includes the outermost dict.
    for (auto level = read; level; level = level->value(Variant("k")).as<Dictionary>()) ++dicts;
    EXPECT_EQ(dicts, maxPropertyListNesting);

    auto deep = std::make_shared<Dictionary>();
    // The starting dict plus the wrappers make maxPropertyListNesting + 51 levels, so the writer
    // has to leave some out.
    for (int i = 0; i < maxPropertyListNesting + 50; ++i) {
        auto outer = std::make_shared<Dictionary>();
        outer->setValue(Variant("k"), Variant(deep));
        deep = outer;
    }
    pugi::xml_document out;
    int written = 0;
    for (pugi::xml_node dict = convertDictionaryToXMLNode(*deep, out); dict; dict = dict.child("dict")) ++written;
    EXPECT_EQ(written, maxPropertyListNesting);
    // Cutting off the deepest levels must not cost the outermost dict its single entry.
    EXPECT_EQ(convertXMLNodeToDictionary(out.document_element())->count(), 1u);
}
} }  // namespace
