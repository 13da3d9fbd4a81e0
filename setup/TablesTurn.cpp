#include "setup/TablesTurn.h"

#include "platform/db/AdvisoryLocks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace setup {

namespace {

db::DbError turnNotGiven(const QString &database, std::chrono::milliseconds limit, const QString &code = {})
{
    return db::DbError(QStringLiteral("Another setup run kept the tables of %1 busy for %2, so this run did not "
                                      "change them. Try again when that run has ended.")
                           .arg(QDir::toNativeSeparators(database), db::secondsText(limit)),
        code);
}

} // namespace

QString TablesTurn::lockFile(const QString &databaseFile)
{
    const QFileInfo database(databaseFile);
    return database.dir().filePath(database.fileName() + QStringLiteral(".setup.lock"));
}

TablesTurn::TablesTurn(const db::Database &data, std::chrono::milliseconds limit)
    : m_data(data)
{
    // The server's provisioning of the same database takes the same lock: its grants on every
    // table must not meet a table being made or changed.
    const int key = db::advisoryKey(db::AdvisoryLock::Provisioning);
    if (data.isPostgres()) {
        const db::BusyLimit wait(data, limit);
        try {
            data.exec(QStringLiteral("SELECT pg_advisory_lock(?, 0)"), { key });
        } catch (const db::DbError &error) {
            if (db::isBusy(error))
                throw turnNotGiven(data.databaseName(), limit, error.nativeCode());
            throw;
        }
        return;
    }
    lockFileOf(data.databaseName(), limit);
}

TablesTurn::TablesTurn(const QString &databaseFile, std::chrono::milliseconds limit)
{
    const QString folder = QFileInfo(databaseFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw db::DbError(
            QStringLiteral("The folder %1 of the data cannot be made.").arg(QDir::toNativeSeparators(folder)));
    lockFileOf(databaseFile, limit);
}

void TablesTurn::lockFileOf(const QString &databaseFile, std::chrono::milliseconds limit)
{
    // flock: a lock of this open file, which the system lets go when the process ends; another
    // opening of the file, in this process or another, waits for it.
    const QString file = lockFile(databaseFile);
    m_lock = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lock < 0)
        throw db::DbError(QStringLiteral("The lock file %1 of the setup cannot be made: %2")
                              .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(::strerror(errno))));
    const QDeadlineTimer deadline(limit);
    while (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired()) {
            ::close(m_lock);
            m_lock = -1;
            throw turnNotGiven(databaseFile, limit);
        }
        QThread::msleep(50);
    }
}

TablesTurn::~TablesTurn()
{
    if (m_lock >= 0) {
        ::close(m_lock);
        return;
    }
    try {
        m_data.exec(
            QStringLiteral("SELECT pg_advisory_unlock(?, 0)"), { db::advisoryKey(db::AdvisoryLock::Provisioning) });
    } catch (const db::DbError &) {
        // The connection is gone, and the lock with its session.
    }
}

} // namespace setup
