// The menu bar and the project window's toolbar as the program wires them: the App with
// its own project windows, inspector, library, template browser and developer reference
// (no stand-ins), dialogs answered from a script. Every shortcut is typed with each of
// our windows in front, and every item and tool item is chosen; each does its command or
// is disabled, and Qt prints no warning on the way.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <algorithm>
#include <functional>
#include <mutex>

#include "app_fixture.h"
#include "real_program.h"
#include "document/project_package.h"
#include "model/element.h"
#include "ui/browser/element_browser.h"
#include "ui/browser/element_clipboard.h"
#include "ui/browser/results_view.h"
#include "ui/editors/list_box.h"
#include "ui/views/tabs_cell.h"
#include "ui/views/view_shells.h"
#include "ui/windows/about_box.h"
#include "ui/windows/help_window.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/library_palette.h"
#include "ui/windows/project_toolbar.h"
#include "ui/windows/project_window.h"
#include "ui/windows/template_browser.h"

namespace { namespace VORN_UNITY_ID {
using namespace app_test;

namespace {

// Qt's warnings while a test runs; the handler Qt had before comes back afterwards.
class QtWarnings {
public:
    QtWarnings()
    {
        instance() = this;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // The offscreen platform of the tests cannot raise windows and says so each time.
            const bool platformLimit = text == "This plugin does not support raise()" ||
                                       text == "This plugin does not support propagateSizeHints()";
            if (type != QtDebugMsg && type != QtInfoMsg && !platformLimit && instance()) {
                std::lock_guard lock(instance()->mutex_);
                instance()->texts_.push_back(text.toStdString());
            }
            if (instance() && instance()->previous_) instance()->previous_(type, context, text);
        });
    }
    ~QtWarnings()
    {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    std::vector<std::string> texts()
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    static QtWarnings*& instance()
    {
        static QtWarnings* current = nullptr;
        return current;
    }
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

std::string storeOf(const fs::path& package) { return Scratch::read(package / "database.db"); }

}  // namespace

TEST(MenuShortcuts, EveryShortcutReachesItsItemWhicheverOfOurWindowsIsInFront)
{
    QtWarnings warnings;
    RealProgram program;
    VornProjectWindow* project = program.open("Demo");
    ASSERT_TRUE(project);
    program.app->showLibrary();
    program.app->showTemplateBrowser();
    program.app->showDeveloperReference();
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"project window", project},          {"inspector", InspectorWindow::existing()},
        {"library", Library::existing()},     {"template browser", TemplateBrowser::existing()},
        {"reference", HelpWindow::existing()},
    };
    // Only where the shortcut leads is looked at here; what each command does is below.
    vorn::MenuBar1& bar = vorn::MenuBar1::shared();
    QObject::disconnect(&bar, &vorn::MenuBar1::commandChosen, program.app.get(), &vorn::App::dispatchMenuCommand);
    QSignalSpy chosen(&bar, &vorn::MenuBar1::commandChosen);
    int shortcuts = 0;
    for (const auto& [label, window] : windows) {
        ASSERT_TRUE(window) << label;
        for (const vorn::MenuItemEntry& entry : vorn::menuItemTable()) {
            if (!*entry.shortcut) continue;
            SCOPED_TRACE(std::string(label) + ": " + entry.shortcut);
            activate(window);
            // A text field keeps Copy, Paste and the like for itself, rightly.
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            chosen.clear();
            const QKeyCombination key = QKeySequence(QString::fromUtf8(entry.shortcut))[0];
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
            if (program.app->menuItem(entry.name)->isEnabled()) {
                ASSERT_EQ(chosen.count(), 1);
                EXPECT_EQ(chosen.at(0).at(0).toString(), entry.name);
                ++shortcuts;
            } else {
                EXPECT_EQ(chosen.count(), 0);
            }
        }
    }
    EXPECT_GT(shortcuts, 0);
    QObject::connect(&bar, &vorn::MenuBar1::commandChosen, program.app.get(), &vorn::App::dispatchMenuCommand);
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{});
}

