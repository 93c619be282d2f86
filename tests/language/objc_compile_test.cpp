// A method body translated for the fixture class compiles with gcc against GNUstep.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "language/paramater_member.h"
#include "platform/process_runner.h"
#include "project_fixture.h"

using namespace vorn_test;

namespace {

// What the generator would declare for the fixture's class Counter.
const char* const classInterface = R"(#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
@interface Counter : NSObject {
    NSString *title;
    int count;
    NSMutableArray *items;
}
@property (retain) NSString *title;
@property (assign) int count;
@property (retain) NSMutableArray *items;
+ (Counter *)shared;
+ (NSRect)defaultFrame;
- (id)constructor:(int)start;
- (id)automatic_assignIvarValues;
- (id)automatic_setupObjects;
- (void)reset;
- (int)sum:(int)a :(int)b;
- (NSString *)describe;
- (void)raiseEvent_Changed_Counter:(int)value why:(NSString *)reason;
@end
@implementation Counter
@synthesize title, count, items;
- (void)run:(NSMutableArray *)items :(Counter *)other :(int)total :(NSRect)frame :(NSString *)entry :(NSColor *)color {
)";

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
                         "ElseIf total > 2 Or n <> 1 Then\r"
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

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

TEST(ObjectiveCCompile, ATranslatedBodyCompilesWithGNUstep)
{
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    const auto flags = runner.run(vorn::ProcessCommand("gnustep-config", {"--objc-flags"}));
    if (!flags.exit.succeeded()) GTEST_SKIP() << "GNUstep is not installed";

    FixtureProject project;
    VornCodeCore::VornBasicCodeParser parser(project.run, body, project.counter, nullptr, nullptr);
    auto root = parser.retrieveBlock("method");
    std::string objC = root->getObjC();
    ASSERT_TRUE(project.document->postings.empty()) << project.document->postings.front();

    // Parameters passed by reference, with the head the generator writes for them.
    const std::string references = "n AsRef Integer, r AsRef NSRect, c AsRef Counter";
    auto bump = project.member(project.counter, "method", "bump", "", references);
    VornCodeCore::VornBasicCodeParser bumpParser(
        bump, "n = n + 1\rr.origin.x = n\rc.reset\rFor n = 1 To 3\rNext\rIf n > 2 Then\rn = 0\rEnd If", project.counter,
        nullptr, nullptr);
    objC += "}\r- (void)bump" + BasicLanguage::convertBasicParamatersToObjectiveC(references, project.counter, nullptr) +
            "{\r" + bumpParser.retrieveBlock("method")->getObjC();
    ASSERT_TRUE(project.document->postings.empty()) << project.document->postings.front();

    std::random_device random;
    const auto source = std::filesystem::temp_directory_path() / ("vorn_body_" + std::to_string(random()) + ".m");
    {
        std::ofstream out(source, std::ios::binary);
        out << classInterface << objC << "}\r@end\r";
    }
    // Dependency files are of no use to a syntax check and would be left in the
    // working folder.
    std::vector<std::string> arguments;
    for (std::string& flag : words(flags.output))
        if (flag != "-MMD" && flag != "-MP") arguments.push_back(std::move(flag));
    for (const char* extra : {"-fsyntax-only", "-Wno-unused-variable", "-Wno-shadow", "-x", "objective-c"})
        arguments.push_back(extra);
    arguments.push_back(source.string());
    const auto compile = runner.run(vorn::ProcessCommand("gcc", arguments));
    std::filesystem::remove(source);
    EXPECT_TRUE(compile.exit.succeeded()) << compile.output << compile.errorOutput << "\n" << visible(objC);
    EXPECT_EQ((compile.output + compile.errorOutput).find("error"), std::string::npos)
        << compile.output << compile.errorOutput;
}

}  // namespace
