#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorn {

namespace {

// A hand-over is one line per package, its bytes percent-encoded, and an empty line to
// end it; the running Vorn answers "ok" once it has the packages.
constexpr int connectMilliseconds = 2000;
constexpr int answerMilliseconds = 10000;

QByteArray encoded(const std::vector<std::filesystem::path>& packages)
{
    QByteArray message;
    for (const auto& package : packages) message += QByteArray::fromStdString(package.native()).toPercentEncoding() + '\n';
    return message + '\n';
}

bool complete(const QByteArray& message) { return message == "\n" || message.endsWith("\n\n"); }

std::vector<std::filesystem::path> decoded(const QByteArray& message)
{
    std::vector<std::filesystem::path> packages;
    for (const QByteArray& line : message.split('\n'))
        if (!line.isEmpty()) packages.emplace_back(QByteArray::fromPercentEncoding(line).toStdString());
    return packages;
}

// The socket's address; false when the path is empty or too long for one.
bool addressOf(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

void limitSending(int socket, int milliseconds)
{
    const timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// A socket connected to a Vorn listening at path, or -1 when none answers there. A local
// socket connects at once unless the listener's queue is full; that wait is bounded.
int connectedTo(const QByteArray& path)
{
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return -1;
    limitSending(socket, connectMilliseconds);
    int result;
    do result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(socket, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// One hand-over being read: its socket is closed with it.
struct HandOver {
    int socket = -1;
    QByteArray message;
    ~HandOver()
    {
        if (socket >= 0) ::close(socket);
    }
};

}  // namespace

QString SingleInstance::socketName()
{
    // The display a window system names; the offscreen platform has none.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qgetenv("DISPLAY");
    const QByteArray place = QGuiApplication::platformName().toUtf8() + '\n' + display + '\n' +
                             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(place, QCryptographicHash::Sha1).toHex().left(16);
    // In a folder only this user may enter, so no one else can hand packages over.
    const QString folder = QDir::temp().filePath(QString("vorn-%1").arg(::getuid()));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(QString::fromLatin1(digest));
}

std::vector<std::filesystem::path> SingleInstance::packagesFromArguments(int argc, const char* const* argv)
{
    std::vector<std::filesystem::path> packages;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || argv[i][0] == '-' || argv[i][0] == '\0') continue;
        std::error_code ec;
        std::filesystem::path package = std::filesystem::absolute(argv[i], ec);
        if (ec) package = argv[i];
        package = package.lexically_normal();
        // "P.vornproject/", as a shell completes it, names the package itself.
        if (!package.has_filename() && package.has_parent_path() && package != package.root_path())
            package = package.parent_path();
        packages.push_back(std::move(package));
    }
    return packages;
}

bool SingleInstance::handOver(const QString& name, const std::vector<std::filesystem::path>& packages)
{
    const int socket = connectedTo(QFile::encodeName(name));
    if (socket < 0) return false;
    limitSending(socket, answerMilliseconds);
    const bool sent = sendAll(socket, encoded(packages));
    if (sent) {
        // A Vorn busy starting up answers late; the packages are in its socket already.
        pollfd answer{socket, POLLIN, 0};
        while (::poll(&answer, 1, answerMilliseconds) < 0 && errno == EINTR) {
        }
    }
    ::close(socket);
    return sent;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address;
    if (!addressOf(path, address)) return;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) return;
    const auto bind = [&] { return ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    // Bound in place: a name in use makes binding fail, where binding elsewhere and
    // renaming would take the name from a running Vorn.
    bool bound = bind();
    if (!bound && errno == EADDRINUSE) {
        // Left behind by a Vorn that ended without closing it: nobody answers on it.
        if (const int probe = connectedTo(path); probe >= 0) {
            ::close(probe);
        } else {
            ::unlink(path.constData());
            bound = bind();
        }
    }
    if (!bound || ::listen(listener_, SOMAXCONN) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    path_ = path;
    accepting_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, [this] { acceptHandOvers(); });
}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0) return;
    delete accepting_;
    ::close(listener_);
    ::unlink(path_.constData());
}

bool SingleInstance::listening() const { return listener_ >= 0; }

void SingleInstance::acceptHandOvers()
{
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EINTR) continue;
            return;
        }
        auto handOver = std::make_shared<HandOver>();
        handOver->socket = socket;
        auto* reading = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(reading, &QSocketNotifier::activated, this, [this, reading, handOver] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(handOver->socket, buffer, sizeof buffer)) > 0) handOver->message.append(buffer, n);
            const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            const bool whole = complete(handOver->message);
            if (whole) sendAll(handOver->socket, "ok\n");
            if (!whole && !ended) return;
            // The socket is closed with the notifier, which lets go of it first.
            reading->setEnabled(false);
            reading->deleteLater();
            if (whole && received_) received_(decoded(handOver->message));
        });
    }
}

}  // namespace vorn
