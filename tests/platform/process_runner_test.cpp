/*
 * Runs real programs through the blocking process runner and checks the collected output, the way
 * each program ended and the order of the handler calls. run() gathers the output into a result,
 * while start() hands it to the caller's handlers; both return only once the program is done, so
 * the expectations can follow directly. The argument and exit tables are the shared ones from the
 * contract header. One test needs no process at all: it checks how a command line is quoted for
 * display.
 */
#include "platform/process_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform_test_support.h"
#include "tests/platform/process_contract_cases.h"

namespace { namespace VORN_UNITY_ID {
using namespace std::chrono_literals;
using vorn::OutputChannel;
using vorn::ProcessCommand;
using vorn::ProcessExit;
using vorn::SynchronousProcessRunner;
using vorn::testing::shell;

TEST(SynchronousProcessRunner, PassesEveryArgumentThroughVerbatim)
{
    SynchronousProcessRunner runner;
    auto result = runner.run(ProcessCommand{"/bin/echo", vorn::testing::verbatimArguments});
    EXPECT_EQ(result.output, vorn::testing::verbatimEcho);
    EXPECT_TRUE(result.exit.succeeded());
}

TEST(SynchronousProcessRunner, FindsABareProgramNameInThePath)
{
    SynchronousProcessRunner runner;
    auto result = runner.run(ProcessCommand{"echo", {"found"}});
    EXPECT_EQ(result.output, "found\n");
    EXPECT_TRUE(result.exit.succeeded());
}

TEST(SynchronousProcessRunner, ReportsHowTheProgramEnded)
{
    for (const auto& c : vorn::testing::exitCases) {
        SCOPED_TRACE(c.script);
        SynchronousProcessRunner runner;
        // In the last row of the table $$ is the shell's own process id, so the shell itself dies
        // by the signal instead of reporting a child that did.
        auto exit = runner.run(shell(c.script)).exit;
        EXPECT_EQ(exit.kind, c.kind);
        EXPECT_EQ(exit.exitCode, c.exitCode);
        EXPECT_EQ(exit.signal, c.signal);
        // The table's code decides success: 3 and 255 are failures, and a signalled program
        // carries -1, so it must not count as a success either.
        EXPECT_EQ(exit.succeeded(), c.exitCode == 0);
    }
}

TEST(SynchronousProcessRunner, ATimeLimitKillsTheProgramAndWhatItStarted)
{
    vorn::testing::TempFolder folder;
    // The name holds spaces on purpose: it reaches the script as $0 and has to stay one word
    // there.
    const auto marker = folder.path() / "child was not killed";
    // The second command leaves a background child that would make the marker after a second.
    const ProcessCommand commands[] = {
        ProcessCommand{"sleep", {"100"}},
        shell("(sleep 1; touch \"$0\") & exec sleep 100", marker.string()),
    };
    // In the shell command exec turns the shell into the long sleep, while the subshell that would
    // touch the marker is a separate process. Ending only the program that was started would let
    // the marker appear.
    for (const auto& command : commands) {
        SCOPED_TRACE(vorn::displayCommandLine(command));
        SynchronousProcessRunner runner(300ms);
        const auto before = std::chrono::steady_clock::now();
        auto exit = runner.run(command).exit;
        EXPECT_EQ(exit.kind, ProcessExit::Kind::timedOut);
        EXPECT_EQ(exit.signal, SIGKILL);
        EXPECT_FALSE(exit.succeeded());
        // The bound is generous for a slow machine yet below the 100 seconds the program would
        // sleep, so only a kill can meet it.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 60s);
    }
    // The background child would write one second after its start. Two more seconds after the
    // runner returned put that moment safely in the past, so a missing marker means the child is
    // gone.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SynchronousProcessRunner, FinishesWhenABackgroundChildKeepsTheOutputOpen)
{
    SynchronousProcessRunner runner;
    // The background sleep inherits the shell's output and holds it open for five seconds after
    // the shell has exited, so the end of the program cannot be read from the end of its output.
    auto result = runner.run(shell("sleep 5 & echo done"));
    EXPECT_EQ(result.output, "done\n");
    EXPECT_TRUE(result.exit.succeeded());
}

TEST(SynchronousProcessRunner, MergesOrSeparatesTheTwoChannels)
{
    // The writes alternate between the channels, so the merged text shows whether their order was
    // kept and not only that both arrived.
    const char* script = "echo out1; echo err1 >&2; echo out2; echo err2 >&2";
    SynchronousProcessRunner runner;

    auto merged = runner.run(shell(script));
    EXPECT_EQ(merged.output, "out1\nerr1\nout2\nerr2\n");
    EXPECT_EQ(merged.errorOutput, "");

    ProcessCommand separate = shell(script);
    separate.mergeChannels = false;
    auto split = runner.run(separate);
    EXPECT_EQ(split.output, "out1\nout2\n");
    EXPECT_EQ(split.errorOutput, "err1\nerr2\n");
}

TEST(SynchronousProcessRunner, DeliversLargeOutputInChunksThenFinishesOnce)
{
    SynchronousProcessRunner runner;
    std::size_t total = 0;
    int chunks = 0;
    int finishes = 0;
    bool outputAfterFinish = false;
    runner.start(
        ProcessCommand{"/usr/bin/head", {"-c", "3000000", "/dev/zero"}},
        [&](OutputChannel channel, std::string_view chunk) {
            EXPECT_EQ(channel, OutputChannel::standardOutput);
            if (finishes > 0) outputAfterFinish = true;
            // The data is all zero bytes, so only the size of the chunk can be counted; reading it
            // as a terminated string would give 0.
            total += chunk.size();
            ++chunks;
        },
        [&](const ProcessExit& exit) {
            ++finishes;
            EXPECT_TRUE(exit.succeeded());
        });
    EXPECT_EQ(total, 3000000u);
    // Several chunks show that output is handed over as it comes and not saved up until the end.
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(outputAfterFinish);
}

TEST(SynchronousProcessRunner, RunsInTheGivenFolderWithTheGivenEnvironment)
{
    vorn::testing::TempFolder folder;
    ProcessCommand command = shell("pwd; printf '%s|%s\\n' \"$VORN_PROBE\" \"$HOME\"");
    command.workingDirectory = folder.path();
    command.environment = {{"VORN_PROBE", "a b $c 'd'"}, {"HOME", "/nowhere"}};
    SynchronousProcessRunner runner;
    auto result = runner.run(command);
    // pwd prints the folder with links resolved, hence the canonical path. The probe value must
    // come through with its quotes and its $c unexpanded.
    EXPECT_EQ(result.output, std::filesystem::canonical(folder.path()).string() + "\na b $c 'd'|/nowhere\n");
}

TEST(SynchronousProcessRunner, ReportsAProgramThatCannotStart)
{
    vorn::testing::TempFolder folder;
    ProcessCommand missingProgram{"/nonexistent/program", {}};
    ProcessCommand missingName{"vorn-no-such-program-anywhere", {}};
    ProcessCommand missingFolder{"/bin/echo", {"x"}, folder.path() / "gone"};
    ProcessCommand noProgram{"", {}};
    // Four ways to fail: a missing path, a bare name found nowhere, a missing working folder and
    // an empty program name. Each must still call the finish handler once.
    for (const auto* command : {&missingProgram, &missingName, &missingFolder, &noProgram}) {
        SCOPED_TRACE(command->program);
        SynchronousProcessRunner runner;
        int outputs = 0;
        int finishes = 0;
        ProcessExit seen;
        runner.start(
            *command, [&](OutputChannel, std::string_view) { ++outputs; },
            [&](const ProcessExit& exit) {
                ++finishes;
                seen = exit;
            });
        EXPECT_EQ(outputs, 0);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(seen.kind, ProcessExit::Kind::failedToStart);
        // The message names the program in quotes; for the empty name that means a bare pair of
        // quotes.
        EXPECT_NE(seen.error.find("'" + command->program + "'"), std::string::npos) << seen.error;
        EXPECT_FALSE(seen.succeeded());
        EXPECT_FALSE(runner.isRunning());
    }
}

TEST(SynchronousProcessRunner, KillFromAnOutputHandlerEndsTheProgram)
{
    SynchronousProcessRunner runner;
    bool runningInHandler = false;
    ProcessExit seen;
    runner.start(
        shell("echo ready; exec sleep 100"),
        [&](OutputChannel, std::string_view) {
            runningInHandler = runner.isRunning();
            runner.kill();
        },
        [&](const ProcessExit& exit) { seen = exit; });
    EXPECT_TRUE(runningInHandler);
    EXPECT_FALSE(runner.isRunning());
    // A kill by the caller counts as signalled, whereas a time limit ends with the same SIGKILL
    // but reports timedOut.
    EXPECT_EQ(seen.kind, ProcessExit::Kind::signalled);
    EXPECT_EQ(seen.signal, SIGKILL);
}

TEST(DisplayCommandLine, QuotesOnlyTheWordsThatNeedIt)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "gcc"},
        {{"-arch", "x86_64", "-o", "/tmp/Demo.app/Demo"}, "gcc -arch x86_64 -o /tmp/Demo.app/Demo"},
        {{"/Users/me/My Project/main.m"}, "gcc '/Users/me/My Project/main.m'"},
        {{"it's", "$HOME", ""}, "gcc 'it'\\''s' '$HOME' ''"},
    };
    // A quote inside a word closes the quoted part, adds an escaped quote and opens it again, so
    // it's becomes 'it'\''s'. An empty word needs quotes to be visible at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(vorn::displayCommandLine(ProcessCommand{"gcc", c.arguments}), c.expected);
    }
}

TEST(SynchronousProcessRunner, AnExceptionFromAHandlerEndsTheProgramAndReachesTheCaller)
{
    SynchronousProcessRunner runner;
    int finishes = 0;
    EXPECT_THROW(runner.start(
                     shell("echo ready; exec sleep 100"),
                     [](OutputChannel, std::string_view) { throw std::runtime_error("handler gave up"); },
                     [&](const ProcessExit&) { ++finishes; }),
                 std::runtime_error);
    // The exception takes the place of the finish call: the caller learns of the end from one of
    // them, not both.
    EXPECT_EQ(finishes, 0);
    EXPECT_FALSE(runner.isRunning());
    // The same runner must be usable again after a handler threw.
    EXPECT_EQ(runner.run(ProcessCommand{"/bin/echo", {"again"}}).output, "again\n");
}
} }  // namespace
