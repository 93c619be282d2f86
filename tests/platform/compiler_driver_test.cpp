// Builds real Objective-C through the Developer folder's gcc and clang drivers, with the
// command line Vorn's code generator writes, and runs what comes out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "platform_test_support.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using vorn::ProcessCommand;
using vorn::SynchronousProcessRunner;
using vorn::testing::TempFolder;

namespace {

// sdk is built from developer, and constants in one file are initialised in the order they are
// written, so developer has to stay first.
const fs::path developer = VORN_BUILT_DEVELOPER_FOLDER;
const fs::path sdk = developer / "SDKs" / "MacOSX10.6.sdk";
const fs::path fixtures = fs::path(VORN_TEST_DATA) / "objc";

SynchronousProcessRunner::Result runTool(const fs::path& program, std::vector<std::string> arguments,
                                         const fs::path& folder = {})
{
    // A UTF-8 locale would give the compiler's curly quotes; the drivers must undo that.
    ProcessCommand command{program.string(), std::move(arguments), folder, {{"LC_ALL", "C.UTF-8"}}};
    SynchronousProcessRunner runner(std::chrono::seconds(120));
    return runner.run(command);
}

// driver is a bare name such as "gcc"; joined under usr/bin it means the driver in the built
// Developer folder, not one on the PATH. The result comes back unchecked, because some tests
// expect the build to fail.
SynchronousProcessRunner::Result compile(const std::string& driver, std::vector<std::string> arguments,
                                         const fs::path& folder = {})
{
    return runTool(developer / "usr" / "bin" / driver, std::move(arguments), folder);
}

// Splits at newlines. A newline at the end adds no extra entry, but blank lines inside the text
// stay: "a", a blank line and "b" give three entries. Callers that look at a line's first
// character must test for an empty line before that.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scratch project: a sources folder holding one fixture, and a product folder whose
// path has a space, a quote and a "$" in it.
struct Project {
    // Members are initialised in the order declared, and the paths below start from
    // scratch.path(), so scratch must stay first and productFolder ahead of executable. The files
    // go when the Project is destroyed.
    TempFolder scratch;
    fs::path sources = scratch.path() / "My Project.vornproject" / "sourcefiles";
    fs::path productFolder = scratch.path() / "Desk top" / "Tom's $Demo.app";
    fs::path executable = productFolder / "Tom's $Demo";

    // Works on a copy of the fixture, so the test data stays untouched. With crLineEnds each
    // newline becomes one CR, which leaves no newline in the file; the helpers read and write in
    // binary, so the bytes arrive unchanged.
    explicit Project(const std::string& fixture, bool crLineEnds = false)
    {
        fs::create_directories(sources);
        fs::create_directories(productFolder);
        std::string text = vorn::testing::readFile(fixtures / fixture);
        if (crLineEnds) std::replace(text.begin(), text.end(), '\n', '\r');
        vorn::testing::writeFile(sources / fixture, text);
    }
    std::string source(const std::string& fixture) const { return (sources / fixture).string(); }
};

}  // namespace

