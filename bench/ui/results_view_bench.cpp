// A product printing 10 MB, in one line and in lines of about 85 characters, shown by the
// results view until its last output is on screen, against a bare QPlainTextEdit given the
// same text as the view shows it (long lines already folded) the same way: 64 KB per turn
// of the event loop, as the product's pipe delivers it. Besides the time, each reports the
// longest turn of the event loop, taken by the lateness of a 1 ms timer, as time passed
// and as the processor time the program used. The first run of the process is measured
// on its own (one iteration, run first) beside the repeated figure.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "bench/ui/bench_application.h"
#include "ui/browser/results_view.h"
#include "ui/pictures/app_pictures.h"

namespace {

using vorn_bench::application;

constexpr std::size_t outputSize = 10u << 20;
constexpr std::size_t chunkSize = 64u << 10;

const std::string& output(bool oneLine)
{
    static std::string lines, line;
    std::string& text = oneLine ? line : lines;
    if (text.empty()) {
        const std::string row = "line of product output, numbered and long enough to look like a real one: ";
        for (std::size_t n = 0; text.size() < outputSize; ++n) {
            text += row;
            text += std::to_string(n);
            text += oneLine ? ' ' : '\n';
        }
        text.resize(outputSize);
    }
    return text;
}

// The same text as the results view shows it: line breaks every 1,000 characters at most.
QString folded(const std::string& text)
{
    const QString all = QString::fromUtf8(text);
    QString shown;
    shown.reserve(all.size() + all.size() / ResultsView::foldWidth);
    int length = 0;
    for (QChar c : all) {
        if (c == '\n') {
            length = 0;
        } else if (length == ResultsView::foldWidth) {
            shown += QChar('\n');
            length = 0;
        }
        shown += c;
        if (c != '\n') ++length;
    }
    return shown;
}

// The processor time this thread has used, in milliseconds.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest turn: the longest wait between two calls of the probe, and the most
// processor time the thread used in one such wait (the program's own work, without the
// time the machine gave to other programs).
struct Turn {
    double wait = 0, work = 0;
    void atLeast(const Turn& other)
    {
        wait = std::max(wait, other.wait);
        work = std::max(work, other.work);
    }
};

// Runs the event loop until `done`, feeding one piece per turn.
Turn pump(const std::function<bool(std::size_t)>& feedPiece, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    double lastWork = threadMilliseconds();
    Turn longest;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double work = threadMilliseconds();
        longest.atLeast({double(now - last), work - lastWork});
        last = now;
        lastWork = work;
    });
    probe.start();
    std::size_t piece = 0;
    bool fed = false;
    std::function<void()> next = [&] {
        fed = !feedPiece(piece++);
        if (!fed) QTimer::singleShot(0, next);
    };
    QTimer::singleShot(0, next);
    while (!fed || !done()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
    return longest;
}

void report(benchmark::State& state, const Turn& longest)
{
    state.counters["longest_turn_ms"] = longest.wait;
    state.counters["longest_work_ms"] = longest.work;
}

void resultsView(benchmark::State& state)
{
    application();
    const std::string& text = output(state.range(0) != 0);
    Turn longest;
    for (auto _ : state) {
        ResultsView view;
        view.show();
        longest.atLeast(pump(
            [&](std::size_t piece) {
                if (piece * chunkSize >= text.size()) return false;
                view.LaunchShell_dataAvailable(std::string_view(text).substr(piece * chunkSize, chunkSize));
                return true;
            },
            [&] { return !view.showing(); }));
        QScrollBar* bar = view.TextArea1->verticalScrollBar();
        if (bar->value() != bar->maximum()) state.SkipWithError("the end is not in view");
    }
    report(state, longest);
}

void bareTextEdit(benchmark::State& state)
{
    application();
    const QString shown = folded(output(state.range(0) != 0));
    Turn longest;
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setUndoRedoEnabled(false);
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(837, 111);
        edit.show();
        QTextCursor end(edit.document());
        longest.atLeast(pump(
            [&](std::size_t piece) {
                const qsizetype at = qsizetype(piece * chunkSize);
                if (at >= shown.size()) return false;
                end.movePosition(QTextCursor::End);
                end.insertText(shown.mid(at, qsizetype(chunkSize)));
                edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
                return true;
            },
            [] { return true; }));
    }
    report(state, longest);
}

}  // namespace

BENCHMARK(resultsView)->Name("resultsView/first")->ArgName("oneLine")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTextEdit)->Name("bareTextEdit/first")->ArgName("oneLine")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(resultsView)->ArgName("oneLine")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTextEdit)->ArgName("oneLine")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
