/*
 * Checks the project window from outside, through its widgets, its document and what the fixture
 * records of dialogs and the inspector. Every test makes an Environment before its first window,
 * either directly or as a member of OpenDemo. Most paths start from a package written to a scratch
 * folder and opened with openProjectWindow; the tests then act on the document or on real widgets
 * and look at the other side. A selection runs through invoke_selectElement on the document, and
 * the window answers with title, inspector and, when asked, an editor tab. Deletions of closed
 * windows and tabs are deferred, so flushDeletes must run before a test looks at what is left of
 * them.
 */
#include <QLayout>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <SQLiteCpp/SQLiteCpp.h>

#include "tests/ui/projwin/projwin_fixture.h"
#include "ui/views/view_shells.h"
#include "ui/browser/results_view.h"
#include "ui/platform/popup_menu_extends.h"
#include "ui/views/tabs_cell.h"
#include "ui/windows/project_window_editors.h"
#include "ui/editors/node_value_editor.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/settings/target_editor.h"
#include "ui/members/event_method_editor.h"
#include "ui/platform/qt_picture_loader.h"
#include "model/data_holder.h"
#include "model/edit_menu.h"
#include "model/undo_redo.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;

namespace {

// Grabs the widget as it is painted now and writes it under a fixed name, so a second call with
// the same name replaces the first picture. No test here compares the pictures; they are there to
// be looked at.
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
    // The window is constructed directly and not through openProjectWindow, so no document is
    // loaded and all checks below see what the constructor alone sets up.
    auto* window = new VornProjectWindow;
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Loading\u2026"));
    EXPECT_EQ(window->StatusText->text(), "Fine");
    // isHidden asks for an explicit hide. isVisible would not do here, since it is false for every
    // child of a window that has not been shown.
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(window->targetPopupMenu->count(), 0);
    EXPECT_EQ(window->ElementBrowser1->Listbox1->topLevelItemCount(), 0);
    EXPECT_EQ(window->Width(), 1162);
    EXPECT_EQ(window->Height(), 748);
    // The two rectangles fit together: the tabs start at 249, one pixel over the tree's right
    // edge, and end at 249 + 913 = 1162, the window width. Both end at y 716 (29 + 687 and -1 +
    // 717), which leaves 32 pixels for the status line.
    EXPECT_EQ(window->ElementBrowser1->geometry(), QRect(0, 29, 250, 687));
    EXPECT_EQ(window->ViewTabView1->geometry(), QRect(249, -1, 913, 717));
    EXPECT_TRUE(window->ViewTabView1->borderLeft && window->ViewTabView1->borderTop &&
                window->ViewTabView1->borderBottom);
    // This list filters the kinds of element the tree shows. Methods are not in it, which is why a
    // class row has no children until the filter is lifted by a click on the status line.
    EXPECT_EQ(window->ElementBrowser1->acceptableMemberTypes, "project,class,target,file,folder,protocol");
    EXPECT_EQ(window->targetPopupMenu->geometry(), QRect(90, 5, 153, 20));
    EXPECT_EQ(window->StaticText1->text(), "Active Target:");
    // The window enters the application's list on construction, while it is still hidden.
    EXPECT_EQ(env.app.projectWindows(), std::vector<VornProjectWindow*>{window});
}

TEST(ProjectWindow, OpeningAPackageShowsItsTitleTreeAndTargets)
{
    struct Case {
        const char* saveType;
        const char* title;
    };
    // Both stores must give the same window. The [*] is Qt's placeholder for the modified marker;
    // windowTitle returns it as it was set, so the expected title holds it whether or not there
    // are unsaved changes.
    for (const Case& c : {Case{"database", "Demo[*]"}, Case{"xml", "Demo[*]"}}) {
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
        // The order of the rows matters beyond this test: others take child(0) as AppDelegate and
        // child(1) as Views, and the popup lists Mac before iPhone.
        EXPECT_EQ(rows, QStringList({"AppDelegate", "Views", "Resources", "Mac", "iPhone"}));
        ASSERT_EQ(window->targetPopupMenu->count(), 2);
        EXPECT_EQ(window->targetPopupMenu->currentText(), "Mac");
        EXPECT_EQ(window->mainDocument->activeTarget()->name(), "Mac");
        EXPECT_EQ(window->windowFilePath().toStdString(), package.string());
        EXPECT_EQ(env.app.projectWindows(), std::vector<VornProjectWindow*>{window});
        EXPECT_TRUE(env.dialogs.informed.empty());
        // Rendered for one store only, since both passes would write to the same picture name.
        if (std::string(c.saveType) == "xml") render(*window, "project_window_opened");
    }
}

// A new project has no target: Run, from the menu or the toolbar, says so and how to add
// one, and builds nothing.
TEST(ProjectWindow, RunInAProjectWithoutATargetSaysHowToAddOne)
{
    for (const char* saveType : {"xml", "database"}) {
        SCOPED_TRACE(saveType);
        Environment env;
        Scratch scratch;
        VornProjectWindow* window = openProjectWindow(makePackage(scratch.path, "Fresh", saveType));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->targetPopupMenu->count(), 0);
        // The menu and the toolbar are separate ways in, so both are tried on the same window. The
        // message must be recorded once for each, which is why it appears twice in the expected
        // list.
        window->menuCommand("ProjectRun");
        window->Toolbar11_Action("runProject");
        const std::string told =
            "The project has no target to run. | Select the project at the top of the element list and click "
            "Target in the toolbar to add one, then set up the target in its settings tab.";
        EXPECT_EQ(env.dialogs.informed, std::vector<std::string>({told, told}));
        EXPECT_FALSE(window->currentResultsView);
        // The missing folder shows that Run stopped before any source was generated, not just
        // before a results tab was opened.
        EXPECT_FALSE(fs::exists(window->mainDocument->file / "sourcefiles"));
    }
}

