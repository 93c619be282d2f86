// Whole-process start-up on a virtual display: the real vorn program, from its start to
// the first input it handles with the template browser on the screen (and to its first
// window, the splash), beside a bare Qt main window program of this folder started the
// same way, one after the other in each iteration, each going first by turns. Each start
// is a new process, timed from just before the fork: the X server's notice that the
// window is mapped, then its first pixels painted (a window is made without a
// background, so the black of the display's root shows in it until the program draws),
// then a click on the first title of its menu bar answered, its menu mapped. The click
// is a real one of the server's test extension, taken in by the program as any user's
// click, on its interface's thread once its event loop takes input again: a program
// that draws its window and then works on that thread is timed to the end of that work.
// Both programs answer the click with Qt's own menu bar, with no code of their own. The
// program is then ended. Vorn's starts share one home, as a user's do: the first start
// of the run finds no preferences and no framework header cache and leaves both, the
// later ones read them. The counters give the first start of the run and the median of
// the others, for each program, and their ratio; the *_drawn_s and *_mapped_s counters
// time the same starts to the window drawn and mapped only.
//
// To weigh a change, set VORN_STARTUP_BEFORE to the vorn program of another build (its
// Vorn.app with the Developer folder beside it, as the build lays them out): each
// iteration then also starts that program, before or after this build's vorn by turns,
// with a home of its own, and the before_* counters give its figures from the same run.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// An Xvfb of this run, on a display number it chooses itself.
struct Display {
    pid_t server = 0;
    std::string name;
    Display()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        server = fork();
        if (server == 0) {
            close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-br", "-screen",
                   "0", "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        char buffer[32] = {};
        std::string number;
        ssize_t n;
        while (number.find('\n') == std::string::npos && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            number.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        if (number.find('\n') != std::string::npos) name = std::string(":").append(number, 0, number.find('\n'));
    }
    ~Display()
    {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
};

Display& display()
{
    static Display d;
    return d;
}

// The run's home, removed with everything in it when the benchmark ends. The path and
// its removal are one object: a remover of its own, made before the path, would outlive
// it and read a destroyed path at exit.
struct RunHome {
    const fs::path path = fs::temp_directory_path() / ("vorn_process_startup_" + std::to_string(getpid()));
    ~RunHome()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& home()
{
    static const RunHome h;
    return h.path;
}

std::string windowName(::Display* x, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(x, window, &name) && name) text = name;
    if (name) XFree(name);
    return text;
}

struct Start {
    bool ok = false;
    double firstWindow = 0;  // seconds to the first window mapped
    double mapped = 0;       // seconds to the window titled as asked mapped
    double drawn = 0;        // seconds to that window drawn
    double answered = 0;     // seconds to a click on the drawn window answered
};

// Whether the program has drawn in the middle of its window: anything but the root's
// black there. The middle of either program's window is background, never only text.
bool drawn(::Display* x, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return false;
    const int side = 16;
    XImage* image = XGetImage(x, window, std::max(0, attributes.width / 2 - side / 2),
                              std::max(0, attributes.height / 2 - side / 2), side, side, AllPlanes, ZPixmap);
    if (!image) return false;
    bool any = false;
    for (int row = 0; row < image->height && !any; ++row)
        for (int column = 0; column < image->width && !any; ++column) any = XGetPixel(image, column, row) != 0;
    XDestroyImage(image);
    return any;
}

int ignoreErrors(::Display*, XErrorEvent*) { return 0; }

// A point on the first title of either program's menu bar, from the window's corner.
constexpr int menuTitleX = 14;
constexpr int menuTitleY = 10;

// Clicks the first title of window's menu bar, as a user does, through the server's
// test extension: the pointer moves there and the first button goes down and up. The
// program answers by opening the title's menu, a window of its own.
void clickMenuBar(::Display* x, Window window)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), menuTitleX, menuTitleY, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, DefaultScreen(x), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
}

