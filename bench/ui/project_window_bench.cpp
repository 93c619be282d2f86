// Opening a project window on a generated SQLite project of 10,000 elements (100 classes
// of 99 members under the root, whose row is expanded), until the window shows the project, against loading the
// same package into a bare document without a window. The first open of the process is
// measured on its own (one iteration, run first) beside the repeated figure.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <string>
#include <vector>

#include "bench/ui/bench_application.h"
#include "bench/generated_project.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/pictures/app_pictures.h"
#include "ui/windows/project_window.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using vorn_bench::application;

using namespace vorn_bench;

void fill(Element& e, int i)
{
    e.setAttributeValuePrimitive("name", Variant("member" + std::to_string(i)));
    e.setAttributeValuePrimitive("type", Variant(i % 100 == 0 ? "class" : "method"));
    for (int k = 2; k < kAttributes; ++k) e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
}

const std::filesystem::path& sqlitePackage()
{
    static std::filesystem::path package;
    if (package.empty()) {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        auto doc = std::make_shared<Document>();
        setupNewAsDocument(*doc);
        addGeneratedTree(*doc, fill);
        // The project's row left expanded: the window lists the 100 classes.
        doc->root()->setAttributeValuePrimitive("un.d_eB", Variant(true));
        package = scratch("window.vornproject");
        std::filesystem::create_directories(package);
        doc->file = package;
        doc->projectSaveType = "database";
        if (!saveProject(*doc)) std::abort();
    }
    return package;
}

void openWindow(benchmark::State& state)
{
    application();
    const auto& package = sqlitePackage();
    for (auto _ : state) {
        VornProjectWindow* window = openProjectWindow(package);
        if (!window || !window->isVisible()) state.SkipWithError("the window did not show");
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_OpenProjectWindowFirstInProcess(benchmark::State& state) { openWindow(state); }
void BM_OpenProjectWindow(benchmark::State& state) { openWindow(state); }

// The same package loaded into a document that no window shows.
void BM_LoadProjectWithoutWindow(benchmark::State& state)
{
    const auto& package = sqlitePackage();
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        if (!loadProject(*doc, package)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc->root());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

// A generator's progress: 10,000 reports, each with a new status text, into a shown
// window, against only setting the texts of a label and a progress bar.
void BM_StatusUpdates(benchmark::State& state)
{
    application();
    VornProjectWindow* window = openProjectWindow(sqlitePackage());
    if (!window) {
        state.SkipWithError("the window did not show");
        return;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) texts.push_back("Compiling: member" + std::to_string(i));
    for (auto _ : state)
        for (const std::string& text : texts) window->mainDocument->statusUpdated("", text, 0, 0);
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_StatusTextsOnly(benchmark::State& state)
{
    application();
    VornProjectWindow* window = openProjectWindow(sqlitePackage());
    std::vector<QString> texts;
    for (int i = 0; i < 10000; ++i) texts.push_back(QString("Compiling: member%1").arg(i));
    for (auto _ : state)
        for (const QString& text : texts) {
            window->ProgressBar1->setVisible(false);
            window->ProgressBar1->setRange(0, 0);
            window->ProgressBar1->setValue(0);
            window->StatusText->setText(text);
        }
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

BENCHMARK(BM_OpenProjectWindowFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProjectWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProjectWithoutWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusUpdates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusTextsOnly)->Unit(benchmark::kMillisecond);
