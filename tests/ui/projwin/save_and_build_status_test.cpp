// A save that cannot write the project answers false and keeps the window open; the
// status line tells the result of a build once it has ended, also after a Build that was
// turned away while the build ran; a Run chosen while a build runs builds and runs anew
// once that build has ended; every build shows in the window's one results tab, its picture
// telling the outcome.

#include <QApplication>
#include <QDir>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "platform/developer_root.h"
#include "tests/codegen/generation_fixture.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/browser/results_view.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/views/view_tab_view.h"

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
    // The results tabs of the window, and the picture of the first one's tab.
    std::vector<SingleTabCell*> resultsTabs() const
    {
        std::vector<SingleTabCell*> tabs;
        for (SingleTabCell* tab : window->ViewTabView1->tabs->tabs)
            if (tab->title().startsWith("Results")) tabs.push_back(tab);
        return tabs;
    }
    QImage resultsIcon() const
    {
        const auto tabs = resultsTabs();
        return tabs.empty() ? QImage() : tabs.front()->icon.toImage();
    }
};

QImage standardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16, 16).toImage();
}

TEST(ProjectWindowBuildStatus, TheStatusLineShowsTheResultOnceTheBuildHasEnded)
{
    // The results tab's picture tells the outcome as the status line does.
    struct Case {
        const char* output;
        int status;
        const char* shown;
        QImage icon;
    } cases[] = {
        {"main.m:3: error: expected ';'", 1, "Build failed. 1 error in the results.",
         standardIcon(QStyle::SP_MessageBoxCritical)},
        {"main.m:3: warning: unused variable 'x'", 0, "Build succeeded. 1 warning in the results.",
         vorn::resources::alret_16().toImage()},
        // A warning about code certain to fail stops the build: the summary says that it did.
        {"main.m:3: warning: comparison between pointer and integer", 0,
         "Build failed: a warning stopped it. 1 warning in the results.", standardIcon(QStyle::SP_MessageBoxCritical)},
        {"main.m:3: warning: comparison between pointer and integer\n"
         "main.m:4: warning: initialization makes integer from pointer without a cast [-Wint-conversion]\n"
         "main.m:5: warning: unused variable x [-Wunused-variable]",
         0, "Build failed: 2 warnings stopped it. 3 warnings in the results.",
         standardIcon(QStyle::SP_MessageBoxCritical)},
        // With an error beside it, the error is what the summary names.
        {"main.m:3: warning: comparison between pointer and integer\nmain.m:4: error: expected ;", 1,
         "Build failed. 1 error, 1 warning in the results.", standardIcon(QStyle::SP_MessageBoxCritical)},
        {"", 0, "Build succeeded.", standardIcon(QStyle::SP_DialogApplyButton)},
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
        EXPECT_FALSE(c.icon.isNull());
        EXPECT_EQ(build.resultsIcon(), c.icon);
        QDir().mkpath(VORN_RENDER_DIR);
        build.window->grab().save(QString(VORN_RENDER_DIR) + "/build_status_" + QString::number(&c - cases) + ".png");
    }
}

// However many builds a session makes, the window has one results tab, showing the last.
TEST(ProjectWindowBuildStatus, EveryBuildShowsItsResultsInTheOneResultsTab)
{
    GatedBuild build("main.m:3: warning: unused variable 'x'", 0);
    ASSERT_TRUE(build.window);
    std::ofstream(build.gate) << "go";
    // A posting before any build opens the tab; the first build empties it.
    auto& doc = *build.window->mainDocument;
    doc.postError("Compiler", "Error", 3, "expected ';'", doc.root());
    QPointer<ResultsView> results = build.window->currentResultsView;
    ASSERT_TRUE(results);
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        // The user looks at another tab meanwhile: the build brings the results in front.
        build.window->mainDocument->invoke_selectElement(doc.root(), true, -1);
        ASSERT_TRUE(build.window->menuCommand("ProjectRun"));
        EXPECT_EQ(build.window->currentResultsView, results);
        ASSERT_TRUE(waitUntil([&] { return build.status().startsWith("Build succeeded"); }, 60000))
            << build.status().toStdString();
        ASSERT_EQ(build.resultsTabs().size(), 1u);
        EXPECT_EQ(build.window->ViewTabView1->tabs->tabs.indexOf(build.resultsTabs().front()),
                  build.window->ViewTabView1->tabs->selectedIndex());
        ASSERT_EQ(results->Listbox1->topLevelItemCount(), 1) << results->text();
        EXPECT_EQ(results->Listbox1->topLevelItem(0)->text(1).toLower(), "warning");
        // The output is this build's alone.
        const std::string output = results->text();
        const std::size_t said = output.find("unused variable");
        ASSERT_NE(said, std::string::npos) << output;
        EXPECT_EQ(output.find("unused variable", said + 1), std::string::npos) << output;
        EXPECT_EQ(build.resultsIcon(), vorn::resources::alret_16().toImage());
        build.window->StatusText->clear();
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

    const std::shared_ptr<ResultsViewShell> firstBuild = first->Shell1;
    std::ofstream(build.gate) << "go";
    // The first build launches nothing; one more build starts when it has ended, shown in
    // the same tab, and launches.
    ASSERT_TRUE(waitUntil([&] { return first && first->Shell1 != firstBuild; }, 60000)) << first->text();
    EXPECT_FALSE(firstBuild->launchWhenFinished);
    const std::shared_ptr<ResultsViewShell> secondBuild = first->Shell1;
    EXPECT_TRUE(waitUntil([&] { return first->launchCommand().has_value(); }, 60000)) << first->text();
    QTest::qWait(200);
    EXPECT_EQ(build.window->currentResultsView, first);
    EXPECT_EQ(first->Shell1, secondBuild) << "one build for the two Runs chosen during the first";
    int results = 0;
    for (const QPointer<View>& tab : build.window->ViewTabView1->tabContainers)
        results += qobject_cast<ResultsView*>(tab.data()) != nullptr;
    EXPECT_EQ(results, 1);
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