// Starts program on the display, with the home named homeName, and waits (up to a
// minute) until a window titled title is mapped and drawn, and then until the program
// answers a click on its menu bar; then ends the program.
Start startOnce(const std::string& program, const std::string& title, const std::string& homeName)
{
    Start result;
    ::Display* x = XOpenDisplay(display().name.c_str());
    if (!x) return result;
    // A window that goes away while it is looked at is not an error of this program.
    XSetErrorHandler(ignoreErrors);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    const fs::path own = home() / homeName;
    fs::create_directories(own / "config");

    const auto begin = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", display().name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("HOME", own.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (own / "config").c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = begin + std::chrono::seconds(60);
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    Window shown = 0;
    while (Clock::now() < deadline) {
        if (shown && result.drawn == 0) {
            // Mapped: its pixels are looked at every half millisecond until it is drawn;
            // then it is clicked.
            if (drawn(x, shown)) {
                result.drawn = since();
                clickMenuBar(x, shown);
                continue;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) break;
            usleep(500);
            continue;
        }
        if (!XPending(x)) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) break;  // it ended without the window
            usleep(200);
            continue;
        }
        XEvent event;
        XNextEvent(x, &event);
        if (result.drawn != 0) {
            // The menu is the one window a program maps for itself, outside the window
            // manager's care, with no title; its other windows are the manager's to place.
            if (event.type == MapNotify && event.xmap.override_redirect && event.xmap.window != shown) {
                result.answered = since();
                result.ok = true;
                break;
            }
            continue;
        }
        if (event.type != MapNotify) continue;
        const double at = since();
        if (result.firstWindow == 0) result.firstWindow = at;
        if (!shown && windowName(x, event.xmap.window) == title) {
            result.mapped = at;
            shown = event.xmap.window;
        }
    }
    // What a program does once its window is up (Vorn's first start writes its
    // preferences and header cache then) is left to finish, as in a user's session.
    if (result.ok) usleep(1000 * 1000);
    kill(child, SIGTERM);
    const auto stop = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > stop) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(1000);
    }
    XCloseDisplay(x);
    return result;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration starts the bare program and Vorn, one after the other: both see the
// same load. The first iteration starts the bare program first.
void BM_VornBesideBareQt(benchmark::State& state)
{
    if (display().name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const char* beforeProgram = std::getenv("VORN_STARTUP_BEFORE");
    const bool weighing = beforeProgram && *beforeProgram;
    std::vector<double> bare, vorn, splash, bareMapped, vornMapped, bareDrawn, vornDrawn, before;
    for (auto _ : state) {
        // The bare program and Vorn take turns at going first too: the start that
        // follows another is slower by a tenth or more on some machines, and that must
        // not count against either.
        const bool bareFirst = bare.size() % 2 == 0;
        Start b;
        if (bareFirst) b = startOnce(VORN_BARE_PROGRAM, "Bare", "Bare");
        // The two Vorns take turns at going first, so neither always finds the other's
        // pages warm.
        const bool beforeFirst = before.size() % 2 == 0;
        Start w;
        if (weighing && beforeFirst) w = startOnce(beforeProgram, "Templates", "Before");
        const Start v = startOnce(VORN_PROGRAM, "Templates", "Templates");
        if (weighing && !beforeFirst) w = startOnce(beforeProgram, "Templates", "Before");
        if (!bareFirst) b = startOnce(VORN_BARE_PROGRAM, "Bare", "Bare");
        if (weighing) {
            if (!w.ok) {
                state.SkipWithError("the program of VORN_STARTUP_BEFORE showed no template browser, or did not answer");
                break;
            }
            before.push_back(w.answered);
        }
        if (!b.ok || !v.ok) {
            state.SkipWithError(b.ok ? "vorn showed no template browser, or did not answer"
                                    : "the bare program showed no window, or did not answer");
            break;
        }
        bare.push_back(b.answered);
        vorn.push_back(v.answered);
        splash.push_back(v.firstWindow);
        bareMapped.push_back(b.mapped);
        vornMapped.push_back(v.mapped);
        bareDrawn.push_back(b.drawn);
        vornDrawn.push_back(v.drawn);
        state.SetIterationTime(v.answered);
    }
    if (vorn.size() < 2) return;
    state.counters["vorn_first_s"] = vorn.front();
    state.counters["bare_first_s"] = bare.front();
    const std::vector<double> vornRest(vorn.begin() + 1, vorn.end()), bareRest(bare.begin() + 1, bare.end());
    state.counters["vorn_s"] = median(vornRest);
    state.counters["bare_s"] = median(bareRest);
    state.counters["splash_s"] = median(splash);
    // The same starts timed to the window drawn, before it answered.
    state.counters["vorn_drawn_s"] = median(std::vector<double>(vornDrawn.begin() + 1, vornDrawn.end()));
    state.counters["bare_drawn_s"] = median(std::vector<double>(bareDrawn.begin() + 1, bareDrawn.end()));
    // The same starts timed to the window mapped only, before it is drawn.
    state.counters["vorn_mapped_s"] = median(std::vector<double>(vornMapped.begin() + 1, vornMapped.end()));
    state.counters["bare_mapped_s"] = median(std::vector<double>(bareMapped.begin() + 1, bareMapped.end()));
    state.counters["ratio"] = median(vornRest) / median(bareRest);
    state.counters["first_ratio"] = vorn.front() / bare.front();
    if (before.size() == vorn.size()) {
        const std::vector<double> beforeRest(before.begin() + 1, before.end());
        state.counters["before_first_s"] = before.front();
        state.counters["before_s"] = median(beforeRest);
        state.counters["before_ratio"] = median(beforeRest) / median(bareRest);
        state.counters["before_first_ratio"] = before.front() / bare.front();
    }
}

}  // namespace

BENCHMARK(BM_VornBesideBareQt)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
