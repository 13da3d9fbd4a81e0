#include "inventory/batches/BatchHolds.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace batches {

namespace {

// The row of pg_locks of a held batch when this session holds it: a lock of two int4 keys
// lists them as classid and objid, with objsubid 2.
const QString HeldBySession
    = QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND classid = CAST(? AS oid) "
                     "AND objid = CAST(? AS oid) AND objsubid = 2 AND granted AND pid = pg_backend_pid()");

} // namespace

BatchHolds::BatchHolds(db::Database db)
    : m_db(std::move(db))
{
}

BatchHolds::~BatchHolds()
{
    releaseAllBut(0);
}

QString BatchHolds::lockFile(const QString &databaseFile, int batch)
{
    const QFileInfo file(databaseFile);
    const QString canonical = file.canonicalFilePath();
    const QFileInfo database(canonical.isEmpty() ? file.absoluteFilePath() : canonical);
    return database.dir().filePath(database.fileName() + QStringLiteral(".batch-%1.lock").arg(batch));
}

bool BatchHolds::heldBySession(int batch) const
{
    return m_db.scalar(HeldBySession, { AdvisoryLockClass, batch }).isValid();
}

bool BatchHolds::take(int batch)
{
    if (m_held.count(batch) != 0 && stillHeld(batch))
        return true;
    m_held.erase(batch);
    if (m_db.isPostgres()) {
        // Advisory locks are counted per session: a second holder on this connection would be
        // granted the lock again, so a batch this session already holds is held elsewhere.
        const bool taken = m_db.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (%1) THEN FALSE "
                                                      "ELSE pg_try_advisory_lock(?, ?) END")
                                           .arg(HeldBySession),
                                   { AdvisoryLockClass, batch, AdvisoryLockClass, batch })
                               .toBool();
        if (taken)
            m_held.emplace(batch, nullptr);
        return taken;
    }
    auto lock = std::make_unique<QLockFile>(lockFile(m_db.databaseName(), batch));
    // A file whose process is gone is stale at once; one whose process runs never is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_held.emplace(batch, std::move(lock));
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    throw db::DbError(QStringLiteral("The batch %1 cannot be held open for this window: the file %2 cannot be "
                                     "written.")
                          .arg(batch)
                          .arg(QDir::toNativeSeparators(lockFile(m_db.databaseName(), batch))));
}

bool BatchHolds::stillHeld(int batch) const
{
    const auto held = m_held.find(batch);
    if (held == m_held.end())
        return false;
    if (m_db.isPostgres())
        return heldBySession(batch);
    return held->second && held->second->isLocked();
}

void BatchHolds::release(int batch)
{
    const auto held = m_held.find(batch);
    if (held == m_held.end())
        return;
    std::unique_ptr<QLockFile> lock = std::move(held->second);
    m_held.erase(held);
    if (lock) {
        lock->unlock();
        return;
    }
    try {
        // Only a lock this session holds is let go: after a lost connection the new session
        // holds nothing, and unlocking what it does not hold would only draw the server's warning.
        m_db.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?) FROM (%1) AS \"Held\"").arg(HeldBySession),
            { AdvisoryLockClass, batch, AdvisoryLockClass, batch });
    } catch (const db::DbError &) {
        // The connection is gone, and the lock with its session.
    }
}

void BatchHolds::releaseAllBut(int keep)
{
    std::vector<int> batches;
    for (const auto &[batch, lock] : m_held)
        if (batch != keep)
            batches.push_back(batch);
    for (const int batch : batches)
        release(batch);
}

} // namespace batches
