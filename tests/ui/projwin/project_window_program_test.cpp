// The real program on a virtual display, driven as a user drives it: Vorn is started on a
// copy of the "Cocoa Application" template, Ctrl+R is typed into its project window, and
// the product's window appears; with a broken method the build stops with "Error building"
// and nothing is launched. A second Vorn brings back a minimised project window; the
// about box comes up above the palettes and Escape closes it. Pictures of the display are
// saved in the build's render folder.

#include <QElapsedTimer>
#include <fstream>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "document/framework_catalogue.h"
#include "foundation/folder_item_extends.h"
#include "model/data_holder.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/virtual_display.h"

namespace { namespace VORN_UNITY_ID {
using namespace projwin_test;
using generation_test::onPath;
using vorn_test::runTool;

namespace {

// Programs are asked about the display every 200 ms.
bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    return vorn_test::waitUntil(done, milliseconds, 200);
}

const fs::path buildFolder = fs::path(VORN_RENDER_DIR).parent_path().parent_path().parent_path();
const fs::path program = buildFolder / "app" / "Vorn.app" / "Contents" / "MacOS" / "vorn";
const fs::path templatesFolder = buildFolder / "generated" / "Templates";

struct ProgramOnDisplay : ::testing::Test {
    std::unique_ptr<vorn_test::VirtualDisplay> display;
    QProcess vorn;
    Scratch scratch;
    QProcessEnvironment environment;
    QString screenSize = "1400x1000x24";

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "gcc", "gnustep-config"})
            if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        if (!fs::exists(program) || !fs::exists(templatesFolder / "Cocoa Application.vornproject"))
            GTEST_SKIP() << "build the program (target vorn) first";
        display = std::make_unique<vorn_test::VirtualDisplay>(screenSize);
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start";
        environment = vorn_test::programEnvironment(*display, scratch.path);
        fs::create_directories(scratch.path / "Desktop");
        ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
            vorn::FileItem(templatesFolder / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
            "Greeter.vornproject"));
    }
    void TearDown() override
    {
        if (vorn.state() != QProcess::NotRunning) {
            vorn.terminate();
            if (!vorn.waitForFinished(5000)) vorn.kill();
            vorn.waitForFinished(5000);
        }
        display.reset();
    }

    fs::path package() const { return scratch.path / "Greeter.vornproject"; }
    std::string windows() { return runTool("xwininfo", {"-root", "-tree"}, environment); }
    bool hasWindow(const std::string& title) { return windows().find("\"" + title + "\"") != std::string::npos; }

    // Starts Vorn on the package and answers the id of its project window.
    std::string startVorn()
    {
        vorn.setProcessEnvironment(environment);
        vorn.setProcessChannelMode(QProcess::MergedChannels);
        vorn.start(QString::fromStdString(program.string()), {QString::fromStdString(package().string())});
        if (!vorn.waitForStarted(10000)) return {};
        std::string id;
        waitUntil(
            [&] {
                id = runTool("xdotool", {"search", "--name", "^Greeter$"}, environment);
                return !id.empty();
            },
            60000);
        return id.substr(0, id.find('\n'));
    }
    // Types Ctrl+R into the window, as the user chooses Project > Run.
    void pressRun(const std::string& window)
    {
        const QString id = QString::fromStdString(window);
        runTool("xdotool", {"windowraise", id}, environment);
        runTool("xdotool", {"windowfocus", "--sync", id}, environment);
        runTool("xdotool", {"key", "--clearmodifiers", "ctrl+r"}, environment);
    }
    // Types the keys into the window, one after another, as a user does.
    void type(const QString& target, const QStringList& keys)
    {
        runTool("xdotool", {"windowfocus", "--sync", target}, environment);
        for (const QString& key : keys) {
            runTool("xdotool", {"key", "--clearmodifiers", key}, environment);
            QTest::qWait(300);
        }
    }
    // The id of a shown window whose title matches the pattern; empty when none is shown.
    QString shownId(const QString& title)
    {
        const std::vector<vorn_test::ShownWindow> shown = vorn_test::windowsTitled(title, environment);
        return shown.empty() ? QString() : shown.front().id;
    }
    // Waits until both palettes are shown and gives their ids; false when one is not
    // shown within ms.
    bool palettesShown(QString& inspector, QString& library, int ms)
    {
        return waitUntil(
            [&] {
                inspector = shownId("^Inspector$");
                library = shownId("^Library \\(Cocoa");
                return !inspector.isEmpty() && !library.isEmpty();
            },
            ms);
    }
    // A picture of the whole display, taken by this test program in a process of its own.
    void screenshot(const std::string& name)
    {
        vorn_test::saveDisplayPicture(environment, (display->pictureFolder(VORN_RENDER_DIR) / (name + ".png")).string(),
                                      "VirtualDisplay.SavesAPictureWhenAskedTo");
    }
};

}  // namespace

