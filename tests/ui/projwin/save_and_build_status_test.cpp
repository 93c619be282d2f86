// A save that cannot write the project answers false and keeps the window open; the
// status line tells the result of a build once it has ended, also after a Build that was
// turned away while the build ran; a Run chosen while a build runs builds and runs anew
// once that build has ended.

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <fstream>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "platform/developer_root.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/browser/results_view.h"
#include "ui/views/view_shells.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using generation_test::listOf;
using vorn::Variant;

namespace {

using vorn_test::waitUntil;

TEST(ProjectWindowSave, AFailedSaveAnswersFalseNamesTheFileAndKeepsTheWindowOpen)
{
    Environment env;
    Scratch scratch;
    VornProjectWindow* window = openProjectWindow(makeDemo(scratch.path, "xml"));
    ASSERT_TRUE(window);
    window->show();
    window->mainDocument->invoke_selectElement(window->mainDocument->root(), false, -1);
    window->Toolbar11_Action("addClass");
    ASSERT_TRUE(window->hasUnsavedChanges());

    const fs::path store = window->mainDocument->file / "database.xml";
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The save is refused, naming the file, and Save Elsewhere is offered (no place is
    // chosen here).
    EXPECT_FALSE(window->_FileSave_Action());
    EXPECT_FALSE(window->menuCommand("FileSave"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    ASSERT_EQ(env.dialogs.questions.size(), 2u);
    EXPECT_EQ(env.dialogs.questions[0].message,
              "The project \"Demo\" cannot be saved where it is: its store file \"database.xml\" is read-only.");
    EXPECT_TRUE(window->windowTitle().endsWith(" [read-only]")) << window->windowTitle().toStdString();

    // Closing with "Save" keeps the window while the save fails ...
    env.dialogs.saveChoice = vorn::Dialogs::Choice::Save;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    // ... and closes it once the save has written the project.
    fs::permissions(store, fs::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(window->_FileSave_Action());
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(window->close());
}

// A project whose target compiles with a stand-in compiler driver in a Developer folder of
// the scratch folder: the driver waits until the test lets it go, then prints what it is
// given to print and ends with the given status.
struct GatedBuild {
    Environment env;
    Scratch scratch;
    VornProjectWindow* window = nullptr;
    fs::path gate;

    GatedBuild(const std::string& output, int status)
    {
        gate = scratch.path / "gate";
        const fs::path tools = scratch.path / "Developer" / "usr" / "bin";
        fs::create_directories(tools);
        {
            std::ofstream driver(tools / "gcc");
            driver << "#!/bin/sh\nwhile [ ! -e '" << gate.string() << "' ]; do sleep 0.02; done\n"
                   << "printf '%s\\n' '" << output << "'\nexit " << status << "\n";
        }
        fs::permissions(tools / "gcc", fs::perms::owner_all);
        vorn::setDeveloperRoot(scratch.path / "Developer");
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources/templates");
        VornCodeCore::setDesktopFolder(scratch.path / "Desktop");
        window = openProjectWindow(makePackage(scratch.path, "Gated", "xml", [](Document& doc, const ElementPtr& root) {
            ElementPtr target = addElement(doc, root, "target", "Tool");
            target->setAttributeValuePrimitive("platforms", Variant(listOf({"Mac OS X"})));
            target->setAttributeValuePrimitive("architectures", Variant(listOf({"x86_64"})));
            // It links a framework, as a target must to be built at all.
            target->setAttributeValuePrimitive("includedFrameworks",
                                               Variant(listOf({"/Developer/SDKs/Any.sdk/Foundation.framework"})));
            target->setAttributeValuePrimitive("productName", Variant("Gated"));
            target->setAttributeValuePrimitive("productExtension", Variant(".app"));
        }));
    }
    ~GatedBuild()
    {
        VornCodeCore::setDesktopFolder({});
        VornCodeCore::setSourceTemplateFolder({});
        vorn::setDeveloperRoot({});
    }
    QString status() const { return window->StatusText->text(); }
};

TEST(ProjectWindowBuildStatus, TheStatusLineShowsTheResultOnceTheBuildHasEnded)
{
    struct Case {
        const char* output;
        int status;
        const char* shown;
    } cases[] = {
        {"main.m:3: error: expected ';'", 1, "Build failed. 1 error in the results."},
        {"main.m:3: warning: unused variable 'x'", 0, "Build succeeded. 1 warning in the results."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        GatedBuild build(c.output, c.status);
        ASSERT_TRUE(build.window);
        ASSERT_EQ(build.window->targetPopupMenu->currentText(), "Tool");
        build.window->buildProject(false);
        ResultsView* results = build.window->currentResultsView;
        ASSERT_TRUE(results);
        ASSERT_TRUE(results->Shell1->commandHistory) << build.env.notifier.messages.size();
        // A second build while the first runs is turned away with a note in the status line.
        build.window->buildProject(false);
        EXPECT_EQ(build.window->currentResultsView, results);
        EXPECT_TRUE(build.status().contains("still being built")) << build.status().toStdString();

        std::ofstream(build.gate) << "go";
        EXPECT_TRUE(waitUntil([&] { return results->Shell1->exitStatus.has_value(); }, 60000));
        EXPECT_TRUE(waitUntil([&] { return build.status() == c.shown; }, 5000)) << build.status().toStdString();
        EXPECT_FALSE(build.window->ProgressBar1->isVisible());
    }
}

TEST(ProjectWindowBuildStatus, RunsChosenWhileABuildRunsBuildAndRunOnceMoreWhenItHasEnded)
{
    GatedBuild build("", 0);
    ASSERT_TRUE(build.window);
    ASSERT_TRUE(build.window->menuCommand("ProjectRun"));
    QPointer<ResultsView> first = build.window->currentResultsView;
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Shell1->commandHistory) << build.env.notifier.messages.size();
    // Two more while it builds: said at once, in the status line and in the build's results.
    ASSERT_TRUE(build.window->menuCommand("ProjectRun"));
    ASSERT_TRUE(build.window->menuCommand("ProjectRun"));
    EXPECT_EQ(build.window->currentResultsView, first);
    EXPECT_TRUE(build.status().contains("run again once this build has ended")) << build.status().toStdString();
    EXPECT_NE(first->text().find("Run was chosen again"), std::string::npos) << first->text();

    std::ofstream(build.gate) << "go";
    // The first build launches nothing; one more build starts when it has ended, and launches.
    ASSERT_TRUE(waitUntil([&] { return build.window->currentResultsView != first; }, 60000)) << first->text();
    QPointer<ResultsView> again = build.window->currentResultsView;
    ASSERT_TRUE(again);
    EXPECT_TRUE(waitUntil([&] { return again->launchCommand().has_value(); }, 60000)) << again->text();
    QTest::qWait(200);
    EXPECT_FALSE(first->launchCommand().has_value()) << first->text();
    EXPECT_EQ(build.window->currentResultsView, again);
    int results = 0;
    for (const QPointer<View>& tab : build.window->ViewTabView1->tabContainers)
        results += qobject_cast<ResultsView*>(tab.data()) != nullptr;
    EXPECT_EQ(results, 2) << "one build for the two Runs chosen during the first";
}

TEST(ProjectWindowBuildStatus, ABuildTheCompilerRefusesTellsItFailed)
{
    GatedBuild build("", 0);
    ASSERT_TRUE(build.window);
    build.window->mainDocument->root()->elementByName("Tool")->setAttributeValuePrimitive("architectures", Variant());
    build.window->buildProject(false);
    ResultsView* results = build.window->currentResultsView;
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->Shell1->commandHistory);
    EXPECT_TRUE(waitUntil([&] { return build.status() == "Build failed. 1 error in the results."; }, 5000))
        << build.status().toStdString();
}

}  // namespace
} }  // namespace
