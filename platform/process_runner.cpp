/*
 * Spawns one child process with posix_spawn, hands its output to a handler and waits for its end,
 * all on the calling thread. start() prepares pipes, spawn attributes and the argument and
 * environment arrays, then enters one loop that takes turns at reaping the child, checking the
 * time limit and polling the pipes. The loop's exited flag governs the rest: signals go out only
 * before it is set, and the drain limits count only after it. run() is start() with collecting
 * handlers, while displayCommandLine() only formats text.
 */
#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace vorn {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long to wait for more output once the program has ended: something it started in
// the background may still hold the pipe open, and must not keep the runner waiting.
constexpr milliseconds drainAfterExit{250};
// And however busy it is, reading stops this long after the program has ended.
constexpr milliseconds drainLimit{5000};
// How often an idle loop looks whether the program has ended.
constexpr milliseconds exitPollInterval{20};

// Takes the number as an argument because the posix_spawn family returns its error code instead of
// setting errno; a pipe failure passes errno in.
std::string errorText(int code) { return std::generic_category().message(code); }

// A file descriptor closed on scope exit.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would close the same number a second time, when it may already belong to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void reset(int fd)
    {
        close();
        fd_ = fd;
    }
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int fds[2];
    // Close-on-exec keeps the original descriptors out of the spawned program; only the copies
    // made by dup2, which lose the flag, get through.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    // Only the reading end is non-blocking, so a read that finds nothing returns EAGAIN instead of
    // stalling the loop in start(). The program's own end keeps ordinary blocking writes.
    return fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) == 0;
}

// The inherited environment with the command's variables added or replaced.
std::vector<std::string> environmentFor(const ProcessCommand& command)
{
    std::vector<std::string> result;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        // An entry without "=" makes find() return npos, and the whole entry then counts as the
        // name.
        std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : command.environment)
            if (n == name) replaced = true;
        if (!replaced) result.emplace_back(entry);
    }
    for (const auto& [n, v] : command.environment) result.push_back(n + "=" + v);
    return result;
}

// The pointers lead into the given strings, so the vector must stay alive and unchanged until the
// spawn call returns. The null at the end is how posix_spawn finds the length.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// posix_spawn's attribute and file-action objects, released on scope exit.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    // Destroying an object that was never initialised is undefined, so the destructor goes by
    // these flags.
    bool attributesReady = false;
    bool actionsReady = false;
    ~SpawnSetup()
    {
        if (attributesReady) posix_spawnattr_destroy(&attributes);
        if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    }
};

ProcessExit failedToStart(const ProcessCommand& command, const std::string& why)
{
    ProcessExit exit;
    exit.kind = ProcessExit::Kind::failedToStart;
    exit.error = "cannot start '" + command.program + "': " + why;
    return exit;
}

ProcessExit exitFromStatus(int status, bool statusLost, bool timedOut)
{
    ProcessExit exit;
    // exitCode keeps its default of -1 here, so succeeded() is false although the kind is exited.
    if (statusLost) {
        exit.kind = ProcessExit::Kind::exited;
        exit.error = "the exit status was lost";
    } else if (WIFEXITED(status)) {
        exit.kind = ProcessExit::Kind::exited;
        exit.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.kind = ProcessExit::Kind::signalled;
        exit.signal = WTERMSIG(status);
    }
    // Comes last so that it overrides the kind but keeps the rest: a program killed at the limit
    // reports timedOut with SIGKILL as its signal.
    if (timedOut) exit.kind = ProcessExit::Kind::timedOut;
    return exit;
}

bool needsQuoting(std::string_view word)
{
    // Without quotes an empty argument would disappear from the line.
    if (word.empty()) return true;
    for (unsigned char c : word) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::strchr("-_./=:,+@%", c) != nullptr;
        if (!plain) return true;
    }
    return false;
}