TEST(MenuShortcuts, WithAPaletteInFrontTheyActOnTheProjectWindowBehindIt)
{
    QtWarnings warnings;
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    const fs::path package = project->mainDocument->file;
    VornDocCore::ElementPtr root = project->mainDocument->root();
    settle();
    InspectorWindow* inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector && inspector->isVisible());

    // A Name edit made in the inspector, then Ctrl+Z there takes it back.
    const std::string name = root->name();
    QLineEdit* nameField = nullptr;
    // The first field of the inspector showing the name is the Name field.
    for (QLineEdit* field : inspector->findChildren<QLineEdit*>())
        if (!nameField && field->text().toStdString() == name) nameField = field;
    ASSERT_TRUE(nameField);
    activate(inspector);
    nameField->setFocus();
    nameField->selectAll();
    QTest::keyClicks(nameField, "Renamed");
    QTest::keyClick(nameField, Qt::Key_Return);
    ASSERT_EQ(root->name(), "Renamed");
    QTest::keyClick(nameField, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(root->name(), name);

    // Ctrl+S saves the project behind the palette.
    const std::string before = storeOf(package);
    QTest::keyClick(inspector, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(storeOf(package), before);

    // The palettes' own items work from either palette: each brings its palette in front
    // with the keyboard when it is not on the screen, and puts it away when it is.
    QTest::keyClick(inspector, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    Library* library = Library::existing();
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), library->windowHandle());
    QTest::keyClick(library, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(inspector->isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), library->windowHandle());
    QTest::keyClick(library, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), inspector->windowHandle());
    QTest::keyClick(inspector, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(inspector->isVisible());
    activate(library);
    QTest::keyClick(library, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(library->isVisible());
    EXPECT_TRUE(program.dialogs.messages.empty());
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{});
}

