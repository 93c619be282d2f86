#pragma once

// One Vorn per user and display. The first Vorn listens on a local socket named after the
// user, the display and the preferences folder; a Vorn started while it runs (from a
// shell, a launcher or the desktop entry with packages to open) hands its packages to
// the first over that socket and exits, so no two processes ever write one project
// store. The first opens each package it is handed, or brings its window forward, and
// with no package brings itself forward. The socket is a plain Unix domain socket watched
// by the event loop, so Vorn needs no network library to start.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vorn {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket's path for this user, display and preferences folder, in a folder of the
    // user's own under the temporary folder.
    static QString socketName();

    // The packages a command line names (every argument but the program and options),
    // made absolute, byte for byte as given: a file name need not be UTF-8.
    static std::vector<std::filesystem::path> packagesFromArguments(int argc, const char* const* argv);

    // Hands packages (absolute paths) to a Vorn already listening on name; true when one
    // took them, and this process should exit.
    static bool handOver(const QString& name, const std::vector<std::filesystem::path>& packages);

    // Listens on name, replacing a socket a Vorn that ended without closing it left
    // behind; not listening when a running Vorn answers on it.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    bool listening() const;
    // Called with each hand-over's packages (maybe none) from the event loop on.
    void setReceiver(std::function<void(const std::vector<std::filesystem::path>&)> received)
    {
        received_ = std::move(received);
    }

private:
    void acceptHandOvers();

    QByteArray path_;
    int listener_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    std::function<void(const std::vector<std::filesystem::path>&)> received_;
};

}  // namespace vorn