std::string shellQuoted(std::string_view word)
{
    if (!needsQuoting(word)) return std::string(word);
    // Inside single quotes only the quote itself is special, so it closes the quotes, adds an
    // escaped quote and opens them again: it's comes out as 'it'\''s'.
    std::string result = "'";
    for (char c : word) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

}  // namespace

SynchronousProcessRunner::SynchronousProcessRunner(milliseconds timeout) : timeout_(timeout) {}

void SynchronousProcessRunner::start(const ProcessCommand& command, OutputHandler onOutput, FinishedHandler onFinished)
{
    auto finish = [&](const ProcessExit& exit) {
        if (onFinished) onFinished(exit);
    };
    // Tested before anything is changed, so a start() from inside an output handler fails without
    // disturbing the program being run.
    if (running_) {
        finish(failedToStart(command, "the runner is already running a program"));
        return;
    }
    if (command.program.empty()) {
        finish(failedToStart(command, "no program was given"));
        return;
    }

    Descriptor outRead, outWrite, errRead, errWrite;
    // With merged channels the second pipe is never made; errRead stays closed and the loop passes
    // over it.
    if (!makePipe(outRead, outWrite) || (!command.mergeChannels && !makePipe(errRead, errWrite))) {
        finish(failedToStart(command, errorText(errno)));
        return;
    }

    SpawnSetup setup;
    if (posix_spawnattr_init(&setup.attributes) != 0 || posix_spawn_file_actions_init(&setup.actions) != 0) {
        finish(failedToStart(command, "cannot prepare the process"));
        return;
    }
    setup.attributesReady = setup.actionsReady = true;

    // Own process group, so a time limit ends the program's children too; default signal
    // handling and an empty mask, whatever this program has set for itself.
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    // A signal that is ignored stays ignored across exec, so each of these is put back explicitly.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
    int rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                             POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose number is the child's own pid, which is what lets
    // killGroup() address it as -pid.
    if (rc == 0) rc = posix_spawnattr_setpgroup(&setup.attributes, 0);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);

    if (rc == 0) rc = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child carries out these actions in the order they are added: the pipe ends must be
    // duplicated before the last action closes everything above standard error.
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&setup.actions, outWrite.get(), STDOUT_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&setup.actions, command.mergeChannels ? outWrite.get() : errWrite.get(),
                                              STDERR_FILENO);
    if (rc == 0 && !command.workingDirectory.empty())
        rc = posix_spawn_file_actions_addchdir_np(&setup.actions, command.workingDirectory.c_str());
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (rc != 0) {
        finish(failedToStart(command, errorText(rc)));
        return;
    }

    std::vector<std::string> argumentStrings;
    argumentStrings.reserve(command.arguments.size() + 1);
    argumentStrings.push_back(command.program);
    argumentStrings.insert(argumentStrings.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv = pointersTo(argumentStrings);
    std::vector<std::string> environmentStrings = environmentFor(command);
    std::vector<char*> envp = pointersTo(environmentStrings);

    pid_t pid = -1;
    bool searchPath = command.program.find('/') == std::string::npos;
    rc = searchPath ? posix_spawnp(&pid, command.program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                                   envp.data())
                    : posix_spawn(&pid, command.program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                                  envp.data());
    // While this process held a writing end, the pipes would never report end of file.
    outWrite.close();
    errWrite.close();
    if (rc != 0) {
        finish(failedToStart(command, errorText(rc)));
        return;
    }

    running_ = true;
    // Drops a kill() made while nothing was running, which would otherwise hit this program.
    killRequested_ = false;
    const auto started = Clock::now();
    bool exited = false;
    bool timedOut = false;
    bool statusLost = false;
    int status = 0;
    Clock::time_point exitTime;
    Clock::time_point lastOutput = Clock::now();
    std::array<char, 65536> buffer;

    auto reap = [&](bool block) {
        if (exited) return;
        for (;;) {
            pid_t r = waitpid(pid, &status, block ? 0 : WNOHANG);
            if (r == 0) return;
            if (r < 0 && errno == EINTR) continue;
            // r < 0: the child is gone without a status for us (SIGCHLD is ignored here).
            statusLost = r != pid;
            exited = true;
            // Restarting lastOutput gives a program that was silent for ten seconds the full drain
            // time after its end, not one that has already run out.
            exitTime = lastOutput = Clock::now();
            return;
        }
    };
    auto killGroup = [&] {
        // Once the child has been reaped its pid may be given to another process, so no signal is
        // sent then.
        if (!exited) ::kill(-pid, SIGKILL);
    };

    for (;;) {
        if (killRequested_) {
            killGroup();
            killRequested_ = false;
        }
        reap(false);
        if (!exited && timeout_ > milliseconds::zero() && Clock::now() - started >= timeout_) {
            killGroup();
            timedOut = true;
            // SIGKILL cannot be caught or ignored, so it is reasonable to block here until the
            // status arrives.
            reap(true);
        }
        bool anyOpen = outRead.isOpen() || errRead.isOpen();
        // A background child writing every 100 ms never lets 250 ms of silence pass; then the 5000
        // ms since the exit end the loop.
        if (exited && (!anyOpen || Clock::now() - lastOutput >= drainAfterExit ||
                       Clock::now() - exitTime >= drainLimit))
            break;

        std::array<pollfd, 2> fds{};
        nfds_t count = 0;
        for (Descriptor* d : {&outRead, &errRead})
            if (d->isOpen()) fds[count++] = pollfd{d->get(), POLLIN, 0};
        int wait = static_cast<int>(exitPollInterval.count());
        if (count == 0 && !exited) {
            // Output is closed but the program runs on: nothing to read, just wait for it.
            pollfd none{};
            ::poll(&none, 0, wait);
            continue;
        }
        int ready = ::poll(fds.data(), count, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Without a working poll the output is given up, but the loop still waits for the
            // program and its time limit.
            outRead.close();
            errRead.close();
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            // If outRead was closed earlier in this pass its get() is -1, which matches no polled
            // descriptor, so the second entry still finds errRead.
            Descriptor& d = fds[i].fd == outRead.get() ? outRead : errRead;
            OutputChannel channel = &d == &outRead ? OutputChannel::standardOutput : OutputChannel::standardError;
            ssize_t n = ::read(d.get(), buffer.data(), buffer.size());
            if (n > 0) {
                lastOutput = Clock::now();
                if (!onOutput) continue;
                try {
                    onOutput(channel, std::string_view(buffer.data(), static_cast<size_t>(n)));
                } catch (...) {
                    // The caller gives up on the program: end it before the exception moves on.
                    killGroup();
                    // Collects the killed child so that no zombie remains, and running_ is cleared
                    // so that the runner can be used again after the exception.
                    reap(true);
                    running_ = false;
                    throw;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // End of file or a real read error closes this channel alone; the other is read
                // on.
                d.close();
            }
        }
    }
    reap(true);
    // Cleared before the finish is reported, so onFinished may start the next program on this
    // runner.
    running_ = false;
    finish(exitFromStatus(status, statusLost, timedOut));
}

SynchronousProcessRunner::Result SynchronousProcessRunner::run(const ProcessCommand& command)
{
    Result result;
    // The handlers hold references to the local result, which works because start() returns only
    // after their last call.
    start(
        command,
        [&](OutputChannel channel, std::string_view chunk) {
            (channel == OutputChannel::standardError ? result.errorOutput : result.output) += chunk;
        },
        [&](const ProcessExit& exit) { result.exit = exit; });
    return result;
}

std::string displayCommandLine(const ProcessCommand& command)
{
    std::string line = shellQuoted(command.program);
    for (const auto& argument : command.arguments) line.append(" ").append(shellQuoted(argument));
    return line;
}

}  // namespace vorn