TEST(ProjectWindow, APackageThatCannotBeOpenedGivesNoWindowAndSaysWhy)
{
    Environment env;
    Scratch scratch;
    // The first package exists as a folder but has nothing in it, the second does not exist at
    // all. Each has a reason of its own, and the messages are checked in the order of the two
    // calls.
    fs::create_directories(scratch.path / "Empty.vornproject");
    const fs::path missing = scratch.path / "Missing.vornproject";

    EXPECT_EQ(openProjectWindow(scratch.path / "Empty.vornproject"), nullptr);
    EXPECT_EQ(openProjectWindow(missing), nullptr);
    ASSERT_EQ(env.dialogs.informed.size(), 2u);
    EXPECT_NE(env.dialogs.informed[0].find("\"Empty.vornproject\" cannot be opened"), std::string::npos);
    EXPECT_NE(env.dialogs.informed[0].find("holds no project store"), std::string::npos);
    EXPECT_NE(env.dialogs.informed[1].find("does not exist"), std::string::npos);
    EXPECT_TRUE(env.app.projectWindows().empty());
}

// A store that opens but holds no project tree is damaged, not missing.
TEST(ProjectWindow, AStoreWithoutAProjectTreeIsToldDamagedNotMissing)
{
    Environment env;
    Scratch scratch;
    const fs::path package = makePackage(scratch.path, "Hollow", "database");
    {
        // The inner block closes this connection before the window opens the same store.
        // OPEN_READWRITE without the create flag makes a wrong path throw instead of quietly
        // making an empty database. The delete leaves a database that opens normally but has lost
        // its element references.
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
        db.exec("delete from \"E_vornProjectRoot_\" where type = 'elementRef'");
    }
    EXPECT_EQ(openProjectWindow(package), nullptr);
    ASSERT_EQ(env.dialogs.informed.size(), 1u);
    // The closing quote is part of the searched text, so the message must name the store file
    // itself and not just the package around it.
    EXPECT_NE(env.dialogs.informed[0].find((package / "database.db").string() + "\" is damaged"), std::string::npos)
        << env.dialogs.informed[0];
    EXPECT_EQ(env.dialogs.informed[0].find("holds no project store"), std::string::npos) << env.dialogs.informed[0];
}

namespace {

// The demo project open in a window.
struct OpenDemo {
    // Members are destroyed in reverse order: root lets go of its element first, then the scratch
    // folder goes, and the environment goes last. Keep env at the top, because the window needs it
    // from the moment it is made.
    Environment env;
    Scratch scratch;
    // A plain pointer that this struct does not delete. Tests that close the window watch it
    // through a QPointer of their own, since this one keeps its old value after the window is
    // gone.
    VornProjectWindow* window = nullptr;
    ElementPtr root;

    // A constructor cannot use the ASSERT macros, because they return from the function. The
    // failure is only recorded here and root stays null, so each test has to assert the window
    // itself before it calls named.
    explicit OpenDemo(const std::string& saveType = "xml")
    {
        window = openProjectWindow(makeDemo(scratch.path, saveType));
        if (!window) ADD_FAILURE() << "the demo project did not open";
        else root = window->mainDocument->root();
    }
    // Finds an element by the name it has now, and gives null if there is none. After a rename the
    // new name must be used, or a pointer taken earlier.
    ElementPtr named(const std::string& name) const { return root->elementByName(name); }
};

}  // namespace

TEST(ProjectWindow, TheStatusLineAndProgressBarFollowTheDocumentsReports)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    struct Case {
        std::string message;
        int value, maximum;
        bool barShown;
        const char* status;
    };
    // The rows run in order on one window, and the text carries over: the second row's expected
    // status was set by the first. In these rows the bar shows only while the value is below the
    // maximum, so 40 of 100 shows it, while 100 of 100 and 5 of 0 do not.
    const Case cases[] = {
        {"Loading: Foundation", 0, 100, true, "Loading: Foundation"},
        {"", 40, 100, true, "Loading: Foundation"},  // an empty message keeps the text
        {"", 100, 100, false, "Loading: Foundation"},
        {"Compiling: AppDelegate", 0, 0, false, "Compiling: AppDelegate"},
        {"", 5, 0, false, "Compiling: AppDelegate"},
        {"Done.", -1, -1, false, "Done."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " " + std::to_string(c.value) + "/" + std::to_string(c.maximum));
        // The report is raised on the document and read from the window's widgets, so this also
        // covers the connection between the two.
        demo.window->mainDocument->statusUpdated("title", c.message, c.value, c.maximum);
        EXPECT_EQ(!demo.window->ProgressBar1->isHidden(), c.barShown);
        EXPECT_EQ(demo.window->StatusText->text().toStdString(), c.status);
        if (c.barShown) {
            EXPECT_EQ(demo.window->ProgressBar1->value(), c.value);
        }
    }
}

