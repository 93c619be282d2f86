#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/views/view_shells.h"
#include "ui/windows/project_window_tree.h"

using namespace projwin_test;

namespace {

std::string render(QWidget& window, const std::string& name)
{
    fs::create_directories(VORN_RENDER_DIR);
    const std::string path = std::string(VORN_RENDER_DIR) + "/" + name + ".png";
    window.grab().save(QString::fromStdString(path));
    return path;
}

}  // namespace

TEST(ProjectWindow, ANewWindowIsHiddenAndLoadingUntilItsProjectCanBeShown)
{
    Environment env;
    auto* window = new VornProjectWindow;
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Loading\u2026"));
    EXPECT_EQ(window->StatusText->text(), "Fine");
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(window->targetPopupMenu->count(), 0);
    EXPECT_EQ(window->ElementBrowser1->Listbox1->topLevelItemCount(), 0);
    EXPECT_EQ(window->Width(), 1162);
    EXPECT_EQ(window->Height(), 748);
    EXPECT_EQ(window->ElementBrowser1->geometry(), QRect(0, 29, 250, 687));
    EXPECT_EQ(window->ViewTabView1->geometry(), QRect(249, -1, 913, 717));
    EXPECT_EQ(env.app.projectWindows(), std::vector<VornProjectWindow*>{window});
}

TEST(ProjectWindow, OpeningAPackageShowsItsTitleTreeAndTargets)
{
    struct Case {
        const char* saveType;
        const char* title;
    };
    for (const Case& c : {Case{"database", "Demo [database]"}, Case{"xml", "Demo"}}) {
        SCOPED_TRACE(c.saveType);
        Environment env;
        Scratch scratch;
        const fs::path package = makeDemo(scratch.path, c.saveType);
        VornProjectWindow* window = openProjectWindow(package);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_EQ(window->StatusText->text(), "Done.");
        EXPECT_TRUE(window->ProgressBar1->isHidden());
        QTreeWidget* tree = window->ElementBrowser1->Listbox1;
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), "Project");
        QStringList rows;
        for (int i = 0; i < root->childCount(); ++i) rows << root->child(i)->text(0);
        EXPECT_EQ(rows, QStringList({"AppDelegate", "Views", "Resources", "Mac", "iPhone"}));
        ASSERT_EQ(window->targetPopupMenu->count(), 2);
        EXPECT_EQ(window->targetPopupMenu->currentText(), "Mac");
        EXPECT_EQ(window->mainDocument->activeTarget()->name(), "Mac");
        EXPECT_EQ(window->windowFilePath().toStdString(), package.string());
        EXPECT_EQ(env.app.projectWindows(), std::vector<VornProjectWindow*>{window});
        EXPECT_TRUE(env.dialogs.informed.empty());
        if (std::string(c.saveType) == "xml") render(*window, "project_window_opened");
    }
}

TEST(ProjectWindow, APackageThatCannotBeOpenedGivesNoWindowAndSaysWhy)
{
    Environment env;
    Scratch scratch;
    fs::create_directories(scratch.path / "Empty.vornproject");
    const fs::path missing = scratch.path / "Missing.vornproject";

    EXPECT_EQ(openProjectWindow(scratch.path / "Empty.vornproject"), nullptr);
    EXPECT_EQ(openProjectWindow(missing), nullptr);
    ASSERT_EQ(env.dialogs.informed.size(), 2u);
    EXPECT_NE(env.dialogs.informed[0].find("\"Empty.vornproject\" cannot be opened"), std::string::npos);
    EXPECT_NE(env.dialogs.informed[0].find("holds no project store"), std::string::npos);
    EXPECT_NE(env.dialogs.informed[1].find("is not a project package folder"), std::string::npos);
    EXPECT_TRUE(env.app.projectWindows().empty());
}