TEST(CompilerDriver, BuildsAndRunsAFoundationProgramFromTheGeneratorsCommand)
{
    // A project made inside the loop gives each driver an empty product folder, so clang's turn
    // cannot pass by running the program gcc built.
    for (const char* driver : {"gcc", "clang"}) {
        SCOPED_TRACE(driver);
        Project project("greeter.m");
        auto build = compile(driver,
                             {"-arch", "i386", "-arch", "x86_64", "-isysroot", sdk.string(), "-framework", "Foundation",
                              "-fobjc-gc-only", "-x", "objective-c", "-o", project.executable.string(),
                              project.source("greeter.m")},
                             project.sources);
        ASSERT_TRUE(build.exit.succeeded()) << build.output;

        auto run = runTool(project.executable, {});
        EXPECT_TRUE(run.exit.succeeded()) << run.output;
        // The texts are searched for rather than compared with the whole output, so what surrounds
        // them and which comes first do not matter.
        EXPECT_NE(run.output.find("Hello, Vorn! 42\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("logged by Greeter"), std::string::npos) << run.output;
    }
}

TEST(CompilerDriver, UnderstandsTheGeneratorsItemsWrittenAsSingleArguments)
{
    Project project("greeter.m");
    // Here a flag and its value share one argument, some with a leading blank. " -arch i386 -arch
    // x86_64" has to be taken apart at the blanks, while the path after "-o " has to stay whole:
    // it contains "Desk top" and "Tom's $Demo.app".
    auto build = compile("gcc",
                         {" -arch i386 -arch x86_64", " -isysroot " + sdk.string(), " -framework Foundation",
                          "-fobjc-gc-only", "-x objective-c", "-o " + project.executable.string(),
                          project.source("greeter.m")});
    ASSERT_TRUE(build.exit.succeeded()) << build.output;
    EXPECT_NE(runTool(project.executable, {}).output.find("Hello, Vorn! 42\n"), std::string::npos);
}

TEST(CompilerDriver, LinksCocoaProgramsAgainstGnustepGui)
{
    Project project("window_user.m");
    // No -isysroot is given, so the driver has to find Cocoa's headers and libraries without it.
    auto build = compile("gcc", {"-arch", "x86_64", "-framework", "Cocoa", "-fobjc-gc-only", "-x", "objective-c", "-o",
                                 project.executable.string(), project.source("window_user.m")});
    ASSERT_TRUE(build.exit.succeeded()) << build.output;
    auto run = runTool(project.executable, {});
    EXPECT_EQ(run.output, "NSWindow\n");
}

TEST(CompilerDriver, BundleAndDynamicLibraryBuildSharedObjectsWithoutMain)
{
    // The kind goes on the command line only when it has text. The third round links the same
    // source as an ordinary program, which shows that the fixture has no main() and that the flags
    // are what let the other rounds succeed.
    for (const char* kind : {"-bundle", "-dynamiclib", ""}) {
        SCOPED_TRACE(kind);
        Project project("bundle_only.m");
        std::vector<std::string> arguments = {"-framework", "Foundation", "-x", "objective-c", "-o",
                                              project.executable.string(), project.source("bundle_only.m")};
        if (*kind) arguments.insert(arguments.begin(), kind);
        auto build = compile("gcc", arguments);
        if (*kind) {
            EXPECT_TRUE(build.exit.succeeded()) << build.output;
            EXPECT_TRUE(fs::is_regular_file(project.executable));
        } else {
            // An application needs its main().
            EXPECT_FALSE(build.exit.succeeded());
            EXPECT_NE(build.output.find("undefined reference to `main'"), std::string::npos) << build.output;
        }
    }
}

TEST(CompilerDriver, RefusesWhatCannotBeBuiltHereWithAnErrorLine)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::string iosSdk = "/Developer/Platforms/iPhoneOS.platform/Developer/SDKs/iPhoneOS3.2.sdk";
    // The wording follows the number of architectures: one gives "architecture 'ppc'", two give
    // "architectures 'armv6', 'armv7'" in the order passed. The third case carries both in a
    // single argument, so it must be split before it is judged. In the case with the iOS
    // platform's items, i386 is an architecture other tests build, so the refusal has to come from
    // the remaining items.
    const Case cases[] = {
        {"one foreign architecture", {"-arch", "ppc"}, "architecture 'ppc' cannot be built on this system"},
        {"only foreign architectures", {"-arch", "armv6", "-arch", "armv7"},
         "architectures 'armv6', 'armv7' cannot be built on this system"},
        {"foreign architectures as one item", {" -arch ppc -arch ppc64"},
         "architectures 'ppc', 'ppc64' cannot be built on this system"},
        {"the iOS platform's items",
         {"-arch", "i386", "-isysroot", iosSdk, "-fobjc-abi-version=2", "-fobjc-legacy-dispatch",
          "-mmacosx-version-min=10.5", "-D__IPHONE_OS_VERSION_MIN_REQUIRED=30200", "-gdwarf-2"},
         "the Apple iOS platform cannot be built on this system"},
        {"an iOS SDK alone", {"-isysroot", iosSdk}, "the Apple iOS platform cannot be built on this system"},
        {"UIKit", {"-framework", "UIKit"}, "the Apple iOS platform cannot be built on this system"},
        {"a framework GNUstep lacks", {"-framework", "QuartzCore"}, "framework 'QuartzCore' is not available"},
    };
    for (const char* driver : {"gcc", "clang"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(driver) + ": " + c.what);
            Project project("greeter.m");
            std::vector<std::string> arguments = c.arguments;
            // "-o" must be last in this list, because the executable's path pushed next is its
            // value.
            for (std::string a : {"-framework", "Foundation", "-x", "objective-c", "-o"}) arguments.push_back(a);
            arguments.push_back(project.executable.string());
            arguments.push_back(project.source("greeter.m"));

            auto build = compile(driver, arguments);
            // The exit code is meaningful only if the driver ended by exiting, so the kind is
            // checked as well.
            EXPECT_EQ(build.exit.kind, vorn::ProcessExit::Kind::exited);
            EXPECT_NE(build.exit.exitCode, 0);
            // rfind with position 0 can match only at the start, so the output must begin with
            // "gcc: error: " or "clang: error: ", with nothing printed ahead of it.
            EXPECT_EQ(build.output.rfind(std::string(driver) + ": error: ", 0), 0u) << build.output;
            EXPECT_NE(build.output.find(c.message), std::string::npos) << build.output;
            // The project is new for this case, so a file here could only come from the refused
            // build.
            EXPECT_FALSE(fs::exists(project.executable));
        }
    }
}