// The helper behind the display tests' pictures of the screen; it runs only when asked to.
TEST(VirtualDisplay, SavesAPictureWhenAskedTo)
{
    const QByteArray target = qgetenv("VORN_SCREENSHOT_TO");
    if (target.isEmpty()) GTEST_SKIP() << "runs only inside a program test";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(target)));
}

TEST_F(ProgramOnDisplay, TheProgramRunsAsOneProcessNamedVornWithTheEnvironmentItWasGiven)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    const std::string pid = std::to_string(vorn.processId());
    // The window belongs to the process that was started, which is still the program,
    // under its own name: not started a second time in its place.
    const std::string owner = runTool("xdotool", {"getwindowpid", QString::fromStdString(window)}, environment);
    EXPECT_EQ(owner.substr(0, owner.find('\n')), pid);
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(name, "vorn");
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(fs::read_symlink("/proc/" + pid + "/exe", ec), program, ec));
    // Its environment is the one it was given, variable for variable.
    std::ifstream environmentFile("/proc/" + pid + "/environ", std::ios::binary);
    QStringList seen;
    for (std::string entry; std::getline(environmentFile, entry, '\0');) seen << QString::fromStdString(entry);
    seen.sort();
    QStringList given = environment.toStringList();
    given.sort();
    EXPECT_EQ(seen, given);
}

TEST_F(ProgramOnDisplay, RunInTheProjectWindowLaunchesTheProduct)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    screenshot("program_project_window_before_run");
    pressRun(window);
    EXPECT_FALSE(vorn_test::launchedProductWindow("^My Application$", environment, 180000).id.isEmpty())
        << "the product did not finish launching\n" << vorn.readAll().toStdString() << windows();
    EXPECT_TRUE(fs::exists(scratch.path / "Desktop" / "My Application.app" / "My Application"));
    screenshot("program_project_window_after_run");
}

// A project saved at a frame as large as the screen opens again on it, beside the
// palettes rather than under them, as every window Vorn places does.
TEST_F(ProgramOnDisplay, AProjectReopenedAtALargeSavedFrameOpensBesideItsPalettes)
{
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*doc, package()));
        doc->setAttributeValue("windowFrame", vorn::Variant("0 0 1400 1000"));
        ASSERT_TRUE(VornDocCore::saveProject(*doc));
    }
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    QString inspector;
    ASSERT_TRUE(waitUntil([&] { return !(inspector = shownId("^Inspector")).isEmpty(); }, 30000)) << windows();
    QTest::qWait(2000);
    screenshot("program_reopened_at_large_frame");
    const QRect frame = vorn_test::framedWindow(QString::fromStdString(window), environment);
    const QRect palette = vorn_test::framedWindow(inspector, environment);
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_FALSE(palette.isEmpty());
    EXPECT_FALSE(frame.intersects(palette)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " under " << palette.x() << "," << palette.y() << " "
                                            << palette.width() << "x" << palette.height();
}

