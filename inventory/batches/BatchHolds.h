#pragma once

#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"

#include <QString>
#include <map>
#include <memory>

class QLockFile;

namespace batches {

// The staging batches one window has open, held so that no other window offers, loads or
// discards them meanwhile. A batch has one holder at a time, and a holder that is gone (its
// program ended or was killed, its connection broke off) lets go of its batches by itself, so
// that the batch is offered again.
//
// PostgreSQL: a session-level advisory lock per batch, (AdvisoryLockClass, batch number), on
// the holder's connection. The server ends the session, and the lock with it, when the
// connection goes. A connection made again (Database connects again by itself after a loss)
// is a new session holding nothing: the holder takes its batch again when it next writes to it
// (stillHeld), unless another window took it meanwhile. A second holder on the same connection
// (two windows of one program) is told apart: a batch this session holds through another
// holder counts as held elsewhere.
//
// SQLite (one computer, several windows and programs): a lock file per batch beside the
// database file, "<database file>.batch-<number>.lock" (QLockFile). The file names the process
// that holds it, and that process keeps a file lock on it; a file whose process is gone is
// stale and is taken over, while one whose process still runs is never taken.
class BatchHolds
{
public:
    explicit BatchHolds(db::Database db);
    ~BatchHolds();
    BatchHolds(const BatchHolds &) = delete;
    BatchHolds &operator=(const BatchHolds &) = delete;

    // Holds the batch; true when this holder holds it now (also when it held it already),
    // false when another holder has it.
    bool take(int batch);
    // Whether this holder holds the batch: on PostgreSQL the server is asked, since a
    // connection that was lost and made again holds nothing any more.
    bool stillHeld(int batch) const;
    // Lets go of the batch; nothing happens when this holder does not hold it.
    void release(int batch);
    // Lets go of every batch but `keep` (0: of every batch).
    void releaseAllBut(int keep);

    // The lock file that holds a batch of a SQLite database.
    static QString lockFile(const QString &databaseFile, int batch);

    // The first key of the PostgreSQL advisory lock of a held batch (the second is its number).
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::BatchHold);

private:
    bool heldBySession(int batch) const;

    db::Database m_db;
    // The batches held; on SQLite with the lock file that holds each.
    std::map<int, std::unique_ptr<QLockFile>> m_held;
};

} // namespace batches
