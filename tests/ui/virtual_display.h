#pragma once

// A virtual X display that a test program starts for itself and ends when it is done.
// Xvfb chooses a free display number and writes it once it accepts clients, so test
// programs running side by side never share a display. The server keeps its state between
// clients (-noreset): a client that connects while the server resets after the previous
// client left would be turned away.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/prctl.h>

#include "tests/ui/qt_app.h"

namespace vorn_test {

class VirtualDisplay {
public:
    // More server options may follow the screen's size, such as -fbdir <folder> to have the
    // screen kept in a file there.
    explicit VirtualDisplay(const QString& screen = "1024x768x24", const QStringList& options = {})
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        // The server ends with this program even when it is killed (a test's time running
        // out); the programs on the display then lose it and end too.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        server_.start("Xvfb", QStringList{"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen} + options);
        if (!server_.waitForStarted(10000)) return;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && server_.state() == QProcess::Running && clock.elapsed() < 30000) {
            server_.waitForReadyRead(200);
            number += server_.readAllStandardOutput();
        }
        if (number.contains('\n')) name_ = ":" + QString::fromLatin1(number.trimmed());
        startWindowManager();
    }
    ~VirtualDisplay()
    {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            if (!manager_.waitForFinished(5000)) manager_.kill();
        }
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the display accepts clients; empty when Xvfb is missing or did not start.
    const QString& name() const { return name_; }
    // The window manager managing the display ("openbox"), or empty on a bare display.
    const QString& windowManager() const { return managerName_; }
    // Where a test at this display keeps its pictures: the given folder, or a folder in it
    // named after the window manager, so that a bare run and a managed one side by side
    // never write over each other's pictures.
    std::filesystem::path pictureFolder(const std::filesystem::path& renders) const
    {
        const std::filesystem::path folder = managerName_.isEmpty() ? renders : renders / managerName_.toStdString();
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    // The window manager named by VORN_TEST_WINDOW_MANAGER ("openbox"), as a desktop user
    // always has one; bare Xvfb without it. Started once it manages the display.
    void startWindowManager()
    {
        const QString manager = qEnvironmentVariable("VORN_TEST_WINDOW_MANAGER");
        if (name_.isEmpty() || manager.isEmpty() || QStandardPaths::findExecutable(manager).isEmpty()) return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", name_);
        manager_.setProcessEnvironment(environment);
        manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager_.start(manager, {});
        if (!manager_.waitForStarted(10000)) return;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            probe.waitForFinished(5000);
            if (probe.readAllStandardOutput().contains("window id")) {
                managerName_ = manager;
                return;
            }
            QThread::msleep(100);
        }
    }

    QProcess server_;
    QProcess manager_;
    QString name_;
    QString managerName_;
};

// The environment of a program started on the display: this program's own, with a home,
// settings and temporary folder of its own under home. Strict string checks are left out:
// the X keyboard library gives strndup a buffer and a length, which they report.
inline QProcessEnvironment programEnvironment(const VirtualDisplay& display, const std::filesystem::path& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    environment.insert("TMPDIR", QString::fromStdString(home.string()));
    QStringList sanitizer = environment.value("ASAN_OPTIONS").split(':', Qt::SkipEmptyParts);
    sanitizer.removeIf([](const QString& option) { return option.startsWith("strict_string_checks"); });
    environment.insert("ASAN_OPTIONS", sanitizer.join(':'));
    return environment;
}

// Runs a tool to its end and answers what it printed.
inline std::string runTool(const QString& tool, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput().toStdString();
}

// A top-level window on the display as the server reports it; an empty id once it is gone.
struct ShownWindow {
    QString id;
    QRect frame;  // on the screen
    bool viewable = false;
    // Whether it takes the input focus, set by the server or on the window manager's offer;
    // a window that does neither only shows something.
    bool takesInput = true;
};

inline ShownWindow describeWindow(const QString& id, const QProcessEnvironment& environment)
{
    ShownWindow window;
    const QString info = QString::fromStdString(runTool("xwininfo", {"-id", id}, environment));
    if (!info.contains("Map State:")) return window;
    auto number = [&](const QString& label) {
        const qsizetype at = info.indexOf(label);
        return at < 0 ? 0 : info.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
    };
    window.id = id;
    window.frame = QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                         number("Height:"));
    window.viewable = info.contains("Map State: IsViewable");
    const QString hints = QString::fromStdString(runTool("xprop", {"-id", id, "WM_HINTS", "WM_PROTOCOLS"}, environment));
    window.takesInput = !hints.contains("accepts input or input focus: False") || hints.contains("WM_TAKE_FOCUS");
    return window;
}

// Where the window is on the screen with the frame a window manager draws around it (its
// title bar and borders), as the manager tells in _NET_FRAME_EXTENTS; the window alone on
// a bare display.
inline QRect framedWindow(const QString& id, const QProcessEnvironment& environment)
{
    const QRect inside = describeWindow(id, environment).frame;
    const QString extents = QString::fromStdString(runTool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}, environment));
    const QStringList sides = extents.section('=', 1).split(',', Qt::SkipEmptyParts);
    if (sides.size() != 4) return inside;
    return inside.adjusted(-sides[0].trimmed().toInt(), -sides[2].trimmed().toInt(), sides[1].trimmed().toInt(),
                           sides[3].trimmed().toInt());
}

