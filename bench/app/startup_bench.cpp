// Vorn's start-up from the application object's open event to the first window shown,
// with the shipped framework descriptions loaded (offscreen). The counters split the
// time: before_splash (preferences, language tables, delimiter sets, splash shown),
// frameworks (SDK scans and framework loading behind the splash) and first_window
// (hiding the splash and building and showing the template browser).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "bench/ui/bench_application.h"
#include "app/app.h"
#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "platform/developer_root.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/template_browser.h"

namespace fs = std::filesystem;

namespace {

using vorn_bench::application;

// Answers every dialog at once, so no modal box can hold up a timed start. Messages are counted,
// and startOnce reports an error if there was one.
class QuietDialogs : public vorn::Dialogs {
public:
    int messages = 0;
    void inform(QWidget*, const std::string&, const std::string&) override { ++messages; }
    int ask(QWidget*, const Question& q) override { return q.cancelButton; }
    Choice askToSaveChanges(QWidget*, const std::string&) override { return Choice::DontSave; }
    std::optional<std::string> chooseOpenPath(QWidget*, const std::string&, const std::vector<std::string>&, bool) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseSavePath(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

// A bundle whose Contents/Frameworks are the shipped framework descriptions, and the
// Developer folder this build laid out (beside the benchmark's build folder).
struct Places {
    // The process id keeps benchmarks running at the same time out of each other's folders.
    fs::path top = fs::temp_directory_path() / ("vorn_startup_bench_" + std::to_string(::getpid()));
    Places()
    {
        // Two levels up from the pictures folder: /src/resources/pictures gives /src.
        const fs::path source = fs::path(VORN_PICTURES_DIR).parent_path().parent_path();
        // Leftovers under the same process id go first, since making the link below throws if it
        // already exists.
        fs::remove_all(top);
        fs::create_directories(top / "holder/Vorn.app/Contents/MacOS");
        // A link, not a copy: remove_all in the destructor deletes the link and leaves the shipped
        // descriptions alone.
        fs::create_directory_symlink(source / "resources/frameworks", top / "holder/Vorn.app/Contents/Frameworks");
        fs::path developer = vorn::programFolder().parent_path() / "app" / "Developer";
        if (!fs::is_directory(developer)) developer = "/Developer/";
        vorn::setDeveloperRoot(developer);
        vorn::setApplicationFoldersForTesting(top / "holder/Vorn.app/Contents", top / "holder");
    }
    ~Places() { fs::remove_all(top); }
    // The constructor makes no config folder, so the first start in the process finds no
    // preferences file at this path.
    vorn::App::Places app() const
    {
        return {top / "config" / "EnvironmentPreferences.xplist", top / "holder", top / "holder/Vorn.app/Contents"};
    }
};

// processEvents alone doesn't carry out deferred deletions when no event loop is running, so they
// are sent explicitly. Several rounds are made because a deletion or a handler may post further
// events.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Adds one start's three spans, in seconds, to the caller's totals; run divides them by the
// iterations.
void startOnce(benchmark::State& state, const Places& places, double& beforeSplash, double& frameworks,
               double& firstWindow)
{
    QuietDialogs dialogs;
    vorn::setDialogs(&dialogs);
    auto app = std::make_unique<vorn::App>(places.app());
    VornDocCore::installFrameworkCatalogue();
    QElapsedTimer clock;
    qint64 splashShown = 0, scansStarted = 0, complete = 0;
    QObject::connect(app.get(), &vorn::App::statusTextShown, [&](const QString& text) {
        // The first status text of any kind marks the splash; zero means none has come yet. The
        // two comparisons below depend on the exact wording of the texts.
        if (!splashShown) splashShown = clock.nsecsElapsed();
        if (text == "Searching for SDKs") scansStarted = clock.nsecsElapsed();
        if (text == "Complete.") complete = clock.nsecsElapsed();
    });

    clock.start();
    app->Event_Open();
    TemplateBrowser* browser = TemplateBrowser::existing();
    // Read straight after Event_Open, with no event loop run in between, so the browser must
    // already exist by then.
    const qint64 shown = clock.nsecsElapsed();
    if (!browser || !browser->isVisible() || dialogs.messages) state.SkipWithError("start-up did not show its first window");
    beforeSplash += splashShown / 1e9;
    // With the splash at 0.2 s, the scans at 0.3 s, completion at 1.1 s and the window at 1.5 s,
    // the spans are 0.2, 0.8 and 0.4 s. The 0.1 s between splash and scans is in none of them.
    frameworks += (complete - scansStarted) / 1e9;
    firstWindow += (shown - complete) / 1e9;

    state.PauseTiming();
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    settle();
    // Reset by hand while the times the connected lambda refers to still exist: they are declared
    // after app and would be destroyed before it.
    app.reset();
    settle();
    vorn::setDialogs(nullptr);
    state.ResumeTiming();
}

void run(benchmark::State& state)
{
    application();
    // One set of folders serves both benchmarks and is removed at process exit.
    static Places places;
    double beforeSplash = 0, frameworks = 0, firstWindow = 0;
    for (auto _ : state) startOnce(state, places, beforeSplash, frameworks, firstWindow);
    const double n = static_cast<double>(state.iterations());
    state.counters["before_splash_s"] = beforeSplash / n;
    state.counters["frameworks_s"] = frameworks / n;
    state.counters["first_window_s"] = firstWindow / n;
}

// The first start in a fresh process (nothing cached), then repeated starts.
void BM_StartupFirstInProcess(benchmark::State& state) { run(state); }
void BM_StartupRepeated(benchmark::State& state) { run(state); }

}  // namespace

BENCHMARK(BM_StartupFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Runs after the single start above, so it finds whatever that start left in the process.
BENCHMARK(BM_StartupRepeated)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
