// The real program started again and again on virtual displays with a package it
// cannot open as its argument. Every start must show the message that says so, keep it
// once the splash screen under it has gone, and, once the user has read it, show a
// window to go on from. The message once went with the splash screen, and some starts
// quit with no window at all.
//
// A start takes many seconds under the sanitizers, so several go at once, each on a
// display of its own; every wait is for something to show on the display or for the
// program to end, never for a set time.

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/codegen/compiler_tools.h"
#include "tests/foundation/temp_folder.h"
#include "tests/ui/qt_app.h"
#include "tests/ui/virtual_display.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::onPath;
using vorn_test::runTool;

namespace {

const fs::path buildFolder = fs::path(VORN_RENDER_DIR).parent_path().parent_path().parent_path();
const fs::path program = buildFolder / "app" / "Vorn.app" / "Contents" / "MacOS" / "vorn";

// Packages Vorn cannot open, each made in a folder of its own.
const struct {
    const char* kind;
    void (*make)(const fs::path& package);
} unreadable[] = {
    {"a store that is a pipe", [](const fs::path& p) { ::mkfifo((p / "database.xml").c_str(), 0600); }},
    {"a store linked to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p / "database.vdf"); }},
    {"a store that is no XML", [](const fs::path& p) { vorn_test::writeFile(p / "database.xml", "<e id=\"x\">"); }},
};

// The message box is titled "Vorn", to which the window system adds the program's name;
// the program's other windows, some shown for a moment while a project opens, are titled
// "Vorn Project" when they have no title of their own.
const char* const messageTitle = "^Vorn( \u2014|$)";

constexpr int starts = 50;
constexpr int startsAtOnce = 4;

// Generous: a start took over 20 seconds on a loaded machine.
constexpr int patience = 180000;

// One start of the program, run from a thread of its own.
class Start {
public:
    Start(const vorn_test::VirtualDisplay& display, const fs::path& home, int number)
        : home_(home), number_(number)
    {
        environment_ = vorn_test::programEnvironment(display, home);
    }

    // Answers what went wrong, or an empty text when the start went as it must.
    std::string run()
    {
        const auto& hostile = unreadable[number_ % std::size(unreadable)];
        const fs::path package = home_ / "Broken.vornproject";
        fs::create_directories(package);
        hostile.make(package);
        what_ = std::string(hostile.kind) + ": ";

        vorn_.setProcessEnvironment(environment_);
        // To a file: a pipe nobody reads while waiting would fill and stop the program.
        vorn_.setProcessChannelMode(QProcess::MergedChannels);
        vorn_.setStandardOutputFile(QString::fromStdString((home_ / "output.txt").string()));
        vorn_.start(QString::fromStdString(program.string()), {QString::fromStdString(package.string())});
        if (!vorn_.waitForStarted(30000)) return what_ + "the program did not start";
        std::string failure = watch();
        if (!failure.empty()) failure += "\n--- its windows:\n" + windows();
        vorn_.terminate();
        if (!vorn_.waitForFinished(20000)) vorn_.kill();
        vorn_.waitForFinished(10000);
        return failure.empty() ? failure : what_ + failure + "\n--- the program printed:\n" + output();
    }

private:
    std::string watch()
    {
        std::string box;
        if (!waitFor([&] { return !(box = windowOf(messageTitle)).empty(); }))
            return ended() ? "the program ended with no message" : "no message box came";
        // The splash screen goes when its time ends, while the message is up.
        if (!waitFor([&] { return windowOf("^Welcome to Vorn Project", false).empty(); }))
            return "the splash screen stayed";
        if (ended()) return "the program ended while the message was up";
        if (windowOf(messageTitle) != box) return "the message went by itself";

        // The user reads it and presses Return, typed through the server to the window
        // with the focus (a key sent to a window by name is marked as sent, and ignored).
        const QString id = QString::fromStdString(box);
        if (!waitFor([&] {
                runTool("xdotool", {"windowfocus", "--sync", id}, environment_);
                return QString::fromStdString(runTool("xdotool", {"getwindowfocus"}, environment_)).trimmed() == id;
            }))
            return "the message never took the focus";
        runTool("xdotool", {"key", "Return"}, environment_);
        if (!waitFor([&] { return !windowOf("^Templates( |$)").empty(); }))
            return ended() ? "the program ended with no window after the message"
                           : "no template browser after the message";
        if (!windowOf(messageTitle).empty()) return "the message is still up";
        return {};
    }

    bool ended()
    {
        if (vorn_.state() != QProcess::NotRunning) vorn_.waitForFinished(1);
        return vorn_.state() == QProcess::NotRunning;
    }

    // Asks until done, waiting on the program's end in between; false once the program
    // has ended or the time is up.
    bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (done()) return true;
            if (ended() || clock.elapsed() > patience) return false;
            vorn_.waitForFinished(250);
        }
    }

    // The first window of this start's program with a title that matches, or empty.
    std::string windowOf(const char* title, bool visibleOnly = true)
    {
        // Both conditions: by default a window that meets either one is found.
        QStringList arguments{"search", "--all", "--pid", QString::number(vorn_.processId()), "--name", title};
        if (visibleOnly) arguments.insert(1, "--onlyvisible");
        const std::string ids = runTool("xdotool", arguments, environment_);
        return ids.substr(0, ids.find('\n'));
    }

    // Every window of this start's program: id, title, whether it is shown.
    std::string windows()
    {
        std::string list;
        const QString ids = QString::fromStdString(runTool(
            "xdotool", {"search", "--all", "--pid", QString::number(vorn_.processId()), "--name", ""}, environment_));
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            const std::string info = runTool("xwininfo", {"-id", id}, environment_);
            list += id.toStdString() + " \"" +
                    QString::fromStdString(runTool("xdotool", {"getwindowname", id}, environment_)).trimmed().toStdString() +
                    "\"" + (info.find("IsViewable") != std::string::npos ? " shown" : "") + "\n";
        }
        return list;
    }

    std::string output() const
    {
        std::ifstream in(home_ / "output.txt");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() > 6000 ? "\u2026" + text.substr(text.size() - 6000) : text;
    }

    fs::path home_;
    int number_;
    std::string what_;
    QProcessEnvironment environment_;
    QProcess vorn_;
};

}  // namespace

TEST(HostileStart, EveryStartShowsTheMessageAndThenAWindow)
{
    for (const char* tool : {"Xvfb", "xdotool"})
        if (onPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    if (!fs::exists(program)) GTEST_SKIP() << "build the program (target vorn) first";
    vorn_test::TempFolder scratch;

    // Each thread has a display of its own and takes every startsAtOnce-th start.
    std::vector<std::string> failures(starts);
    std::vector<std::string> noDisplay(startsAtOnce);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < startsAtOnce; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            vorn_test::VirtualDisplay display;
            if (display.name().isEmpty()) {
                noDisplay[t] = "Xvfb did not start";
                return;
            }
            for (int n = t; n < starts; n += startsAtOnce) {
                // A home of its own for each start, so no start finds another's settings.
                Start start(display, scratch.path / std::to_string(n), n);
                failures[n] = start.run();
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) thread->wait();

    for (const std::string& problem : noDisplay) ASSERT_EQ(problem, "");
    for (int n = 0; n < starts; ++n) EXPECT_EQ(failures[n], "") << "start " << n + 1 << " of " << starts;
}
} }  // namespace