TEST(MenuItems, EveryItemOfTheRealProgramDoesItsCommandOrIsDisabled)
{
    QtWarnings warnings;
    RealProgram program;
    VornProjectWindow* project = program.open("Demo");
    ASSERT_TRUE(project);
    const fs::path package = project->mainDocument->file;
    VornDocCore::ElementPtr root = project->mainDocument->root();
    auto& dialogs = program.dialogs;
    auto windowOn = [&](const fs::path& at) -> VornProjectWindow* {
        for (VornProjectWindow* window : program.app->projectWindows())
            if (window->mainDocument->file == at) return window;
        return nullptr;
    };
    auto inFront = [&] {
        activate(project);
        project->mainDocument->invoke_selectElement(root, false, -1);
    };

    struct Item {
        const char* name;
        std::function<void()> check;  // empty: the item is disabled
    };
    int classes = 0;
    const std::string bridgeSupport = std::string(VORN_SOURCE_DIR) + "/tests/document/data/bridgesupport/Sample.bridgesupport";
    const std::vector<Item> items = {
        {"FileNew",
         [&] {
             // Named without the extension: the package gets it.
             dialogs.paths = {(program.scratch.top / "Typed").string()};
             program.trigger("FileNew");
             const fs::path made = program.scratch.top / "Typed.vornproject";
             EXPECT_TRUE(fs::exists(made / "database.xml"));
             ASSERT_TRUE(windowOn(made));
             EXPECT_TRUE(windowOn(made)->isVisible());
         }},
        {"NewFromTemplate",
         [&] {
             program.trigger("NewFromTemplate");
             ASSERT_TRUE(TemplateBrowser::existing());
             EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
         }},
        {"FileNewProjectSQLite",
         [&] {
             dialogs.paths = {(program.scratch.top / "Lite.vornproject").string()};
             program.trigger("FileNewProjectSQLite");
             EXPECT_TRUE(fs::exists(program.scratch.top / "Lite.vornproject" / "database.db"));
         }},
        {"FileNewProjectFromBridgeSupport",
         [&] {
             const fs::path made = program.scratch.top / "Bridged.vornproject";
             dialogs.paths = {made.string(), bridgeSupport};
             dialogs.openDialogs.clear();
             program.trigger("FileNewProjectFromBridgeSupport");
             EXPECT_TRUE(fs::exists(made / "database.vbf"));
             // The dialog says which file it wants, and shows those files first.
             ASSERT_EQ(dialogs.openDialogs.size(), 1u);
             EXPECT_NE(dialogs.openDialogs[0].first.find("Bridge Support File"), std::string::npos);
             ASSERT_FALSE(dialogs.openDialogs[0].second.empty());
             EXPECT_EQ(dialogs.openDialogs[0].second.front(), "Bridge Support Files (*.bridgesupport)");
             VornProjectWindow* window = windowOn(made);
             ASSERT_TRUE(window);
             EXPECT_TRUE(window->isVisible());
             EXPECT_EQ(window->mainDocument->root()->name(), "Sample");
             EXPECT_GT(window->mainDocument->root()->childElementCount(), 0);
             EXPECT_GT(window->ElementBrowser1->Listbox1->topLevelItemCount(), 0);
             EXPECT_TRUE(window->ProgressBar1->isHidden());
             // The package holds the import at once.
             auto stored = std::make_shared<VornDocCore::Document>();
             ASSERT_TRUE(VornDocCore::loadProject(*stored, made));
             EXPECT_EQ(stored->root()->name(), "Sample");
             ASSERT_TRUE(stored->root()->elementByName("SampleThing"));
             EXPECT_FALSE(window->hasUnsavedChanges());
             // Cancelling the second dialog leaves the new, empty project open.
             const fs::path empty = program.scratch.top / "Unbridged.vornproject";
             dialogs.paths = {empty.string()};
             program.trigger("FileNewProjectFromBridgeSupport");
             ASSERT_TRUE(windowOn(empty));
             EXPECT_TRUE(windowOn(empty)->isVisible());
             EXPECT_EQ(windowOn(empty)->mainDocument->root()->childElementCount(), 0);
             EXPECT_EQ(windowOn(empty)->mainDocument->root()->name(), "Project");
         }},
        {"FileOpen",
         [&] {
             // A plain folder is refused with a message and the dialog comes back; a
             // package opens. The dialog starts where the last project was.
             const fs::path plain = program.scratch.top / "Plain";
             fs::create_directories(plain);
             const fs::path other = program.copyOfEmptyProject("Other");
             dialogs.paths = {plain.string(), other.string()};
             dialogs.openFolders.clear();
             program.trigger("FileOpen");
             ASSERT_EQ(dialogs.messages.size(), 1u);
             EXPECT_EQ(dialogs.messages[0], "\"Plain\" is not a Vorn project.");
             dialogs.messages.clear();
             ASSERT_EQ(dialogs.openFolders.size(), 2u);
             EXPECT_EQ(dialogs.openFolders[0], program.scratch.top.string());
             EXPECT_EQ(dialogs.openFolders[1], plain.string());
             EXPECT_TRUE(windowOn(fs::canonical(other)));
         }},
        {"FileSave",
         [&] {
             const std::string before = storeOf(package);
             program.trigger("FileSave");
             EXPECT_NE(storeOf(package), before);
         }},
        {"EditUndo",
         [&] {
             classes = root->childElementCount();
             project->Toolbar11_Action("addClass");
             ASSERT_EQ(root->childElementCount(), classes + 1);
             EXPECT_TRUE(program.app->menuItem("EditUndo")->isEnabled());
             program.trigger("EditUndo");
             EXPECT_EQ(root->childElementCount(), classes);
         }},
        {"EditRedo",
         [&] {
             program.trigger("EditRedo");
             EXPECT_EQ(root->childElementCount(), classes + 1);
         }},
        {"EditCut", nullptr},  // the text items are driven together below
        {"EditCopy", nullptr},
        {"EditPaste", nullptr},
        {"EditClear", nullptr},
        {"EditSelectAll", nullptr},
        {"ProjectRun",
         [&] {
             // Three runs in a row: the one results tab is selected and whole in view.
             for (int run = 0; run < 3; ++run) {
                 program.trigger("ProjectRun");
                 settle();
             }
             TabsCell* tabs = project->ViewTabView1->tabs;
             int results = 0;
             for (const SingleTabCell* tab : tabs->tabs) results += tab->title() == "Results (Errors and Warnings)";
             EXPECT_EQ(results, 1);
             const SingleTabCell* newest = tabs->tabs.last();
             EXPECT_EQ(newest->title(), "Results (Errors and Warnings)");
             EXPECT_EQ(tabs->selectedIndex(), tabs->tabs.size() - 1);
             const int room = tabs->tabList->isVisible() ? tabs->tabList->x() : tabs->Width();
             EXPECT_GE(newest->Left(), 0);
             EXPECT_LE(newest->Left() + newest->Width(), room);
             dialogs.messages.clear();
         }},
        {"ProjectBuild", nullptr},
        {"ProjectAnalyzeProject", nullptr},
        {"ProjectAddTarget", nullptr},
        {"ViewEnableAdvancedEditing",
         [&] {
             program.trigger("ViewEnableAdvancedEditing");
             EXPECT_TRUE(program.app->advancedEditingEnabled());
             program.trigger("ViewEnableAdvancedEditing");
             EXPECT_FALSE(program.app->advancedEditingEnabled());
         }},
        {"WindowMinimize",
         [&] {
             program.trigger("WindowMinimize");
             EXPECT_TRUE(project->isMinimized());
         }},
        {"WindowZoom",
         [&] {
             program.trigger("WindowZoom");
             EXPECT_TRUE(project->isMaximized());
             program.trigger("WindowZoom");
             EXPECT_FALSE(project->isMaximized());
         }},
        {"WindowInspector",
         [&] {
             // Shown at the start, it is put away; then in front with the keyboard, and
             // put away again.
             ASSERT_TRUE(InspectorWindow::existing()->isVisible());
             program.trigger("WindowInspector");
             settle();
             EXPECT_FALSE(InspectorWindow::existing()->isVisible());
             program.trigger("WindowInspector");
             settle();
             EXPECT_TRUE(InspectorWindow::existing()->isVisible());
             EXPECT_EQ(QGuiApplication::focusWindow(), InspectorWindow::existing()->windowHandle());
             program.trigger("WindowInspector");
             EXPECT_FALSE(InspectorWindow::existing()->isVisible());
         }},
        {"WindowLibrary",
         [&] {
             program.trigger("WindowLibrary");
             ASSERT_TRUE(Library::existing());
             EXPECT_TRUE(Library::existing()->isVisible());
             EXPECT_GT(Library::existing()->findChild<QListWidget*>()->count(), 0);
         }},
        {"AboutVornProject",
         [&] {
             program.trigger("AboutVornProject");
             ASSERT_TRUE(AboutWindow::existing());
             EXPECT_TRUE(AboutWindow::existing()->isVisible());
         }},
        {"HelpDeveloperReference",
         [&] {
             program.trigger("HelpDeveloperReference");
             ASSERT_TRUE(HelpWindow::existing());
             EXPECT_TRUE(HelpWindow::existing()->isVisible());
         }},
        {"FileQuit",
         [&] {
             dialogs.saveAnswers = {vorn::Dialogs::Choice::DontSave, vorn::Dialogs::Choice::DontSave,
                                    vorn::Dialogs::Choice::DontSave, vorn::Dialogs::Choice::DontSave};
             program.trigger("FileQuit");
             EXPECT_TRUE(program.app->quitRequested());
         }},
    };
    // Every item of the menu bar is in the table above.
    std::vector<std::string> named;
    for (const Item& item : items) named.push_back(item.name);
    for (const vorn::MenuItemEntry& entry : vorn::menuItemTable())
        if (std::string_view(entry.caption) != "-") {
            EXPECT_NE(std::find(named.begin(), named.end(), entry.name), named.end()) << entry.name;
        }

    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        inFront();
        QAction* action = program.app->menuItem(item.name);
        ASSERT_TRUE(action);
        const bool textItem = std::string_view(item.name).rfind("Edit", 0) == 0 && !item.check;
        if (textItem) {
            // With the project itself picked and nothing copied, Cut, Copy, Paste and Delete
            // have nothing to act on.
            const bool elementItem = item.name == std::string("EditCut") || item.name == std::string("EditCopy") ||
                                     item.name == std::string("EditPaste") || item.name == std::string("EditClear");
            EXPECT_EQ(action->isEnabled(), !elementItem);
            continue;
        }
        // Undo is enabled by the document once there is something to undo: its check makes
        // a step first.
        if (item.name != std::string("EditUndo")) {
            EXPECT_EQ(action->isEnabled(), item.check != nullptr);
        }
        if (item.check) item.check();
        settle();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{});
        dialogs.messages.clear();
    }
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{});
}

