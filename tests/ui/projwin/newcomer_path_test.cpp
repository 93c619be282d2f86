// A newcomer's first project, done with the real program on a virtual display the way a
// user does it: Vorn starts with a fresh home folder, "Cocoa Application" is chosen in the
// template browser and saved through the save dialog, Run builds the product, the
// product's window comes up, and pressing its button changes its text. Everything is
// typed and clicked through the X server; pictures of every step are kept in the build's
// render folder.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "foundation/ci_text.h"
#include "model/data_holder.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/ui/projwin/projwin_fixture.h"
#include "tests/ui/virtual_display.h"

using namespace projwin_test;
using generation_test::onPath;

namespace {

const fs::path buildFolder = fs::path(VORN_RENDER_DIR).parent_path().parent_path().parent_path();
const fs::path program = buildFolder / "app" / "Vorn.app" / "Contents" / "MacOS" / "vorn";
const fs::path shippedTemplates = program.parent_path().parent_path() / "Templates";

bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qSleep(250);
    }
    return true;
}

// The templates as the template browser lists them: by name, letter case ignored.
std::vector<std::string> templateNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shippedTemplates))
        if (vorn::equalsIgnoreCase(entry.path().extension().string(), ".vornproject"))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return vorn::compareIgnoreCase(a, b) < 0; });
    return names;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A user at the virtual display: Vorn and the product are started, looked for, typed into
// and clicked through the X server.
struct NewcomerAtTheDisplay : ::testing::Test {
    std::unique_ptr<vorn_test::VirtualDisplay> display;
    QProcess vorn;
    Scratch scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int pictures = 0;
    std::string lastPicture;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "gcc", "gnustep-config"})
            if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        if (!fs::exists(program) || !fs::exists(shippedTemplates / "Cocoa Application.vornproject"))
            GTEST_SKIP() << "build the program (target vorn) first";
        display = std::make_unique<vorn_test::VirtualDisplay>("1400x1000x24");
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start";
        environment.insert("DISPLAY", display->name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("HOME", QString::fromStdString(scratch.path.string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch.path / "config").string()));
        environment.insert("TMPDIR", QString::fromStdString(scratch.path.string()));
        // The X keyboard library reads past a buffer it gives strndup with a length,
        // which strict string checks report; the program is checked without them.
        QStringList sanitizer = environment.value("ASAN_OPTIONS").split(':', Qt::SkipEmptyParts);
        sanitizer.removeIf([](const QString& option) { return option.startsWith("strict_string_checks"); });
        environment.insert("ASAN_OPTIONS", sanitizer.join(':'));
        fs::create_directories(scratch.path / "Desktop");
        fs::create_directories(scratch.path / "Projects");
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

    fs::path package() const { return scratch.path / "Projects" / "Greeter.vornproject"; }

    // Runs a tool to its end and answers what it printed.
    std::string run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, arguments);
        process.waitForFinished(20000);
        return process.readAllStandardOutput().toStdString();
    }
    std::string windows() { return run("xwininfo", {"-root", "-tree"}); }
    // What Vorn printed so far and the windows on the display, for a failure's message.
    std::string state() { return vorn.readAll().toStdString() + windows(); }

    // The ids of the visible windows whose titles match the pattern, waiting for one.
    std::vector<std::string> windowsNamed(const QString& title, int milliseconds = 60000)
    {
        std::string found;
        waitUntil(
            [&] {
                found = run("xdotool", {"search", "--onlyvisible", "--name", title});
                return !found.empty();
            },
            milliseconds);
        std::vector<std::string> ids;
        for (const QString& id : QString::fromStdString(found).split('\n', Qt::SkipEmptyParts))
            ids.push_back(id.toStdString());
        return ids;
    }
    // The largest of them: a program's icon window carries its name too.
    std::string window(const QString& title, int milliseconds = 60000)
    {
        std::string best;
        int area = -1;
        for (const std::string& id : windowsNamed(title, milliseconds)) {
            const Rect r = geometry(id);
            if (r.width * r.height > area) {
                area = r.width * r.height;
                best = id;
            }
        }
        return best;
    }
    Rect geometry(const std::string& id)
    {
        Rect r;
        const QString text = QString::fromStdString(run("xdotool", {"getwindowgeometry", "--shell", QString::fromStdString(id)}));
        for (const QString& line : text.split('\n')) {
            const QString value = line.section('=', 1);
            if (line.startsWith("X=")) r.x = value.toInt();
            if (line.startsWith("Y=")) r.y = value.toInt();
            if (line.startsWith("WIDTH=")) r.width = value.toInt();
            if (line.startsWith("HEIGHT=")) r.height = value.toInt();
        }
        return r;
    }
    void focus(const std::string& id)
    {
        run("xdotool", {"windowraise", QString::fromStdString(id)});
        run("xdotool", {"windowfocus", "--sync", QString::fromStdString(id)});
    }
    void keys(const std::string& id, const QStringList& names)
    {
        focus(id);
        run("xdotool", QStringList{"key", "--clearmodifiers", "--delay", "80"} + names);
    }
    void type(const std::string& id, const QString& text)
    {
        focus(id);
        run("xdotool", {"type", "--clearmodifiers", "--delay", "40", text});
    }
    // A click at a point of the window, in the window's own coordinates.
    void click(const std::string& id, int x, int y)
    {
        run("xdotool", {"mousemove", "--sync", "--window", QString::fromStdString(id), QString::number(x),
                        QString::number(y)});
        // A press held a moment, as a hand does: a program tracking the mouse after the
        // press may miss a release that comes with it.
        run("xdotool", {"mousedown", "1"});
        QTest::qSleep(300);
        run("xdotool", {"mouseup", "1"});
    }

    // A picture of the whole display, kept in the render folder as newcomer_NN_<name>.png.
    // It is taken by this test program in a process of its own, a client of the display.
    QImage screenshot(const std::string& name)
    {
        // A picture taken again while waiting keeps its number.
        if (name != lastPicture) ++pictures;
        lastPicture = name;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", pictures);
        const std::string file = std::string(VORN_RENDER_DIR) + "/newcomer_" + number + "_" + name + ".png";
        fs::create_directories(VORN_RENDER_DIR);
        fs::remove(file);
        QProcessEnvironment grab = environment;
        grab.insert("VORN_SCREENSHOT_TO", QString::fromStdString(file));
        QProcess self;
        self.setProcessEnvironment(grab);
        self.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DisplayPicture.SavedWhenAskedTo"});
        self.waitForFinished(60000);
        return QImage(QString::fromStdString(file));
    }
};

}  // namespace