TEST(ProjectWindow, TheTitleNamesTheProjectAndTheSelectionInOneFormForEveryStore)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    auto& doc = *demo.window->mainDocument;
    struct Case {
        std::string saveType, selection, title;
        bool hasFile = true;
    };
    // The save type varies in kind and in letter case to show that it has no influence on the
    // title. The last row has no file, so the title falls back to Untitled although the element is
    // still named.
    const Case cases[] = {
        {"database", "AppDelegate", "Demo[*] (AppDelegate)"},
        {"database", "", "Demo[*]"},
        {"xml", "", "Demo[*]"},
        {"XML", "AppDelegate", "Demo[*] (AppDelegate)"},
        {"VornBinaryFormat", "", "Demo[*]"},
        {"vornDocumentFormat", "Views", "Demo[*] (Views)"},
        {"xml", "Mac", "Untitled[*] (Mac)", false},
    };
    // Copied before the loop, which overwrites doc.file in every pass. It is needed again for the
    // proxy check and to put the file back afterwards.
    const auto package = doc.file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        doc.projectSaveType = c.saveType;
        doc.file = c.hasFile ? package : std::filesystem::path();
        doc.invoke_selectElement(c.selection.empty() ? nullptr : demo.named(c.selection), false, -1);
        EXPECT_EQ(demo.window->windowTitle().toStdString(), c.title);
        // The proxy stays the package's, also while the document has no folder.
        EXPECT_EQ(demo.window->windowFilePath().toStdString(), package.string());
    }
    // Renaming the selected element renames it in the title; another element's new
    // name leaves the title as it is.
    doc.projectSaveType = "xml";
    // The last row left the document without a file. Unless it is put back, the titles below would
    // begin with Untitled.
    doc.file = package;
    doc.invoke_selectElement(demo.named("AppDelegate"), false, -1);
    demo.named("AppDelegate")->setAttributeValue("name", vorn::Variant("Greeter"));
    EXPECT_EQ(demo.window->windowTitle().toStdString(), "Demo[*] (Greeter)");
    demo.named("Views")->setAttributeValue("name", vorn::Variant("Screens"));
    EXPECT_EQ(demo.window->windowTitle().toStdString(), "Demo[*] (Greeter)");
}

TEST(ProjectWindow, ASelectionUpdatesTheInspectorAndOpensOnlyWhenAsked)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    ElementPtr app = demo.named("AppDelegate");
    demo.window->mainDocument->invoke_selectElement(app, false, 7);
    ASSERT_FALSE(demo.env.inspected.empty());
    EXPECT_EQ(demo.env.inspected.back().first, app);
    EXPECT_EQ(demo.env.inspected.back().second, 7);
    EXPECT_EQ(demo.window->selectedElement, app);
    EXPECT_TRUE(demo.window->ViewTabView1->tabContainers.isEmpty());
    demo.window->mainDocument->invoke_selectElement(app, true, -1);
    EXPECT_EQ(demo.window->ViewTabView1->tabContainers.size(), 1);
}

TEST(ProjectWindow, ASelectionThatLeavesTheTreeMovesToTheNearestElementLeft)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    auto& doc = *demo.window->mainDocument;
    doc.projectSaveType = "xml";
    ElementPtr views = demo.named("Views");
    ElementPtr app = demo.named("AppDelegate");
    ASSERT_TRUE(views && app);

    // Undo of an addition takes the selected element out: its parent takes its place.
    ElementPtr added = doc.newElement();
    added->setName("Added");
    // The addition has to end up on the undo stack, because the EditUndo below is what takes the
    // selected element out of the tree.
    views->addChildElement(added, true);
    doc.invoke_selectElement(added, false, -1);
    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));
    // Events are run before the check, so that a move of the selection which the window puts off
    // until later has happened by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(demo.window->selectedElement, views);
    EXPECT_EQ(demo.window->windowTitle().toStdString(), "Demo[*] (Views)");
    ASSERT_FALSE(demo.env.inspected.empty());
    EXPECT_EQ(demo.env.inspected.back().first, views);

    // A removed ancestor takes the selection inside it along: the nearest element left
    // is the ancestor's parent.
    ASSERT_GT(app->childElementCount(), 0);
    // The selected element is a child of the one removed, so it never gets a removal of its own.
    // The window has to notice that it went along with its class and go up to the root, the parent
    // of that class.
    doc.invoke_selectElement(app->childElement(0), false, -1);
    app->parentElement()->removeChildElement(app, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(demo.window->selectedElement, demo.root);
    // Removing an element that is not selected leaves the selection alone.
    doc.invoke_selectElement(views, false, -1);
    ASSERT_TRUE(demo.window->menuCommand("EditUndo"));  // AppDelegate comes back
    // The app pointer kept the element alive while it was out of the tree. Undo put that same
    // element back under the root, so it can be removed a second time, now with Views selected.
    demo.root->removeChildElement(app, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(demo.window->selectedElement, views);
}

TEST(ProjectWindow, RenamesAndAdditionsRefreshTheirRows)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QTreeWidgetItem* rootRow = demo.window->ElementBrowser1->Listbox1->topLevelItem(0);
    ElementPtr views = demo.named("Views");
    views->setName("Screens");
    EXPECT_EQ(rootRow->child(1)->text(0), "Screens");
    // The Objective-C name is not watched, although the row shows it.
    views->setObjectiveCname("VScreens");
    EXPECT_EQ(rootRow->child(1)->text(0), "Screens");
    // Adding a class leaves the target popup alone; adding a target rebuilds it.
    demo.window->targetPopupMenu->setCurrentIndex(1);
    // Name and type are set before the element joins the tree, so the window sees a complete
    // element when it is told of the addition and can decide from its type whether the popup is
    // concerned.
    auto add = [&](const std::string& type, const std::string& name) {
        ElementPtr e = demo.window->mainDocument->newElement();
        e->setName(name);
        e->setType(type);
        demo.root->addChildElement(e, true);
    };
    add("class", "Extra");
    EXPECT_EQ(demo.window->targetPopupMenu->count(), 2);
    EXPECT_EQ(rootRow->child(rootRow->childCount() - 1)->text(0), "Extra");
    // The type is written with a capital here, while the tree's filter says target. It still has
    // to count as a target, both in the popup and in the tree.
    add("Target", "Linux");
    EXPECT_EQ(demo.window->targetPopupMenu->count(), 3);
    // iPhone was chosen before the rebuild and is the second row, so this fails if the rebuild
    // falls back to the first row, Mac.
    EXPECT_EQ(demo.window->targetPopupMenu->currentText(), "iPhone");
    EXPECT_EQ(demo.window->mainDocument->activeTarget()->name(), "iPhone");
    EXPECT_EQ(rootRow->child(rootRow->childCount() - 1)->text(0), "Linux");
}