TEST(CompilerDriver, ReportsCompileErrorsAtTheSourcesPathAndLineWithPlainQuotes)
{
    struct Case {
        const char* driver;
        const char* message;
    };
    const Case cases[] = {
        {"gcc", "error: 'undeclaredThing' undeclared"},
        {"clang", "error: use of undeclared identifier 'undeclaredThing'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        // Generated sources end their lines with CR alone; line numbers must still be right.
        Project project("undeclared.m", true);
        auto build = compile(c.driver, {"-arch", "x86_64", "-framework", "Foundation", "-fobjc-gc-only", "-x",
                                        "objective-c", "-o", project.executable.string(),
                                        project.source("undeclared.m")},
                             project.sources);
        EXPECT_NE(build.exit.exitCode, 0);
        const std::string where = project.source("undeclared.m") + ":10:";
        auto lines = linesOf(build.output);
        auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(where, 0) == 0 && line.find(c.message) != std::string::npos;
        });
        EXPECT_NE(found, lines.end()) << build.output;
        // Every message names the file; no source excerpt or caret line comes with it.
        for (const auto& line : lines)
            EXPECT_TRUE(line.empty() || line.front() == '/' || line.find("error generated") != std::string::npos)
                << line;
    }
}

TEST(CompilerDriver, ClangCallsClangOrGccWhenTheMachineHasNoClang)
{
    TempFolder scratch;
    const fs::path withoutClang = scratch.path() / "Developer";
    // The layout script makes a second folder here, so the fallback can be tested on a machine
    // that does have clang.
    ProcessCommand layOut{"/bin/bash",
                          {(fs::path(VORN_PLATFORM_SOURCE) / "developer_tools" / "make_developer_root.sh").string(),
                           withoutClang.string()},
                          {},
                          {{"VORN_REAL_CLANG", ""}}};
    auto made = SynchronousProcessRunner(std::chrono::seconds(120)).run(layOut);
    ASSERT_TRUE(made.exit.succeeded()) << made.output;

    struct Case {
        fs::path developerFolder;
        const char* versionText;
    };
    // Both rows run a driver called clang; the text of --version tells which compiler answered.
    // The first row needs clang to have been found for the built folder.
    const Case cases[] = {{developer, "clang version"}, {withoutClang, "gcc ("}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.developerFolder);
        auto version = runTool(c.developerFolder / "usr" / "bin" / "clang", {"--version"});
        EXPECT_TRUE(version.exit.succeeded()) << version.output;
        EXPECT_NE(version.output.find(c.versionText), std::string::npos) << version.output;
    }
}
} }  // namespace