TEST_F(ProgramOnDisplay, ABrokenMethodGivesItsErrorAndLaunchesNothing)
{
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(VornDocCore::loadProject(*doc, package()));
        ElementPtr code = doc->root()->elementByName("MainView")->elementByName("showGreeting")->elementByName("code");
        ASSERT_TRUE(code);
        code->value()->changeValueTo(vorn::Variant("label.setStringValue(\"unfinished\""));
        ASSERT_TRUE(VornDocCore::saveProject(*doc));
    }
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    pressRun(window);
    // The message box "Error building" comes up over the project window.
    EXPECT_TRUE(waitUntil([&] { return hasWindow("Vorn"); }, 60000)) << windows();
    screenshot("program_project_window_build_error");
    QTest::qSleep(3000);
    EXPECT_FALSE(hasWindow("My Application"));
    EXPECT_FALSE(fs::exists(scratch.path / "Desktop" / "My Application.app"));
    EXPECT_TRUE(fs::exists(package() / "sourcefiles" / "classes.m"));
}

TEST_F(ProgramOnDisplay, ASecondVornHandsItsPackageToTheFirstAndExits)
{
    const std::string first = startVorn();
    ASSERT_FALSE(first.empty()) << vorn.readAll().toStdString() << windows();
    ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
        vorn::FileItem(templatesFolder / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
        "Second.vornproject"));
    // As a shell, a launcher or the desktop entry starts it: "vorn <package>".
    auto second = [&](const fs::path& package) {
        QProcess again;
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QString::fromStdString(program.string()), {QString::fromStdString(package.string())});
        EXPECT_TRUE(again.waitForFinished(60000)) << again.readAll().toStdString();
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
    };
    auto windowsNamed = [&](const QString& pattern) {
        const std::string found = runTool("xdotool", {"search", "--name", pattern}, environment);
        return std::count(found.begin(), found.end(), '\n');
    };
    second(scratch.path / "Second.vornproject");
    EXPECT_TRUE(waitUntil([&] { return windowsNamed("^Second$") == 1; }, 60000)) << windows();
    // The package already open comes forward in its one window.
    second(package());
    // Both windows stay, the package's once.
    EXPECT_TRUE(vorn_test::holdsOnceSettled(
        [&] { return windowsNamed("^Greeter$") == 1 && windowsNamed("^Second$") == 1; }))
        << windows();
    EXPECT_EQ(vorn.state(), QProcess::Running);
    screenshot("program_second_vorn_handed_over");
}

// Ctrl+S puts the SQLite store's log beside it while the project is open; Ctrl+Q folds
// it back: the package holds the store file alone again, and no lock.
TEST_F(ProgramOnDisplay, QuittingLeavesOnlyTheStoreFileInThePackage)
{
    // The system's D-Bus library keeps a buffer to the end; the leak check at the exit
    // looks at Vorn's own memory.
    const fs::path suppressions = scratch.path / "leaks.supp";
    vorn_test::writeFile(suppressions, "leak:libdbus-1.so\n");
    environment.insert("LSAN_OPTIONS", QString::fromStdString("suppressions=" + suppressions.string()));
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    EXPECT_TRUE(fs::exists(package() / ".vornlock"));
    auto press = [&](const char* keys) {
        runTool("xdotool", {"windowraise", QString::fromStdString(window)}, environment);
        runTool("xdotool", {"windowfocus", "--sync", QString::fromStdString(window)}, environment);
        runTool("xdotool", {"key", "--clearmodifiers", keys}, environment);
    };
    press("ctrl+s");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(package() / "database.db-wal"); }, 30000));
    press("ctrl+q");
    ASSERT_TRUE(vorn.waitForFinished(60000)) << vorn.readAll().toStdString();
    EXPECT_EQ(vorn.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vorn.exitCode(), 0) << vorn.readAll().toStdString();
    for (const auto& entry : fs::directory_iterator(package()))
        EXPECT_EQ(entry.path().filename().string().find(".db-"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(package() / ".vornlock"));
}

