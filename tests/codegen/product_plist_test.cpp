/*
 * Checks the property list text that Infoplist builds from a target's attributes, mostly line by
 * line after splitting at carriage returns. The fixture sets a name, an identifier and a version,
 * and each test then changes attributes or platforms before asking for the text. Fixed line
 * positions are used, so adding or moving an entry shifts the indexes in several tests. The last
 * test also reads the text back through an XML parser, to prove that escaped values return
 * unchanged.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "build_fixtures.h"
#include "codegen/product_plist.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using VornCodeCore::Infoplist;
using Lines = std::vector<std::string>;

namespace {

struct ProductPlist : ::testing::Test, ProjectFixture {
    void SetUp() override
    {
        set("productName", Variant("Demo"));
        set("productIdentifier", Variant("com.example.demo"));
        set("productVersion", Variant("1.0"));
    }
};

TEST_F(ProductPlist, PlainMacTargetGivesTwentyTwoLinesEachEndingInCarriageReturn)
{
    const std::string text = Infoplist(target);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    ASSERT_EQ(text.back(), '\r');
    EXPECT_EQ(crLines(text),
              (Lines{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
                     "<plist version=\"1.0\">", "<dict>",
                     "<key>CFBundleDevelopmentRegion</key>", "<string>English</string>",
                     "<key>CFBundleExecutable</key>", "<string>Demo</string>",
                     "<key>CFBundleIdentifier</key>", "<string>com.example.demo</string>",
                     "<key>CFBundleInfoDictionaryVersion</key>", "<string>6.0</string>",
                     "<key>CFBundleName</key>", "<string>Demo</string>",
                     "<key>CFBundlePackageType</key>", "<string>APPL</string>",
                     "<key>CFBundleSignature</key>", "<string>\?\?\?\?</string>",
                     "<key>CFBundleVersion</key>", "<string>1.0</string>",
                     "</dict>", "</plist>"}));
}

TEST_F(ProductPlist, EveryOptionalEntryAndIOSGiveThirtyThreeLinesInTableOrder)
{
    set("iconFile", Variant("Demo.icns"));
    set("mainNibFile", Variant("MainMenu"));
    set("principalClass", Variant("NSApplication"));
    set("productMacType", Variant("BNDL"));
    // iOS comes second here, so the device family entry can't depend on the first platform alone.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X", "Apple iOS"})));

    const Lines lines = crLines(Infoplist(target));
    // Twelve keys, eleven strings and a four-line array, with six lines around them, make 33. The
    // assertion also guards the fixed indexes below.
    ASSERT_EQ(lines.size(), 33u);
    const Lines keys = {"CFBundleDevelopmentRegion", "CFBundleExecutable", "CFBundleIdentifier", "CFBundleIconFile",
                        "CFBundleInfoDictionaryVersion", "CFBundleName", "CFBundlePackageType", "CFBundleSignature",
                        "CFBundleVersion", "NSMainNibFile", "UIDeviceFamily", "NSPrincipalClass"};
    Lines seen;
    // "<key>" has 5 characters and "</key>" has 6, so a 23-character line for CFBundleName yields
    // substr(5, 12).
    for (const auto& l : lines)
        if (l.rfind("<key>", 0) == 0) seen.push_back(l.substr(5, l.size() - 11));
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(lines[17], "<string>BNDL</string>");
    const Lines family(lines.begin() + 25, lines.begin() + 29);
    EXPECT_EQ(family, (Lines{"<array>", "<integer>2</integer>", "<integer>1</integer>", "</array>"}));
}

TEST_F(ProductPlist, DeviceFamilyFollowsPlatformHasNotTheFirstPlatform)
{
    // The target defers to the project, which lists iOS.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({})));
    root->setAttributeValuePrimitive("platforms", Variant(listOf({"Apple iOS"})));
    EXPECT_NE(Infoplist(target).find("<key>UIDeviceFamily</key>"), std::string::npos);

    // "All" doesn't name iOS, yet must bring the entry too.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"All"})));
    EXPECT_NE(Infoplist(target).find("<key>UIDeviceFamily</key>"), std::string::npos);
}

TEST_F(ProductPlist, EmptyValuesStillWriteTheirEntries)
{
    set("productName", Variant(""));
    set("productVersion", Variant());
    const Lines lines = crLines(Infoplist(target));
    EXPECT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[7], "<string></string>");
    EXPECT_EQ(lines[19], "<string></string>");
}

TEST_F(ProductPlist, ValuesAreEscapedSoTheListStaysWellFormed)
{
    set("productName", Variant("Tom & Jerry <beta>"));
    set("productIdentifier", Variant("a\rb"));
    const std::string text = Infoplist(target);
    EXPECT_NE(text.find("<string>Tom &amp; Jerry &lt;beta&gt;</string>"), std::string::npos);
    // A raw carriage return in the identifier would split its line and give 23.
    EXPECT_EQ(crLines(text).size(), 22u);

    pugi::xml_document xml;
    // parse_default turns a raw carriage return into a line feed, so getting "a\rb" back below
    // shows it was written as a character reference.
    ASSERT_TRUE(xml.load_string(text.c_str(), pugi::parse_default | pugi::parse_doctype));
    auto dict = xml.child("plist").child("dict");
    std::string name, identifier;
    for (auto key = dict.child("key"); key; key = key.next_sibling("key")) {
        // next_sibling finds the nearest later string element, which is the key's own value only
        // because both of these keys hold strings.
        if (std::string(key.text().get()) == "CFBundleName") name = key.next_sibling("string").text().get();
        if (std::string(key.text().get()) == "CFBundleIdentifier") identifier = key.next_sibling("string").text().get();
    }
    EXPECT_EQ(name, "Tom & Jerry <beta>");
    EXPECT_EQ(identifier, "a\rb");
}

}  // namespace
} }  // namespace
