#pragma once

// The shell a build's compiler runs in. It keeps the whole output of the command, hands
// every piece on as it arrives and, when the command has ended, has its compiler turn the
// output into postings on the project document before it announces completion, so whoever
// decides on the launch sees every posting of the build.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/vorn_array.h"
#include "platform/process_runner.h"

namespace VornCodeCore {

class ObjectiveCCompiler;

class ObjectiveCCompileShell : public std::enable_shared_from_this<ObjectiveCCompileShell> {
public:
    // The runner starts programs: a QProcess-based one in the desktop program, the
    // synchronous one in tests and tools.
    explicit ObjectiveCCompileShell(std::shared_ptr<vorn::ProcessRunner> runner);
    virtual ~ObjectiveCCompileShell() = default;

    // The compiler whose command this shell runs; set by ObjectiveCCompiler::create.
    std::shared_ptr<ObjectiveCCompiler> objCCompiler;
    // All output read so far, in order of arrival.
    std::string data;
    // Whether the product is to be launched once the build has ended without error.
    bool launchWhenFinished = false;
    // Every command started, as people read it; made on the first executeCommand.
    VornAppCore::VornArrayPtr commandHistory;
    // How the command ended; nullopt while none has.
    std::optional<vorn::ProcessExit> exitStatus;

    // Records the command, raises commandExecuted and starts it. Returns at once with an
    // asynchronous runner. A shell runs one command at a time: false (and nothing started)
    // while one runs.
    bool executeCommand(const vorn::ProcessCommand& command);

    // The runner's reports: output as it arrives, then the end of the command.
    void Event_DataAvailable(std::string_view text);
    void Event_Completed(const vorn::ProcessExit& exit);

    vorn::ProcessRunner& runner() { return *runner_; }

protected:
    // Events for the results view.
    virtual void dataAvailable(const std::string& /*text*/) {}
    virtual void commandExecuted(const std::string& /*command*/) {}
    virtual void completed() {}

private:
    std::shared_ptr<vorn::ProcessRunner> runner_;
};

using ObjectiveCCompileShellPtr = std::shared_ptr<ObjectiveCCompileShell>;

}  // namespace VornCodeCore