TEST_F(ProgramOnDisplay, TheFrameworkProjectLoadedAtStartOpensInOneWindowWhenAskedFor)
{
    const fs::path framework =
        program.parent_path().parent_path() / "Frameworks" / VornDocCore::primitiveFrameworkPackageName;
    ASSERT_TRUE(fs::is_directory(framework));
    auto shownNamed = [&](const QString& pattern) {
        const std::string found = runTool("xdotool", {"search", "--onlyvisible", "--name", pattern}, environment);
        return std::count(found.begin(), found.end(), '\n');
    };
    auto start = [&](QProcess& process) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromStdString(program.string()), {QString::fromStdString(framework.string())});
        return process.waitForStarted(10000);
    };
    // The catalogue loads the package at start-up; asked for on the command line, it
    // then opens in a window of its own.
    ASSERT_TRUE(start(vorn));
    EXPECT_TRUE(waitUntil([&] { return shownNamed("^Vorn Primitive Framework") == 1; }, 60000))
        << vorn.readAll().toStdString() << windows();
    // Asked for again, by a second Vorn: the same window comes forward, no second one.
    QProcess again;
    ASSERT_TRUE(start(again));
    EXPECT_TRUE(again.waitForFinished(60000)) << again.readAll().toStdString();
    EXPECT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
    EXPECT_TRUE(vorn_test::holdsOnceSettled([&] { return shownNamed("^Vorn Primitive Framework") == 1; }))
        << windows();
    EXPECT_EQ(vorn.state(), QProcess::Running);
    screenshot("program_framework_project_opened");
}

namespace {

// The client windows from the bottom of the stack to its top, as the window manager keeps
// them, or as the server does on a bare display.
std::vector<QString> stackingOrder(const QProcessEnvironment& environment, bool managed)
{
    std::vector<QString> order;
    static const QRegularExpression hex("0x[0-9a-fA-F]+");
    if (managed) {
        const QString list =
            QString::fromStdString(runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, environment));
        for (auto match = hex.globalMatch(list.section('#', 1)); match.hasNext();)
            order.push_back(QString::number(match.next().captured().toULongLong(nullptr, 16)));
        return order;
    }
    // xwininfo lists the root's children from the top of the stack down.
    const QString tree = QString::fromStdString(runTool("xwininfo", {"-root", "-children"}, environment));
    for (const QString& line : tree.split('\n'))
        if (const auto match = hex.match(line); match.hasMatch() && line.startsWith("     0x"))
            order.insert(order.begin(), QString::number(match.captured().toULongLong(nullptr, 16)));
    return order;
}

}  // namespace

TEST_F(ProgramOnDisplay, ASecondVornBringsBackAMinimisedProjectWindow)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    const QString id = QString::fromStdString(window);
    const bool managed = !display->windowManager().isEmpty();
    // Window > Minimize (Ctrl+M): a window manager takes the window off the screen; a bare
    // display has nobody to do so, and the window stays where it is.
    runTool("xdotool", {"windowfocus", "--sync", id}, environment);
    runTool("xdotool", {"key", "--clearmodifiers", "ctrl+m"}, environment);
    if (managed) {
        ASSERT_TRUE(waitUntil([&] { return !vorn_test::describeWindow(id, environment).viewable; }, 30000))
            << windows();
    }
    screenshot("program_project_window_minimised");

    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QString::fromStdString(program.string()), {QString::fromStdString(package().string())});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0);
    // The one window is shown again, in front, with the keyboard.
    EXPECT_TRUE(waitUntil(
        [&] {
            return vorn_test::describeWindow(id, environment).viewable &&
                   QString::fromStdString(runTool("xdotool", {"getwindowfocus"}, environment)).trimmed() == id;
        },
        30000))
        << windows();
    const std::vector<QString> order = stackingOrder(environment, managed);
    EXPECT_FALSE(order.empty());
    if (managed) {
        EXPECT_EQ(std::count(order.begin(), order.end(), id), 1);
        EXPECT_EQ(runTool("xprop", {"-id", id, "WM_STATE"}, environment).find("Iconic"), std::string::npos);
    }
    screenshot("program_project_window_restored");
}

