// The desktop program's process runner: programs run from the event loop with the same
// contract as the synchronous runner.
#include "ui/platform/qt_process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../qt_app.h"
#include "tests/platform/process_contract_cases.h"

namespace { namespace VORN_UNITY_ID {
using namespace std::chrono_literals;
using vorn::OutputChannel;
using vorn::ProcessCommand;
using vorn::ProcessExit;
using vorn::QtProcessRunner;
using vorn::testing::shell;

namespace {

// What one run left behind: the handlers in runToEnd fill it while the program runs, and the tests
// read it afterwards. The exits are a list so that a second finish adds an entry instead of
// overwriting the first.
struct Outcome {
    std::string output;
    std::string errorOutput;
    int chunks = 0;
    std::vector<ProcessExit> exits;
    // Set when either handler runs before start() has returned; the contract is that they are
    // called later, from the event loop.
    bool handlerCalledInsideStart = false;
    bool outputAfterFinish = false;
    bool runningAfterStart = false;
};

// Starts the command and spins an event loop until it has finished (or a minute has passed),
// then lets anything still queued happen, so that a second finish would be seen.
Outcome runToEnd(QtProcessRunner& runner, const ProcessCommand& command, const std::function<void()>& afterStart = {})
{
    Outcome o;
    QEventLoop loop;
    bool insideStart = true;
    // When time runs out, the guard only quits the loop. The exits then stay empty, and a test's
    // check for exactly one exit fails instead of the whole run hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    runner.start(
        command,
        [&](OutputChannel channel, std::string_view chunk) {
            if (insideStart) o.handlerCalledInsideStart = true;
            if (!o.exits.empty()) o.outputAfterFinish = true;
            (channel == OutputChannel::standardError ? o.errorOutput : o.output) += chunk;
            ++o.chunks;
        },
        [&](const ProcessExit& exit) {
            if (insideStart) o.handlerCalledInsideStart = true;
            o.exits.push_back(exit);
            loop.quit();
        });
    insideStart = false;
    // Read before the event loop gets a turn, so even a program as short as echo is still expected
    // to count as running.
    o.runningAfterStart = runner.isRunning();
    if (afterStart) afterStart();
    // A finish that already came makes its loop.quit() before exec(), where it has no effect;
    // entering the loop then would wait out the whole minute.
    if (o.exits.empty()) {
        guard.start(60s);
        loop.exec();
    }
    QCoreApplication::processEvents();
    return o;
}

// Signal 0 delivers nothing and only checks that the pid can be signalled. A dead child that
// nobody has reaped still counts as existing, so false for a child also means it was reaped.
bool processExists(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

}  // namespace

TEST(QtProcessRunner, PassesEveryArgumentThroughVerbatim)
{
    QtProcessRunner runner;
    Outcome o = runToEnd(runner, ProcessCommand{"/bin/echo", vorn::testing::verbatimArguments});
    EXPECT_EQ(o.output, vorn::testing::verbatimEcho);
    ASSERT_EQ(o.exits.size(), 1u);
    EXPECT_TRUE(o.exits[0].succeeded());
    EXPECT_TRUE(o.runningAfterStart);
    EXPECT_FALSE(o.handlerCalledInsideStart);
    EXPECT_FALSE(runner.isRunning());
}

TEST(QtProcessRunner, ReportsHowTheProgramEnded)
{
    QtProcessRunner runner;
    for (const auto& c : vorn::testing::exitCases) {
        SCOPED_TRACE(c.script);
        Outcome o = runToEnd(runner, shell(c.script));
        ASSERT_EQ(o.exits.size(), 1u);
        EXPECT_EQ(o.exits[0].kind, c.kind);
        EXPECT_EQ(o.exits[0].exitCode, c.exitCode);
        EXPECT_EQ(o.exits[0].signal, c.signal);
        // The table's exitCode also decides the expected success, so a row for a program that did
        // not succeed needs a nonzero exitCode.
        EXPECT_EQ(o.exits[0].succeeded(), c.exitCode == 0);
    }
}

TEST(QtProcessRunner, ReportsAProgramThatCannotStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A program of the missing name in the working folder must not be found: only PATH counts.
    const std::string missingName = "vorn-no-such-program-anywhere";
    const QString local = folder.filePath(QString::fromStdString(missingName));
    // copy_file keeps the permissions, so the copy can be executed: were it found in the working
    // folder, it would start and exit with 0 instead of failing.
    std::filesystem::copy_file("/bin/true", local.toStdString());

    // In order: a path that does not exist, a name not on PATH, a good program with a missing
    // working folder, and an empty program name.
    const ProcessCommand commands[] = {
        ProcessCommand{"/nonexistent/program", {}},
        ProcessCommand{missingName, {}, folder.path().toStdString()},
        ProcessCommand{"/bin/echo", {"x"}, (folder.path() + "/gone").toStdString()},
        ProcessCommand{"", {}},
    };
    // One runner serves all four, so a failed start must leave it ready for the next command.
    QtProcessRunner runner;
    for (const auto& command : commands) {
        SCOPED_TRACE(vorn::displayCommandLine(command));
        Outcome o = runToEnd(runner, command);
        EXPECT_EQ(o.chunks, 0);
        ASSERT_EQ(o.exits.size(), 1u);
        EXPECT_EQ(o.exits[0].kind, ProcessExit::Kind::failedToStart);
        // The message must quote the program even when the working folder is at fault; for the
        // empty name it must contain two quotes side by side.
        EXPECT_NE(o.exits[0].error.find("'" + command.program + "'"), std::string::npos) << o.exits[0].error;
        EXPECT_FALSE(o.handlerCalledInsideStart);
        EXPECT_FALSE(runner.isRunning());
    }
}

TEST(QtProcessRunner, MergesOrSeparatesTheTwoChannels)
{
    // The lines alternate between the channels. Merged, they must keep that order; separated, only
    // the order within each channel is checked.
    const char* script = "echo out1; echo err1 >&2; echo out2; echo err2 >&2";
    QtProcessRunner runner;

    Outcome merged = runToEnd(runner, shell(script));
    EXPECT_EQ(merged.output, "out1\nerr1\nout2\nerr2\n");
    EXPECT_EQ(merged.errorOutput, "");

    ProcessCommand separate = shell(script);
    separate.mergeChannels = false;
    Outcome split = runToEnd(runner, separate);
    EXPECT_EQ(split.output, "out1\nout2\n");
    EXPECT_EQ(split.errorOutput, "err1\nerr2\n");
}

TEST(QtProcessRunner, RunsInTheGivenFolderWithTheGivenEnvironmentAndNoInput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // With no input, cat ends at once and "end" is printed. If input were left open, cat would
    // wait and the run would last until the guard quits the loop.
    ProcessCommand command = shell("pwd; printf '%s|%s\\n' \"$VORN_PROBE\" \"$HOME\"; cat; echo end");
    command.workingDirectory = folder.path().toStdString();
    // The spaces, dollar sign and quotes must arrive unexpanded, and HOME shows that a given value
    // replaces an inherited one.
    command.environment = {{"VORN_PROBE", "a b $c 'd'"}, {"HOME", "/nowhere"}};
    QtProcessRunner runner;
    Outcome o = runToEnd(runner, command);
    // The canonical path is compared because the temporary folder may itself be reached through a
    // link, which pwd is expected to show resolved.
    EXPECT_EQ(o.output, QDir(folder.path()).canonicalPath().toStdString() + "\na b $c 'd'|/nowhere\nend\n");
}

TEST(QtProcessRunner, DeliversLargeOutputInChunksThenFinishesOnce)
{
    QtProcessRunner runner;
    // Three million bytes are more than a pipe normally holds, so head can only finish if the
    // runner keeps reading while it runs. The exact size below also catches a tail lost at exit.
    Outcome o = runToEnd(runner, ProcessCommand{"/usr/bin/head", {"-c", "3000000", "/dev/zero"}});
    EXPECT_EQ(o.output.size(), 3000000u);
    EXPECT_GT(o.chunks, 1);
    ASSERT_EQ(o.exits.size(), 1u);
    EXPECT_TRUE(o.exits[0].succeeded());
    EXPECT_FALSE(o.outputAfterFinish);
}

TEST(QtProcessRunner, FinishesWhenABackgroundChildKeepsTheOutputOpen)
{
    QtProcessRunner runner;
    QElapsedTimer clock;
    clock.start();
    // The background sleep inherits the output and holds it open for 5 seconds after the shell has
    // gone. Waiting for the end of output would take over 5000 ms and break the 4000 ms limit
    // below.
    Outcome o = runToEnd(runner, shell("sleep 5 & echo done"));
    EXPECT_EQ(o.output, "done\n");
    ASSERT_EQ(o.exits.size(), 1u);
    EXPECT_TRUE(o.exits[0].succeeded());
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST(QtProcessRunner, KillAndTheTimeLimitEndTheProgramAndWhatItStarted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path marker = folder.filePath("child was not killed").toStdString();
    // A background child that would make the marker after a second, then a long wait.
    const ProcessCommand command = shell("(sleep 1; touch \"$0\") & echo ready; exec sleep 100", marker.string());

    {
        QtProcessRunner runner;
        Outcome o = runToEnd(runner, command, [&] {
            // runToEnd blocks in its own loop, so the kill has to be scheduled beforehand. With
            // the runner as context, the timer cannot fire once the runner is destroyed.
            QTimer::singleShot(200ms, &runner, [&] { runner.kill(); });
        });
        ASSERT_EQ(o.exits.size(), 1u);
        EXPECT_EQ(o.exits[0].kind, ProcessExit::Kind::signalled);
        EXPECT_EQ(o.exits[0].signal, SIGKILL);
    }
    {
        // The same command is now ended by the runner's own limit. The signal is still SIGKILL, so
        // only the kind tells a timeout from a call to kill().
        QtProcessRunner runner(300ms);
        Outcome o = runToEnd(runner, command);
        ASSERT_EQ(o.exits.size(), 1u);
        EXPECT_EQ(o.exits[0].kind, ProcessExit::Kind::timedOut);
        EXPECT_EQ(o.exits[0].signal, SIGKILL);
        EXPECT_FALSE(o.exits[0].succeeded());
    }
    // The child would touch the marker one second after its start, so 1.5 seconds after the second
    // run ended, that moment has passed for both runs and one check covers both.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(QtProcessRunner, AFinishedHandlerMayStartTheNextCommand)
{
    QtProcessRunner runner;
    std::vector<std::string> outputs(2);
    std::vector<ProcessExit> exits;
    bool secondStartRefused = false;
    QEventLoop loop;
    runner.start(
        ProcessCommand{"/bin/echo", {"first"}}, [&](OutputChannel, std::string_view c) { outputs[0] += c; },
        [&](const ProcessExit& exit) {
            exits.push_back(exit);
            // The runner must already be free when it calls the finished handler, or the start
            // below would be refused.
            EXPECT_FALSE(runner.isRunning());
            runner.start(
                ProcessCommand{"/bin/echo", {"second"}}, [&](OutputChannel, std::string_view c) { outputs[1] += c; },
                [&](const ProcessExit& exit) {
                    exits.push_back(exit);
                    loop.quit();
                });
        });
    // A second command while one runs is refused without disturbing the first.
    runner.start(ProcessCommand{"/bin/echo", {"refused"}}, {}, [&](const ProcessExit& exit) {
        // Only recorded here and checked after the loop, so the refusal may come at once or later
        // from the event loop.
        secondStartRefused = exit.kind == ProcessExit::Kind::failedToStart;
    });
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    loop.exec();
    // Comparing the whole texts also shows that nothing from the refused command slipped into
    // either output.
    EXPECT_EQ(outputs, (std::vector<std::string>{"first\n", "second\n"}));
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_TRUE(exits[0].succeeded());
    EXPECT_TRUE(exits[1].succeeded());
    EXPECT_TRUE(secondStartRefused);
}

TEST(QtProcessRunner, AnExceptionFromTheOutputHandlerEndsTheProgramAndReachesTheEventLoop)
{
    QtProcessRunner runner;
    int finishes = 0;
    bool thrown = false;
    runner.start(
        shell("echo ready; exec sleep 100"),
        [&](OutputChannel, std::string_view) {
            thrown = true;
            throw std::runtime_error("handler gave up");
        },
        [&](const ProcessExit&) { ++finishes; });
    QElapsedTimer clock;
    clock.start();
    // The program sleeps for 100 seconds after its line, so the loop leaves early only if the
    // handler's exception passes through processEvents.
    EXPECT_THROW(
        {
            while (clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        },
        std::runtime_error);
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_LT(clock.elapsed(), 30000);
    // One more turn of the loop, so that a finish still queued after the exception would be
    // counted before the check for zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(finishes, 0);
}

TEST(QtProcessRunner, DestroyingTheRunnerKillsTheProgramWithoutCallingTheHandlers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath("pid");
    int calls = 0;
    {
        QtProcessRunner runner;
        // $$ is the shell's pid, and exec keeps it, so the file names the very process that goes
        // on to sleep.
        runner.start(
            shell("echo $$ > \"$0\"; exec sleep 100", pidFile.toStdString()),
            [&](OutputChannel, std::string_view) { ++calls; }, [&](const ProcessExit&) { ++calls; });
        QElapsedTimer clock;
        clock.start();
        // The redirection creates the file before echo writes into it, so its existence alone does
        // not prove that the pid is there; the pause after the loop gives time for that.
        while (!QFile::exists(pidFile) && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(100ms);   // the shell has written the pid and turned into sleep
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    // An empty or unreadable number becomes 0, and kill with pid 0 addresses the test's own
    // process group, which would make processExists true.
    ASSERT_GT(pid, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(processExists(pid));
    EXPECT_EQ(calls, 0);
}
} }  // namespace