TEST(ProjectWindow, RebuildingThePopupKeepsTheChosenTargetEvenRenamed)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QComboBox& popup = *demo.window->targetPopupMenu;
    ElementPtr phone = demo.named("iPhone");
    popup.setCurrentIndex(1);  // the user chooses iPhone
    // QComboBox sends currentIndexChanged when the index is set from code, but not activated. The
    // window has to follow the former for this to move the active target.
    EXPECT_EQ(demo.window->mainDocument->activeTarget(), phone);

    demo.window->updateTargetPopup();
    EXPECT_EQ(popup.currentText(), "iPhone");
    EXPECT_EQ(demo.window->mainDocument->activeTarget(), phone);

    phone->setName("Phone");
    demo.window->updateTargetPopup();
    ASSERT_EQ(popup.count(), 2);  // no row without a target is made
    EXPECT_EQ(popup.currentText(), "Phone");
    // The row's tag is compared as well as its text, as the tag is what ties a row to its element.
    // That is how the choice survives a new name.
    EXPECT_EQ(PopUpMenuExtends::rowTag(popup, popup.currentIndex()).as<VornDocCore::Element>(), phone);
    EXPECT_EQ(demo.window->mainDocument->activeTarget(), phone);
}

TEST(ProjectWindow, ErrorsBecomeRowsOfTheNewestResultsTab)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    auto& doc = *demo.window->mainDocument;
    ElementPtr app = demo.named("AppDelegate");
    // The first posting creates the results tab and the second adds to it, so both rows are
    // expected in one view and in the order they were posted.
    doc.postError("Compiler", "error", 12, "undeclared name", app);
    doc.postError("Generator", "warning", -1, "no element", nullptr);
    ResultsView* results = demo.window->currentResultsView;
    ASSERT_TRUE(results);
    ASSERT_EQ(results->Listbox1->topLevelItemCount(), 2);
    QTreeWidgetItem* first = results->Listbox1->topLevelItem(0);
    EXPECT_EQ(QStringList({first->text(0), first->text(1), first->text(2), first->text(3), first->text(4)}),
              QStringList({"Compiler", "error", "12", "undeclared name", "AppDelegate"}));
    EXPECT_EQ(results->rowElement(0), app);
    // A posting of no line shows none, rather than "-1".
    EXPECT_EQ(results->Listbox1->topLevelItem(1)->text(2), "");
    EXPECT_EQ(results->Listbox1->topLevelItem(1)->text(4), "");
    EXPECT_EQ(results->rowElement(1), nullptr);
    // Posting also leaves a mark on the active target, in its temporary attributes.
    EXPECT_TRUE(doc.activeTarget()->temporaryAtts()->value(vorn::Variant("errorReported")).toBool());
    EXPECT_TRUE(demo.window->ViewTabView1->hasTabWithTag(objectTag(results)));

    // Once the user has closed the tab, the next error opens a new one.
    demo.window->ViewTabView1->tabs->cellTabClosed(demo.window->ViewTabView1->tabs->tabs.first());
    // The closed view is deleted later, and currentResultsView reads as null only once that has
    // happened. From here on, results points to a deleted view and must not be used.
    Environment::flushDeletes();
    EXPECT_FALSE(demo.window->currentResultsView);
    doc.postError("Compiler", "error", 3, "again", app);
    ASSERT_TRUE(demo.window->currentResultsView);
    // One row shows that the new tab starts empty and does not take over the two rows of the
    // closed one.
    EXPECT_EQ(demo.window->currentResultsView->Listbox1->topLevelItemCount(), 1);
}

TEST(ProjectWindow, DoubleClickingAnErrorRowPutsTheKeyboardOnTheErrorsLineReadyForTheFix)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    auto& doc = *demo.window->mainDocument;
    ElementPtr method = demo.named("AppDelegate")->elementByName("applicationDidFinishLaunching");
    ASSERT_TRUE(method);
    ElementPtr code = addElement(doc, method, "", "code");
    std::string text;
    // Sixty lines with the faulty one at 50 make the text long enough that the editor has to
    // scroll to show it. The numbered neighbours v49 and v51 later show whether an edit touched
    // more than its own line.
    for (int i = 1; i <= 60; ++i) text += i == 50 ? "dim broken as\n" : "dim v" + std::to_string(i) + " as Integer\n";
    code->value()->changeValuePrimitive(vorn::Variant(text));
    demo.window->show();
    QApplication::setActiveWindow(demo.window);
    // Keyboard focus works only in the active window. Without this wait focusWidget could be null
    // and the typed keys would go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(demo.window));

    doc.postError("Compiler", "error", 50, "expected a type", method);
    ResultsView* results = demo.window->currentResultsView;
    ASSERT_TRUE(results);
    QTreeWidget* rows = results->Listbox1;
    rows->setFocus();
    // visualItemRect is in the viewport's coordinates, so the clicks go to the viewport and not to
    // the tree widget around it.
    const QRect row = rows->visualItemRect(rows->topLevelItem(0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();

    // The error was posted for a method, but the tab is tagged with the class that holds it, so it
    // is looked up by the class.
    auto* browser = dynamic_cast<ClassBrowser*>(demo.window->ViewTabView1->getTabWithTag(vorn::Variant(demo.named("AppDelegate"))));
    ASSERT_TRUE(browser);
    QPlainTextEdit* area = browser->EventMethodEditor1->codeTextArea();
    EXPECT_EQ(QApplication::focusWidget(), area);
    EXPECT_EQ(area->textCursor().selectedText(), QString("dim broken as"));
    // The selected line is in view, scrolled down to.
    EXPECT_TRUE(area->viewport()->rect().contains(area->cursorRect().center()));
    // What the user types next replaces the line, and the next line stays a line of its own.
    QTest::keyClicks(QApplication::focusWidget(), "dim fixed as Integer");
    EXPECT_NE(code->value()->data().toString().find("dim v49 as Integer\ndim fixed as Integer\ndim v51 as Integer\n"),
              std::string::npos);
    // Leaves the line with Tab and looks at the node again: the old text must not come back once
    // the typing is over.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(code->value()->data().toString().find("dim broken"), std::string::npos);
}

TEST(ProjectWindow, ResizingGivesTheTabsTheWidthBesideTheTree)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->setBounds(20, 30, 700, 500);
    EXPECT_EQ(demo.window->Width(), 700);
    EXPECT_EQ(demo.window->Height(), 500);
    // The tree keeps its 250 pixels and the tabs get the rest, 450 here. This is not quite the
    // layout of a new window, where the tabs are 913 wide at 1162, one pixel more than this rule
    // gives.
    EXPECT_EQ(demo.window->ViewTabView1->Width(), 700 - 250);
    EXPECT_EQ(demo.window->ElementBrowser1->geometry(), QRect(0, 29, 250, 500 - 61));
    // The status line starts 5 pixels to the right of the tree and is 700 - 261 = 439 wide, so it
    // ends at 694, 6 pixels short of the window's edge.
    EXPECT_EQ(demo.window->StatusText->geometry(), QRect(255, 500 - 25, 700 - 261, 20));
    EXPECT_EQ(demo.window->ProgressBar1->geometry().top(), 500 - 25);
}

