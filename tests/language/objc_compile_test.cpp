// A method body translated for the fixture class compiles with gcc against GNUstep.

#include <gtest/gtest.h>

#include "language/paramater_member.h"
#include "project_fixture.h"
#include "tests/codegen/compiler_tools.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// The fixture method run, whose body the test translates.
const std::string runHead = std::string(counterInterface) +
    "- (void)run:(NSMutableArray *)items :(Counter *)other :(int)total :(NSRect)frame :(NSString *)entry :(NSColor *)color {\n";

// Lines end in \r, the separator the parser splits statements on, yet "two\rlines" holds one
// inside a string literal, where it must not end the statement. Names come from three places: the
// Dim lines, the parameters of run (entry, total, items, other, frame, color) and Counter's own
// members (count, title, reset, describe, sum). A line added here needs its names declared in one
// of them and in counterInterface, or gcc will not know them. The ElseIf mixes Or with And for the
// -Wparentheses search at the end of the test.
const char* const body = "Dim s As String\r"
                         "Dim c As Counter\r"
                         "Dim i As Integer\r"
                         "Dim n As Integer = total * 2\r"
                         "s = entry\r"
                         "c = new Counter\r"
                         "c = new Counter(3)\r"
                         "reset\r"
                         "me.reset\r"
                         "total = sum(1, total)\r"
                         "count = count + 1\r"
                         "title = s\r"
                         "s = \"two\rlines\"\r"
                         "items.addObject(entry)\r"
                         "items.insertObject(entry, atIndex: 0)\r"
                         "total = items.count\r"
                         "other.title = title\r"
                         "frame.origin.x = 5\r"
                         "frame = Counter.defaultFrame\r"
                         "Counter.shared.reset\r"
                         "color = NSColor.redColor\r"
                         "If entry isa NSString And Not total = 3 Then\r"
                         "  total = describe.length\r"
                         "ElseIf total > 2 Or n <> 1 And total < 9 Then\r"
                         "  total = 2\r"
                         "Else\r"
                         "  s = @selector(reset)\r"
                         "End If\r"
                         "For i = 1 To 10\r"
                         "  total = total + i\r"
                         "Next\r"
                         "For i = 10 DownTo 0 Step 2\r"
                         "Next\r"
                         "While total > 0\r"
                         "  total = total - 1\r"
                         "Wend\r"
                         "RaiseEvent Changed(total, s)\r"
                         "frame = NSMakeRect(0, 0, 100, 20)\r"
                         "return\r";

TEST(ObjectiveCCompile, ATranslatedBodyCompilesWithGNUstep)
{
    // Both tools are looked up before any work, so a machine lacking either one skips the test
    // instead of failing it.
    if (generation_test::onPath("gcc").empty() || generation_test::onPath("gnustep-config").empty())
        GTEST_SKIP() << "gcc or GNUstep is not installed";

    FixtureProject project;
    VornCodeCore::VornBasicCodeParser parser(project.run, body, project.counter, nullptr, nullptr);
    auto root = parser.retrieveBlock("method");
    std::string objC = root->getObjC();
    // Translation returns text even when it has posted an error, so the postings are checked
    // before gcc is run. The call to front() is evaluated only when the list is not empty.
    ASSERT_TRUE(project.document->postings.empty()) << project.document->postings.front();

    // Parameters passed by reference, with the head the generator writes for them.
    const std::string references = "n AsRef Integer, r AsRef NSRect, c AsRef Counter";
    // The same string declares bump's parameters here and writes its head below, so the two cannot
    // disagree. bump is added after the first body has been translated, and its own body uses a
    // reference as a plain number, a structure with fields, a receiver and a loop counter.
    auto bump = project.member(project.counter, "method", "bump", "", references);
    VornCodeCore::VornBasicCodeParser bumpParser(
        bump, "n = n + 1\rr.origin.x = n\rc.reset\rFor n = 1 To 3\rNext\rIf n > 2 Then\rn = 0\rEnd If", project.counter,
        nullptr, nullptr);
    // The leading brace closes run, which runHead opened, because getObjC gives only the
    // statements of a body. bump is left open in the same way and is closed by the brace put
    // before @end in the call to checkObjCSyntax.
    objC += "}\r- (void)bump" + BasicLanguage::convertBasicParamatersToObjectiveC(references, project.counter, nullptr) +
            "{\n" + bumpParser.retrieveBlock("method")->getObjC();
    ASSERT_TRUE(project.document->postings.empty()) << project.document->postings.front();

    const auto compile =
        generation_test::checkObjCSyntax(runHead + objC + "}\r@end\r", {"-Wno-unused-variable", "-Wno-shadow"});
    // A failure shows both output streams and the translated statements, so the line gcc complains
    // about can be compared with its BASIC.
    EXPECT_TRUE(compile.exit.succeeded()) << compile.output << compile.errorOutput << "\n" << visible(objC);
    // The word is searched for in both streams as well as the exit status being checked, so a
    // message containing it fails the test even when gcc reports success.
    EXPECT_EQ((compile.output + compile.errorOutput).find("error"), std::string::npos)
        << compile.output << compile.errorOutput;
    // And mixed with Or is written with the parentheses that say the order.
    EXPECT_EQ((compile.output + compile.errorOutput).find("-Wparentheses"), std::string::npos)
        << compile.output << compile.errorOutput;
}

}  // namespace
} }  // namespace
