// Lists in curly brackets: a bare list is written as a C initializer list and a list
// after a name as a compound literal of that type, every item written out; a list
// that cannot be written is refused with an error. BASIC in, exact Objective-C and
// exact postings out, over the fixture project (frame is an NSRect, total an Integer).

#include <gtest/gtest.h>

#include "project_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// Postings are compared field by field with operator==, so the caller gives the whole message,
// prefix and punctuation included, and a single differing character fails the case.
Posting brokenList(int line, std::string message) { return {"syntax", "error", line, std::move(message)}; }

// The name in the message is only the link directly before the list, not the chain leading to it:
// 'other.frame{1, 2}' is reported after 'frame', and 'total.{1}' after 'total'.
Posting misplaced(int line, const std::string& after)
{
    return {"semantic check", "error", line, "Syntax Error: Unexpected list in curly brackets after '" + after + "'"};
}

const std::vector<TranslationCase> lists = {
    {"BareListKeepsEveryItem", "Dim r As NSRect = {0, 0, total, 20}", "NSRect r={0, 0, total, 20};\n"},
    {"NamedListIsACompoundLiteral", "Dim r As NSRect = NSRect{0, 0, 10, 20}", "NSRect r=(NSRect){{0, 0}, {10, 20}};\n"},
    {"NamedListInAnAssignment", "frame = NSRect{0, 0, total, 20}", "frame=(NSRect){{0, 0}, {total, 20}};\n"},
    {"NestedNamedLists", "frame = NSRect{NSPoint{0, 0}, NSSize{total, 20}}",
     "frame=(NSRect){(NSPoint){0, 0}, (NSSize){total, 20}};\n"},
    {"NestedBareLists", "Dim r As NSRect = {{0, 0}, {total, 20}}", "NSRect r={{0, 0}, {total, 20}};\n"},
    {"ListAsACFunctionArgument", "frame = NSInsetRect(NSRect{0, 0, 10, 20}, 2, 2)",
     "frame=NSInsetRect((NSRect){{0, 0}, {10, 20}}, 2, 2);\n"},
    {"ListAsAMessageArgument", "entry = NSStringFromRange(NSRange{0, total})",
     "entry=NSStringFromRange((NSRange){0, total});\n"},
    {"ListAsALabelledMessageArgument", "stray.insertObject(entry, atRange: NSRange{1, 2})",
     "[stray insertObject:entry atRange:(NSRange){1, 2} ];\n", {unknown(1, "stray")}},
    {"EmptyBareList", "Dim r As NSRect = {}", "NSRect r={};\n"},
    {"EmptyNamedList", "frame = NSRect{ }", "frame=(NSRect){};\n"},
    {"TrailingCommaClosesTheList", "frame = NSRect{1, 2, }", "frame=(NSRect){1, 2};\n"},
    {"ItemsAreTranslatedChains", "frame = NSRect{frame.origin, frame.size}", "frame=(NSRect){frame.origin, frame.size};\n"},
    {"ItemsResolveAgainstTheClass", "x = {title, describe, \"a\", true, count}",
     "x={self.title, [self describe], @\"a\", YES, count};\n"},
    {"IntrinsicTypeNameIsConverted", "total = Integer{7}", "total=(int){7};\n"},
    {"FieldOfAList", "total = NSSize{3, 4}.width", "total=(NSSize){3, 4}.width;\n"},
    {"ClassBeforeAStructureNameIsDropped", "x = Shapes.Point{1, 2}", "x=(Point){1, 2};\n"},
    {"ClassesBeforeANestedClassAreDropped", "x = Shapes.Circle{1}", "x=(Circle){1};\n"},
    {"ListInAnObjectsCode", "frame = NSRect{0, 0, count, 1}", "frame=(NSRect){{0, 0}, {containerObject.count, 1}};\n", {}, true},
    // A list whose items would be lost is refused.
    {"ListOnAMessageIsRefused", "x\rother.frame{1, 2}", "x;\n[other frame];\n", {misplaced(2, "frame")}},
    {"ListOnAMemberOfTheClassIsRefused", "title{1}", "self.title;\n", {misplaced(1, "title")}},
    {"BareListAfterAValueIsRefused", "total.{1}", "[total array];\n", {misplaced(1, "total")}},
    {"ListOnAKeywordIsRefused", "return{1}", "return ;\n", {misplaced(1, "return")}},
    // A list that breaks off is reported and not written as a list.
    {"ListEndingWithTheTextIsReported", "x = {1, 2", "x=array;\n", {brokenList(1, "Syntax Error: Unexpected End of Line.")}},
    {"EmptyItemIsReported", "x = NSRect{1, , 2}\ry", "x=NSRect;\ny;\n",
     {brokenList(1, "Syntax Error: Unexpected End of Line. Expected ' or '}' but got ','")}},
};

// The instantiation below puts its prefix before this name, so the table's cases run as suite
// "Lists/CurlyLists", apart from the plain TESTs of suite "CurlyLists", which do not use this
// class.
class CurlyLists : public testing::TestWithParam<TranslationCase> {};

TEST_P(CurlyLists, GivesExactObjectiveCAndPostings)
{
    expectTranslation(GetParam());
}

// The row's name becomes the last part of the test's name, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, CurlyLists, testing::ValuesIn(lists),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the parser runs here: getObjC is not called, so the test looks at the parsed tree itself
// and expects no posting for a and b, which the project does not declare.
TEST(CurlyLists, PlainNamesStayItemsOfTheList)
{
    using namespace VornCodeCore;
    TinyProject project;
    VornBasicCodeParser parser(project.method, "NSRect{a, 1, b.c}", project.counter, nullptr, nullptr);
    auto expression = parser.retrieveBooleanLogicExpression(true);
    auto comparison = expression->terms.item(0).as<BooleanValueExpression>();
    // A lone value is still wrapped in a comparison and an arithmetic statement, so the list is
    // reached as the first term of the comparison's left side.
    auto list = std::static_pointer_cast<MathmaticalStatement>(comparison->sideLeft)->terms.item(0).as<FunctionSymbol>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->curlyList, VornCodeCore::CurlyList::named);
    // The chain b.c counts as one item, giving three with a and 1. ASSERT stops the test here if
    // the count is wrong, before item 0 is read.
    ASSERT_EQ(list->arrayMembers().count(), 3);
    EXPECT_EQ(list->arrayMembers().item(0).as<FunctionSymbol>()->symbol, "a");
    EXPECT_TRUE(project.document->postings.empty());
}

// One parsed body is translated twice, so state kept from the first pass must neither change the
// text nor post the error again.
TEST(CurlyLists, TranslatingTwiceGivesTheSameTextAndRefusesOnce)
{
    FixtureProject project;
    VornCodeCore::VornBasicCodeParser parser(project.run, "frame = NSRect{1, 2}\rother.frame{1}", project.counter,
                                             nullptr, nullptr);
    auto body = parser.retrieveBlock("method");
    const std::string first = body->getObjC();
    EXPECT_EQ(visible(first), visible("frame=(NSRect){1, 2};\n[other frame];\n"));
    EXPECT_EQ(body->getObjC(), first);
    // Checked after both translations because the document appends every posting: a second refusal
    // would make two entries and fail the comparison.
    EXPECT_EQ(project.document->postings, (std::vector<Posting>{misplaced(2, "frame")}));
}

}  // namespace
} }  // namespace
