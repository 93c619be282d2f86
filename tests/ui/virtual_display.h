#pragma once

// A virtual X display that a test program starts for itself and ends when it is done.
// Xvfb chooses a free display number and writes it once it accepts clients, so test
// programs running side by side never share a display. The server keeps its state between
// clients (-noreset): a client that connects while the server resets after the previous
// client left would be turned away.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>
#include <string>

namespace vorn_test {

class VirtualDisplay {
public:
    // extra: more options of the server, such as "-fbdir" and a folder, where the server
    // then keeps its screen as a file.
    explicit VirtualDisplay(const QString& screen = "1024x768x24", const QStringList& extra = {})
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        server_.start("Xvfb", QStringList{"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen} + extra);
        if (!server_.waitForStarted(10000)) return;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && server_.state() == QProcess::Running && clock.elapsed() < 30000) {
            server_.waitForReadyRead(200);
            number += server_.readAllStandardOutput();
        }
        if (number.contains('\n')) name_ = ":" + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay()
    {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the display accepts clients; empty when Xvfb is missing or did not start.
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// The environment of a program started on the display: this program's own, with a home,
// settings and temporary folder of its own under home. Strict string checks are left out:
// the X keyboard library gives strndup a buffer and a length, which they report.
inline QProcessEnvironment programEnvironment(const VirtualDisplay& display, const std::filesystem::path& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    environment.insert("TMPDIR", QString::fromStdString(home.string()));
    QStringList sanitizer = environment.value("ASAN_OPTIONS").split(':', Qt::SkipEmptyParts);
    sanitizer.removeIf([](const QString& option) { return option.startsWith("strict_string_checks"); });
    environment.insert("ASAN_OPTIONS", sanitizer.join(':'));
    return environment;
}

// Runs a tool to its end and answers what it printed.
inline std::string runTool(const QString& tool, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput().toStdString();
}

// A picture of the whole display saved to file, taken by this test program run again in a
// process of its own on the display, with only the given test, which saves the primary
// screen to the file named by VORN_SCREENSHOT_TO.
inline void saveDisplayPicture(const QProcessEnvironment& environment, const std::string& file,
                               const QString& pictureTest)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    QProcessEnvironment grab = environment;
    grab.insert("VORN_SCREENSHOT_TO", QString::fromStdString(file));
    QProcess self;
    self.setProcessEnvironment(grab);
    self.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + pictureTest});
    self.waitForFinished(60000);
}

}  // namespace vorn_test
