#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

namespace vorn {

namespace {

// A hand-over is one line per package, percent-encoded, and an empty line to end it; the
// running Vorn answers "ok" once it has the packages.
constexpr int connectMilliseconds = 2000;
constexpr int answerMilliseconds = 10000;

QByteArray encoded(const QStringList& packages)
{
    QByteArray message;
    for (const QString& package : packages) message += QUrl::toPercentEncoding(package) + '\n';
    return message + '\n';
}

bool complete(const QByteArray& message) { return message == "\n" || message.endsWith("\n\n"); }

QStringList decoded(const QByteArray& message)
{
    QStringList packages;
    for (const QByteArray& line : message.split('\n'))
        if (!line.isEmpty()) packages << QUrl::fromPercentEncoding(line);
    return packages;
}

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

bool SingleInstance::handOver(const QString& name, const QStringList& packages)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectMilliseconds)) return false;
    socket.write(encoded(packages));
    if (!socket.waitForBytesWritten(answerMilliseconds)) return false;
    // A Vorn busy starting up answers late; the packages are in its socket already.
    socket.waitForReadyRead(answerMilliseconds);
    socket.disconnectFromServer();
    return true;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    // Bound in place: a name in use makes listening fail, where binding elsewhere and
    // renaming would take the name from a running Vorn.
    if (!server_->listen(name)) {
        // Left behind by a Vorn that ended without closing it: nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(connectMilliseconds)) {
            QLocalServer::removeServer(name);
            server_->listen(name);
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QPointer<QLocalSocket> guarded(socket);
            auto message = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [this, guarded, message] {
                if (!guarded) return;
                *message += guarded->readAll();
                if (!complete(*message)) return;
                guarded->write("ok\n");
                guarded->flush();
                const QStringList packages = decoded(std::exchange(*message, {}));
                if (received_) received_(packages);
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listening() const { return server_->isListening(); }

}  // namespace vorn