TEST(ProjectWindow, AClickOnTheStatusLineListsEveryKindFromThenOn)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QTreeWidget* tree = demo.window->ElementBrowser1->Listbox1;
    QTreeWidgetItem* app = tree->topLevelItem(0)->child(0);
    app->setExpanded(true);
    EXPECT_EQ(app->childCount(), 0);  // a method is not listed under the filter
    app->setExpanded(false);
    QTest::mouseClick(demo.window->StatusText, Qt::LeftButton);
    EXPECT_EQ(demo.window->ElementBrowser1->acceptableMemberTypes, "");
    EXPECT_EQ(app->childCount(), 0);  // rows listed before keep their children
    demo.window->ElementBrowser1->refreshElement(demo.named("AppDelegate"));
    // Fetched again, because refreshing the element may have replaced its row and the earlier
    // pointer could be stale.
    app = tree->topLevelItem(0)->child(0);
    app->setExpanded(true);
    ASSERT_EQ(app->childCount(), 1);
    EXPECT_EQ(app->child(0)->text(0), "applicationDidFinishLaunching");
}

namespace {

// An editor that records how the window used it.
class RecordingEditor : public NodeValueEditor {
public:
    RecordingEditor(ProjectWindowEditors::Kind kind) : kind(kind) {}
    ProjectWindowEditors::Kind kind;
    std::vector<std::pair<VornDocCore::NodePtr, std::int32_t>> opened, secondary;

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override { opened.emplace_back(node, index); }
    void openingNodeAsSecondary(const VornDocCore::NodePtr& node, std::int32_t index) override
    {
        secondary.emplace_back(node, index);
    }
};

// Replaces the window's editors with recording ones for as long as it lives. The factory captures
// this object, so the object must not be copied or moved, and the destructor sets an empty factory
// to end the redirection. The made list holds plain pointers in order of creation, valid only
// while their tabs are open.
struct RecordingEditors {
    std::vector<RecordingEditor*> made;
    RecordingEditors()
    {
        ProjectWindowEditors::setEditorFactory([this](ProjectWindowEditors::Kind kind, QWidget*) {
            made.push_back(new RecordingEditor(kind));
            return made.back();
        });
    }
    ~RecordingEditors() { ProjectWindowEditors::setEditorFactory({}); }
};

}  // namespace