// The viewable windows whose titles match the pattern (a regular expression), as they are now.
inline std::vector<ShownWindow> windowsTitled(const QString& pattern, const QProcessEnvironment& environment)
{
    std::vector<ShownWindow> shown;
    const QString ids = QString::fromStdString(runTool("xdotool", {"search", "--onlyvisible", "--name", pattern}, environment));
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        ShownWindow window = describeWindow(id, environment);
        if (!window.id.isEmpty() && window.viewable) shown.push_back(window);
    }
    return shown;
}

// Whether holds answers true of the display once a second has passed, time enough for a
// window opened by mistake to come and stay. A false answer is asked again for up to 30
// seconds: on a busy machine a search of the display's windows has come back without a
// window that was there before and after it.
inline bool holdsOnceSettled(const std::function<bool()>& holds)
{
    QTest::qWait(1000);
    return waitUntil(holds, 30000, 200);
}

// The windows on the display with their titles and frames, for a failure's message.
inline std::string windowList(const QProcessEnvironment& environment)
{
    return runTool("xwininfo", {"-root", "-tree"}, environment);
}

// Waits until a product started on the display has finished launching and answers its
// largest window with the title; an empty id when the time ran out. While the products' GUI
// library starts it maps short-lived windows with the program's title, one after another,
// to measure window decorations (with no window manager it waits on each in vain); they
// are no window of the product. The library shows the application's icon, a window with the
// title that takes no input, when it has finished launching, just before the event loop
// runs; the product's windows are shown by then. The icon is titled with the product's
// name, which may differ from its window's title (programTitle; empty: the same).
inline ShownWindow launchedProductWindow(const QString& title, const QProcessEnvironment& environment,
                                         int milliseconds, const QString& programTitle = {})
{
    ShownWindow found;
    waitUntil(
        [&] {
            found = {};
            bool icon = false;
            for (const ShownWindow& window : windowsTitled(title, environment))
                if (window.takesInput &&
                    window.frame.width() * window.frame.height() > found.frame.width() * found.frame.height())
                    found = window;
            for (const ShownWindow& window : windowsTitled(programTitle.isEmpty() ? title : programTitle, environment))
                if (!window.takesInput) icon = true;
            if (!icon) found = {};
            return !found.id.isEmpty();
        },
        milliseconds, 200);
    return found;
}

// Clicks a point of the window (in its own coordinates) once the window has the input focus
// and the pointer is over it. The server is asked where focus and pointer are before the
// press: its answers come after every earlier request was carried out, so the press goes
// to the window. Answers what was wrong, or an empty text when the click was made.
inline std::string clickWhenReady(const ShownWindow& window, const QPoint& at, const QProcessEnvironment& environment)
{
    const QPoint onScreen = window.frame.topLeft() + at;
    if (!window.frame.contains(onScreen)) return "the point lies outside the window";
    runTool("xdotool", {"windowraise", window.id}, environment);
    runTool("xdotool", {"windowfocus", "--sync", window.id}, environment);
    runTool("xdotool", {"mousemove", "--sync", QString::number(onScreen.x()), QString::number(onScreen.y())},
            environment);
    const QString focus = QString::fromStdString(runTool("xdotool", {"getwindowfocus"}, environment)).trimmed();
    const QString pointer = QString::fromStdString(runTool("xdotool", {"getmouselocation", "--shell"}, environment));
    QString under;
    for (const QString& line : pointer.split('\n'))
        if (line.startsWith("WINDOW=")) under = line.mid(7).trimmed();
    // Under a window manager the pointer is over the frame it put around the window.
    auto holds = [&](const QString& outer) {
        if (outer == window.id) return true;
        const QString hex = "0x" + QString::number(window.id.toULongLong(), 16) + " ";
        return !outer.isEmpty() && QString::fromStdString(runTool("xwininfo", {"-id", outer, "-tree"}, environment)).contains(hex);
    };
    if (focus != window.id || !holds(under))
        return "the focus is on window " + focus.toStdString() + " and the pointer over window " +
               under.toStdString() + ", not window " + window.id.toStdString();
    // A press held a moment, as a hand does: a program tracking the mouse after the press may
    // miss a release that comes with it.
    runTool("xdotool", {"mousedown", "1"}, environment);
    QTest::qSleep(150);
    runTool("xdotool", {"mouseup", "1"}, environment);
    return {};
}

// A picture of the whole display saved to file, taken by this test program run again in a
// process of its own on the display, with only the given test, which saves the primary
// screen to the file named by VORN_SCREENSHOT_TO.
inline void saveDisplayPicture(const QProcessEnvironment& environment, const std::string& file,
                               const QString& pictureTest)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    QProcessEnvironment grab = environment;
    grab.insert("VORN_SCREENSHOT_TO", QString::fromStdString(file));
    QProcess self;
    self.setProcessEnvironment(grab);
    self.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + pictureTest});
    self.waitForFinished(60000);
}

}  // namespace vorn_test
