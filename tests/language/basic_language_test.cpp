// The type tables, the type mapping and the parameter declarations.

#include <gtest/gtest.h>

#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/paramater_member.h"
#include "language_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace BasicLanguage;
using namespace vorn_test;

// The two tables overlap without matching: NSNumber and byte pass both checks, while boolean and
// id are intrinsic but not numbers. C's own int, and int64, are in neither, although int16 and
// int32 count as numbers.
TEST(BasicLanguage, NumberAndIntrinsicTypesIgnoreCase)
{
    for (const char* name : {"NSNumber", "integer", "INTEGER", "double", "single", "int16", "int32", "int8", "byte",
                             "char", "currency", "float", "unsigned"})
        EXPECT_TRUE(isNumberType(name)) << name;
    // The empty name is not a number, even though convertIntrinsicDataTypeToObjectiveC accepts it
    // and answers void.
    for (const char* name : {"int", "int64", "long", "short", "boolean", "id", ""}) EXPECT_FALSE(isNumberType(name)) << name;
    for (const char* name : {"bool", "CLASS", "ibaction", "SEL", "IMP", "id", "boolean", "NSNumber", "byte"})
        EXPECT_TRUE(isIntrinsicType(name)) << name;
    for (const char* name : {"int", "int64", "String", "NSString"}) EXPECT_FALSE(isIntrinsicType(name)) << name;
}

// Bytes that differ only in the case bit are the same word only when they are letters.
TEST(SameWord, FoldsTheCaseOfLettersAndNothingElse)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Pairs such as @ (0x40) and ` (0x60), or [ (0x5B) and { (0x7B), differ in bit 0x20 alone, so
    // a comparison that merely masked that bit would wrongly call them equal. The pair to / tow
    // guards the length check: a prefix is not a match.
    for (const Case& c : {Case{"Dim", "dIM", true}, Case{"raiseEvent", "RAISEEVENT", true}, Case{"Z", "z", true},
                          Case{"", "", true}, Case{"@", "`", false}, Case{"[", "{", false}, Case{"]", "}", false},
                          Case{"^", "~", false}, Case{"a1", "A!", false}, Case{"to", "tow", false}})
        EXPECT_EQ(VornCodeCore::sameWord(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(BasicLanguage, IntrinsicMapping)
{
    // Lookup ignores case but the result has a fixed spelling, so INTEGER gives int. A name such
    // as Foo[] comes back unchanged. NSString carries no star here; the star appears when a method
    // head is written. Double and Currency both give double, so the mapping cannot be reversed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "void"}, {"INTEGER", "int"}, {"boolean", "BOOL"}, {"string", "NSString"},
        {"Double", "double"}, {"SINGLE", "float"}, {"Int16", "short"}, {"int32", "int"}, {"Int8", "signed char"},
        {"Byte", "unsigned char"}, {"Char", "char"}, {"Currency", "double"}, {"Float", "float"},
        {"Unsigned", "unsigned"}, {"NSNumber", "NSNumber"}, {"id", "id"}, {"Foo[]", "Foo[]"},
    };
    for (const auto& [name, objC] : cases) EXPECT_EQ(convertIntrinsicDataTypeToObjectiveC(name), objC) << name;
}

TEST(BasicLanguage, EndOfFieldWordHoldsElevenEntriesInOrder)
{
    // The table is shared state, so it is set up before being read, and the assertion stops the
    // test before a null table is dereferenced.
    createLanguageAttributes();
    ASSERT_TRUE(endOfFieldWord);
    std::vector<std::string> entries;
    endOfFieldWord->forEach([&](const vorn::Variant& k, const vorn::Variant& v) {
        entries.push_back(k.toString() + "=" + v.toString());
    });
    // Entries are compared as key=value in iteration order, so moving one fails the test just as
    // adding or dropping one does.
    EXPECT_EQ(entries, (std::vector<std::string>{"then=if", "while=for", "downto=for", "to=for", "using=for",
                                                 "with=for", "step=for", "and=booleanExpression", "or=bool",
                                                 "not=bool", "isa=valueExpression"}));
    // Lookup folds case, and a word without an entry gives an empty string instead of an error.
    EXPECT_EQ(endOfFieldWordFor("THEN"), "if");
    EXPECT_EQ(endOfFieldWordFor("else"), "");
}

TEST(BasicLanguage, TypesWithoutAClassMapThroughTheIntrinsicTable)
{
    TinyProject project;
    EXPECT_EQ(convertDataTypeToObjectiveC("integer", project.counter, nullptr), "int");
    EXPECT_EQ(convertDataTypeToObjectiveC("Double", project.counter, nullptr), "double");
    // String counts as a reference because it maps to an object class, and a [] suffix makes a
    // reference even of the unknown element type x. The type id is not one. The last case shows
    // that an intrinsic type needs neither context argument.
    EXPECT_TRUE(variableIsRef("String", project.counter, nullptr));
    EXPECT_TRUE(variableIsRef("String[]", project.counter, nullptr));
    EXPECT_TRUE(variableIsRef("x[]", project.counter, nullptr));
    EXPECT_FALSE(variableIsRef("id", project.counter, nullptr));
    EXPECT_FALSE(variableIsRef("integer", project.counter, nullptr));
    EXPECT_FALSE(variableIsRef("BOOL", nullptr, nullptr));
}

// The expected reading of one declaration. The label is checked against paramaterName, and the
// error flag also decides which errorMessage is expected.
struct Declaration {
    std::string text;
    std::string name, asType, dataType, label;
    bool error;
};

TEST(ParamaterMember, ParsesSingleDeclarations)
{
    // A label comes from before the first colon or from after "named", and the latter wins:
    // "with:x As Integer named other" gives other. Extra colon pieces are dropped, so a:b:c gives
    // label a and name b. An empty name after a colon is an error, runs of blanks count as one, a
    // carriage return inside a word vanishes, and trailing words without "named" are ignored.
    const std::vector<Declaration> cases = {
        {"with:x As Integer", "x", "As", "Integer", "with", false},
        {"x As Integer named with", "x", "As", "Integer", "with", false},
        {"with:x As Integer named other", "x", "As", "Integer", "other", false},
        {":x As Integer", "x", "As", "Integer", "", false},
        {"a:b:c As Integer", "b", "As", "Integer", "a", false},
        {"count: As Integer", "", "As", "Integer", "", true},
        {"x asref String NAMED y", "x", "asref", "String", "y", false},
        {"x   As    Integer", "x", "As", "Integer", "", false},
        {" x As Integer", "x", "As", "Integer", "", false},
        {"na\rme As Integer", "name", "As", "Integer", "", false},
        {"x As Integer with y", "x", "As", "Integer", "", false},
    };
    for (const Declaration& d : cases) {
        ParamaterMember member(d.text, "basic");
        EXPECT_EQ(member.Name, d.name) << d.text;
        EXPECT_EQ(member.AsType, d.asType) << d.text;
        EXPECT_EQ(member.DataType, d.dataType) << d.text;
        EXPECT_EQ(member.paramaterName, d.label) << d.text;
        EXPECT_EQ(member.error, d.error) << d.text;
        EXPECT_EQ(member.errorMessage, d.error ? "Syntax Error" : "") << d.text;
    }
    // The language name is matched without regard to case, as "basic" above and "Basic" below both
    // parse. Another language leaves the fields empty and reports no error.
    ParamaterMember other("x As Integer", "Pascal");
    EXPECT_EQ(other.Name, "");
    EXPECT_FALSE(other.error);
}

TEST(ParamaterMember, ListsSkipOnlyALeadingEmptyPiece)
{
    EXPECT_EQ(getParamatersFromString("")->count(), 0);
    EXPECT_EQ(getParamatersFromString(",x As Integer")->count(), 1);
    // The text splits into four pieces: x, y and two empty ones after the last commas. Items count
    // from zero, so y is item 1, and the empty pieces still yield members with empty fields.
    auto list = getParamatersFromString("x As Integer , y As String,,");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(1).as<ParamaterMember>()->Name, "y");
    EXPECT_EQ(list->item(2).as<ParamaterMember>()->Name, "");
    EXPECT_EQ(list->item(3).as<ParamaterMember>()->DataType, "");
}