TEST(ProjectWindow, EditorTabsAreChosenByTheKindOfElement)
{
    using Kind = ProjectWindowEditors::Kind;
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    RecordingEditors editors;
    ViewTabView& tabs = *demo.window->ViewTabView1;
    auto& doc = *demo.window->mainDocument;
    auto open = [&](const ElementPtr& e, std::int32_t line = -1) { doc.invoke_selectElement(e, true, line); };

    // The project: its settings, then a class browser in front.
    open(demo.root);
    // Opening the project once makes two editors, unlike the other elements below. Nothing was
    // made while the demo opened, so the list counts from zero.
    ASSERT_EQ(editors.made.size(), 2u);
    EXPECT_EQ(editors.made[0]->kind, Kind::ProjectEditor);
    EXPECT_EQ(editors.made[1]->kind, Kind::ClassBrowser);
    EXPECT_EQ(tabs.tabs->selectedIndex(), 1);
    // Titled apart by what each shows.
    EXPECT_EQ(tabs.tabs->tabs[0]->title(), "Project");
    EXPECT_EQ(tabs.tabs->tabs[1]->title(), "Project (classes)");
    EXPECT_EQ(editors.made[1]->opened.front().first, demo.root);
    EXPECT_EQ(editors.made[1]->opened.front().second, -1);
    // Opening it again brings forward the first of the two.
    open(demo.root);
    EXPECT_EQ(editors.made.size(), 2u);
    // Both project tabs belong to the same element, so the search stops at the settings tab. The
    // front tab goes from index 1 to 0 and no third editor is made.
    EXPECT_EQ(tabs.tabs->selectedIndex(), 0);

    struct Case {
        const char* element;
        Kind kind;
    };
    for (const Case& c : {Case{"Mac", Kind::TargetEditor}, Case{"Resources", Kind::ClassBrowser}}) {
        open(demo.named(c.element));
        EXPECT_EQ(editors.made.back()->kind, c.kind) << c.element;
        EXPECT_EQ(tabs.tabs->tabs.back()->title(), c.element);
    }

    // A method opened at a line opens its class and is shown there.
    ElementPtr app = demo.named("AppDelegate");
    ElementPtr method = app->childElement(0);
    // The count is taken first, so that the checks below tell one new tab from a reused one
    // regardless of how many tabs the earlier steps opened.
    const std::size_t before = editors.made.size();
    open(method, 12);
    ASSERT_EQ(editors.made.size(), before + 1);
    RecordingEditor* browser = editors.made.back();
    EXPECT_EQ(browser->kind, Kind::ClassBrowser);
    EXPECT_EQ(browser->opened.front().first, app);
    ASSERT_EQ(browser->secondary.size(), 1u);
    EXPECT_EQ(browser->secondary[0].first, method);
    EXPECT_EQ(browser->secondary[0].second, 12);
    // Its class tab open, the class is only brought forward.
    tabs.tabs->setSelectedIndex(0);
    open(app);
    EXPECT_EQ(editors.made.size(), before + 1);
    EXPECT_EQ(tabs.getTabWithTag(vorn::Variant(app)), browser);
    // The class tab is the newest of five: two for the project, then Mac, Resources and
    // AppDelegate. Its index is therefore 4.
    EXPECT_EQ(tabs.tabs->selectedIndex(), tabs.tabs->tabs.size() - 1);

    // An element whose value is a picture opens in the picture viewer.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ElementPtr logo = addElement(doc, demo.named("Resources"), "picture", "logo");
    logo->value()->setData(vorn::Variant(std::make_shared<vorn::QtPicture>(image)));
    open(logo);
    EXPECT_EQ(editors.made.back()->kind, Kind::ImageViewerEditor);
    // The baseline for the file below, which must leave the number of editors as it is.
    const std::size_t withLogo = editors.made.size();

    // A file opens nothing.
    ElementPtr file = addElement(doc, demo.named("Resources"), "file", "notes.txt");
    file->file = demo.scratch.path / "notes.txt";
    open(file);
    EXPECT_EQ(editors.made.size(), withLogo);
}

// The target settings form speaks in the program's one font, the element tree's beside
// it: its tab captions and labels are never larger (a label too long for its place may
// take a smaller size of it).
TEST(ProjectWindow, TheTargetSettingsFormUsesTheFontOfTheElementTree)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    const ElementPtr target = demo.named("Mac");
    demo.window->mainDocument->invoke_selectElement(target, true, -1);
    auto* form = dynamic_cast<TargetEditor*>(demo.window->ViewTabView1->getTabWithTag(vorn::Variant(target)));
    ASSERT_TRUE(form);
    // QFontInfo reports the font really in use. That makes pixel sizes comparable even if one font
    // was set in points, for which QFont itself would give -1 as its pixel size.
    const QFontInfo tree(demo.window->ElementBrowser1->Listbox1->font());
    const QFontInfo tabs(form->TabPanel1->tabBar()->font());
    EXPECT_EQ(tabs.pixelSize(), tree.pixelSize());
    EXPECT_EQ(tabs.family(), tree.family());
    int labels = 0;
    for (QLabel* label : form->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontInfo font(label->font());
        EXPECT_EQ(font.family(), tree.family());
        EXPECT_LE(font.pixelSize(), tree.pixelSize());
        // A wrapping label may hold text longer than its width, so only labels of a single line
        // have to fit.
        if (!label->wordWrap()) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
        }
        ++labels;
    }
    // Guards the loop above: had it found no labels, none of its checks would have run and the
    // test would still pass.
    EXPECT_GE(labels, 10);
    // The loop allows smaller fonts, so one label is held to the full size to show that the form
    // as a whole was not shrunk.
    EXPECT_EQ(QFontInfo(form->findChild<QLabel*>("StaticText5")->font()).pixelSize(), tree.pixelSize());
    render(*demo.window, "target_settings_form");
}

TEST(ProjectWindow, SaveStoresTheWindowFrameWithoutAnUndoStepAndReopeningRestoresIt)
{
    for (const char* saveType : {"xml", "database"}) {
        SCOPED_TRACE(saveType);
        Environment env;
        Scratch scratch;
        const fs::path package = makeDemo(scratch.path, saveType);
        VornProjectWindow* window = openProjectWindow(package);
        ASSERT_TRUE(window);
        window->setBounds(12, 44, 600, 400);
        // The position is read back from the window and not taken from the call, since the window
        // system may place it elsewhere. The size is expected exactly as set.
        const std::string frame = std::to_string(window->Left()) + " " + std::to_string(window->Top()) + " 600 400";
        ASSERT_TRUE(window->menuCommand("FileSave"));
        EXPECT_EQ(window->mainDocument->attributeValue("windowFrame").toString(), frame);
        EXPECT_FALSE(window->hasUnsavedChanges());
        // The frame is view state: Undo has nothing to take back.
        EXPECT_EQ(window->mainDocument->undoStack().count(), 0);
        // The first window goes before the package is opened again, so the frame can come only
        // from the stored project.
        delete window;

        VornProjectWindow* again = openProjectWindow(package);
        ASSERT_TRUE(again);
        EXPECT_EQ(std::to_string(again->Left()) + " " + std::to_string(again->Top()) + " " +
                      std::to_string(again->Width()) + " " + std::to_string(again->Height()),
                  frame);
        EXPECT_EQ(again->ViewTabView1->Width(), 600 - 250);
    }
}

