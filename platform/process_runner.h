#pragma once

// Running other programs (the compiler, built products): the interface the core uses, and a
// synchronous implementation for tests and command-line tools. The desktop program has its
// own asynchronous implementation with the same contract.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// One program to run. No shell is involved: every argument reaches the program exactly as
// it stands, spaces, quotes and "$" included.
struct ProcessCommand {
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ProcessCommand() = default;
    ProcessCommand(std::string program, std::vector<std::string> arguments = {},
                   std::filesystem::path workingDirectory = {}, Environment environment = {})
        : program(std::move(program)),
          arguments(std::move(arguments)),
          workingDirectory(std::move(workingDirectory)),
          environment(std::move(environment))
    {
    }

    std::string program;                      // a path, or a bare name looked up in PATH
    std::vector<std::string> arguments;       // without the program itself
    std::filesystem::path workingDirectory;   // empty: the runner's own
    // Variables added to the inherited environment; one of the same name is replaced.
    Environment environment;
    // true: standard error joins standard output in one stream, in the order the program
    // wrote them, and every chunk is reported as standard output. false: two streams.
    bool mergeChannels = true;
};

enum class OutputChannel { standardOutput, standardError };

// How a program ended.
struct ProcessExit {
    enum class Kind { exited, signalled, timedOut, failedToStart };
    Kind kind = Kind::failedToStart;
    int exitCode = -1;   // exited: the status the program returned
    int signal = 0;      // signalled and timedOut: the signal that ended it
    std::string error;   // failedToStart: why, naming the program

    bool succeeded() const { return kind == Kind::exited && exitCode == 0; }
};

class ProcessRunner {
public:
    using OutputHandler = std::function<void(OutputChannel channel, std::string_view chunk)>;
    using FinishedHandler = std::function<void(const ProcessExit& exit)>;

    virtual ~ProcessRunner() = default;

    // Starts the command. Its output reaches onOutput in chunks, in the order written; once
    // the program has ended and all of its output was delivered, onFinished is called exactly
    // once. A command that cannot be started finishes with Kind::failedToStart and no output.
    // Either handler may be empty.
    virtual void start(const ProcessCommand& command, OutputHandler onOutput, FinishedHandler onFinished) = 0;
    virtual bool isRunning() const = 0;
    // Ends the running program and everything it started; the finish is still reported.
    virtual void kill() = 0;
};

// Runs a command to completion inside start(): both handlers are called on the caller's
// thread before start() returns. The program gets its own process group and an empty
// standard input; a time limit, when set, kills the group. An exception thrown by the output
// handler kills the group too and then reaches the caller of start(); onFinished is not called.
class SynchronousProcessRunner : public ProcessRunner {
public:
    // A zero limit means none.
    explicit SynchronousProcessRunner(std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    void start(const ProcessCommand& command, OutputHandler onOutput, FinishedHandler onFinished) override;
    // True only while start() runs, that is inside the handlers.
    bool isRunning() const override { return running_; }
    // Called from an output handler, ends the program.
    void kill() override { killRequested_ = true; }

    struct Result {
        ProcessExit exit;
        std::string output;        // standard output, with standard error when merged
        std::string errorOutput;   // standard error when the channels are separate
    };
    // start() with handlers that collect everything.
    Result run(const ProcessCommand& command);

private:
    std::chrono::milliseconds timeout_;
    bool running_ = false;
    bool killRequested_ = false;
};

// The command as one line for people to read (history, logs): each word that needs it is
// put in single quotes. Never hand this to a shell to run.
std::string displayCommandLine(const ProcessCommand& command);

}  // namespace vorn