TEST(MenuItems, EditItemsActOnTheFocusedTextFieldOrOnThePickedElement)
{
    vorn::elementClipboard::clear();
    QtWarnings warnings;
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    VornDocCore::ElementPtr root = project->mainDocument->root();
    const int count = root->childElementCount();
    // With the element tree focused: nothing happens and nothing is printed, except that
    // Delete asks to delete the element, as the tree's Delete key does.
    ElementBrowser& browser = *project->ElementBrowser1;
    browser.Listbox1->setFocus();
    // The first class row of the tree, picked as the user clicks it.
    browser.Listbox1->topLevelItem(0)->setExpanded(true);
    VornDocCore::ElementPtr picked;
    for (int row = 0; row < browser.Listbox1->rowCount() && !picked; ++row)
        if (browser.rowElement(row) && browser.rowElement(row)->type() == "class") {
            browser.Listbox1->setListIndex(row);
            picked = browser.rowElement(row);
        }
    ASSERT_TRUE(picked);
    ASSERT_EQ(QApplication::focusWidget(), project->ElementBrowser1->Listbox1);
    activate(project);
    browser.Listbox1->setFocus();
    QApplication::clipboard()->setText("kept");
    // Copy and Paste act on the picked class: a copy of it is added beside it, and Undo
    // takes that back; the text on the clipboard stays.
    program.trigger("EditCopy");
    program.trigger("EditPaste");
    EXPECT_EQ(root->childElementCount(), count + 1)
        << "copy " << program.app->menuItem("EditCopy")->isEnabled() << " paste "
        << program.app->menuItem("EditPaste")->isEnabled() << " picked " << project->selectedElement->name() << " "
        << vorn::elementClipboard::canCopy(picked);
    program.trigger("EditUndo");
    program.trigger("EditSelectAll");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(root->childElementCount(), count);
    EXPECT_TRUE(program.dialogs.questions.empty());
    browser.Listbox1->setListIndex(browser.rowOf(picked));
    settle();
    program.trigger("EditClear");
    ASSERT_EQ(program.dialogs.questions.size(), 1u);
    EXPECT_NE(program.dialogs.questions[0].find(picked->name()), std::string::npos);

    // In a text field each item does what its name says.
    QLineEdit field;
    field.setText("hello");
    activate(&field);
    field.setFocus();
    program.trigger("EditSelectAll");
    EXPECT_EQ(field.selectedText(), "hello");
    program.trigger("EditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    program.trigger("EditCut");
    EXPECT_EQ(field.text(), "");
    program.trigger("EditPaste");
    EXPECT_EQ(field.text(), "hello");
    program.trigger("EditSelectAll");
    program.trigger("EditClear");
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{});
    vorn::elementClipboard::clear();
}