TEST(ProjectWindow, AStoredFrameIsReadFieldByFieldAndKeptOnTheScreen)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->show();
    // The room for the window inside its title bar and borders.
    const QRect outer = demo.window->frameGeometry(), inner = demo.window->geometry();
    // Each margin is the thickness of the window's decoration on that side. What remains is the
    // area the window may cover without its title bar or borders leaving the screen.
    const QRect free = demo.window->screen()->availableGeometry().marginsRemoved(
        QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                 outer.bottom() - inner.bottom()));
    auto& doc = *demo.window->mainDocument;
    struct Case {
        std::string frame;
        int left, top, width, height;
    };
    // Width and Height speak of the content, while the window itself also holds what lies around
    // it. This difference has to be taken off wherever the screen limits the size.
    const QSize chrome = demo.window->size() - demo.window->content->size();
    // In the fourth row the window is pushed up until it just fits. With a free area 800 high
    // starting at 0 and 30 pixels of chrome, that is 799 + 1 - 300 - 30 = 470; the + 1 is there
    // because QRect's bottom is the last row inside it.
    const Case cases[] = {
        {"40 60 500 300", 40, 60, 500, 300},
        {"40 60 500", 40, 60, 500, 64},            // a missing height is 0, kept at the minimum
        {"10.7 x20 300abc 200", 10, 0, 300, 200},  // each field's leading number
        {"-5000 90000 400 300", free.left(), free.bottom() + 1 - 300 - chrome.height(), 400, 300},
        {"0 0 90000 90000", 0, 0, free.width() - chrome.width(), free.height() - chrome.height()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        doc.setAttributeValuePrimitive("windowFrame", vorn::Variant(c.frame));
        // Called directly to have the window read the attribute again, so one open window serves
        // all the cases.
        demo.window->mainDocument_documentCanDisplay();
        // A stored 0 can lie under a title bar or a screen panel, so the expected position is
        // moved in as well: with free.top() at 30, a stored top of 0 becomes 30.
        EXPECT_EQ(demo.window->Left(), std::max(c.left, free.left()));
        EXPECT_EQ(demo.window->Top(), std::max(c.top, free.top()));
        EXPECT_EQ(demo.window->Width(), c.width);
        EXPECT_EQ(demo.window->Height(), c.height);
    }
}

TEST(ProjectWindow, WithoutAStoredFrameItKeepsItsSizeWhereTheScreenHasRoomAndShrinksToItElsewhere)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    VornProjectWindow& window = *demo.window;
    const QRect free = window.screen()->availableGeometry();
    const QSize chrome = window.size() - window.content->size();
    struct Case {
        QSize content, expected;
    };
    window.show();
    const QRect outer = window.frameGeometry(), inner = window.geometry();
    const QSize decoration = outer.size() - inner.size();
    // The second size is too large in both directions and has to shrink by everything around the
    // content. With 1040 pixels of free height, 30 of chrome and 32 of decoration, 978 remain for
    // the content.
    const Case cases[] = {
        {{400, 300}, {400, 300}},
        {free.size() + QSize(200, 200), free.size() - chrome - decoration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.content.width()) + "x" + std::to_string(c.content.height()));
        window.resize(c.content + chrome);
        // A layout normally passes a new size on to its widgets when events are handled.
        // Activating it at once makes the content have its size before the window is asked to
        // place itself.
        window.layout()->activate();
        window.mainDocument->removeAttributePrimitive("windowFrame");
        window.mainDocument_documentCanDisplay();
        EXPECT_EQ(QSize(window.Width(), window.Height()), c.expected);
        EXPECT_TRUE(free.contains(window.frameGeometry()));
    }
}

TEST(ProjectWindow, ClosingLeavesTheApplicationsListAndTheInspector)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QPointer<VornProjectWindow> window = demo.window;
    // This address is only compared with the recorded one and never followed, since the document
    // is gone by then. The weak pointer next to it watches the document without keeping it alive.
    const Document* doc = window->mainDocument.get();
    std::weak_ptr<Document> alive = window->mainDocument;
    EXPECT_TRUE(window->close());
    Environment::flushDeletes();
    EXPECT_FALSE(window);
    EXPECT_TRUE(demo.env.app.projectWindows().empty());
    EXPECT_EQ(demo.env.closedDocuments, std::vector<const Document*>{doc});
    // The demo still holds the root element at this point, so an element that is held elsewhere
    // must not keep its document alive.
    EXPECT_TRUE(alive.expired());  // the project goes with its window
}

TEST(ProjectWindow, ClosingWithUnsavedChangesAsksFirst)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    QPointer<VornProjectWindow> window = demo.window;
    window->mainDocument->invoke_selectElement(demo.root, false, -1);
    window->Toolbar11_Action("addClass");
    ASSERT_TRUE(window->hasUnsavedChanges());

    demo.env.dialogs.saveChoice = vorn::Dialogs::Choice::Cancel;
    // Cancel has to stop the close itself: the window stays in the application's list, and the
    // question named the project without its file extension.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(demo.env.dialogs.saveQuestions, std::vector<std::string>{"Demo"});
    ASSERT_TRUE(window);
    EXPECT_EQ(demo.env.app.projectWindows().size(), 1u);

    demo.env.dialogs.saveChoice = vorn::Dialogs::Choice::Save;
    const fs::path package = window->mainDocument->file;
    EXPECT_TRUE(window->close());
    // The old window must be gone before the package is opened again, so that the new one reads
    // what Save wrote. From here on demo.window is no longer valid, and only reopened is used.
    Environment::flushDeletes();
    EXPECT_FALSE(window);
    VornProjectWindow* reopened = openProjectWindow(package);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->mainDocument->root()->elementByName("Class1"));

    reopened->mainDocument->invoke_selectElement(reopened->mainDocument->root(), false, -1);
    reopened->Toolbar11_Action("addClass");
    demo.env.dialogs.saveChoice = vorn::Dialogs::Choice::DontSave;
    EXPECT_TRUE(reopened->close());
    Environment::flushDeletes();
    reopened = openProjectWindow(package);
    ASSERT_TRUE(reopened);
    // The stored project already has Class1, so the class added in this round would be Class2. Its
    // absence shows that the changes were dropped.
    EXPECT_FALSE(reopened->mainDocument->root()->elementByName("Class2"));
    // The list grows over the whole test: one question each for Cancel, Save and DontSave.
    EXPECT_EQ(demo.env.dialogs.saveQuestions.size(), 3u);
}

