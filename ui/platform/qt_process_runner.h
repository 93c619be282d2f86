#pragma once

// The desktop program's way of running the compiler and built products: a QProcess per
// command, its output delivered from the event loop as it arrives.

#include <QObject>
#include <QTimer>
#include <chrono>

#include "platform/process_runner.h"

class QProcess;

namespace vorn {

// Runs one command at a time without blocking the main thread. start() returns at once;
// the handlers are called later from the event loop, never inside start(). As with the
// synchronous runner, the program gets its own process group and an empty standard input,
// arguments reach it without a shell, and onFinished comes exactly once after all output.
//
// An exception thrown by the output handler ends the program's group, onFinished is not
// called, and the exception is thrown again from the event loop, outside QProcess, where
// the application's top level reports it.
//
// Destroying the runner while a program runs kills the program's group without calling
// either handler.
class QtProcessRunner : public QObject, public ProcessRunner {
    Q_OBJECT

public:
    // A zero limit means none.
    explicit QtProcessRunner(std::chrono::milliseconds timeout = std::chrono::milliseconds::zero(),
                             QObject* parent = nullptr);
    ~QtProcessRunner() override;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    void start(const ProcessCommand& command, OutputHandler onOutput, FinishedHandler onFinished) override;
    // From start() until onFinished is called (false inside onFinished, so it may start again).
    bool isRunning() const override { return process_ != nullptr; }
    void kill() override;
    // The running program's process id; 0 when none runs.
    qint64 processId() const;
    // Ends the program as a desktop does: SIGTERM to its group, so that it may save and
    // flush, and SIGKILL to what is left of the group after grace.
    void terminate(std::chrono::milliseconds grace);

private:
    void deliverOutput(OutputChannel channel);
    void drainOutput();
    void processFinished(int exitCode, bool crashed);
    void processFailedToStart();
    void timeLimitReached();
    void killGroup();
    // Detaches the finished run's process and clears the handlers; answers onFinished.
    FinishedHandler releaseRun();
    void report(FinishedHandler onFinished, const ProcessExit& exit);

    std::chrono::milliseconds timeout_;
    QProcess* process_ = nullptr;
    std::string program_;
    OutputHandler onOutput_;
    FinishedHandler onFinished_;
    QTimer timeLimit_;
    bool timedOut_ = false;
    // The group terminate() asked to end, while its leader runs; 0 otherwise.
    int endingGroup_ = 0;
    bool insideStart_ = false;
};

}  // namespace vorn