// Edit > Delete is enabled only where it removes something: in the element tree on an
// element that may go, never in the results table nor on the project itself.
TEST(MenuItems, DeleteIsEnabledOnlyWhereItRemovesSomething)
{
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    auto& doc = *project->mainDocument;
    const VornDocCore::ElementPtr root = doc.root();
    VornDocCore::ElementPtr aClass;
    for (std::int32_t i = 0; i < root->childElementCount() && !aClass; ++i)
        if (root->childElement(i)->type() == "class") aClass = root->childElement(i);
    ASSERT_TRUE(aClass);
    doc.postError("Compiler", "Error", 3, "expected ';'", aClass);
    settle();
    QTreeWidget* results = project->currentResultsView->Listbox1;
    results->setCurrentItem(results->topLevelItem(0));
    ListBox* tree = project->ElementBrowser1->Listbox1;
    struct Case {
        const char* name;
        QWidget* focus;
        VornDocCore::ElementPtr picked;
        bool enabled;
    };
    const Case cases[] = {
        {"a class in the tree", tree, aClass, true},
        {"the project in the tree", tree, root, false},
        {"a row of the results", results, aClass, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.invoke_selectElement(c.picked, false, -1);
        activate(project);
        c.focus->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        EXPECT_EQ(program.app->menuItem("EditClear")->isEnabled(), c.enabled)
            << (project->selectedElement ? project->selectedElement->name() : "none") << " active "
            << project->isActiveWindow() << " " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        program.dialogs.questions.clear();
        program.trigger("EditClear");
        EXPECT_EQ(program.dialogs.questions.size(), c.enabled ? 1u : 0u);
        EXPECT_TRUE(aClass->parentElement());
    }
    project->discardUnsavedChanges();
}

TEST(ToolbarItems, EveryToolItemOfTheRealProjectWindowDoesItsCommandOrIsDisabled)
{
    QtWarnings warnings;
    RealProgram program;
    VornProjectWindow* project = program.openWithProjectPicked("Demo");
    ASSERT_TRUE(project);
    VornDocCore::ElementPtr root = project->mainDocument->root();
    // The demo imports no framework: a class of its own stands in for the window class.
    {
        const VornDocCore::ElementPtr standIn = project->mainDocument->newElement();
        standIn->setAttributeValuePrimitive("type", vorn::Variant("class"));
        standIn->setAttributeValuePrimitive("name", vorn::Variant("NSWindow"));
        root->addChildElement(standIn, false);
    }
    Toolbar1& bar = *project->Toolbar11;
    struct Item {
        QAction* action;
        std::function<void()> check;  // empty: disabled with the project selected
    };
    auto addsOneElement = [&](QAction* action) {
        return [&, action] {
            const int before = root->childElementCount();
            action->trigger();
            EXPECT_EQ(root->childElementCount(), before + 1);
        };
    };
    const std::vector<Item> items = {
        {bar.addClass, addsOneElement(bar.addClass)},
        {bar.ToolItem10, nullptr},
        {bar.addNSWindow, addsOneElement(bar.addNSWindow)},
        {bar.newFolder, addsOneElement(bar.newFolder)},
        {bar.addTarget, addsOneElement(bar.addTarget)},
        {bar.runProject,
         [&] {
             bar.runProject->trigger();
             settle();
             EXPECT_TRUE(project->currentResultsView);
             program.dialogs.messages.clear();
         }},
        // The project root cannot be removed; a class can, after the question.
        {bar.Remove, nullptr},
    };
    // Every tool item on the bar is in the table.
    for (QAction* action : bar.actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [action](const Item& item) { return item.action == action; }))
            << action->objectName().toStdString();
    }
    for (const Item& item : items) {
        SCOPED_TRACE(item.action->objectName().toStdString());
        project->mainDocument->invoke_selectElement(root, false, -1);
        EXPECT_EQ(item.action->isEnabled(), item.check != nullptr);
        if (item.check) item.check();
        settle();
    }
    project->mainDocument->invoke_selectElement(root->childElement(root->childElementCount() - 1), false, -1);
    ASSERT_TRUE(bar.Remove->isEnabled());
    bar.Remove->trigger();
    EXPECT_EQ(program.dialogs.questions.size(), 1u);
    EXPECT_EQ(program.dialogs.messages, std::vector<std::string>{});
    EXPECT_EQ(warnings.texts(), std::vector<std::string>{});
}
} }  // namespace
