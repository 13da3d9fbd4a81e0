#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

namespace os {

// The lock that lets one copy run cannot be made at all (no permission, a full disk, a folder
// in its place): not a sign of another copy, and no copy can tell whether it is the first.
class SingleInstanceError : public std::runtime_error
{
public:
    explicit SingleInstanceError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Lets one copy of a program run per program file and desktop session. The first copy holds
// a lock file and listens on a local socket; a later copy finds the lock taken, asks the first
// to come to the front and is told to end. A crashed copy leaves a stale lock, which the next
// start takes over, so it never blocks a start.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The key names the program file and the desktop session; see keyFor().
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The key for a program file: its full path (case kept, separators dropped) plus this
    // user's desktop session, hashed to a name every platform accepts.
    static QString keyFor(const QString &programFilePath);

    // True when another copy already runs: it was asked to come to the front, and this copy
    // must end. False when this copy is the first and now holds the lock. Throws
    // SingleInstanceError with the operating system's reason when the lock cannot be made.
    bool anotherIsRunning();

    // The folder of the lock file and the socket: the user's runtime folder by default.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    QString lockFilePath() const;
    // The local socket sits beside the lock file, so it belongs to the same session.
    QString serverName() const;

signals:
    // A later copy asked this one to come to the front.
    void activationRequested();

private:
    void notifyFirst();
    bool takeLock();
    [[noreturn]] void failLock();

    QString m_key;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace os