TEST(ParamaterMember, ConvertsToBasicAndObjectiveC)
{
    TinyProject project;
    // Neither output carries a label, and AsRef adds no star to the Objective-C form, unlike in
    // the method heads tested below. An unknown language gives an empty string.
    ParamaterMember member("with:x AsRef String named y", "Basic");
    EXPECT_EQ(member.ConvertToString("Basic", project.counter, nullptr), "x AsRef String");
    EXPECT_EQ(member.ConvertToString("ObjC", project.counter, nullptr), "NSString x");
    EXPECT_EQ(member.ConvertToString("Obj-C", project.counter, nullptr), "NSString x");
    EXPECT_EQ(member.ConvertToString("Objective-C", project.counter, nullptr), "NSString x");
    EXPECT_EQ(member.ConvertToString("Lisp", project.counter, nullptr), "");
}

TEST(ParamaterMember, MethodHeadsAreByteExact)
{
    TinyProject project;
    // Each parameter becomes its label, a colon, the type in parentheses, the name and a trailing
    // blank. The first parameter's label is dropped, so "with:x As Integer" gives ":(int )x ",
    // while a later "with:y" keeps it. The blank after the type is there with or without a star,
    // and the star appears for reference types and for AsRef.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"x As Integer", ":(int )x "},
        {"with:x As Integer", ":(int )x "},
        {"x As Integer, y As String", ":(int )x :(NSString *)y "},
        {"x As Integer, with:y As String", ":(int )x with:(NSString *)y "},
        {"x As Integer , y As String named with", ":(int )x with:(NSString *)y "},
        {"x AsRef Integer", ":(int *)x "},
        {"flag As Boolean, list As Foo[]", ":(BOOL )flag :(Foo[] *)list "},
    };
    for (const auto& [text, head] : cases)
        EXPECT_EQ(convertBasicParamatersToObjectiveC(text, project.counter, nullptr), head) << text;
}
} }  // namespace
