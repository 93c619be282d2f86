/*
 * Checks how a build target's settings turn into one compiler command, or into posted errors,
 * without running a compiler. Each test changes attributes on the fixture's target and, apart from
 * the tool-name check, calls compile and then compares the recorded command, the document's
 * postings and at times the desktop folder. The runner and the postings keep growing between
 * compiles, so a test that compiles more than once has to clear what it is about to count. The
 * developer root and the framework and SDK catalogues are shared by the whole process, and the
 * fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include "build_fixtures.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "platform/developer_root.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Args = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

struct CompilerCommand : ::testing::Test, BuildFixture {
    // The switch and its path are one argument with a space inside, not two. The path names the
    // product twice, once with the extension for the folder and once without for the executable.
    std::string out() const { return "-o " + (desktop / "Demo.app" / "Demo").string(); }
    Args sourceArgs() const { return {(sources / "classes.m").string(), (sources / "main.m").string()}; }
    // The size check does not stop the test, so with nothing started at(0) throws instead of
    // reading past the end. The reference points into the runner's vector and goes stale once that
    // is cleared or another command is recorded.
    const vorn::ProcessCommand& only()
    {
        EXPECT_EQ(runner->started.size(), 1u);
        return runner->started.at(0);
    }
    // googletest calls this before the fixture's destructors run. It undoes global state that
    // single tests set up, so a developer root or SDK list from one test cannot change the
    // arguments expected by the next.
    void TearDown() override
    {
        VornDocCore::resetFrameworkCatalogue();
        VornDocCore::resetSDKCatalogue();
        vorn::setDeveloperRoot({});
    }
};

// The attribute is matched without regard to case, an empty one falls back to gcc, and an unknown
// one such as "icc" gives an empty name, not a default.
TEST_F(CompilerCommand, ToolFollowsTheCompilerAttribute)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "gcc"}, {"gcc", "gcc"}, {"GCC", "gcc"}, {"clang", "clang"}, {"Clang", "clang"}, {"icc", ""}};
    for (const auto& [attribute, tool] : cases) EXPECT_EQ(VornCodeCore::compilerToolName(attribute), tool) << attribute;
}

TEST_F(CompilerCommand, ArgumentVectorPerTargetKind)
{
    struct Case {
        const char* what;
        const char* platform;
        const char* productType;
        std::vector<const char*> architectures;
        const char* compiler;
        // Only the arguments ahead of "-x objective-c"; the loop appends the language, the output
        // and the sources, which are the same for every case.
        Args expectedBeforeOutput;
        const char* tool;
    };
    // Several architectures share one argument with a leading space, and an empty list adds none.
    // The platform and product type are spelled in differing case on purpose. The iOS bundle shows
    // the platform's effect: "-fobjc-gc-only" gives way to four other flags, while "-bundle" still
    // comes last.
    const std::vector<Case> cases = {
        {"plain application", "Mac OS X", "Application", {}, "", {"-fobjc-gc-only"}, "gcc"},
        {"lower-case platform", "mac os x", "Application", {}, "gcc", {"-fobjc-gc-only"}, "gcc"},
        {"two architectures", "Mac OS X", "Library", {"i386", "x86_64"}, "GCC",
         {" -arch i386 -arch x86_64", "-fobjc-gc-only"}, "gcc"},
        {"bundle", "Mac OS X", "bundle", {"x86_64"}, "clang", {" -arch x86_64", "-fobjc-gc-only", "-bundle"}, "clang"},
        {"framework", "Mac OS X", "Framework", {}, "CLANG", {"-fobjc-gc-only", "-dynamiclib"}, "clang"},
        {"iOS bundle", "Apple iOS", "Bundle", {"armv7"}, "",
         {" -arch armv7", "-fobjc-abi-version=2", "-fobjc-legacy-dispatch", "-mmacosx-version-min=10.5",
          "-D__IPHONE_OS_VERSION_MIN_REQUIRED=30200", "-gdwarf-2", "-bundle"},
         "gcc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // only() expects a single command, so the one from the previous case has to go first.
        runner->started.clear();
        target->setAttributeValuePrimitive("platforms", Variant(listOf({c.platform})));
        set("productType", Variant(c.productType));
        auto archs = std::make_shared<VornAppCore::VornArray>();
        for (const char* a : c.architectures) archs->append(Variant(a));
        set("architectures", Variant(archs));
        set("compiler", Variant(c.compiler));

        compiler->compile(target, true);

        // The message is evaluated only when the assertion fails, so postings[0] is never read
        // from an empty list.
        ASSERT_TRUE(doc->postings.empty()) << doc->postings[0].message;
        const auto& command = only();
        EXPECT_EQ(command.program, vorn::developerToolPath(c.tool).string());
        Args expected = c.expectedBeforeOutput;
        expected.push_back("-x objective-c");
        expected.push_back(out());
        for (const auto& s : sourceArgs()) expected.push_back(s);
        EXPECT_EQ(command.arguments, expected);
        EXPECT_EQ(command.workingDirectory, sources);
        // The environment must hold exactly this one entry; the C locale keeps compiler messages
        // untranslated.
        EXPECT_EQ(command.environment, (vorn::ProcessCommand::Environment{{"LC_ALL", "C"}}));
        // Mirrors the second argument of compile; the SDK test passes false and expects false.
        EXPECT_TRUE(shell->launchWhenFinished);
    }
}

TEST_F(CompilerCommand, SdkAndAcceptedFrameworksComeBeforeThePlatformItems)
{
    vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
    // Has to run before the compile, since the "sdk" attribute is looked up among the loaded SDKs.
    // "MACOSX10.6" finds the folder MacOSX10.6.sdk, so case does not matter.
    VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
    set("sdk", Variant("MACOSX10.6"));

    // Two framework documents; the target links only the second.
    const fs::path bundles = scratch.path / "Frame works";
    for (const char* name : {"Foundation", "Cocoa"}) {
        auto framework = std::make_shared<Document>();
        auto frameworkRoot = framework->newElement();
        frameworkRoot->setAttributeValuePrimitive("name", Variant(name));
        frameworkRoot->setAttributeValuePrimitive("type", Variant("project"));
        frameworkRoot->setAttributeValuePrimitive("platforms", Variant(listOf({"all"})));
        frameworkRoot->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
        // The path holds a space, and both this attribute and the target's list get it through
        // shellPath, so the two spellings agree.
        frameworkRoot->setAttributeValuePrimitive(
            "frameworkPath", Variant(VornDocCore::shellPath(bundles / (std::string(name) + ".framework"))));
        framework->addChildElementPrimitive(frameworkRoot);
        // The catalogue is global; TearDown empties it again.
        VornDocCore::frameworks->append(Variant(framework));
    }
    auto linked = std::make_shared<VornAppCore::VornArray>();
    linked->append(Variant(VornDocCore::shellPath(bundles / "Cocoa.framework")));
    set("includedFrameworks", Variant(linked));

    compiler->compile(target, false);

    // Foundation is in the catalogue but not in the target's list, so only Cocoa appears. The SDK
    // comes first, then the framework, then the platform's flag.
    Args expected = {" -isysroot " + (fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs" / "MacOSX10.6.sdk").string(),
                     " -framework Cocoa", "-fobjc-gc-only", "-x objective-c", out()};
    for (const auto& s : sourceArgs()) expected.push_back(s);
    EXPECT_EQ(only().arguments, expected);
    EXPECT_FALSE(shell->launchWhenFinished);

    // An SDK that is not installed is passed over without a word.
    runner->started.clear();
    set("sdk", Variant("unknown"));
    compiler->compile(target, false);
    // With no SDK argument in front, the framework moves up to index 0.
    EXPECT_EQ(only().arguments.at(0), " -framework Cocoa");
    EXPECT_TRUE(doc->postings.empty());
}

TEST_F(CompilerCommand, SourcesAreTheFolderItemsEndingInMInNameOrder)
{
    writeFile(sources / "Extra.M", "");
    writeFile(sources / "notes.txt", "");
    compiler->compile(target, true);
    // Extra.M is taken despite its capital M and sorts between classes.m and main.m, so the order
    // ignores case; plain byte order would put it first. classes.h and notes.txt are left out.
    EXPECT_EQ(only().arguments,
              (Args{"-fobjc-gc-only", "-x objective-c", out(), (sources / "classes.m").string(),
                    (sources / "Extra.M").string(), (sources / "main.m").string()}));
}

TEST_F(CompilerCommand, NamesWithShellCharactersReachTheCompilerUnchanged)
{
    const std::string name = "Tom's \"$HOME\" `ls`; & App";
    set("productName", Variant(name));
    compiler->compile(target, true);
    ASSERT_TRUE(doc->postings.empty());
    // Index 2 is the output, after "-fobjc-gc-only" and "-x objective-c". The name stands there
    // unquoted because arguments are handed over as a list, not as a shell line.
    EXPECT_EQ(only().arguments.at(2), "-o " + (desktop / (name + ".app") / name).string());
    EXPECT_EQ(compiler->executableLocation, desktop / (name + ".app") / name);
    // The history shows the command quoted, for people to read.
    ASSERT_TRUE(shell->commandHistory);
    EXPECT_EQ(shell->commandHistory->item(0).toString(), vorn::displayCommandLine(only()));
}

TEST_F(CompilerCommand, RefusalsArePostedAndTouchNothing)
{
    // This also creates the desktop folder, which the directory count at the end of each case
    // needs in order to open it.
    writeFile(desktop / "keep.txt", "mine");
    writeFile(scratch.path / "outside.txt", "mine too");
    struct Case {
        const char* what;
        std::vector<const char*> platforms;
        const char* compiler;
        const char* productName;
        const char* productExtension;
        std::string message;
    };
    // Each case breaks one setting, as exactly one posting is expected. Reserved names are
    // compared without regard to case: "frameworks" collides with "Frameworks", and "Info.plist"
    // with the "info.plist" of an iOS product.
    const std::vector<Case> cases = {
        {"no platform", {}, "", "Demo", ".app", "No Platform Selected."},
        {"platform All", {"All"}, "", "Demo", ".app", "Unsupported Platform Selected 'All'"},
        {"unknown compiler", {"Mac OS X"}, "icc", "Demo", ".app", "Unsupported Compiler Selected 'icc'"},
        {"empty name", {"Mac OS X"}, "", "", "", "Invalid Product Name '': the name is empty"},
        {"dot", {"Mac OS X"}, "", ".", "", "Invalid Product Name '.': '.' names a folder, not a product"},
        {"dot dot", {"Mac OS X"}, "", "..", "", "Invalid Product Name '..': '..' names a folder, not a product"},
        {"dot executable", {"Mac OS X"}, "", ".", ".app",
         "Invalid Product Name '.': '.' names a folder, not a product"},
        {"slash", {"Mac OS X"}, "", "../outside", "", "Invalid Product Name '../outside': the name holds a '/'"},
        // The executable goes beside the product's own folders.
        {"Resources", {"Mac OS X"}, "", "Resources", ".app",
         "Invalid Product Name 'Resources': the product's own \"Resources\" has that name"},
        {"frameworks", {"Mac OS X"}, "", "frameworks", "",
         "Invalid Product Name 'frameworks': the product's own \"Frameworks\" has that name"},
        {"info.plist on iOS", {"Apple iOS"}, "", "Info.plist", ".app",
         "Invalid Product Name 'Info.plist': the product's own \"info.plist\" has that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->postings.clear();
        // Drops the errorReported mark of the previous case, which would otherwise satisfy the
        // check below by itself.
        target->temporaryAtts()->clear();
        auto platforms = std::make_shared<VornAppCore::VornArray>();
        for (const char* p : c.platforms) platforms->append(Variant(p));
        target->setAttributeValuePrimitive("platforms", Variant(platforms));
        set("compiler", Variant(c.compiler));
        set("productName", Variant(c.productName));
        set("productExtension", Variant(c.productExtension));

        compiler->compile(target, true);

        ASSERT_EQ(doc->postings.size(), 1u);
        const Posting& p = doc->postings[0];
        EXPECT_EQ(p.category, "Compiler");
        EXPECT_EQ(p.kind, "Error");
        EXPECT_EQ(p.line, -1);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.element, target);
        EXPECT_TRUE(errorReported());
        EXPECT_TRUE(runner->started.empty());
        EXPECT_EQ(readFile(desktop / "keep.txt"), "mine");
        EXPECT_EQ(readFile(scratch.path / "outside.txt"), "mine too");
        // keep.txt must still be the only entry, so a refused build leaves no product folder
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(desktop), fs::directory_iterator()), 1);
    }
}

TEST_F(CompilerCommand, MissingArchitecturesAreRefusedBeforeTheLayout)
{
    // A missing attribute is refused, whereas an empty list, as in the fixture, builds without an
    // architecture argument.
    target->removeAttributePrimitive("architectures");
    compiler->compile(target, true);
    ASSERT_EQ(doc->postings.size(), 1u);
    EXPECT_EQ(doc->postings[0].message, "No Architectures Selected.");
    EXPECT_EQ(doc->postings[0].line, -1);
    EXPECT_TRUE(runner->started.empty());
    EXPECT_FALSE(fs::exists(desktop / "Demo.app"));
}

TEST_F(CompilerCommand, EveryProblemOfTheTargetsSettingsIsPostedAtOnce)
{
    // A target as the toolbar made it before it was given settings.
    target->setAttributeValuePrimitive("platforms", Variant(std::make_shared<VornAppCore::VornArray>()));
    target->removeAttributePrimitive("architectures");
    set("compiler", Variant("icc"));
    set("productName", Variant(""));
    set("productExtension", Variant(""));
    set("includedFrameworks", Variant(listOf({})));
    compiler->compile(target, true);
    std::vector<std::string> messages;
    for (const Posting& p : doc->postings) {
        messages.push_back(p.message);
        EXPECT_EQ(p.line, -1);
        EXPECT_EQ(p.element, target);
        EXPECT_EQ(p.kind, "Error");
    }
    // No framework message appears although the list is empty, because no Mac OS X platform is
    // chosen yet.
    EXPECT_EQ(messages, (std::vector<std::string>{"No Platform Selected.", "Unsupported Compiler Selected 'icc'",
                                                  "Invalid Product Name '': the name is empty",
                                                  "No Architectures Selected."}));
    EXPECT_TRUE(runner->started.empty());
    // The existence test must come first, since is_empty throws on a missing folder.
    EXPECT_TRUE(!fs::exists(desktop) || fs::is_empty(desktop));

    // A Mac OS X target that links no framework is one more problem of the same list.
    doc->postings.clear();
    // Choosing the platform removes the first message and adds the framework one at the end, so
    // the count stays at four.
    target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
    compiler->compile(target, true);
    messages.clear();
    for (const Posting& p : doc->postings) messages.push_back(p.message);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Unsupported Compiler Selected 'icc'");
    EXPECT_EQ(messages[3].substr(0, 40), "The target links no framework, so its pr");
    // The settings check on its own gives the same messages in the same order as the build posts.
    EXPECT_EQ(VornCodeCore::targetSettingsProblems(target), messages);
    EXPECT_TRUE(!fs::exists(desktop) || fs::is_empty(desktop));
}

// Only the checked architectures the machine's compilers build are built; where none of
// them is, the build is refused naming the setting, and one left out is said to be.
TEST_F(CompilerCommand, OnlyCheckedArchitecturesThisMachineBuildsAreBuilt)
{
    // The list of buildable architectures is read from this file under the developer root, here
    // x86_64 alone.
    writeFile(scratch.path / "Developer" / "usr" / "libexec" / "vorn" / "toolchain.conf",
              "VORN_HOST_ARCH=x86_64\nVORN_BUILDABLE_ARCHS=(x86_64 )\n");
    vorn::setDeveloperRoot(scratch.path / "Developer");
    struct Case {
        std::vector<const char*> checked;
        Args architectureArgument;  // empty: none
        std::vector<std::string> postings;
    };
    // Nothing checked is not the same as nothing buildable: the last case builds with no
    // architecture argument and no posting, while i386 with ppc is refused.
    const std::vector<Case> cases = {
        {{"i386", "ppc"}, {},
         {"Error|None of the architectures checked under Architectures in the target's settings ('i386', 'ppc') "
          "can be built on this system. Check x86_64 there."}},
        {{"x86_64", "ppc"}, {" -arch x86_64"},
         {"warning|The architecture 'ppc' checked under Architectures in the target's settings cannot be built on "
          "this system and is not built."}},
        {{"x86_64"}, {" -arch x86_64"}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.checked));
        doc->postings.clear();
        runner->started.clear();
        auto checked = std::make_shared<VornAppCore::VornArray>();
        for (const char* name : c.checked) checked->append(Variant(name));
        set("architectures", Variant(checked));
        compiler->compile(target, true);
        std::vector<std::string> postings;
        for (const Posting& p : doc->postings) postings.push_back(p.kind + "|" + p.message);
        EXPECT_EQ(postings, c.postings);
        // Only a leading "Error|" means refusal. With x86_64 and ppc checked the posting begins
        // with "warning|", so one command is still expected, carrying " -arch x86_64" alone.
        const bool refused = !c.postings.empty() && c.postings[0].rfind("Error|", 0) == 0;
        ASSERT_EQ(runner->started.size(), refused ? 0u : 1u);
        // A refused build started nothing, so there is no started[0] to look into.
        if (refused) continue;
        Args arches;
        for (const std::string& a : runner->started[0].arguments)
            if (a.rfind(" -arch", 0) == 0) arches.push_back(a);
        EXPECT_EQ(arches, c.architectureArgument);
    }
}

}  // namespace
} }  // namespace