TEST_F(ProgramOnDisplay, TheAboutBoxComesUpAboveThePalettesAndEscapeClosesIt)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    const QString id = QString::fromStdString(window);
    const bool managed = !display->windowManager().isEmpty();
    // The inspector floats beside the window from the start; the library is asked for.
    type(id, {"ctrl+shift+l"});
    QString inspector, library;
    ASSERT_TRUE(palettesShown(inspector, library, 30000)) << windows();
    // The library takes the keyboard as it comes: the menu keys below wait until it has.
    QTest::qWait(1000);
    // Window > About Vorn Project, the last item of the Window menu, chosen by keyboard.
    type(id, {"alt+f", "Right", "Right", "Right", "Right", "Up", "Return"});
    QString about;
    ASSERT_TRUE(waitUntil([&] { return !(about = shownId("^About Vorn Project$")).isEmpty(); }, 30000)) << windows();
    QTest::qWait(1000);
    screenshot("program_about_box_over_palettes");
    const std::vector<QString> order = stackingOrder(environment, managed);
    auto place = [&](const QString& window) { return std::find(order.begin(), order.end(), window) - order.begin(); };
    ASSERT_LT(place(about), static_cast<long>(order.size())) << windows();
    EXPECT_GT(place(about), place(library));
    EXPECT_GT(place(about), place(inspector));
    EXPECT_GT(place(about), place(id));

    // Escape closes it, as it closes a dialog.
    type(about, {"Escape"});
    EXPECT_TRUE(waitUntil([&] { return shownId("^About Vorn Project$").isEmpty(); }, 30000)) << windows();
    screenshot("program_about_box_closed");
}

namespace {

// The screen a newcomer had: wide enough for a project window beside the inspector.
struct ProgramOnAWideScreen : ProgramOnDisplay {
    ProgramOnAWideScreen() { screenSize = "1600x1000x24"; }
};

// The area of the screen windows may take (the window manager's work area).
QRect workArea(const QProcessEnvironment& environment, const QRect& screen)
{
    const QString area = QString::fromStdString(runTool("xprop", {"-root", "_NET_WORKAREA"}, environment));
    const QStringList numbers = area.section('=', 1).split(',', Qt::SkipEmptyParts);
    if (numbers.size() < 4) return screen;
    return QRect(numbers[0].trimmed().toInt(), numbers[1].trimmed().toInt(), numbers[2].trimmed().toInt(),
                 numbers[3].trimmed().toInt());
}

}  // namespace

// Every window opens wholly on the screen, frame and all: two project windows, the
// library palette, the inspector and the developer reference; the project windows and
// the reference leave the palettes free.
TEST_F(ProgramOnAWideScreen, EveryWindowOpensOnTheScreenAndClearOfThePalettes)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    const QString first = QString::fromStdString(window);
    // Help > Developer Reference, the Help menu's one item, then Window > Library (last:
    // the library takes the keyboard when it comes, which keys typed after it would miss).
    type(first, {"alt+f", "Right", "Right", "Right", "Right", "Right", "Up", "Return"});
    ASSERT_TRUE(waitUntil([&] { return !shownId("^Developer References$").isEmpty(); }, 60000)) << windows();
    type(first, {"ctrl+shift+l"});
    // A second project, handed over by a second Vorn, opens in a window of its own.
    ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
        vorn::FileItem(templatesFolder / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
        "Second.vornproject"));
    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QString::fromStdString(program.string()), {QString::fromStdString((scratch.path / "Second.vornproject").string())});
    ASSERT_TRUE(again.waitForFinished(60000));

    QString inspector, library, reference, second;
    ASSERT_TRUE(waitUntil(
        [&] {
            inspector = shownId("^Inspector$");
            library = shownId("^Library \\(Cocoa");
            reference = shownId("^Developer References$");
            second = shownId("^Second$");
            return !inspector.isEmpty() && !library.isEmpty() && !reference.isEmpty() && !second.isEmpty();
        },
        60000))
        << windows();
    // The window manager has framed them all.
    QTest::qWait(2000);
    screenshot("program_windows_on_a_wide_screen");

    const QRect screen = workArea(environment, QRect(0, 0, 1600, 1000));
    auto frameOf = [&](const QString& id) { return vorn_test::framedWindow(id, environment); };
    const std::vector<std::pair<const char*, QString>> all = {{"first project window", first},
                                                              {"second project window", second},
                                                              {"developer reference", reference},
                                                              {"inspector", inspector},
                                                              {"library", library}};
    for (const auto& [name, id] : all) {
        SCOPED_TRACE(name);
        const QRect frame = frameOf(id);
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << "\n" << windows();
    }
    for (const auto& [name, id] : {all[0], all[1], all[2]}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(frameOf(id).intersects(frameOf(inspector))) << windows();
        EXPECT_FALSE(frameOf(id).intersects(frameOf(library))) << windows();
    }
}

