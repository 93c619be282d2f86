#include "ui/platform/qt_process_runner.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <utility>

namespace vorn {

namespace {

// How long a killed program may take to be reaped when the runner gives it up.
constexpr int reapAfterKillMs = 5000;

ProcessExit failedToStart(const std::string& program, const std::string& why)
{
    ProcessExit exit;
    exit.kind = ProcessExit::Kind::failedToStart;
    exit.error = "cannot start '" + program + "': " + why;
    return exit;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// Runs in the child between fork and exec: only async-signal-safe calls. The program leads
// a group of its own, so kill() and the time limit reach whatever it starts, and it begins
// with the signal handling a program expects whatever Vorn has set for itself.
void prepareChild()
{
    ::setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGCHLD, SIGHUP}) ::sigaction(s, &defaults, nullptr);
}

void killGroupOf(QProcess& process)
{
    const qint64 pid = process.processId();
    // Before the child has made its group (still starting) only the child itself exists.
    if (pid > 0 && ::kill(static_cast<pid_t>(-pid), SIGKILL) == 0) return;
    process.kill();
}

}  // namespace

QtProcessRunner::QtProcessRunner(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), timeout_(timeout)
{
    timeLimit_.setSingleShot(true);
    connect(&timeLimit_, &QTimer::timeout, this, &QtProcessRunner::timeLimitReached);
}

QtProcessRunner::~QtProcessRunner()
{
    if (!process_) return;
    QProcess* process = process_;
    releaseRun();
    killGroupOf(*process);
    process->waitForFinished(reapAfterKillMs);
    delete process;
}

void QtProcessRunner::start(const ProcessCommand& command, OutputHandler onOutput, FinishedHandler onFinished)
{
    insideStart_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{insideStart_};

    if (process_)
        return report(std::move(onFinished), failedToStart(command.program, "the runner is already running a program"));
    if (command.program.empty())
        return report(std::move(onFinished), failedToStart(command.program, "no program was given"));

    // A bare name is looked up in PATH only, never in the working folder.
    QString program = text(command.program);
    if (!program.contains(u'/')) {
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty())
            return report(std::move(onFinished), failedToStart(command.program, "no such program in PATH"));
    }

    auto* process = new QProcess;
    process->setProgram(program);
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(command.arguments.size()));
    for (const auto& argument : command.arguments) arguments << text(argument);
    process->setArguments(arguments);
    if (!command.workingDirectory.empty()) process->setWorkingDirectory(text(command.workingDirectory.string()));
    if (!command.environment.empty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : command.environment) environment.insert(text(name), text(value));
        process->setProcessEnvironment(environment);
    }
    process->setProcessChannelMode(command.mergeChannels ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setChildProcessModifier(prepareChild);

    connect(process, &QProcess::readyReadStandardOutput, this,
            [this] { deliverOutput(OutputChannel::standardOutput); });
    connect(process, &QProcess::readyReadStandardError, this,
            [this] { deliverOutput(OutputChannel::standardError); });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        processFinished(exitCode, status == QProcess::CrashExit);
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) processFailedToStart();
    });

    process_ = process;
    program_ = command.program;
    onOutput_ = std::move(onOutput);
    onFinished_ = std::move(onFinished);
    timedOut_ = false;
    process->start();
    if (process_ && timeout_ > std::chrono::milliseconds::zero()) timeLimit_.start(timeout_);
}

void QtProcessRunner::kill()
{
    if (process_) killGroupOf(*process_);
}

qint64 QtProcessRunner::processId() const { return process_ ? process_->processId() : 0; }

void QtProcessRunner::terminate(std::chrono::milliseconds grace)
{
    if (!process_) return;
    const auto group = static_cast<pid_t>(process_->processId());
    // Before the child has made its group (still starting) only the child itself exists.
    if (group <= 0 || ::kill(-group, SIGTERM) != 0) {
        process_->kill();
        return;
    }
    // Killed after the grace only while it still runs: once it has ended its group id
    // may be given to another program. What it started and left running goes with it
    // when it ends (processFinished).
    endingGroup_ = group;
    QTimer::singleShot(grace, this, [this, process = QPointer<QProcess>(process_)] {
        if (process && process == process_) killGroupOf(*process);
    });
}

void QtProcessRunner::deliverOutput(OutputChannel channel)
{
    if (!process_) return;
    const QByteArray bytes = channel == OutputChannel::standardError ? process_->readAllStandardError()
                                                                     : process_->readAllStandardOutput();
    if (bytes.isEmpty() || !onOutput_) return;
    try {
        onOutput_(channel, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (...) {
        // The caller gives up on the program. The exception must not unwind through
        // QProcess, so it is thrown again from an event of its own.
        std::exception_ptr error = std::current_exception();
        QProcess* process = process_;
        releaseRun();
        killGroupOf(*process);
        process->waitForFinished(reapAfterKillMs);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
    }
}

void QtProcessRunner::drainOutput()
{
    deliverOutput(OutputChannel::standardOutput);
    if (process_ && process_->processChannelMode() == QProcess::SeparateChannels)
        deliverOutput(OutputChannel::standardError);
}

void QtProcessRunner::processFinished(int exitCode, bool crashed)
{
    if (!process_) return;
    if (const pid_t group = std::exchange(endingGroup_, 0); group > 0) ::kill(-group, SIGKILL);
    drainOutput();
    if (!process_) return;   // the output handler gave up
    ProcessExit exit;
    if (crashed) {
        // For a program ended by a signal QProcess answers the signal as its exit code.
        exit.kind = ProcessExit::Kind::signalled;
        exit.signal = exitCode;
    } else {
        exit.kind = ProcessExit::Kind::exited;
        exit.exitCode = exitCode;
    }
    if (timedOut_) exit.kind = ProcessExit::Kind::timedOut;
    report(releaseRun(), exit);
}

void QtProcessRunner::processFailedToStart()
{
    if (!process_) return;
    const std::string why = process_->errorString().toStdString();
    const std::string program = program_;
    report(releaseRun(), failedToStart(program, why));
}

void QtProcessRunner::timeLimitReached()
{
    if (!process_) return;
    timedOut_ = true;
    killGroupOf(*process_);
}

ProcessRunner::FinishedHandler QtProcessRunner::releaseRun()
{
    timeLimit_.stop();
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    // Usually called from the process's own signal: it goes once that signal is over. It
    // has no parent, so a handler that destroys the runner does not destroy it too early.
    process->deleteLater();
    onOutput_ = nullptr;
    return std::exchange(onFinished_, nullptr);
}

void QtProcessRunner::report(FinishedHandler onFinished, const ProcessExit& exit)
{
    if (!onFinished) return;
    if (insideStart_) {
        QMetaObject::invokeMethod(
            this, [onFinished = std::move(onFinished), exit] { onFinished(exit); }, Qt::QueuedConnection);
        return;
    }
    onFinished(exit);
}

}  // namespace vorn
