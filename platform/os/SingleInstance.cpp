#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace os {

namespace {

QString lockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto readRequest = [this, socket] {
                if (socket->readAll().contains("activate"))
                    emit activationRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            // The later copy may have written and gone before this connection was taken.
            if (socket->bytesAvailable() > 0)
                readRequest();
        }
    });
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::keyFor(const QString &programFilePath)
{
    QString path = QFileInfo(programFilePath).absoluteFilePath();
    path.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    // One desktop session is one user on one display.
    const QString session = qEnvironmentVariable("XDG_SESSION_ID") + QLatin1Char('|') + qEnvironmentVariable("DISPLAY")
        + QLatin1Char('|') + qEnvironmentVariable("WAYLAND_DISPLAY") + QLatin1Char('|') + qEnvironmentVariable("USER");
    const QByteArray hash
        = QCryptographicHash::hash((path + QLatin1Char('\n') + session).toUtf8(), QCryptographicHash::Sha1)
              .toHex()
              .left(20);
    return QStringLiteral("talvenmark-") + QString::fromLatin1(hash);
}

QString SingleInstance::lockFilePath() const
{
    return lockFolder() + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const
{
    return lockFolder() + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

bool SingleInstance::anotherIsRunning()
{
    if (m_lock && m_lock->isLocked())
        return false;
    QDir().mkpath(lockFolder());
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A lock whose process is gone is stale at once; a live one is never taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        notifyFirst();
        return true;
    }
    // A crashed first copy may have left its socket name behind.
    QLocalServer::removeServer(serverName());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(serverName());
    return false;
}

void SingleInstance::notifyFirst()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(2000)) {
        socket.write("activate\n");
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
}

} // namespace os
