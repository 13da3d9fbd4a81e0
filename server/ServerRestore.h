#pragma once

#include "platform/db/BusyLimit.h"

#include <QString>
#include <chrono>

namespace server {

// Puts a backup file back into the server database it was taken of, in the server root `root`
// ("quaymind restore"): the database that the backup names, or, for a backup of an older version
// that names none, the data whose data name its description gives (the data name the data set-up
// procedure recorded); never another. The database, reached as the setup user, becomes what it was at the backup,
// all at once (db::restoreDatabase). Answers one line that says what was put back. Throws
// db::DbError saying in a sentence why nothing was put back, the database left as it was: the file
// is no backup or is damaged, it holds a database of the other engine, the root holds no data it
// was taken of, or another program kept the database busy for `busyLimit`.
QString restoreServerBackup(
    const QString &root, const QString &file, std::chrono::milliseconds busyLimit = db::DefaultBusyLimit);

} // namespace server
