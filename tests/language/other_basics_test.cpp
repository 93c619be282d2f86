// The functions and the String class of other BASICs, which this one has not: each call
// is refused on its line, naming what to write instead.

#include <gtest/gtest.h>

#include "project_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

Posting notInTheDialect(int line, const std::string& form, const std::string& instead)
{
    return {"semantic check", "error", line,
            "Semantic Error: '" + form + "' is not part of the language: write '" + instead + "'"};
}

const std::vector<TranslationCase> otherBasicsFunctions = {
    {"UCase", "Dim s As String = UCase(entry)", "NSString* s=UCase(entry);\r",
     {notInTheDialect(1, "UCase", "entry.uppercaseString")}},
    {"LenInAnyLetterCase", "total = len(title)", "total=len(self.title);\r",
     {notInTheDialect(1, "len", "title.length")}},
    {"MidCountsFromOne", "Dim s As String = Mid(entry, 2, 3)", "NSString* s=Mid(entry, 2, 3);\r",
     {notInTheDialect(1, "Mid", "entry.substringWithRange(NSMakeRange(2 - 1, 3))")}},
    // Each argument is quoted as it was written.
    {"ArgumentsAreQuotedAsWritten", "total = Len(entry.lowercaseString) + CInt(\"42\")",
     "total=Len([entry lowercaseString])+CInt(@\"42\");\r",
     {notInTheDialect(1, "Len", "entry.lowercaseString.length"), notInTheDialect(1, "CInt", "\"42\".intValue")}},
    {"CDbl", "Dim d As Double = CDbl(total)", "double d=CDbl(total);\r",
     {notInTheDialect(1, "CDbl", "total * 1.0")}},
    // A C function is called as it stands.
    {"CFunctionsStayCalls", "total = abs(total - 3)\rexit(0)", "total=abs(total-3);\rexit(0);\r"},
    // String as a receiver is NSString; the members only other BASICs' String has are
    // named with NSString's.
    {"StringSendsToNSString", "Dim s As String = String.stringWithFormat(\"%d\", total)",
     "NSString* s=[NSString stringWithFormat:@\"%d\", total ];\r"},
    {"StringFormat", "Dim s As String = String.Format(\"{0} items\", total)",
     "NSString* s=[NSString Format:@\"{0} items\", total ];\r",
     {notInTheDialect(1, "String.Format", "NSString.stringWithFormat(\"%d items\", total)")}},
    {"StringIsNullOrEmpty", "If string.IsNullOrEmpty(entry) Then\rEnd If", "if([NSString IsNullOrEmpty:entry ]){\r};\r",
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
              visible("total=[self Left:3 ];\rNSString* string=entry;\rtotal=[string length];\r"));
    EXPECT_TRUE(project.document->postings.empty());
}

}  // namespace
} }  // namespace