namespace {

// The screens most desktops have, each narrower than a project window of its default size
// beside both palettes at their full widths.
struct ProgramBesideItsPalettes : ProgramOnDisplay, ::testing::WithParamInterface<const char*> {
    ProgramBesideItsPalettes() { screenSize = GetParam(); }
};

}  // namespace

// The first project window leaves room at the screen's right for the palettes at their
// full widths: Window > Library opens the library there whole (its frame shows its whole
// title), below the inspector, covering neither the window nor the inspector.
TEST_P(ProgramBesideItsPalettes, TheLibraryOpensAtItsFullWidthBesideADefaultProjectWindow)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    const QString project = QString::fromStdString(window);
    type(project, {"ctrl+shift+l"});
    QString inspector, library;
    ASSERT_TRUE(palettesShown(inspector, library, 60000)) << windows();
    QTest::qWait(2000);
    screenshot(std::string("program_library_beside_a_default_window_") + GetParam());

    const QStringList size = QString(GetParam()).split('x');
    const QRect screen = workArea(environment, QRect(0, 0, size[0].toInt(), size[1].toInt()));
    auto frameOf = [&](const QString& id) { return vorn_test::framedWindow(id, environment); };
    auto describe = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
               std::to_string(r.y());
    };
    for (const QString& id : {project, inspector, library})
        EXPECT_TRUE(screen.contains(frameOf(id))) << describe(frameOf(id)) << "\n" << windows();
    EXPECT_FALSE(frameOf(library).intersects(frameOf(project))) << describe(frameOf(library)) << " "
                                                                << describe(frameOf(project));
    EXPECT_FALSE(frameOf(library).intersects(frameOf(inspector))) << describe(frameOf(library)) << " "
                                                                  << describe(frameOf(inspector));
    EXPECT_FALSE(frameOf(project).intersects(frameOf(inspector))) << describe(frameOf(project)) << " "
                                                                  << describe(frameOf(inspector));
    // The palette's own width, at which a window manager's frame shows its whole title.
    EXPECT_GE(vorn_test::describeWindow(library, environment).frame.width(), 410) << describe(frameOf(library));
    // The project window keeps at least two thirds of its default width.
    EXPECT_GE(vorn_test::describeWindow(project, environment).frame.width(), 1162 * 2 / 3)
        << describe(frameOf(project));
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgramBesideItsPalettes, ::testing::Values("1280x1024x24", "1600x1000x24"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).rfind('x'));
                         });

