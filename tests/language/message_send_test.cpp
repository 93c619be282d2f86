// Method bodies of a fixture project resolved against the shipped frameworks: BASIC
// in, exact Objective-C and exact postings out.

#include <gtest/gtest.h>

#include "project_fixture.h"

using namespace vorn_test;

namespace {

struct Case {
    const char* name;
    std::string basic;
    std::string objC;
    std::vector<Posting> postings = {};
    bool inObject = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

Posting unknown(int line, const std::string& name)
{
    return {"semantic check", "warning", line, "unknown symbol '" + name + "'"};
}

const std::vector<Case> worked = {
    {"Variable", "total", "total;\r"},
    {"MemberOfTheClass", "reset", "[self reset];\r"},
    {"MemberInAnObjectsCode", "reset", "[containerObject reset];\r", {}, true},
    {"PropertyOfTheClass", "title", "self.title;\r"},
    {"ExplicitSelfInAnObjectsCode", "self.reset", "[containerObject reset];\r", {}, true},
    {"MessageWithoutArguments", "items.count", "[items count];\r"},
    {"MessageWithOneArgument", "items.addObject(entry)", "[items addObject:entry ];\r"},
    {"LabelledLaterArgument", "items.insertObject(entry, atIndex: 0)", "[items insertObject:entry atIndex:0 ];\r"},
    {"UnlabelledLaterArgument", "items.insertObject(entry, 0)", "[items insertObject:entry :0 ];\r"},
    {"LabelOfTheFirstArgument", "items.addObject(object: entry)", "[items addObject:entry ];\r"},
    {"PropertyOfAnObject", "other.title", "other.title;\r"},
    {"StructureFields", "frame.origin.x", "frame.origin.x;\r"},
    {"ClassMethodThenAMethodOfItsResult", "Counter.shared.reset", "[[Counter shared] reset];\r"},
    {"QualifiedClassReference", "Shapes.Circle.shared", "[Circle shared];\r"},
    {"CFunctionCall", "NSMakeRect(0, 0, 100, 20)", "NSMakeRect(0, 0, 100, 20);\r"},
    {"ParenthesisedGroup", "(total)", "(total);\r"},
    {"Return", "return total", "return total;\r"},
    {"New", "new Counter", "[[[Counter  new] automatic_assignIvarValues] automatic_setupObjects];\r"},
    {"NewWithAnUnlabelledArgument", "new Counter(10)",
     "[[[[Counter  alloc] constructor:10 ] automatic_assignIvarValues] automatic_setupObjects];\r"},
    {"NewWithLabelledArguments", "new Counter(start: 10, step: 2)",
     "[[[[Counter  alloc] start:10 step:2 ] automatic_assignIvarValues] automatic_setupObjects];\r"},
    {"NewWithAClassMethod", "new Counter.shared", "[[[Counter shared] automatic_assignIvarValues] automatic_setupObjects];\r"},
};

class MessageSend : public testing::TestWithParam<Case> {};

TEST_P(MessageSend, GivesExactObjectiveCAndPostings)
{
    const Case& c = GetParam();
    FixtureProject project;
    EXPECT_EQ(visible(project.translate(c.basic, c.inObject)), visible(c.objC));
    EXPECT_EQ(project.document->postings, c.postings);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, MessageSend, testing::ValuesIn(worked),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