TEST(ProjectWindow, AClassOpensInAClassBrowserThatShowsItsMembers)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    ElementPtr app = demo.named("AppDelegate");
    ElementPtr method = app->childElement(0);
    demo.window->mainDocument->invoke_selectElement(method, true, 3);
    auto* browser = dynamic_cast<ClassBrowser*>(demo.window->ViewTabView1->getTabWithTag(vorn::Variant(app)));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->representedElement(), app);
    EXPECT_EQ(browser->selectedElement, method);
    // The title names the selected method, although the tab belongs to its class.
    EXPECT_EQ(demo.window->windowTitle().toStdString(), "Demo[*] (applicationDidFinishLaunching)");
    render(*demo.window, "project_window_class_tab");
}

TEST(ProjectWindow, TheApplicationReachesTheCommandsByItemName)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->mainDocument->invoke_selectElement(demo.root, false, -1);
    demo.window->Toolbar11_Action("addClass");
    bool handled = false;
    // The slot is found by its name at run time, so renaming it would still compile and would fail
    // only here. The direct connection runs it within the call, which is what makes its return
    // value available.
    ASSERT_TRUE(QMetaObject::invokeMethod(demo.window, "_EditUndo_Action", Qt::DirectConnection,
                                          Q_RETURN_ARG(bool, handled)));
    EXPECT_TRUE(handled);
    EXPECT_FALSE(demo.named("Class1"));
    EXPECT_FALSE(demo.window->menuCommand("ProjectBuild"));  // answered by nobody here
}

TEST(ProjectWindow, RowsLeftExpandedAreNoChangeToAskAbout)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.named("Views")->setAttributeValue("un.d_eB", vorn::Variant(true));
    EXPECT_FALSE(demo.window->hasUnsavedChanges());
    // The rename on the same element shows that a real change is still noticed, so the check above
    // does not pass merely because nothing is tracked.
    demo.named("Views")->setName("Screens");
    EXPECT_TRUE(demo.window->hasUnsavedChanges());
}

namespace {

// Stands in for an item of the Edit menu and keeps the last text and state it was given. The text
// starts empty, so finding Undo in it shows that the item was really updated.
struct RecordingEditItem : VornDocCore::EditMenuItem {
    std::string text;
    bool enabled = false;
    void setText(const std::string& t) override { text = t; }
    void setAutoEnable(bool) override {}
    void setEnabled(bool e) override { enabled = e; }
};

}  // namespace

TEST(ProjectWindow, UndoAndRedoTextsFollowTheActiveWindowsProject)
{
    Environment env;
    Scratch scratch;
    RecordingEditItem undo, redo;
    VornDocCore::setEditMenuItems(&undo, &redo);
    VornProjectWindow* first = openProjectWindow(makeDemo(scratch.path, "xml", "First"));
    VornProjectWindow* second = openProjectWindow(makeDemo(scratch.path, "xml", "Second"));
    ASSERT_TRUE(first && second);
    first->mainDocument->invoke_selectElement(first->mainDocument->root(), false, -1);
    first->Toolbar11_Action("addClass");
    // The title is taken from the step itself, so the test does not depend on how adding a class
    // is worded.
    const std::string step = first->mainDocument->undoStack().lastItem().as<VornDocCore::UndoRedo>()->title();

    QApplication::setActiveWindow(second);
    // The window system may activate a window with some delay, so the texts are read only after
    // the change has arrived, with up to two seconds allowed for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->isActiveWindow(); }, 2000));
    EXPECT_EQ(undo.text, "Undo");
    EXPECT_FALSE(undo.enabled);
    QApplication::setActiveWindow(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->isActiveWindow(); }, 2000));
    EXPECT_EQ(undo.text, step);
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(redo.text, "Redo");
    // The items are locals of this test and are taken out again before they go out of scope.
    VornDocCore::setEditMenuItems(nullptr, nullptr);
}

TEST(ProjectWindow, TheElementTreeTakesTheKeyboardAndReturnOpensTheSelectedRow)
{
    OpenDemo demo;
    ASSERT_TRUE(demo.window);
    demo.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(demo.window));
    auto* list = demo.window->ElementBrowser1->Listbox1;
    const int row = demo.window->ElementBrowser1->rowOf(demo.named("AppDelegate"));
    ASSERT_GE(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->itemAt(row)).center());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(demo.window->selectedElement, demo.named("AppDelegate"));
    // Moving with the arrow keys selects the next row just as a click does, but opens no tab; that
    // is left to Return.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(demo.window->selectedElement, demo.named("Views"));
    EXPECT_TRUE(demo.window->ViewTabView1->tabContainers.isEmpty());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(demo.window->ViewTabView1->tabContainers.size(), 1);
    // The tree keeps the keyboard after the editor tab opened.
    EXPECT_TRUE(list->hasFocus());
    // The key is handled by the tree and moves the selection back, so the tree is still in use
    // after the tab opened and not merely reported as focused.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(demo.window->selectedElement, demo.named("AppDelegate"));
    render(*demo.window, "project_window_tree_focused");
}
} }  // namespace