// Project windows opened one after another (the second to fourth handed over by other
// Vorns, as a launcher starts them) each open offset from the others, wholly on the screen
// frame and all, and clear of the palettes, the library opened beside the first of them
// (a window that would step under one is made narrower); the palettes stand on the
// screen, frame and all, the library clear of the inspector.
TEST_F(ProgramOnDisplay, EachProjectWindowOpensOffsetAndThePalettesFramesStayOnTheScreen)
{
    const std::string window = startVorn();
    ASSERT_FALSE(window.empty()) << vorn.readAll().toStdString() << windows();
    std::vector<QString> projects = {QString::fromStdString(window)};
    type(projects.front(), {"ctrl+shift+l"});
    QString inspector, library;
    ASSERT_TRUE(palettesShown(inspector, library, 60000)) << windows();
    for (const char* name : {"Second", "Third", "Fourth"}) {
        ASSERT_TRUE(FolderItemExtends::CopyFileorFolderWithName(
            vorn::FileItem(templatesFolder / "Cocoa Application.vornproject"), vorn::FileItem(scratch.path),
            std::string(name) + ".vornproject"));
        // The window before it has been framed by the window manager, as a user waits.
        QTest::qWait(1500);
        QProcess again;
        again.setProcessEnvironment(environment);
        again.start(QString::fromStdString(program.string()),
                    {QString::fromStdString((scratch.path / (std::string(name) + ".vornproject")).string())});
        ASSERT_TRUE(again.waitForFinished(60000));
        QString id;
        ASSERT_TRUE(waitUntil([&] { return !(id = shownId(QString("^%1$").arg(name))).isEmpty(); }, 60000))
            << windows();
        projects.push_back(id);
    }
    QTest::qWait(2000);
    screenshot("program_four_project_windows");

    const QRect screen = workArea(environment, QRect(0, 0, 1400, 1000));
    auto frameOf = [&](const QString& id) { return vorn_test::framedWindow(id, environment); };
    auto describe = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
               std::to_string(r.y());
    };
    for (std::size_t i = 0; i < projects.size(); ++i) {
        SCOPED_TRACE("project window " + std::to_string(i + 1));
        const QRect frame = frameOf(projects[i]);
        EXPECT_TRUE(screen.contains(frame)) << describe(frame) << "\n" << windows();
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE((frame.topLeft() - frameOf(projects[j]).topLeft()).manhattanLength(), 15)
                << describe(frame) << " and window " << j + 1 << " at " << describe(frameOf(projects[j]));
    }
    for (const QString& palette : {inspector, library})
        EXPECT_TRUE(screen.contains(frameOf(palette))) << describe(frameOf(palette)) << "\n" << windows();
    EXPECT_FALSE(frameOf(library).intersects(frameOf(inspector)))
        << describe(frameOf(library)) << " " << describe(frameOf(inspector));
    // Every window, the first at its default size too, stands clear of the palettes:
    // narrower, its frameworks' Add button uncovered.
    for (std::size_t i = 0; i < projects.size(); ++i)
        for (const QString& palette : {inspector, library})
            EXPECT_FALSE(frameOf(projects[i]).intersects(frameOf(palette)))
                << "project window " << i + 1 << " at " << describe(frameOf(projects[i])) << " under "
                << describe(frameOf(palette));
}

// The template browser opens centred on the screen, wholly on it and clear of the
// palettes, at the first start and at the next, when the preferences hold the palettes'
// places.
TEST_F(ProgramOnDisplay, TheTemplateBrowserOpensCentredAtEveryStart)
{
    const QRect screen = workArea(environment, QRect(0, 0, 1400, 1000));
    auto describe = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
               std::to_string(r.y());
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        vorn.setProcessEnvironment(environment);
        vorn.setProcessChannelMode(QProcess::MergedChannels);
        vorn.start(QString::fromStdString(program.string()), {});
        ASSERT_TRUE(vorn.waitForStarted(10000));
        QString browser;
        ASSERT_TRUE(waitUntil([&] { return !(browser = shownId("^Templates$")).isEmpty(); }, 60000)) << windows();
        QTest::qWait(2000);
        screenshot("program_template_browser_start_" + std::to_string(start));
        const QRect frame = vorn_test::framedWindow(browser, environment);
        EXPECT_TRUE(screen.contains(frame)) << describe(frame);
        // Centred, moved sideways only as far as the room kept for the library at the
        // screen's right asks.
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 30) << describe(frame);
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 120) << describe(frame);
        // Clear of the palettes; where the screen has no room for that, it covers no more
        // of their width than it must.
        int palettesWidth = 0;
        int covered = 0;
        for (const char* palette : {"^Inspector$", "^Library "})
            if (const QString id = shownId(palette); !id.isEmpty()) {
                const QRect paletteFrame = vorn_test::framedWindow(id, environment);
                palettesWidth += paletteFrame.width();
                covered += (frame & paletteFrame).width();
            }
        EXPECT_LE(covered, std::max(0, frame.width() + palettesWidth - screen.width()) + 4) << describe(frame);
        runTool("xdotool", {"windowraise", browser}, environment);
        // The library shown at the quit comes back at the next start.
        if (start == 1) {
            type(browser, {"ctrl+shift+l"});
            QTest::qWait(2000);
            screenshot("program_template_browser_library");
            runTool("xdotool", {"windowraise", browser}, environment);
        }
        type(browser, {"ctrl+q"});
        // (A Vorn that has already ended counts as finished.)
        ASSERT_TRUE(vorn.waitForFinished(60000) || vorn.state() == QProcess::NotRunning) << windows();
    }
}

} }  // namespace