// The helper behind NewcomerAtTheDisplay::screenshot; it runs only when asked to.
TEST(DisplayPicture, SavedWhenAskedTo)
{
    const QByteArray target = qgetenv("VORN_SCREENSHOT_TO");
    if (target.isEmpty()) GTEST_SKIP() << "runs only inside a test at the display";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(target)));
}

TEST_F(NewcomerAtTheDisplay, CreatesRunsAndUsesAFirstProject)
{
    vorn.setProcessEnvironment(environment);
    vorn.setProcessChannelMode(QProcess::MergedChannels);
    vorn.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(vorn.waitForStarted(10000));

    // The template browser comes up after the splash: the template's row is chosen with
    // the arrow keys, and Tab leads past the description to Create.
    const std::string browser = window("^Templates$");
    ASSERT_FALSE(browser.empty()) << state();
    const std::vector<std::string> names = templateNames();
    const auto cocoa = std::find(names.begin(), names.end(), "Cocoa Application");
    ASSERT_NE(cocoa, names.end());
    screenshot("template_browser");
    QStringList choose{"Home"};
    for (auto i = names.begin(); i != cocoa; ++i) choose << "Down";
    choose << "Tab" << "Tab" << "space";
    keys(browser, choose);

    // The save dialog: the package's full path is typed over the suggested name.
    const std::string saveDialog = window("^New Project$");
    ASSERT_FALSE(saveDialog.empty()) << state();
    screenshot("save_dialog");
    keys(saveDialog, {"ctrl+a"});
    type(saveDialog, QString::fromStdString(package().string()));
    keys(saveDialog, {"Return"});

    const std::string project = window("^Greeter \\[database\\]$");
    ASSERT_FALSE(project.empty()) << state();
    EXPECT_TRUE(fs::exists(package() / "database.db"));
    screenshot("project_window");

    // Run: the product is built and its window comes up.
    keys(project, {"ctrl+r"});
    const std::string product = window("^My Application$", 180000);
    ASSERT_FALSE(product.empty()) << state();
    EXPECT_TRUE(fs::exists(scratch.path / "Desktop" / "My Application.app" / "My Application"));

    // The product's button (20, 60, 160 by 32 from the bottom of a 200 high view) changes
    // the label above it (20, 120, 440 by 24).
    const Rect frame = geometry(product);
    ASSERT_GT(frame.height, 0) << state();
    const int bottom = frame.height;
    const QRect label(frame.x + 20, frame.y + bottom - 120 - 24, 440, 24);
    QImage before;
    ASSERT_TRUE(waitUntil([&] { before = screenshot("product").copy(label); return !before.isNull(); }, 30000));
    // The product may take the first click to become active; a user clicks again.
    bool changed = false;
    for (int attempt = 0; attempt < 3 && !changed; ++attempt) {
        click(product, 20 + 80, bottom - 60 - 16);
        changed = waitUntil(
            [&] {
                const QImage after = screenshot("product_after_click").copy(label);
                return !after.isNull() && after != before;
            },
            10000);
    }
    EXPECT_TRUE(changed) << "the label did not change";
}
