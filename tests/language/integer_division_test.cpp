// An Integer divided by an Integer is an Integer, as in C: where such a division is put
// into a Double (assigned, given as a Dim's value, an argument or a Return), the dropped
// fraction is a warning on the line that names the fix.

#include <gtest/gtest.h>

#include "project_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct DivisionCase {
    const char* name;
    std::string basic;
    // The line and the text of the warning, or none.
    std::vector<std::pair<int, std::string>> warnings;
    // The method the body is of: "run" (no result) or "average" (answers a Double).
    std::string method = "run";
};

void PrintTo(const DivisionCase& c, std::ostream* out) { *out << c.name; }

std::string drops(const std::string& division, const std::string& slot, const std::string& fix)
{
    return "'" + division + "' divides an Integer by an Integer, which drops the fraction (7 / 2 is 3) before " +
           slot + ", a Double, gets it: write '" + fix + "' to keep the fraction";
}

const std::vector<DivisionCase> divisions = {
    {"DimOfADouble", "Dim mean As Double = total / count",
     {{1, drops("total / count", "'mean'", "total * 1.0 / count")}}},
    {"AssignmentToADoubleProperty", "x = 1\rratio = total / 2",
     {{2, drops("total / 2", "'ratio'", "total / 2.0")}}},
    {"AssignmentToADoubleLocal", "Dim d As Single\rd = (total + 1) / count * 3",
     {{2, drops("(total + 1) / count", "'d'", "(total + 1) * 1.0 / count")}}},
    {"ProductBeforeTheDivision", "ratio = 2 * total / items.count",
     {{1, drops("2 * total / items.count", "'ratio'", "2 * total * 1.0 / items.count")}}},
    {"ArgumentOfADoubleParameter", "scale(total / count)",
     {{1, drops("total / count", "argument 1 of 'scale'", "total * 1.0 / count")}}},
    // A framework method takes a double where its selector says so.
    {"ArgumentOfAFrameworkDouble", "x = NSNumber.numberWithDouble(total / count)\rx = NSNumber.numberWithInt(total / count)",
     {{1, drops("total / count", "argument 1 of 'numberWithDouble'", "total * 1.0 / count")}}},
    {"ReturnOfADouble", "Dim n As Integer = 7\rReturn n / count",
     {{2, drops("n / count", "the result of 'average'", "n * 1.0 / count")}}, "average"},
    // A group's value goes where the value around it goes.
    {"DivisionInAGroup", "ratio = (total / count)\rratio = (total / count) * 2.5\rDim n As Integer = (total / count)",
     {{1, drops("total / count", "'ratio'", "total * 1.0 / count")},
      {2, drops("total / count", "'ratio'", "total * 1.0 / count")}}},
    {"DivisionInsideASum", "ratio = ratio + total / count",
     {{1, drops("total / count", "'ratio'", "total * 1.0 / count")}}},
    // A Double anywhere in the division, or an Integer place, loses nothing unexpected.
    {"DoubleOperandsKeepTheFraction",
     "ratio = total / 2.0\rratio = ratio / total\rratio = total * 1.0 / count\rDim n As Integer = total / count\r"
     "scale(2.5 * total / count)\rratio = total + 1",
     {}},
};

class IntegerDivision : public testing::TestWithParam<DivisionCase> {};

TEST_P(IntegerDivision, IntoADoubleIsAWarningNamingTheFix)
{
    const DivisionCase& c = GetParam();
    FixtureProject project;
    project.property(project.counter, "ratio", "Double");
    project.member(project.counter, "method", "scale", "", "factor As Double");
    auto average = project.member(project.counter, "method", "average", "Double", "");
    VornCodeCore::VornBasicCodeParser parser(c.method == "run" ? project.run : average, c.basic, project.counter,
                                             nullptr, nullptr);
    parser.retrieveBlock("method")->getObjC();
    std::vector<Posting> expected;
    for (const auto& [line, message] : c.warnings) expected.push_back({"semantic check", "warning", line, message});
    EXPECT_EQ(project.document->postings, expected);
}

INSTANTIATE_TEST_SUITE_P(Places, IntegerDivision, testing::ValuesIn(divisions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
} }  // namespace
