#pragma once

#include "platform/db/BusyLimit.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>

// A compressed backup of one database, of either engine, in one file that restores it.
//
// The file starts with a header of its own (a signature, then a JSON object with the engine,
// the description, the time, the database it was taken of, the tables it holds and, on SQLite,
// the size of the unpacked copy), followed by the engine's copy of the database: on SQLite a
// consistent copy of the database file, made through SQLite's online backup while the database
// stays open, deflated with zlib; on PostgreSQL an archive of pg_dump's custom format,
// compressed by pg_dump itself. The file is written under a temporary name and renamed when
// complete: a failed backup leaves no file behind. The SQLite copy that a backup packs, or that
// a restore unpacks, is staged beside the backup file or the restored database, on the disk that
// is written anyway, never in the temporary folder; a run that is killed leaves its staging
// folder there, and the next backup or restore in that place removes it. A write that fails for
// want of room names the disk that is full.
namespace db {

struct BackupInfo
{
    Engine engine = Engine::Sqlite;
    QString description;
    QDateTime created;
    // The database it was taken of, as its engine names it: the database file on SQLite, the
    // database's name on PostgreSQL. Empty in the backups of older versions, which do not say.
    QString database;
    QStringList tables;
    // The bytes of the SQLite copy once unpacked; -1 where the header does not say (PostgreSQL,
    // and the backups of older versions).
    qint64 size = -1;
};

// The database's own pages are damaged: a backup of it would keep the damage.
class DatabaseDamaged : public DbError
{
public:
    using DbError::DbError;
};

// Writes the backup of every table of the database into `file` (zlib's compression levels,
// 0 to 9). The database must not be inside a transaction of its own connection. Throws
// DbError saying what failed; DatabaseDamaged, with no file made, when an SQLite database
// fails SQLite's quick check.
void backupDatabase(
    const Database &database, const QString &file, const QString &description, int compressionLevel = 6);

// Why the database cannot be trusted as it stands, or an empty text when it can: on SQLite
// the file must hold a database (not an empty file) whose pages pass SQLite's quick check; on
// PostgreSQL pg_dump must read all of it. Changes nothing. A connection to the server that
// breaks off or cannot be made while it reads says nothing about the data: it throws DbError
// (isConnectionLost).
QString databaseProblem(const Database &database);
// The same for an SQLite file that is not open: read, never written.
QString sqliteFileProblem(const QString &file);

// The header of a backup file. Throws DbError when the file is no backup or its header is
// damaged.
BackupInfo readBackupInfo(const QString &file);

// The description of the backup that a conversion makes of its data before the first change,
// which names the data: "Conversion Backup for Inventory Data".
QString conversionBackupDescription(const QString &dataName);
// The data name such a description names; an empty text for the description of another backup.
QString conversionBackupDataName(const QString &description);

// Makes the database what it was at the backup: its tables with their layouts, indexes and
// rows; tables made since are removed (on PostgreSQL, which tells names apart by letter case,
// every table whose name the backup does not hold exactly). The backup must come from the
// database's engine and the database must not be inside a transaction. The backup is checked
// before the database is touched (its header against what it holds; on SQLite the unpacked
// copy, bounded by the size its header states and the room on the disk, must pass SQLite's
// integrity check), and the database changes all at once or not at all. Throws DbError; a
// refused or failed restore leaves the database as it was. Another connection that keeps the
// database busy (on PostgreSQL, holds a lock on one of its tables) is waited for up to
// `busyLimit`; then the restore gives up and changes nothing. On PostgreSQL, pg_restore that
// neither takes the backup nor writes a statement for `stallLimit` while nothing holds it back
// is stuck on a damaged archive: the restore ends with an error and changes nothing. No
// pg_restore or psql outlives the call, nor the calling program when it is killed.
void restoreDatabase(const QString &file, const Database &database,
    std::chrono::milliseconds busyLimit = DefaultBusyLimit,
    std::chrono::milliseconds stallLimit = std::chrono::seconds(30));

} // namespace db
