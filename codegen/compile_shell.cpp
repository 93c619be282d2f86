/*
 * Runs one compiler command at a time through a process runner and gathers its output for the
 * compiler object to decode. executeCommand starts the run, the runner's callbacks lead to
 * Event_DataAvailable for each chunk, and Event_Completed hands the gathered text and exit status
 * on. A shared_ptr must own the shell before a command starts.
 */
#include "codegen/compile_shell.h"

#include "codegen/compiler_command.h"

namespace VornCodeCore {

ObjectiveCCompileShell::ObjectiveCCompileShell(std::shared_ptr<vorn::ProcessRunner> runner)
    : runner_(std::move(runner))
{
    if (!runner_) throw vorn::NilObjectException("ObjectiveCCompileShell (no process runner)");
}

bool ObjectiveCCompileShell::executeCommand(const vorn::ProcessCommand& command)
{
    // A refused command leaves the history and the last exit status untouched.
    if (runner_->isRunning()) return false;
    // Without an owning shared_ptr the callbacks below could never lock the shell, and output and
    // exit would be lost silently.
    if (weak_from_this().expired())
        throw vorn::NilObjectException("ObjectiveCCompileShell.executeCommand (the shell must be held by a shared_ptr)");
    const std::string shown = vorn::displayCommandLine(command);
    if (!commandHistory) commandHistory = std::make_shared<VornAppCore::VornArray>();
    commandHistory->append(vorn::Variant(shown));
    exitStatus.reset();
    commandExecuted(shown);

    // The runner may report after the shell is gone (a results view closed mid-build).
    std::weak_ptr<ObjectiveCCompileShell> weak = weak_from_this();
    runner_->start(
        command,
        [weak](vorn::OutputChannel, std::string_view chunk) {
            if (auto shell = weak.lock()) shell->Event_DataAvailable(chunk);
        },
        [weak](const vorn::ProcessExit& exit) {
            if (auto shell = weak.lock()) shell->Event_Completed(exit);
        });
    return true;
}

void ObjectiveCCompileShell::Event_DataAvailable(std::string_view text)
{
    if (text.empty()) return;
    // A chunk may end in mid-line, so decoding waits for the exit.
    data.append(text);
    dataAvailable(std::string(text));
}

void ObjectiveCCompileShell::Event_Completed(const vorn::ProcessExit& exit)
{
    exitStatus = exit;
    // With no compiler set, the exit status is still kept but completed() is not called.
    if (!objCCompiler) return;
    // The compiler may drop its shell link while decoding; keep it for the whole call.
    auto compiler = objCCompiler;
    compiler->decodeErrors(data, exit);
    completed();
}

}  // namespace VornCodeCore
