// The demo project of the generation tests, generated with the shipped "main.m", laid out
// and compiled through the compile shell and the Developer folder's compiler drivers, then
// run under a virtual display. The shipped main enters the application's run loop and
// never returns by itself: the test stops the product once its output shows what it needs.

#include <gtest/gtest.h>

#include <signal.h>

#include <system_error>
#include <thread>

#include "build_fixtures.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "compiler_tools.h"
#include "generation_fixture.h"
#include "platform/developer_root.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::ElementPtr;
using generation_test::onPath;
using generation_test::onVirtualDisplay;
using vorn::Variant;

namespace {

const fs::path templateFolder = fs::path(VORN_SOURCE_DIR) / "resources" / "templates";

// The demo project of the generation tests made to speak: the window class and its
// subclass each get a property whose initial value calls announce, which logs who was
// set up and the identifier the product's Info.plist gives. NSLog writes to standard
// error unbuffered, so the lines arrive while the product still runs.
struct SpeakingDemoProject : generation_test::DemoProject {
    SpeakingDemoProject()
    {
        addMethod(mainWindow, "method", "announce", "who As String", "Integer",
                  "NSLog(\"%@ ran; Info.plist identifier: %@\", who, "
                  "NSBundle.mainBundle.objectForInfoDictionaryKey(\"CFBundleIdentifier\"))\r"
                  "return count");
        addProperty(mainWindow, "mainWindowReady", "Integer", "announce(\"MainWindow set-up\")");
        addProperty(special, "specialReady", "Integer", "announce(\"Special set-up\")");

        target->setAttributeValuePrimitive("productName", Variant("Demo Project"));
        target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        target->setAttributeValuePrimitive("productType", Variant("Application"));
        target->setAttributeValuePrimitive("productIdentifier", Variant("org.vorn.demo-project"));
        target->setAttributeValuePrimitive("architectures", Variant(generation_test::listOf({})));
    }
};

// The process running the file executable, or 0. Only the product this test built runs
// from its scratch folder.
pid_t processRunning(const fs::path& executable)
{
    std::error_code ec;
    const fs::path wanted = fs::canonical(executable, ec);
    if (ec) return 0;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code readError;
        if (fs::read_symlink(entry.path() / "exe", readError) == wanted && !readError)
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

struct DemoProjectBuild : vorn_test::RealBuild {
    SpeakingDemoProject project;

    DemoProjectBuild() : RealBuild("Desktop") {}

    void SetUp() override
    {
        RealBuild::SetUp();
        if (IsSkipped()) return;
        VornCodeCore::setSourceTemplateFolder(templateFolder);
        project.doc->file = scratch.path / "Demo Project.vornproject";
        project.target->setAttributeValuePrimitive("compiler", Variant(GetParam()));
    }
    void TearDown() override
    {
        VornCodeCore::setSourceTemplateFolder({});
        RealBuild::TearDown();
    }

    std::string describe() const
    {
        std::string text;
        for (const auto& p : project.doc->postings)
            text += p.category + " " + p.kind + " " + std::to_string(p.line) + " " + p.message + "\n";
        return text + shell->data;
    }
    bool errorReported() const
    {
        return project.target->temporaryAtts()->value(Variant("errorReported")).toBool();
    }
};

TEST_P(DemoProjectBuild, ShippedMainRunsTheProductWhichSetsUpSuperclassFirstAndReadsItsInfoPlist)
{
    // Generated as Run does: sources first, then, with no error posted, the compile.
    const fs::path sources = project.doc->file / "sourcefiles";
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(project.target);
    builder->buildSourceFiles(sources, true);
    ASSERT_FALSE(errorReported()) << describe();
    ASSERT_EQ(vorn_test::readFile(sources / "main.m"), vorn_test::readFile(templateFolder / "main.m"));
    compiler->addBuilder(builder);
    compiler->compile(project.target, true);
    ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    ASSERT_TRUE(shell->exitStatus->succeeded()) << describe();
    ASSERT_TRUE(vorn_test::errorsAmong(project.doc->postings).empty()) << describe();
    ASSERT_TRUE(shell->launchWhenFinished && !errorReported());
    const fs::path product = desktop / "Demo Project.app";
    ASSERT_EQ(compiler->executableLocation, product / "Demo Project");
    ASSERT_TRUE(fs::is_regular_file(product / "Resources" / "Info.plist"));

    // Runs until both classes have announced themselves and a moment longer, then stops the
    // product (its virtual display then ends too); the time limit ends the whole group.
    const std::string mainWindowLine = "MainWindow set-up ran; Info.plist identifier: org.vorn.demo-project\n";
    const std::string specialLine = "Special set-up ran; Info.plist identifier: org.vorn.demo-project\n";
    std::string output;
    bool checked = false, stoppedByTest = false;
    vorn::SynchronousProcessRunner launcher(std::chrono::seconds(60));
    vorn::ProcessExit ended;
    // The display keeps its number file in a temporary folder: the scratch folder's.
    launcher.start(
        vorn::ProcessCommand(onVirtualDisplay, {compiler->executableLocation.string()}, desktop,
                             {{"TMPDIR", scratch.path.string()}}),
        [&](vorn::OutputChannel, std::string_view chunk) {
            output += chunk;
            if (checked || output.find(specialLine) == std::string::npos) return;
            checked = true;
            // A main without a run loop would end within this moment.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (const pid_t pid = processRunning(compiler->executableLocation))
                stoppedByTest = ::kill(pid, SIGKILL) == 0;
        },
        [&](const vorn::ProcessExit& finished) { ended = finished; });

    EXPECT_NE(ended.kind, vorn::ProcessExit::Kind::timedOut) << output;
    const std::size_t mainWindowRan = output.find(mainWindowLine);
    const std::size_t specialRan = output.find(specialLine);
    ASSERT_NE(mainWindowRan, std::string::npos) << output;
    ASSERT_NE(specialRan, std::string::npos) << output;
    EXPECT_LT(mainWindowRan, specialRan) << output;
    // Still running after its set-up: the shipped main went on into the run loop, and
    // the display script reports the product's end by the test's signal.
    EXPECT_TRUE(stoppedByTest) << output;
    EXPECT_EQ(ended.kind, vorn::ProcessExit::Kind::exited);
    EXPECT_EQ(ended.exitCode, 128 + SIGKILL);
    EXPECT_FALSE(processRunning(compiler->executableLocation));
}

INSTANTIATE_TEST_SUITE_P(Tools, DemoProjectBuild, ::testing::Values("gcc", "clang"),
                         [](const auto& info) { return info.param; });

}  // namespace
} }  // namespace
