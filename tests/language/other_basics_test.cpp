// The functions and the String class of other BASICs, which this one has not: each call
// is refused on its line, naming what to write instead.

#include <gtest/gtest.h>

#include "document/framework_catalogue.h"
#include "project_fixture.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

Posting notInTheDialect(int line, const std::string& form, const std::string& instead)
{
    return {"semantic check", "error", line,
            "Semantic Error: '" + form + "' is not part of the language: write '" + instead + "'"};
}

const std::vector<TranslationCase> otherBasicsFunctions = {
    {"UCase", "Dim s As String = UCase(entry)", "NSString* s=UCase(entry);\n",
     {notInTheDialect(1, "UCase", "entry.uppercaseString")}},
    {"LenInAnyLetterCase", "total = len(title)", "total=len(self.title);\n",
     {notInTheDialect(1, "len", "title.length")}},
    {"MidCountsFromOne", "Dim s As String = Mid(entry, 2, 3)", "NSString* s=Mid(entry, 2, 3);\n",
     {notInTheDialect(1, "Mid", "entry.substringWithRange(NSMakeRange(2 - 1, 3))")}},
    // Each argument is quoted as it was written.
    {"ArgumentsAreQuotedAsWritten", "total = Len(entry.lowercaseString) + CInt(\"42\")",
     "total=Len([entry lowercaseString])+CInt(@\"42\");\n",
     {notInTheDialect(1, "Len", "entry.lowercaseString.length"), notInTheDialect(1, "CInt", "\"42\".intValue")}},
    {"CDbl", "Dim d As Double = CDbl(total)", "double d=CDbl(total);\n",
     {notInTheDialect(1, "CDbl", "total * 1.0")}},
    // A C function is called as it stands.
    {"CFunctionsStayCalls", "total = abs(total - 3)\rexit(0)", "total=abs(total-3);\nexit(0);\n"},
    // String as a receiver is NSString; the members only other BASICs' String has are
    // named with NSString's.
    {"StringSendsToNSString", "Dim s As String = String.stringWithFormat(\"%d\", total)",
     "NSString* s=[NSString stringWithFormat:@\"%d\", total ];\n"},
    {"StringFormat", "Dim s As String = String.Format(\"{0} items\", total)",
     "NSString* s=[NSString Format:@\"{0} items\", total ];\n",
     {notInTheDialect(1, "String.Format", "NSString.stringWithFormat(\"%d items\", total)")}},
    // "Mid$" is Mid; IIf is named with the If to write, its value going where IIf's went.
    {"DollarSpelling", "Dim s As String = Mid$(entry, 2, 3)", "NSString* s=Mid$(entry, 2, 3);\n",
     {notInTheDialect(1, "Mid$", "entry.substringWithRange(NSMakeRange(2 - 1, 3))")}},
    {"IIfIntoAnAssignment", "title = IIf(total > 2, \"big\", entry)",
     "self.title=IIf(total>2, @\"big\", entry);\n",
     {{"semantic check", "error", 1,
       "Semantic Error: 'IIf' is not part of the language: write 'If total > 2 Then', 'title = \"big\"', 'Else', "
       "'title = entry', 'End If' on lines of their own"}}},
    {"StringIsNullOrEmpty", "If string.IsNullOrEmpty(entry) Then\rEnd If", "if([NSString IsNullOrEmpty:entry ]){\n};\n",
     {notInTheDialect(1, "string.IsNullOrEmpty", "entry = nil Or entry.length = 0")}},
};

class OtherBasics : public testing::TestWithParam<TranslationCase> {};

TEST_P(OtherBasics, AreRefusedNamingWhatToWrite)
{
    expectTranslation(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Functions, OtherBasics, testing::ValuesIn(otherBasicsFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's own names come first: a method, a local or a parameter so named is called.
TEST(OtherBasics, TheProjectsOwnNamesAreCalledAsTheyStand)
{
    FixtureProject project;
    project.member(project.counter, "method", "Left", "Integer", "n As Integer");
    EXPECT_EQ(visible(project.translate("total = Left(3)\rDim string As NSString = entry\rtotal = string.length")),
              visible("total=[self Left:3 ];\nNSString* string=entry;\ntotal=[string length];\n"));
    EXPECT_TRUE(project.document->postings.empty());
}

// A function a header of an imported framework declares is the user's to call, whatever
// other BASICs name so; a header the target does not import changes nothing.
TEST(OtherBasics, AFunctionAnImportedHeaderDeclaresIsCalledAsWritten)
{
    TempFolder scratch;
    const std::filesystem::path bundle = scratch.path / "TextTools.framework";
    std::filesystem::create_directories(bundle / "Headers");
    writeFile(bundle / "Headers" / "TextTools.h",
              "#import <Foundation/Foundation.h>\nextern NSString *Trim (NSString *text);\nint LeftOf(int n);\n");
    FixtureProject project;
    auto framework = std::make_shared<VornDocCore::Document>();
    VornDocCore::setupNewFrameworkDocument(*framework);
    framework->root()->setAttributeValuePrimitive("name", vorn::Variant("TextTools"));
    framework->root()->setAttributeValuePrimitive("frameworkPath", vorn::Variant(bundle.string()));
    framework->root()->platformsForEditing()->append(vorn::Variant("all"));
    framework->root()->architecturesForEditing()->append(vorn::Variant("all"));
    VornDocCore::frameworks->append(vorn::Variant(framework));
    const std::string basic = "Dim s As String = Trim(entry)\rtotal = Left(3)";

    EXPECT_EQ(visible(project.translate(basic)), visible("NSString* s=Trim(entry);\ntotal=Left(3);\n"));
    ASSERT_EQ(project.document->postings.size(), 2u);
    EXPECT_NE(project.document->postings[0].message.find("'Trim' is not part of the language"), std::string::npos);

    project.root->includedFrameworksForEditing()->append(vorn::Variant(bundle.string()));
    project.document->postings.clear();
    project.translate(basic);
    // "LeftOf" is no declaration of "Left".
    ASSERT_EQ(project.document->postings.size(), 1u);
    EXPECT_NE(project.document->postings[0].message.find("'Left' is not part of the language"), std::string::npos);
    VornDocCore::frameworks->removeObject(vorn::Variant(framework));
}

}  // namespace
} }  // namespace
