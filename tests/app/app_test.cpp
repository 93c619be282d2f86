/*
 * Runs a whole App in a scratch folder, with scripted dialogs in place of real ones, and checks
 * its start-up, menus, closing, project windows, help and palettes. Most of this goes through the
 * App's own entry points: Event_Open() for a start, menuItem()->trigger() for a command,
 * openDocument() for a package. FakeProjectWindow and FakeWindows stand in where only the App's
 * dealings with project windows matter, while the placement functions are checked by tables of
 * rectangles without windows. Windows found through existing() are shared by the whole process, so
 * tests close what they opened, and settle() must run before a deleted window can be seen to be
 * gone.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QGuiApplication>
#include <QScreen>

#include "app_fixture.h"
#include "app/palette_placement.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/list_box.h"
#include "ui/windows/about_box.h"
#include "ui/windows/help_window.h"
#include "ui/windows/inspector_window.h"
#include "ui/windows/library_palette.h"
#include "ui/windows/project_window.h"
#include "ui/windows/splash_screen.h"
#include "ui/windows/template_browser.h"

namespace {

// A project window as the application sees one; its commands are found by their names.
// The meta-object code names the class by the namespace it has where the file compiles
// alone, so the class stays out of the file's own block.
class FakeProjectWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FakeProjectWindow(std::filesystem::path package) : package(std::move(package))
    {
        // A closed fake is deleted by a posted event. It must therefore be made with new, and a
        // test that looks at it after closing needs a QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(300, 200);
    }
    std::filesystem::path package;
    // Set by the tests and read through the hasUnsavedChanges hook; this is what makes the App ask
    // before closing.
    bool unsaved = false;
    int runs = 0;
    int saves = 0;
    // Run and Save are the only commands this class offers by name, so triggering another project
    // command, such as ProjectBuild, finds nothing to call here.
    Q_INVOKABLE bool _ProjectRun_Action()
    {
        ++runs;
        return true;
    }
    Q_INVOKABLE bool _FileSave_Action()
    {
        ++saves;
        // Saving clears the mark, so a later look at the window through the hooks finds nothing
        // left to ask about.
        unsaved = false;
        return true;
    }
};

}  // namespace

namespace { namespace VORN_UNITY_ID {
using namespace app_test;

namespace {

// Gives null for any widget of another class. The isProjectWindow hook rests on that; the
// packageOf and hasUnsavedChanges hooks use the result unchecked and so must be asked about fakes
// only.
FakeProjectWindow* fakeOf(QWidget* window) { return qobject_cast<FakeProjectWindow*>(window); }

// An App whose project windows are fakes; opened windows are counted.
struct FakeWindows {
    int opened = 0;
    std::vector<fs::path> openedPackages;

    // The open hook holds this object's address, so the FakeWindows must exist as long as the App
    // may open a package. Fakes that a test makes itself with new are recognised by the other
    // hooks but not counted in opened.
    void install(vorn::App& app)
    {
        vorn::ProjectWindowHooks hooks;
        hooks.open = [this](const fs::path& package, bool hidden) -> QWidget* {
            ++opened;
            openedPackages.push_back(package);
            auto* window = new FakeProjectWindow(package);
            if (!hidden) window->show();
            return window;
        };
        hooks.isProjectWindow = [](QWidget* window) { return fakeOf(window) != nullptr; };
        hooks.packageOf = [](QWidget* window) { return fakeOf(window)->package; };
        hooks.hasUnsavedChanges = [](QWidget* window) { return fakeOf(window)->unsaved; };
        app.setProjectWindowHooks(std::move(hooks));
    }
};

// The splash's texts of a start-up in the scratch folder, the catalogue's between the
// SDK scans and "Complete.".
std::vector<QString> startupTexts(const Scratch& scratch, const std::vector<QString>& catalogue)
{
    // The messages name each folder with a slash at its end, so the root gets one here: a root of
    // /tmp/x/Developer gives "Searching for SDKs in '/tmp/x/Developer/SDKs/'".
    const std::string root = scratch.root.string() + "/";
    std::vector<QString> texts = {
        QString::fromUtf8("Initializing\u2026"),
        "Searching for SDKs",
        QString::fromStdString("Searching for SDKs in '" + root + "SDKs/'"),
        QString::fromStdString("Searching for SDKs in '" + root + "Platforms/iPhoneOS.platform/Developer/SDKs/'"),
        QString::fromStdString("Searching for SDKs in '" + root +
                               "Platforms/iPhoneSimulator.platform/Developer/SDKs/'"),
    };
    // Five texts come before the catalogue's and one after, so an empty catalogue gives six in all
    // and one with two texts gives eight.
    texts.insert(texts.end(), catalogue.begin(), catalogue.end());
    texts.push_back("Complete.");
    return texts;
}

}  // namespace

// Start-up runs to its end inside Event_Open(), so the results are checked straight after the
// call, without waiting for events.
TEST(Startup, RunsItsStepsInOrderBehindTheSplashAndEndsWithTheTemplateBrowser)
{
    // The Scratch comes first because its constructor sets the developer root and application
    // folders, and the App takes its places from it. The dialogs register themselves on
    // construction and so must stand before anything can ask.
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    QSignalSpy status(&app, &vorn::App::statusTextShown);
    // The splash is the first window: no palette shows while it does.
    std::vector<bool> splashAlone;
    // Called while the status text is being emitted, so it sees the windows as they are in the
    // middle of start-up, which cannot be seen once Event_Open() has returned.
    QObject::connect(&app, &vorn::App::statusTextShown, [&] {
        const QWidget* inspector = InspectorWindow::existing();
        splashAlone.push_back(SplashScreen::existing() && SplashScreen::existing()->isVisible() &&
                              !(inspector && inspector->isVisible()));
    });
    app.Event_Open();
    // Compares with an equally long row of true values, so a failure prints the position of the
    // offending text. The count of texts checked below makes sure the row is not simply empty.
    EXPECT_EQ(splashAlone, std::vector<bool>(splashAlone.size(), true));
    ASSERT_NE(InspectorWindow::existing(), nullptr);
    EXPECT_TRUE(InspectorWindow::existing()->isVisible());

    const std::vector<QString> expected = startupTexts(scratch, {});
    // An ASSERT, because the loop after it indexes the recorded texts by the expected ones.
    ASSERT_EQ(status.count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(status.at(i).at(0).toString(), expected[i]);

    EXPECT_TRUE(app.startupDone());
    EXPECT_FALSE(app.quitRequested());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(fs::exists(scratch.preferences));
    // The splash is hidden at this point but not yet deleted, so its last text can still be read.
    ASSERT_NE(SplashScreen::existing(), nullptr);
    EXPECT_TRUE(SplashScreen::existing()->isHidden());
    EXPECT_EQ(SplashScreen::existing()->StatusText->text(), "Complete.");
    ASSERT_NE(TemplateBrowser::existing(), nullptr);
    EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
    EXPECT_NE(VornDocCore::SDKes, nullptr);
    EXPECT_NE(VornDocCore::frameworks, nullptr);
    closeEverything();
}

// Puts a copy of the primitive framework beside the application and tells by the loaded document's
// file which copy was taken. It then opens that framework as a project, to see that the window
// works on the catalogue's document and not on a second one.
TEST(Startup, LoadsTheFrameworksBesideTheApplicationBeforeThoseInTheBundle)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    const fs::path primitive = fs::path(VORN_SOURCE_DIR) / "resources/frameworks" / VornDocCore::primitiveFrameworkPackageName;
    fs::create_directories(scratch.holder / "Frameworks");
    fs::copy(primitive, scratch.holder / "Frameworks" / primitive.filename(), fs::copy_options::recursive);
    vorn::App app(scratch.places());
    app.Event_Open();
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    ASSERT_NE(VornDocCore::primitiveFramework, nullptr);
    EXPECT_EQ(VornDocCore::primitiveFramework->file, scratch.holder / "Frameworks" / primitive.filename());
    EXPECT_TRUE(app.startupDone());
    // The framework project loads for the catalogue without a project window: none is
    // made while start-up runs; the user's opening it makes one.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<VornProjectWindow*>(window), nullptr);
    EXPECT_TRUE(app.projectWidgets().empty());

    // Opened twice: one window, on the very document the catalogue holds, with its tree.
    for (int i = 0; i < 2; ++i) app.Event_OpenDocument(scratch.holder / "Frameworks" / primitive.filename());
    // The size is asserted before front() is used. The second opening must have found the first
    // window, or there would be two.
    ASSERT_EQ(app.projectWidgets().size(), 1u);
    auto* framework = qobject_cast<VornProjectWindow*>(app.projectWidgets().front());
    ASSERT_NE(framework, nullptr);
    EXPECT_TRUE(framework->isVisible());
    EXPECT_EQ(framework->mainDocument, VornDocCore::primitiveFramework);
    // The document was already loaded for the catalogue, so the title must not be left in its
    // loading state.
    EXPECT_EQ(framework->windowTitle().toStdString().find("Loading"), std::string::npos) << framework->windowTitle().toStdString();
    EXPECT_EQ(framework->ElementBrowser1->openedElement, VornDocCore::primitiveFramework->root());
    // A first row with an element behind it shows that the tree was filled, not merely attached to
    // the root.
    EXPECT_NE(framework->ElementBrowser1->rowElement(0), nullptr);
    EXPECT_EQ(framework->StatusText->text(), "Done.");
    EXPECT_TRUE(dialogs.messages.empty());
    closeEverything();
}

// Starts the App three times on one scratch folder: without a cache, with a good one and with a
// damaged one. Class names tell where the headers came from, and each start must show the same
// texts.
TEST(Startup, TheSplashShowsTheSameTextsInOrderWhetherHeadersComeFromTheCacheOrNot)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    // A made-up framework in the bundle's Frameworks folder, with twelve headers from Kit10.h to
    // Kit21.h that declare one class each; Kit15 is the one changed later.
    const fs::path headers = scratch.contents / "Frameworks/Kit.framework/Headers";
    for (int i = 0; i < 12; ++i)
        Scratch::write(headers / ("Kit" + std::to_string(10 + i) + ".h"),
                       "@interface Kit" + std::to_string(10 + i) + " : NSObject\n@end\n");

    const std::vector<QString> expected = startupTexts(scratch, {"Loading Framework: Kit.framework", "Done."});
    // One start of the program's own App: the texts the splash showed, and whether the
    // catalogue's Kit holds the class named.
    auto start = [&](const char* className) {
        // A new App for each call, so nothing but the files in the scratch folder carries over
        // from one start to the next.
        vorn::App app(scratch.places());
        QSignalSpy status(&app, &vorn::App::statusTextShown);
        // The template browser is on the screen before the frameworks are read, the
        // splash above it.
        bool browserBeforeFrameworks = false;
        // Looks only at the moment the first framework text appears. If that text never came, the
        // flag would stay false and the check after Event_Open() would fail.
        QObject::connect(&app, &vorn::App::statusTextShown, [&](const QString& text) {
            if (!text.startsWith("Loading Framework")) return;
            const TemplateBrowser* browser = TemplateBrowser::existing();
            const SplashScreen* splash = SplashScreen::existing();
            browserBeforeFrameworks = browser && browser->isVisible() && splash && splash->isVisible();
        });
        app.Event_Open();
        EXPECT_TRUE(browserBeforeFrameworks);
        // The hidden splash closes itself at its timer's next tick, which a slow
        // machine can reach while the events settle: its last text is read first.
        SplashScreen* splash = SplashScreen::existing();
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda returns
        // a bool; hence the test for null that follows.
        EXPECT_NE(splash, nullptr);
        if (splash) {
            EXPECT_EQ(splash->StatusText->text(), "Complete.");
        }
        // Only now may events run, because they can delete the splash read above.
        settle();
        std::vector<QString> shown;
        for (const auto& arguments : status) shown.push_back(arguments.at(0).toString());
        EXPECT_EQ(shown, expected);
        bool found = false;
        // Entries that are not documents are passed over. The element looked for has the class
        // name behind a fixed prefix, for example _fw_Kit15.
        for (const vorn::Variant& entry : *VornDocCore::frameworks)
            if (auto document = entry.as<VornDocCore::Document>())
                found = found || document->getElementByID(std::string("_fw_") + className) != nullptr;
        closeEverything();
        return found;
    };

    // The cache lies in the same folder as the preferences file, so it too goes away with the
    // scratch folder.
    const fs::path cache = scratch.preferences.parent_path() / "FrameworkHeaderCache.vbf";
    EXPECT_TRUE(start("Kit15"));
    ASSERT_TRUE(fs::is_regular_file(cache));
    // The cache's bytes after the first start, kept to show that a start which can use the cache
    // does not write it again.
    const std::string written = Scratch::read(cache);

    // Other words of the same length at the same time: only the cache still knows Kit15.
    const auto time = fs::last_write_time(headers / "Kit15.h");
    Scratch::write(headers / "Kit15.h", "@interface Kat15 : NSObject\n@end\n");
    // Writing the file gave it a new time, so the old one is put back. With length and time both
    // unchanged, the header looks the same as when it was cached.
    fs::last_write_time(headers / "Kit15.h", time);
    EXPECT_TRUE(start("Kit15"));
    // Finding Kit15 showed that the cache was read; the same bytes show that it was left alone.
    EXPECT_EQ(Scratch::read(cache), written);

    // A damaged cache is read past and written anew; the headers say Kat15 now.
    Scratch::write(cache, "damaged");
    // The changed header still has its old time and length, so Kat15 can be found only if the
    // headers themselves were read this time.
    EXPECT_TRUE(start("Kat15"));
    EXPECT_NE(Scratch::read(cache), "damaged");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Records each window at the moment it is shown, together with whether the preferences file
// existed by then. The order of the list and the flags in it show what the user had to wait for.
TEST(Startup, TheTemplateBrowserWaitsNeitherForTheInspectorNorForTheFirstPreferencesFile)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    // Every window shown, in order, and whether the preferences file was there by then.
    struct ShowRecorder : QObject {
        fs::path preferences;
        std::vector<std::pair<QString, bool>> shown;
        // Installed on the application object, this sees the events of every object in it, before
        // the objects themselves do.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The widget test must come before the cast, because events also reach plain objects.
            // isWindow() leaves out the child widgets, which get Show events of their own.
            if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                shown.emplace_back(watched->metaObject()->className(), fs::exists(preferences));
            // Returning false lets the event go on to its object; true would swallow it and change
            // the start-up being watched.
            return false;
        }
    } recorder;
    recorder.preferences = scratch.preferences;
    qApp->installEventFilter(&recorder);
    app.Event_Open();
    qApp->removeEventFilter(&recorder);

    // Each flag is false: all three windows were on the screen before the preferences file was
    // first written, and the check below finds the file there afterwards.
    const std::vector<std::pair<QString, bool>> expected = {
        {"SplashScreen", false}, {"TemplateBrowser", false}, {"InspectorWindow", false}};
    EXPECT_EQ(recorder.shown, expected);
    // When start-up ends, everything is as it always was.
    EXPECT_TRUE(fs::exists(scratch.preferences));
    ASSERT_NE(InspectorWindow::existing(), nullptr);
    EXPECT_TRUE(InspectorWindow::existing()->isVisible());
    EXPECT_EQ(InspectorWindow::existing()->height(), 510);
    EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
    closeEverything();
}

// Takes away the developer root that Scratch has just made, so the App finds its configured root
// missing. The remaining checks show that nothing of a normal start has happened.
TEST(Startup, WithoutDeveloperToolsTellsTheUserAndQuitsBeforeAnythingElse)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    fs::remove_all(scratch.root);
    vorn::App app(scratch.places());
    QSignalSpy status(&app, &vorn::App::statusTextShown);
    app.Event_Open();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    // rfind() with position 0 can match only at the start, so this tests that the message begins
    // with the text.
    EXPECT_EQ(dialogs.messages[0].rfind("Vorn Project requires Apple's Developer tools to be installed in order to "
                                        "build applications. Go to, ",
                                        0),
              0u);
    EXPECT_NE(dialogs.messages[0].find(" and download Apple's Developer tools.\n"), std::string::npos);
    EXPECT_NE(dialogs.messages[0].find("bash scripts/run.sh"), std::string::npos);
    EXPECT_TRUE(app.quitRequested());
    EXPECT_FALSE(app.startupDone());
    // Not even the first status text was sent, so the check for the tools comes before every step
    // the splash reports.
    EXPECT_EQ(status.count(), 0);
    EXPECT_FALSE(fs::exists(scratch.preferences));
    // No preferences were loaded and no file was written, so a start refused in this way leaves
    // nothing behind.
    EXPECT_EQ(app.preferences(), nullptr);
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);
}

// Runs two Apps one after the other in one process, where windows and quitting state of the first
// could leak into the second.
TEST(Startup, AStartAfterAnEarlierVornEndedFindsNoneOfItsWindowsAndClosesPalettesAsAlways)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    {
        // A Vorn that showed its palettes and the browser, then quit.
        vorn::App earlier(scratch.places());
        earlier.Event_Open();
        earlier.menuItem("WindowLibrary")->trigger();
        settle();
        ASSERT_TRUE(InspectorWindow::existing() && Library::existing() && TemplateBrowser::existing());
        // No project is open, so there is nothing to ask about and quit() goes through at once.
        EXPECT_TRUE(earlier.quit());
    }
    // Windows of the first App may still be waiting for their deferred deletion; without this the
    // checks for null could still find them.
    settle();
    EXPECT_EQ(InspectorWindow::existing(), nullptr);
    EXPECT_EQ(Library::existing(), nullptr);
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);
    EXPECT_EQ(SplashScreen::existing(), nullptr);

    // The next Vorn is not quitting: closing its inspector puts it away, to come back as it was.
    vorn::App app(scratch.places());
    app.Event_Open();
    // A QPointer becomes null when its window is deleted. That is how the checks below tell an
    // inspector that was merely hidden from one that was destroyed.
    QPointer<InspectorWindow> inspector = InspectorWindow::existing();
    ASSERT_TRUE(inspector && inspector->isVisible());
    inspector->close();
    settle();
    ASSERT_TRUE(inspector);
    EXPECT_FALSE(inspector->isVisible());
    closeEverything();
}

// Asks twice for one package before start-up and checks that it opens once afterwards, then tries
// other spellings of its path.
TEST(Startup, PackagesAskedForBeforeTheEndOpenAfterItOnceEach)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    FakeWindows windows;
    windows.install(app);
    fs::create_directories(scratch.top / "One.vornproject");
    app.openDocument(scratch.top / "One.vornproject");
    app.openDocument(scratch.top / "One.vornproject");
    // A package asked for before Event_Open() is only remembered; no window may appear yet.
    EXPECT_EQ(windows.opened, 0);

    app.Event_Open();
    EXPECT_EQ(windows.opened, 1);
    ASSERT_EQ(windows.openedPackages.size(), 1u);
    // The open hook gets the canonical path and not the one handed in, which is what lets
    // different spellings of one folder be recognised.
    EXPECT_EQ(windows.openedPackages[0], fs::canonical(scratch.top / "One.vornproject"));
    // The browser closes as the project opens.
    settle();
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);

    // Same folder through another spelling: the window comes forward, nothing new opens.
    app.openDocument(scratch.top / "." / "One.vornproject");
    // The path with "." in it leads to the same folder, so the count stays at one.
    EXPECT_EQ(windows.opened, 1);
    // A folder that differs in letter case is another package on Linux.
    fs::create_directories(scratch.top / "one.vornproject");
    app.openDocument(scratch.top / "one.vornproject");
    EXPECT_EQ(windows.opened, 2);
    closeEverything();
}

// Compares the menu bar with a complete table, item by item and in order. An item that is added,
// removed or moved in the menus needs the same change here.
TEST(Menus, EveryWindowShowsTheSharedItemsWithTheirCaptionsShortcutsAndStates)
{
    Scratch scratch;
    vorn::App app(scratch.places());
    QMainWindow window;
    QMenuBar* bar = app.makeMenuBar(&window);
    ASSERT_NE(bar, nullptr);

    // Object names and titles do not always agree: the menu titled Window is named UntitledMenu2,
    // and the one named WindowMenu is titled Help. The code looks menus up by the first column.
    const std::vector<std::pair<QString, QString>> menus = {{"FileMenu", "&File"},    {"EditMenu", "&Edit"},
                                                            {"ProjectMenu", "&Project"}, {"ViewMenu", "&View"},
                                                            {"UntitledMenu2", "&Window"}, {"WindowMenu", "&Help"}};
    const QList<QAction*> menuActions = bar->actions();
    ASSERT_EQ(menuActions.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menuActions[i]->menu()->objectName(), menus[i].first);
        EXPECT_EQ(menuActions[i]->text(), menus[i].second);
    }

    // One expected item. A caption of "-" stands for a separator, whose shortcut and enabled
    // columns are not looked at, and an empty shortcut means the item has none.
    struct Row {
        const char* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;
    };
    const Row rows[] = {
        {"FileMenu", "FileNew", "New Project", "Ctrl+N", true},
        {"FileMenu", "NewFromTemplate", "New From Template\u2026", "Ctrl+Shift+N", true},
        {"FileMenu", "FileNewProjectSQLite", "New Project (SQLite)", "", true},
        {"FileMenu", "FileNewProjectFromBridgeSupport", "New Project From Bridge Support", "", true},
        {"FileMenu", "FileOpen", "Open", "Ctrl+O", true},
        {"FileMenu", "UntitledItem1", "-", "", true},
        {"FileMenu", "FileSave", "Save", "Ctrl+S", true},
        {"FileMenu", "UntitledSeparator", "-", "", true},
        {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", true},
        {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", false},
        {"EditMenu", "EditRedo", "&Redo", "Ctrl+Shift+Z", false},
        {"EditMenu", "UntitledMenu1", "-", "", true},
        // Nothing focused and no project: Cut, Copy, Paste and Delete have nothing to act on.
        {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", false},
        {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", false},
        {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", false},
        {"EditMenu", "EditClear", "&Delete", "", false},
        {"EditMenu", "UntitledMenu0", "-", "", true},
        {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", true},
        {"ProjectMenu", "ProjectRun", "Run", "Ctrl+R", true},
        {"ProjectMenu", "ProjectBuild", "Build", "Ctrl+B", false},
        {"ProjectMenu", "ProjectAnalyzeProject", "Analyze Project", "Ctrl+K", false},
        {"ProjectMenu", "UntitledSeparator1", "-", "", true},
        {"ProjectMenu", "ProjectAddTarget", "Add Target", "", false},
        {"ViewMenu", "ViewEnableAdvancedEditing", "Enable Advanced Editing", "", true},
        {"UntitledMenu2", "WindowMinimize", "Minimize", "Ctrl+M", true},
        {"UntitledMenu2", "WindowZoom", "Zoom", "", true},
        {"UntitledMenu2", "UntitledSeparator2", "-", "", true},
        {"UntitledMenu2", "WindowInspector", "Inspector", "Ctrl+Shift+I", true},
        {"UntitledMenu2", "WindowLibrary", "Library", "Ctrl+Shift+L", true},
        {"UntitledMenu2", "AboutVornProject", "About Vorn Project", "", true},
        {"WindowMenu", "HelpDeveloperReference", "Developer Reference", "Ctrl+Alt+?", true},
    };
    // Build, Analyze Project and Add Target have no command yet: they are shown disabled.
    // The Edit items follow the focus, which nothing of this program holds.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // Works out the states of the Edit items anew after the focus was taken away, so the table
    // does not depend on what an earlier test left focused.
    app.updateEditCommands();
    std::vector<QAction*> shown;
    for (QAction* menuAction : menuActions)
        for (QAction* action : menuAction->menu()->actions()) shown.push_back(action);
    // Stops the test when the numbers differ, since the loop uses one index for both lists.
    ASSERT_EQ(shown.size(), std::size(rows));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        QAction* action = shown[i];
        EXPECT_EQ(action->objectName(), row.name);
        // The menu must hold the App's own action and not a copy, or a state changed in one window
        // would not show in another.
        EXPECT_EQ(action, app.menuItem(row.name));
        if (std::string_view(row.caption) == "-") {
            EXPECT_TRUE(action->isSeparator());
            EXPECT_EQ(action->text(), "");  // a text would head the separator
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
        EXPECT_EQ(action->isEnabled(), row.enabled);
        EXPECT_EQ(action->isCheckable(), std::string_view(row.name) == "ViewEnableAdvancedEditing");
        EXPECT_FALSE(action->isChecked());
    }
    // Two windows show the same items, so a check mark shows in both.
    QMainWindow other;
    QMenuBar* otherBar = app.makeMenuBar(&other);
    // Menu 3 is View and its first item the one for advanced editing. The name is given in lower
    // case on purpose: menuItem() finds it whatever the case.
    EXPECT_EQ(otherBar->actions()[3]->menu()->actions()[0], app.menuItem("viewenableadvancedediting"));
}

// The item is checkable, so each trigger flips its check mark; the App's setting has to follow it
// both ways.
TEST(Menus, AdvancedEditingToggledTwiceIsUncheckedAgain)
{
    Scratch scratch;
    vorn::App app(scratch.places());
    app.menuItem("ViewEnableAdvancedEditing")->trigger();
    EXPECT_TRUE(app.advancedEditingEnabled());
    app.menuItem("ViewEnableAdvancedEditing")->trigger();
    EXPECT_FALSE(app.advancedEditingEnabled());
    EXPECT_FALSE(app.menuItem("ViewEnableAdvancedEditing")->isChecked());
}

// Commands chosen while a palette is active must go to the project window that was active last.
// The counters in the two fakes show which of them got each command.
TEST(Menus, ProjectCommandsReachTheLastActiveProjectWindowEvenBehindAPalette)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    FakeWindows windows;
    windows.install(app);
    auto* first = new FakeProjectWindow(scratch.top / "A.vornproject");
    auto* second = new FakeProjectWindow(scratch.top / "B.vornproject");
    QWidget palette;
    // Qt::Tool makes this a palette-like window that can be active without being a project window.
    palette.setWindowFlag(Qt::Tool);
    // The order matters: second is the last project window to become active, and the palette then
    // takes the activation from it.
    makeActive(first);
    makeActive(second);
    makeActive(&palette);
    // If the palette were not really active, the rest would pass without showing anything about
    // palettes.
    ASSERT_EQ(QApplication::activeWindow(), &palette);

    app.menuItem("ProjectRun")->trigger();
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(first->runs, 0);

    makeActive(first);
    app.menuItem("FileSave")->trigger();
    EXPECT_EQ(first->saves, 1);
    EXPECT_EQ(second->saves, 0);

    // Items without a command behind them do nothing, and the window handles none.
    for (const char* name : {"ProjectBuild", "ProjectAnalyzeProject", "ProjectAddTarget", "WindowZoom"})
        app.menuItem(name)->trigger();
    // Still the single Run from above, so none of the four items has reached a window's command by
    // mistake.
    EXPECT_EQ(first->runs + second->runs, 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    closeEverything();
}

// No project window exists at first, so the App itself has to carry out About, Help and Open.
TEST(Menus, ApplicationCommandsRunWhenNoWindowTakesThem)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    app.menuItem("AboutVornProject")->trigger();
    AboutWindow* about = AboutWindow::existing();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    app.menuItem("AboutVornProject")->trigger();
    // The same pointer as before: asking for the window again brings back the existing one.
    EXPECT_EQ(AboutWindow::existing(), about);
    app.menuItem("HelpDeveloperReference")->trigger();
    ASSERT_NE(HelpWindow::existing(), nullptr);
    EXPECT_TRUE(HelpWindow::existing()->isVisible());
    ASSERT_NE(HelpWindow::existing()->menuWidget(), nullptr);
    // The help window's File menu begins with the very action the App holds, so its menu bar is
    // built from the shared items too.
    EXPECT_EQ(HelpWindow::existing()->menuWidget()->actions()[0]->menu()->actions()[0], app.menuItem("FileNew"));
    // The reference shows the menus that apply to reading: not Project nor View.
    QStringList menus;
    for (QAction* menu : HelpWindow::existing()->menuWidget()->actions()) menus << menu->menu()->objectName();
    EXPECT_EQ(menus, QStringList({"FileMenu", "EditMenu", "UntitledMenu2", "WindowMenu"}));

    // File > Open hands the chosen package to the open-document event.
    FakeWindows windows;
    windows.install(app);
    app.Event_Open();
    // write() also makes the folder around the file, which is how the package comes to exist. Its
    // content may stay empty because the fake window never reads it.
    Scratch::write(scratch.top / "Chosen.vornproject" / "database.xml", "");
    // The scripted dialog hands out this path when File > Open asks for one, and removes it from
    // the queue.
    dialogs.paths.push_back((scratch.top / "Chosen.vornproject").string());
    app.menuItem("FileOpen")->trigger();
    EXPECT_EQ(windows.opened, 1);
    // With an empty queue the scripted dialog answers with no path, which is what a cancelled
    // dialog gives.
    dialogs.paths.clear();
    app.menuItem("FileOpen")->trigger();  // cancelled
    EXPECT_EQ(windows.opened, 1);
    closeEverything();
}

// Works on a plain line edit that belongs to no project, so the Edit items are shown to follow the
// keyboard focus and not the project window.
TEST(Menus, TextEditingItemsActOnTheFocusedField)
{
    Scratch scratch;
    vorn::App app(scratch.places());
    QLineEdit field;
    field.setText("hello");
    // The window must be active before setFocus() has an effect that focusWidget() reports.
    makeActive(&field);
    field.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    app.menuItem("EditSelectAll")->trigger();
    EXPECT_EQ(field.selectedText(), "hello");
    // Everything is still selected from the step before, so Delete empties the field. A disabled
    // action ignores trigger(), so this also shows that the focus has enabled the item.
    app.menuItem("EditClear")->trigger();
    EXPECT_EQ(field.text(), "");
}

// Closes one unsaved window for each answer the user can give, with a fresh App each time so that
// no answer or window carries over.
TEST(Closing, UnsavedChangesAskBeforeTheWindowCloses)
{
    struct Case {
        vorn::Dialogs::Choice answer;
        bool closes;
        int saves;
    };
    const Case cases[] = {{vorn::Dialogs::Choice::Cancel, false, 0},
                          {vorn::Dialogs::Choice::DontSave, true, 0},
                          {vorn::Dialogs::Choice::Save, true, 1}};
    for (const Case& c : cases) {
        Scratch scratch;
        ScriptedDialogs dialogs;
        vorn::App app(scratch.places());
        FakeWindows windows;
        windows.install(app);
        app.Event_Open();
        // WA_DeleteOnClose deletes the window if it really closes; the QPointer then reads as
        // null, and that is the test for closing below.
        QPointer<FakeProjectWindow> window = new FakeProjectWindow(scratch.top / "A.vornproject");
        makeActive(window);
        window->unsaved = true;
        dialogs.saveAnswers.push_back(c.answer);
        const int savesBefore = window->saves;
        // The question is asked while close() runs, so the answer has to be in the queue by now.
        window->close();
        settle();
        EXPECT_EQ(dialogs.saveQuestions, 1);
        EXPECT_EQ(window.isNull(), c.closes);
        // Only a window that stayed open can still be read, which is the case after Cancel; its
        // count of saves must not have changed.
        if (window) {
            EXPECT_EQ(window->saves - savesBefore, c.saves);
        }
        closeEverything();
    }
}

// Tries to quit twice with one clean and one unsaved project. The first attempt is cancelled and
// must leave the App as it was, so that the second can succeed.
TEST(Closing, QuitAsksForEveryUnsavedProjectAndACancelKeepsVornRunning)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    FakeWindows windows;
    windows.install(app);
    app.Event_Open();
    auto* clean = new FakeProjectWindow(scratch.top / "Clean.vornproject");
    auto* dirty = new FakeProjectWindow(scratch.top / "Dirty.vornproject");
    makeActive(clean);
    makeActive(dirty);
    dirty->unsaved = true;

    dialogs.saveAnswers.push_back(vorn::Dialogs::Choice::Cancel);
    EXPECT_FALSE(app.quit());
    EXPECT_FALSE(app.quitRequested());
    // One question for two windows: the clean project is not asked about.
    EXPECT_EQ(dialogs.saveQuestions, 1);

    dialogs.saveAnswers.push_back(vorn::Dialogs::Choice::Save);
    // Start-up has already written this file. Removing it makes the check below show that quitting
    // writes it again.
    fs::remove(scratch.preferences);
    EXPECT_TRUE(app.quit());
    EXPECT_TRUE(app.quitRequested());
    // dirty is a plain pointer and a closed window is deleted by a posted event, so it has to be
    // read before closeEverything() lets events run.
    EXPECT_EQ(dirty->saves, 1);
    EXPECT_TRUE(fs::exists(scratch.preferences));
    closeEverything();
}

// Follows the template browser through a session: gone while a project is open, back when the last
// one closes, and ending the program when it is closed itself.
TEST(Closing, TheLastProjectWindowBringsBackTheBrowserWhoseCloseQuits)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    FakeWindows windows;
    windows.install(app);
    app.Event_Open();
    fs::create_directories(scratch.top / "A.vornproject");
    app.openDocument(scratch.top / "A.vornproject");
    settle();
    // Makes sure the browser went away, so that finding one further down means it was brought
    // back.
    ASSERT_EQ(TemplateBrowser::existing(), nullptr);
    ASSERT_EQ(app.projectWidgets().size(), 1u);

    app.projectWidgets()[0]->close();
    settle();
    ASSERT_NE(TemplateBrowser::existing(), nullptr);
    EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
    EXPECT_FALSE(app.quitRequested());

    // With no project window left, nothing remains to return to after the browser closes, and the
    // App asks to quit.
    TemplateBrowser::existing()->close();
    settle();
    EXPECT_TRUE(app.quitRequested());
    closeEverything();
}

// The open hook returns no window, as when a package cannot be loaded. The user must not be left
// without any window, so the browser has to show and Vorn must keep running.
TEST(Closing, APackageThatFailsToOpenBringsTheBrowserBack)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    vorn::App app(scratch.places());
    vorn::ProjectWindowHooks hooks;
    hooks.open = [](const fs::path&, bool) -> QWidget* { return nullptr; };
    app.setProjectWindowHooks(std::move(hooks));
    app.Event_Open();
    app.openDocument(scratch.top / "Missing.vornproject");
    settle();
    ASSERT_NE(TemplateBrowser::existing(), nullptr);
    EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
    EXPECT_FALSE(app.quitRequested());
    closeEverything();
}

// Installs no hooks, so the App makes real project windows. The package is a copy of a shipped
// template, which leaves the template itself untouched.
TEST(ProjectWindows, APackageOpensInARealProjectWindowThatTakesTheMenuCommandsAndComesBackWhenClosed)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    const fs::path package = scratch.top / "Demo.vornproject";
    fs::copy(fs::path(VORN_BUNDLE_DIR) / "Contents/Templates/Empty Project.vornproject", package,
             fs::copy_options::recursive);
    vorn::App app(scratch.places());
    // Asked for before start-up, so the package opens at its end and the browser is already gone
    // when the checks begin.
    app.openDocument(package);
    app.Event_Open();
    settle();
    // Prints the first dialog message if no window came, since that is where the reason for a
    // failed opening would stand.
    ASSERT_EQ(app.projectWindows().size(), 1u) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    VornProjectWindow* window = app.projectWindows()[0];
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->menuBar(), nullptr);
    EXPECT_EQ(window->menuBar()->actions()[0]->menu()->actions()[0], app.menuItem("FileNew"));
    EXPECT_EQ(TemplateBrowser::existing(), nullptr);
    makeActive(window);
    EXPECT_EQ(app.lastActiveProjectWindow(), window);

    // Opening it again brings the same window forward.
    app.openDocument(package);
    EXPECT_EQ(app.projectWindows().size(), 1u);
    // A second Vorn handing over the package, or none, brings a minimised window back.
    for (const std::vector<fs::path>& handed : {std::vector<fs::path>{package}, std::vector<fs::path>{}}) {
        // Minimised anew on each round, because the round before has just restored the window.
        window->showMinimized();
        settle();
        ASSERT_TRUE(window->isMinimized());
        app.openFromAnotherVorn(handed);
        settle();
        // The number of packages handed over tells the two rounds apart in a failure: 1 for the
        // package, 0 for none.
        EXPECT_FALSE(window->isMinimized()) << handed.size();
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(app.projectWindows().size(), 1u);

    window->close();
    settle();
    EXPECT_TRUE(app.projectWindows().empty());
    ASSERT_NE(TemplateBrowser::existing(), nullptr);
    EXPECT_TRUE(TemplateBrowser::existing()->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    closeEverything();
}

// Runs the same steps for both kinds of store, which differ in the menu item used and in the file
// that must appear in the package.
TEST(ProjectWindows, NewProjectMakesThePackageInTheChosenStoreAndRefusesAFolderHoldingAProject)
{
    struct Case {
        const char* item;
        const char* store;
    };
    for (const Case& c : {Case{"FileNew", "database.xml"}, Case{"FileNewProjectSQLite", "database.db"}}) {
        SCOPED_TRACE(c.item);
        Scratch scratch;
        ScriptedDialogs dialogs;
        vorn::App app(scratch.places());
        app.Event_Open();
        const fs::path package = scratch.top / "New.vornproject";
        // The answer for the dialog that asks where the project should go. Each use takes it from
        // the queue, so the second attempt below needs it pushed again.
        dialogs.paths.push_back(package.string());
        app.menuItem(c.item)->trigger();
        settle();
        EXPECT_TRUE(fs::exists(package / c.store));
        ASSERT_EQ(app.projectWindows().size(), 1u);
        EXPECT_TRUE(app.projectWindows()[0]->isVisible());

        // The same folder again is refused and left as it was.
        const std::string before = Scratch::read(package / c.store);
        // The package now exists with a project in it, which is the condition for the refusal.
        dialogs.paths.push_back(package.string());
        app.menuItem(c.item)->trigger();
        EXPECT_EQ(app.projectWindows().size(), 1u);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find("already holds a project"), std::string::npos);
        // The store is compared byte by byte, so a refusal that had first rewritten or emptied the
        // file would be noticed.
        EXPECT_EQ(Scratch::read(package / c.store), before);
        closeEverything();
    }
}

// A new project imports Foundation and AppKit from the Mac OS X SDK, as the templates do, so
// that a target added to it links them; the package holds them and nothing is left unsaved.
TEST(ProjectWindows, NewProjectImportsFoundationAndAppKitOfTheSDK)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    // A minimal SDK: two empty framework folders and a settings file. It has to be in place before
    // Event_Open(), which searches the SDK folders.
    const fs::path frameworks = scratch.root / "SDKs" / "MacOSX10.6.sdk" / "System" / "Library" / "Frameworks";
    fs::create_directories(frameworks / "Foundation.framework");
    fs::create_directories(frameworks / "AppKit.framework");
    Scratch::write(scratch.root / "SDKs" / "MacOSX10.6.sdk" / "SDKSettings.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CanonicalName</key><string>macosx10.6</string>"
                   "<key>DisplayName</key><string>Mac OS X 10.6</string></dict></plist>\n");
    vorn::App app(scratch.places());
    app.Event_Open();
    const fs::path package = scratch.top / "New.vornproject";
    dialogs.paths.push_back(package.string());
    app.menuItem("FileNew")->trigger();
    settle();
    ASSERT_EQ(app.projectWindows().size(), 1u);
    VornProjectWindow* window = app.projectWindows()[0];
    // The imports are made after the project is created, so this checks that they were saved with
    // it and do not count as a change by the user.
    EXPECT_FALSE(window->hasUnsavedChanges());
    const std::vector<std::string> expected = {VornDocCore::shellPath(frameworks / "Foundation.framework"),
                                               VornDocCore::shellPath(frameworks / "AppKit.framework")};
    // A value that is no array gives an empty list, so a missing attribute shows up as a plain
    // difference from the expected paths.
    auto texts = [](const vorn::Variant& value) {
        std::vector<std::string> found;
        if (auto list = value.as<VornAppCore::VornArray>())
            for (const vorn::Variant& item : *list) found.push_back(item.toString());
        return found;
    };
    // A second document read from the package on disk. Comparing it as well as the window's
    // document separates what was saved from what is only in memory.
    auto saved = std::make_shared<VornDocCore::Document>();
    ASSERT_TRUE(VornDocCore::loadProject(*saved, package));
    for (const char* attribute : {"frameworks", "includedFrameworks"}) {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(texts(window->mainDocument->root()->attributeValue(attribute)), expected);
        EXPECT_EQ(texts(saved->root()->attributeValue(attribute)), expected);
    }
    saved.reset();
    closeEverything();
}

// ---------------------------------------------------------------- developer reference

// Help > Developer Reference opens on the first article (a folder listed before it is
// passed over), in the program's one font, its titles whole; Ctrl+W closes it.
TEST(DeveloperReference, OpensOnItsFirstArticleInTheProgramsFontAndCtrlWClosesIt)
{
    // The help files are put in the folder beside the application before the command is triggered,
    // because the window fills its list from there.
    Scratch scratch;
    ScriptedDialogs dialogs;
    const fs::path help = scratch.holder / "VornHelpFiles";
    Scratch::write(help / "A Folder" / "inside.html", "<html><body>inside</body></html>");
    // This page's title differs from its file name, so the check of the list below can tell which
    // of the two is shown.
    Scratch::write(help / "Building.html", "<html><head><title>Building and Running on Linux</title></head>"
                                           "<body><p>How a product is built.</p></body></html>");
    Scratch::write(help / "Classes.html", "<html><body><p>Classes.</p></body></html>");
    vorn::App app(scratch.places());

    app.menuItem("HelpDeveloperReference")->trigger();
    // Ctrl+W is expected to delete the window, not just hide it, and the QPointer shows that as
    // null.
    QPointer<HelpWindow> reference = HelpWindow::existing();
    ASSERT_TRUE(reference);
    ASSERT_TRUE(reference->isVisible());
    const int shown = reference->ArticlesBox->listIndex();
    ASSERT_GE(shown, 0);
    EXPECT_EQ(reference->ArticlesBox->cell(shown, 0), "Building and Running on Linux");
    EXPECT_EQ(reference->PagePanel1->currentIndex(), 0);
    EXPECT_TRUE(reference->HTMLViewer1->toPlainText().contains("How a product is built."))
        << reference->HTMLViewer1->toPlainText().toStdString();

    // The list's font is the one of the element browser beside it, and no title is cut.
    const QFont listFont = reference->ArticlesBox->font();
    const QFont treeFont = reference->ElementBrowser1->Listbox1->font();
    // QFontInfo describes the font really used after matching. Two fonts asked for in different
    // ways can look the same, and it is the look that counts here.
    EXPECT_EQ(QFontInfo(listFont).pixelSize(), QFontInfo(treeFont).pixelSize());
    EXPECT_EQ(QFontInfo(listFont).family(), QFontInfo(treeFont).family());
    for (int row = 0; row < reference->ArticlesBox->rowCount(); ++row) {
        // Every title has to fit with 40 pixels to spare, 16 + 24, so a text 200 pixels wide needs
        // a viewport of at least 240.
        const QString title = reference->ArticlesBox->cell(row, 0);
        // The row's picture and the room around it come before the text.
        EXPECT_LE(QFontMetrics(listFont).horizontalAdvance(title) + 16 + 24, reference->ArticlesBox->viewport()->width())
            << title.toStdString();
    }

    makeActive(reference);
    QTest::keyClick(reference->ArticlesBox, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(reference.isNull());
    // Runs only if the shortcut did not work, so that a failure here does not leave the window
    // open for the following tests.
    if (reference) reference->close();
    settle();
}

// ---------------------------------------------------------------- palettes

TEST(Palettes, TheLibraryGoesBesideTheWindowAndStaysOnTheScreen)
{
    // The common figures of the table: a screen of 1400 by 1000 and a palette of 269 by 546. The
    // largest left edge that still fits is therefore 1400 - 269 = 1131, and the largest top edge
    // 1000 - 546 = 454.
    const QRect screen(0, 0, 1400, 1000);
    const QSize library(269, 546);
    struct Case {
        const char* label;
        QRect window;
        QRect screen;
        QRect expected;
    };
    // The first row has 1400 - 1000 = 400 free pixels on the right, so the palette starts at 1000.
    // In the second the window reaches the edge, and 400 - 269 = 131 puts it on the left. The wide
    // window leaves 238 and 0, too little on both sides, so the palette goes to 1131, 100 below
    // the window's top.
    const Case cases[] = {
        {"right of the window", {100, 50, 900, 700}, screen, {1000, 50, 269, 546}},
        {"left of a window with no room on its right", {400, 80, 1000, 700}, screen, {131, 80, 269, 546}},
        // Neither side has room: over the window's right-hand side below its toolbar and
        // tabs, away from its tree.
        {"over a wide window", {0, 0, 1162, 832}, screen, {1131, 100, 269, 546}},
        {"over a wide low window", {0, 500, 1300, 500}, screen, {1131, 454, 269, 546}},
        {"raised to fit below a low window", {100, 700, 600, 300}, screen, {700, 454, 269, 546}},
        {"on a screen lower than the palette", {0, 0, 300, 400}, {0, 0, 800, 480}, {300, 0, 269, 480}},
        {"on a second screen", {1500, 100, 600, 500}, {1400, 0, 1280, 1024}, {2100, 100, 269, 546}},
        {"a window partly off the screen", {-300, -50, 500, 400}, screen, {200, 0, 269, 546}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(vorn::paletteBesideWindow(library, c.window, c.screen), c.expected);
    }
    // Too far right and too low, so both edges move back to the largest values that fit, 1131 and
    // 454.
    EXPECT_EQ(vorn::keptOnScreen({1300, 900, 269, 546}, screen), QRect(1131, 454, 269, 546));
    // Wider than the screen, so the width is cut to 1400 as well; the height of 300 fits and
    // stays.
    EXPECT_EQ(vorn::keptOnScreen({-50, -20, 2000, 300}, screen), QRect(0, 0, 1400, 300));
}

// The same placement with an inspector to avoid. The default one covers 1085 to 1400 across and
// 100 to 610 down, and the expected places follow from those edges.
TEST(Palettes, TheLibraryKeepsClearOfTheInspectorWhereThereIsRoom)
{
    const QRect screen(0, 0, 1400, 1000);
    // Where the inspector opens by default: at the screen's right edge.
    const QRect inspector(1085, 100, 315, 510);
    const QSize library(269, 546);
    struct Case {
        const char* label;
        QRect window;
        QRect screen;
        QRect inspector;
        QRect expected;
    };
    // In the first row the palette ends at 700 + 269 = 969, before the inspector's 1085. Where
    // neither side of the window is free, it goes below the inspector with what is left, 1000 -
    // 610 = 390 pixels. On the small screen only 768 - 610 = 158 would remain, so it stands left
    // of the inspector at 709 - 269 = 440.
    const Case cases[] = {
        {"right of the window, short of the inspector", {100, 50, 600, 700}, screen, inspector, {700, 50, 269, 546}},
        {"left of a window whose right side holds the inspector", {300, 50, 700, 700}, screen, inspector,
         {31, 50, 269, 546}},
        // No room beside the window: below the inspector, as tall as the room there.
        {"below the inspector, shortened", {100, 50, 900, 700}, screen, inspector, {1131, 610, 269, 390}},
        {"below the inspector over a full-screen window", {0, 0, 1400, 1000}, screen, inspector,
         {1131, 610, 269, 390}},
        {"below a short inspector at full height", {100, 50, 900, 700}, screen, {1085, 100, 315, 300},
         {1131, 400, 269, 546}},
        // Too little room below it: beside it, over the window.
        {"left of the inspector on a small screen", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {709, 100, 315, 510},
         {440, 100, 269, 546}},
        {"right of the window when the inspector sits low", {100, 50, 900, 700}, screen, {1085, 600, 315, 300},
         {1000, 50, 269, 546}},
        {"on a second screen, the inspector on the first", {1500, 100, 600, 500}, {1400, 0, 1280, 1024}, inspector,
         {2100, 100, 269, 546}},
        // No place leaves it free: the palette goes where it went without an inspector.
        {"a narrow screen the inspector fills", {0, 0, 600, 700}, {0, 0, 600, 700}, {150, 0, 315, 700},
         {331, 100, 269, 546}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QRect placed = vorn::paletteBesideWindow(library, c.window, c.screen, c.inspector);
        EXPECT_EQ(placed, c.expected);
        // Holds for every row, including those where the palette had to cover the window or the
        // inspector.
        EXPECT_TRUE(c.screen.contains(placed));
    }
}

TEST(Palettes, AProjectWindowTooWideToStandBesideThePalettesIsMadeNarrowerWhereThatLeavesEnough)
{
    // The project window's default frame, and the inspector at its default place, the
    // screen's right edge, on screens of three widths.
    const QSize project(1172, 860);
    // The least width to which the window may be narrowed: 1172 * 2 / 3 is 781 in whole pixels.
    const int least = project.width() * 2 / 3;
    struct Case {
        const char* label;
        QRect screen;
        std::vector<QRect> palettes;
        QRect expected;
    };
    // On 1400 pixels the inspector leaves 1080, less than 1172 but above 781, so the window is
    // narrowed to that. On 1600 the full width fits at 1275 - 1172 = 103. Between both palettes
    // 1275 - 279 = 996 remain. On 1024 only 704 would be left, below 781, so the window is not
    // narrowed for the inspector and takes the whole screen.
    const Case cases[] = {
        {"1,400 pixels: narrower, beside the inspector", {0, 0, 1400, 1000}, {{1080, 100, 320, 540}},
         {0, 70, 1080, 860}},
        {"1,600 pixels: its own width, beside the inspector", {0, 0, 1600, 1000}, {{1275, 100, 325, 540}},
         {103, 70, 1172, 860}},
        {"between the library and the inspector", {0, 0, 1600, 1000}, {{0, 100, 279, 580}, {1275, 100, 325, 540}},
         {279, 70, 996, 860}},
        {"1,024 pixels: no room for two thirds, over the least of the inspector", {0, 0, 1024, 768},
         {{704, 100, 320, 540}}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The preferred place is the middle of the screen. On a height of 1000 a window of 860
        // gets its top at 70, the value the first three rows expect.
        QRect centred(QPoint(), project);
        centred.moveCenter(c.screen.center());
        const QRect placed = vorn::clearOfPalettesNarrowing(project, least, c.screen, c.palettes, centred.topLeft());
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(c.screen.contains(placed));
    }
}

// Checks how much room a maximised window leaves free at its sides. Only palettes at an edge, or
// joined to one that is, count; the margins are listed as left, top, right, bottom.
TEST(Palettes, AMaximisedWindowsContentStandsBesideThePalettesAtItsSides)
{
    // A window maximised on a screen of 1,400 by 1,000 pixels.
    const QRect inside(0, 30, 1400, 970);
    struct Case {
        const char* label;
        std::vector<QRect> palettes;
        QMargins expected;
    };
    // The inspector alone takes 1400 - 1080 = 320 on the right. A library that touches its left
    // side extends this to 1400 - 800 = 600. One reaching back to 300 would leave the content 300
    // of 1400 pixels, less than a third, so only the inspector's 320 stay. The last palette ends
    // above the window's top at 30 and does not count.
    const Case cases[] = {
        {"none", {}, {}},
        {"the inspector at the right edge", {{1080, 100, 320, 540}}, {0, 0, 320, 0}},
        {"the library below it, wider", {{1080, 100, 320, 540}, {1120, 640, 280, 360}}, {0, 0, 320, 0}},
        {"the library just left of the inspector", {{1080, 100, 320, 540}, {800, 130, 280, 546}}, {0, 0, 600, 0}},
        {"the library at the left edge", {{1080, 100, 320, 540}, {0, 130, 280, 546}}, {280, 0, 320, 0}},
        {"a palette in the middle", {{500, 300, 320, 540}}, {}},
        {"a palette that would leave less than a third", {{1080, 100, 320, 540}, {300, 130, 780, 546}}, {0, 0, 320, 0}},
        {"a palette off the window", {{1080, 0, 320, 30}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QMargins margins = vorn::besidePalettesAtSides(inside, c.palettes);
        EXPECT_EQ(margins, c.expected);
        const QRect content = inside.marginsRemoved(margins);
        for (const QRect& palette : c.palettes) {
            // Looks at palettes whose right edge is within 8 pixels of the window's, and only
            // where some margin was given. Those in the middle or further in may be covered, as
            // the row with less than a third expects.
            if (margins != QMargins() && palette.right() >= inside.right() - 8) {
                EXPECT_FALSE(content.intersects(palette));
            }
        }
    }
}

// Places windows of a fixed size: they are moved to avoid the palettes but narrowed only when the
// screen itself is too small.
TEST(Palettes, OtherWindowsOpenOnTheScreenClearOfThePalettesWhereThereIsRoom)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect inspector(1275, 100, 325, 540);
    const QRect library(0, 100, 279, 580);
    const QSize project(1172, 860);
    struct Case {
        const char* label;
        QSize frame;
        QRect screen;
        std::vector<QRect> palettes;
        QPoint preferred;
        QRect expected;
    };
    // Clear of the inspector means a left edge of 1275 - 1172 = 103. With the library as well,
    // only 996 pixels are free for 1172, so 176 must overlap: over the inspector that is 176 by
    // 540, over the library 176 by 580, and the smaller one wins at 279. In the last row 500 + 640
    // passes the bottom, so the top becomes 360.
    const Case cases[] = {
        {"no palettes: where it is asked for", project, screen, {}, {214, 70}, {214, 70, 1172, 860}},
        {"moved left just clear of the inspector", project, screen, {inspector}, {214, 70}, {103, 70, 1172, 860}},
        {"over the least of the palettes when none can be left free", project, screen, {library, inspector},
         {214, 70}, {279, 70, 1172, 860}},
        {"a small window keeps its place", {690, 460}, screen, {inspector}, {455, 270}, {455, 270, 690, 460}},
        {"a window larger than the screen takes the screen", {1700, 1100}, screen, {inspector}, {-50, -50},
         {0, 0, 1600, 1000}},
        {"on a second screen, the palettes on the first", {936, 640}, {1600, 0, 1280, 1024}, {inspector},
         {1772, 192}, {1772, 192, 936, 640}},
        {"brought onto the screen from past its bottom", {936, 640}, screen, {inspector}, {300, 500},
         {300, 360, 936, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QRect placed = vorn::clearOfPalettes(c.frame, c.screen, c.palettes, c.preferred);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(c.screen.contains(placed));
    }
}

// A window opened where another stands steps right of and below the last one placed; a
// step that runs under a palette ends the window at the palette's edge while that leaves
// it its least width; otherwise the cascade starts again at the top left, as clear of the
// palettes as the screen allows.
TEST(Palettes, TheCascadeStopsAtThePalettesEdgeOrStartsAgainAtTheTopLeft)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect inspector(1275, 100, 325, 540);
    const QRect library(0, 100, 279, 580);
    const QSize window(900, 700);
    struct Case {
        const char* label;
        std::vector<QRect> palettes;
        int least;
        QPoint last;
        QRect expected;
    };
    // A step adds 22 to both edges. From 360 the window would run from 382 to 1282, past the
    // inspector's 1275, so it is cut to 893, which is above the least of 600. From 700 only 1275 -
    // 722 = 553 would remain, so it starts again. A top of 312 with a height of 700 passes the
    // screen's bottom at 1000.
    const Case cases[] = {
        {"one step right and down", {inspector}, 600, {100, 50}, {122, 72, 900, 700}},
        {"a step under the inspector stops at its edge", {inspector}, 600, {360, 50}, {382, 72, 893, 700}},
        {"too narrow there: again at the top left", {inspector}, 600, {700, 50}, {0, 0, 900, 700}},
        {"a window kept at its width: again at the top left", {inspector}, 900, {360, 50}, {0, 0, 900, 700}},
        {"a step past the screen's bottom: again at the top left", {}, 600, {600, 290}, {0, 0, 900, 700}},
        {"a palette over its left edge: again, clear of it", {library, inspector}, 600, {200, 50},
         {279, 0, 900, 700}},
        {"where every place covers a palette as much, the step goes on", {QRect(700, 0, 200, 1000)}, 900,
         {100, 50}, {122, 72, 900, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The argument 22 is the size of one step, right and down.
        const QRect placed = vorn::cascadedFrom(c.last, window, c.least, 22, screen, c.palettes);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(screen.contains(placed));
    }
}

// An App with a stand-in library palette of the given height (and, when asked, a
// stand-in inspector, which the App places) and one project window near the screen's
// top-left corner, active.
struct LibraryScene {
    LibraryScene(Scratch& scratch, int libraryHeight, bool withInspector = false) : app(scratch.places())
    {
        windows.install(app);
        library.setWindowFlag(Qt::Tool);
        library.resize(269, libraryHeight);
        inspector.setWindowFlag(Qt::Tool);
        inspector.resize(315, 510);
        app.setPaletteHooks({withInspector ? std::function<QWidget*()>([this] { return &inspector; }) : nullptr,
                             [this]() -> QWidget* { return &library; }, nullptr});
        app.loadPreferences();
        project = new FakeProjectWindow(scratch.top / "A.vornproject");
        // Close to the top left, so there is room for the library on the window's right and none
        // on its left.
        project->setGeometry(screen.left() + 10, screen.top() + 20, 300, 200);
        makeActive(project);
    }

    vorn::App app;
    FakeWindows windows;
    QWidget library;
    QWidget inspector;
    // Taken from the screen the tests really run on, since its size is not fixed. The initialiser
    // runs before the constructor's body, which already uses it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    FakeProjectWindow* project = nullptr;
};

// Checks the first opening, then that the same command hides the palette, and last that a place
// chosen by the user is kept.
TEST(Palettes, WindowLibraryOpensThePaletteBesideTheActiveProjectWindowOnce)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    LibraryScene scene(scratch, 546);
    auto& library = scene.library;
    const QRect& screen = scene.screen;

    scene.app.menuItem("WindowLibrary")->trigger();
    ASSERT_TRUE(library.isVisible());
    // QRect::right() is the last column inside the frame, so the first free one is a pixel
    // further: a frame at 10 that is 300 wide has right() 309, and the palette starts at 310.
    EXPECT_EQ(library.frameGeometry().left(), scene.project->frameGeometry().right() + 1);
    EXPECT_EQ(library.frameGeometry().top(), scene.project->frameGeometry().top());
    EXPECT_FALSE(library.frameGeometry().intersects(scene.project->frameGeometry()));
    EXPECT_TRUE(screen.contains(library.frameGeometry()));

    // Shown, it has the keyboard: the command again puts it away, and where the user leaves
    // it, it comes back.
    settle();
    scene.app.menuItem("WindowLibrary")->trigger();
    EXPECT_FALSE(library.isVisible());
    // Stands for the user moving the palette. The next opening must keep this place and not work
    // out one beside the window again.
    library.move(screen.left() + 5, screen.top() + 5);
    scene.app.menuItem("WindowLibrary")->trigger();
    EXPECT_EQ(library.pos(), QPoint(screen.left() + 5, screen.top() + 5));
    closeEverything();
}

TEST(Palettes, WindowLibraryLeavesTheInspectorFreeWhenThereIsRoom)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    LibraryScene scene(scratch, 300, true);
    ASSERT_TRUE(scene.inspector.isVisible());
    // Right of the project window the palette would cover the inspector.
    const QRect besideWindow(scene.project->frameGeometry().topRight() + QPoint(1, 0), QSize(269, 300));
    // Checks that the plain place beside the window would really cover the inspector; otherwise
    // the test would pass without any avoiding.
    ASSERT_TRUE(besideWindow.intersects(scene.inspector.frameGeometry()));

    scene.app.menuItem("WindowLibrary")->trigger();
    ASSERT_TRUE(scene.library.isVisible());
    EXPECT_FALSE(scene.library.frameGeometry().intersects(scene.inspector.frameGeometry()));
    EXPECT_TRUE(scene.screen.contains(scene.library.frameGeometry()));
    closeEverything();
}

TEST(Palettes, AWideLibraryStandsBesideAWindowThatLeavesLessRoomNarrowerRatherThanOverIt)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    LibraryScene scene(scratch, 300);
    // Wider than the 320 pixels the window leaves free below, but able to shrink into them.
    scene.library.resize(410, 300);
    // The window leaves 320 pixels at its right and none at its left.
    const QRect screen = scene.screen;
    scene.project->setGeometry(screen.left(), screen.top() + 20, screen.width() - 320, 200);
    makeActive(scene.project);
    scene.app.menuItem("WindowLibrary")->trigger();
    ASSERT_TRUE(scene.library.isVisible());
    const QRect frame = scene.library.frameGeometry();
    EXPECT_FALSE(frame.intersects(scene.project->frameGeometry()));
    EXPECT_TRUE(screen.contains(frame));
    // Any width from 269 to 409 is accepted: narrowed to fit, but not below the width the palette
    // has in the other tests.
    EXPECT_GE(scene.library.width(), 269);
    EXPECT_LT(scene.library.width(), 410);
    closeEverything();
}

TEST(Palettes, AStoredLibraryPositionHoldsButIsKeptOnTheScreen)
{
    Scratch scratch;
    ScriptedDialogs dialogs;
    // Written before the scene is made, because its constructor loads the preferences. The left
    // value lies far beyond any screen while the top is an ordinary one, so just one of them needs
    // correcting.
    Scratch::write(scratch.preferences, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                        "<key>LibraryWindowLeft</key><integer>99999</integer>"
                                        "<key>LibraryWindowTop</key><integer>40</integer></dict></plist>\n");
    LibraryScene scene(scratch, 300, true);

    scene.app.menuItem("WindowLibrary")->trigger();
    ASSERT_TRUE(scene.library.isVisible());
    // The user's place wins, over the inspector too.
    EXPECT_TRUE(scene.library.frameGeometry().intersects(scene.inspector.frameGeometry()));
    // The left edge of 99999 is pulled back only until the palette's right edge meets the
    // screen's; the top of 40 is kept, counted from the top of the usable area.
    EXPECT_EQ(scene.library.frameGeometry().right(), scene.screen.right());
    EXPECT_EQ(scene.library.frameGeometry().top(), scene.screen.top() + 40);
    EXPECT_TRUE(scene.screen.contains(scene.library.frameGeometry()));
    closeEverything();
}

// Where the palettes stand, how tall they are and whether they show at the quit is where
// they come back at the next start; a library hidden at the quit stays hidden.
TEST(Palettes, ThePalettesComeBackAtTheNextStartAsTheyWereAtTheQuit)
{
    // One scratch folder serves all four starts, so each App reads the preferences its predecessor
    // wrote. That file is the only link between them.
    Scratch scratch;
    ScriptedDialogs dialogs;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Palettes {
        QWidget library, inspector;
        Palettes()
        {
            library.setWindowFlag(Qt::Tool);
            library.resize(269, 546);
            inspector.setWindowFlag(Qt::Tool);
            inspector.resize(315, 510);
        }
    };
    auto start = [&](vorn::App& app, Palettes& palettes) {
        app.setPaletteHooks({[&] { return &palettes.inspector; }, [&] { return &palettes.library; }, nullptr});
        app.Event_Open();
        settle();
    };
    for (const bool libraryShown : {true, false}) {
        SCOPED_TRACE(libraryShown ? "library shown" : "library hidden");
        {
            // Declared before the App so that they are destroyed after it; the App's hooks refer
            // to them.
            Palettes palettes;
            vorn::App app(scratch.places());
            start(app, palettes);
            // (Shown at the start when it was shown at the last quit.)
            if (!palettes.library.isVisible()) app.menuItem("WindowLibrary")->trigger();
            ASSERT_TRUE(palettes.library.isVisible());
            palettes.library.move(screen.left() + 40, screen.top() + 60);
            palettes.library.resize(269, 300);
            palettes.inspector.move(screen.left() + 400, screen.top() + 30);
            palettes.inspector.resize(315, 420);
            // The command hides the palette that has the keyboard.
            if (!libraryShown) {
                // The command hides the library only when it is the active window, so it is
                // activated first.
                makeActive(&palettes.library);
                app.menuItem("WindowLibrary")->trigger();
            }
            app.Event_Close();
        }
        // (Closing the windows with Vorn still running would quit it once more.)
        closeEverything();
        {
            Palettes palettes;
            vorn::App app(scratch.places());
            start(app, palettes);
            EXPECT_EQ(palettes.library.isVisible(), libraryShown);
            // For a hidden library only its staying hidden is checked; place and height are
            // compared when it shows.
            if (libraryShown) {
                EXPECT_EQ(palettes.library.pos(), QPoint(screen.left() + 40, screen.top() + 60));
                EXPECT_EQ(palettes.library.height(), 300);
            }
            EXPECT_TRUE(palettes.inspector.isVisible());
            EXPECT_EQ(palettes.inspector.pos(), QPoint(screen.left() + 400, screen.top() + 30));
            EXPECT_EQ(palettes.inspector.height(), 420);
        }
        closeEverything();
    }
}

// One case lies far to the right and above the screen, the other far to the left and below, so
// between them every edge is tried. The scene's constructor alone brings the inspector up.
TEST(Palettes, AStoredInspectorPositionOffEveryScreenIsBroughtOntoOne)
{
    struct Case {
        int left, top;
    };
    for (const Case c : {Case{99999, -5000}, Case{-99999, 99999}}) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        Scratch scratch;
        ScriptedDialogs dialogs;
        Scratch::write(scratch.preferences,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>InspectorWindowLeft</key><integer>" + std::to_string(c.left) + "</integer>"
                       "<key>InspectorWindowTop</key><integer>" + std::to_string(c.top) + "</integer></dict></plist>\n");
        LibraryScene scene(scratch, 300, true);
        EXPECT_TRUE(scene.screen.contains(scene.inspector.frameGeometry()))
            << scene.inspector.frameGeometry().x() << "," << scene.inspector.frameGeometry().y();
        // The inspector is brought back by moving it; its height must not have been cut on the
        // way.
        EXPECT_EQ(scene.inspector.height(), 510);
        closeEverything();
    }
}
} }  // namespace

#include "app_test.moc"
