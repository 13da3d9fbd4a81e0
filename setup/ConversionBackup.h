#pragma once

#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

// The backup of a data folder made before the first change of an upgrade run: all of its
// tables in one compressed file of the server root's "Backup" folder, named after the data
// name and the time ("Inventory Data 2025-0302 143005.dbz"), that restores them.
namespace setup {

struct ConversionBackupResult
{
    bool made = false;
    QString file; // the backup file, when made
    QString error; // why none was made
    // The data themselves are damaged: nothing may be changed, with or without a backup.
    bool damaged = false;
};

// What a data name may not hold to name a backup file: an empty text when it is fit.
QString dataNameProblem(const QString &dataName);

// The backup file's name for a data name at a time: data name, " yyyy-MMdd HHmmss", ".dbz".
QString conversionBackupFileName(const QString &dataName, const QDateTime &time);

// Backs the data folder's database up into `backupFolder` (created with its parents when
// missing): answers the file, or why there is none. Nothing is made without a data name, for
// a data name a file name cannot hold, for a database without tables, or for damaged data
// (which the answer marks). A failure leaves no file behind; an older backup of the same name
// is never replaced.
ConversionBackupResult BackupDataFolder(
    const QString &dataName, const db::Database &data, const QString &backupFolder, const QDateTime &now);

} // namespace setup
