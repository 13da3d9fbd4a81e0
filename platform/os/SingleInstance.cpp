#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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
    , m_folder(lockFolder())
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
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".lock");
}

QString SingleInstance::serverName() const
{
    return m_folder + QLatin1Char('/') + m_key + QStringLiteral(".socket");
}

bool SingleInstance::anotherIsRunning()
{
    if (m_lock && m_lock->isLocked())
        return false;
    if (!takeLock()) {
        notifyFirst();
        return true;
    }
    // A crashed first copy may have left its socket name behind.
    QLocalServer::removeServer(serverName());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(serverName());
    return false;
}

// True when this copy now holds the lock, false when a running copy holds it.
bool SingleInstance::takeLock()
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A lock whose process is gone is stale at once; a live one is never taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        failLock();
    // Taken: by a running copy when the lock names one. Another copy that is just starting
    // writes its name a moment after creating the file.
    for (int attempt = 0; attempt < 20; ++attempt) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (m_lock->getLockInfo(&pid, &host, &application)) {
            m_lock.reset();
            return false;
        }
        QThread::msleep(25);
        if (m_lock->tryLock(0))
            return true;
    }
    // A file nobody could have written (a start that ended while creating it) holds no copy:
    // it goes. Anything else in the way is the reason this copy cannot run.
    if (QFileInfo(lockFilePath()).isFile() && QFile::remove(lockFilePath()) && m_lock->tryLock(0))
        return true;
    failLock();
}

void SingleInstance::failLock()
{
    const QString path = QDir::toNativeSeparators(lockFilePath());
    QString reason;
    if (QFileInfo(lockFilePath()).isDir()) {
        reason = QStringLiteral("a folder of that name is in the way");
    } else {
        // Ask the operating system for its reason by creating the file as the lock does.
        const QByteArray native = QFile::encodeName(lockFilePath());
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(native.constData());
            reason = QStringLiteral("the lock could not be taken");
        } else {
            reason = QString::fromLocal8Bit(std::strerror(error));
        }
    }
    m_lock.reset();
    throw SingleInstanceError(QStringLiteral(
        "Cannot make sure that only one copy of the program runs: the lock file %1 cannot be created (%2).")
                                  .arg(path, reason));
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
