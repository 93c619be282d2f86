// Arguments of parameters declared AsRef: a variable or a field is passed by its address;
// a value without one (a literal, a sum, a message's answer) goes into a temporary of the
// parameter's type, and the sends compile with gcc against GNUstep.

#include <gtest/gtest.h>

#include "project_fixture.h"
#include "tests/codegen/compiler_tools.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct ReferenceCase {
    const char* basic;
    const char* objC;
};

// Each call is made from the body of run, where frame and total are parameters and so have
// addresses. The values without one become compound literals: 1 is written (int[]){1}, an array
// that decays to the int pointer grow expects and lives until the enclosing block ends. total + 1
// starts with a variable but is a sum, so it takes the temporary too.
const ReferenceCase cases[] = {
    {"grow(frame, total)", "[self grow:&(frame) :&(total) ];\n"},
    {"grow(frame, 1)", "[self grow:&(frame) :(int[]){1} ];\n"},
    {"grow(NSMakeRect(0, 0, 1, 1), total + 1)", "[self grow:(NSRect[]){NSMakeRect(0, 0, 1, 1)} :(int[]){total+1} ];\n"},
    {"grow(frame, sum(1, 2))", "[self grow:&(frame) :(int[]){[self sum:1 :2 ]} ];\n"},
    {"grow(frame, -1)", "[self grow:&(frame) :(int[]){-1} ];\n"},
};

TEST(ReferenceArguments, VariablesGoByAddressAndOtherValuesThroughATemporary)
{
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.basic);
        FixtureProject project;
        // The declared types pick the temporary's type: AsRef NSRect gives (NSRect[]) and AsRef
        // Integer gives (int[]). The fixture has no grow of its own, so each fresh project needs
        // it added before translating.
        project.member(project.counter, "method", "grow", "", "r AsRef NSRect, by AsRef Integer");
        EXPECT_EQ(visible(project.translate(c.basic)), visible(c.objC));
        EXPECT_TRUE(project.document->postings.empty());
    }
}

// A reference parameter passed on to another is already a pointer's target.
TEST(ReferenceArguments, AReferenceParameterIsPassedOnByTheAddressOfItsValue)
{
    FixtureProject project;
    project.member(project.counter, "method", "grow", "", "r AsRef NSRect, by AsRef Integer");
    auto bump = project.member(project.counter, "method", "bump", "", "n AsRef Integer, r AsRef NSRect");
    // Inside bump, r and n are pointers, so their names are written (*r) and (*n). Taking the
    // address of (*n) gives back the pointer bump received, and r.origin becomes the address of a
    // field in the caller's structure.
    VornCodeCore::VornBasicCodeParser parser(bump, "grow(r, n)\rgrow(r.origin, 2)", project.counter, nullptr, nullptr);
    EXPECT_EQ(visible(parser.retrieveBlock("method")->getObjC()),
              visible("[self grow:&((*r)) :&((*n)) ];\n[self grow:&((*r).origin) :(int[]){2} ];\n"));
}

TEST(ReferenceArguments, TheSendsCompileWithGNUstep)
{
    if (generation_test::onPath("gcc").empty() || generation_test::onPath("gnustep-config").empty())
        GTEST_SKIP() << "gcc or GNUstep is not installed";

    FixtureProject project;
    project.member(project.counter, "method", "grow", "", "r AsRef NSRect, by AsRef Integer");
    std::string body;
    // The whole table is joined into one body, so a case added there is compiled here as well as
    // compared as text.
    for (const ReferenceCase& c : cases) body += std::string(c.basic) + "\r";
    const std::string objC = project.translate(body);
    ASSERT_TRUE(project.document->postings.empty()) << project.document->postings.front();

    // This smaller Counter declares only what the table uses: sum, grow and a run taking frame and
    // total. A case using another name needs it added here. The pointer types in grow's head are
    // what let gcc object to an argument passed by value.
    const auto compile = generation_test::checkObjCSyntax(
        "#import <Foundation/Foundation.h>\n#import <AppKit/AppKit.h>\n"
        "@interface Counter : NSObject\n- (int)sum:(int)a :(int)b;\n- (void)grow:(NSRect *)r :(int *)by;\n@end\n"
        "@implementation Counter\n- (int)sum:(int)a :(int)b { return a + b; }\n"
        "- (void)grow:(NSRect *)r :(int *)by { r->origin.x += *by; }\n"
        "- (void)run:(NSRect)frame :(int)total {\n" +
        objC + "}\n@end\n");
    EXPECT_TRUE(compile.exit.succeeded()) << compile.output << compile.errorOutput << "\n" << visible(objC);
    EXPECT_EQ((compile.output + compile.errorOutput).find("error"), std::string::npos)
        << compile.output << compile.errorOutput;
}

}  // namespace
} }  // namespace
