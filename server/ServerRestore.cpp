/*
 * Puts a backup file back into the one server database it was taken of. restoreServerBackup loads
 * the root's configuration, reads the backup's header, refuses a backup of the other engine, and
 * looks up the target in the control database's registry with takenOf. The registry connection
 * lives only for that lookup; the target is then opened as the setup user and handed with the file
 * to db::restoreDatabase. Each refusal throws DbError with a sentence that names the file and the
 * reason.
 */
#include "server/ServerRestore.h"

#include "platform/db/DatabaseBackup.h"
#include "platform/db/ServerRegistry.h"
#include "platform/db/ServerRoot.h"
#include "server/ServerSetup.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace server {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The same file, however the two paths spell it.
bool sameFile(const QString &a, const QString &b)
{
    // When both files exist, their canonical paths are compared, which resolves symbolic links and
    // relative parts; otherwise only the cleaned absolute paths are compared as text.
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// Whether the server database kept in `folder` is the database a backup names.
bool isDatabase(const db::ServerConfig &config, const QString &folder, const QString &database)
{
    // For SQLite the backup names a file, compared as a file; for PostgreSQL it names a database,
    // compared by exact name.
    if (config.engine == db::Engine::Sqlite)
        return sameFile(config.sqliteFile(folder), database);
    return config.pgDatabase(folder) == database;
}

db::Database openControl(const db::ServerConfig &config)
{
    if (config.engine == db::Engine::Sqlite)
        return db::Database::openSqlite(config.controlSqliteFile());
    // The control database is reached as the setup user, at the address setupUserAddress builds.
    return db::Database::openPostgres(setupUserAddress(config, config.pgControlDatabase));
}

db::Database openFolder(const db::ServerConfig &config, const db::ServerRegistry::ServerDatabase &target)
{
    if (config.engine == db::Engine::Postgres)
        return db::Database::openPostgres(setupUserAddress(config, config.pgDatabase(target.folder)));
    const QString file = config.sqliteFile(target.folder);
    // A missing SQLite file is refused before opening, since opening would create an empty file
    // for the restore to write into.
    if (!QFileInfo::exists(file))
        throw db::DbError(QStringLiteral("The database \"%1\" is missing: %2 does not exist, so nothing was put back.")
                              .arg(target.name, native(file)));
    return db::Database::openSqlite(file);
}

// The server database the backup was taken of: the one it names; for a backup that names none,
// the one whose data name its description gives. A backup is never put into another database
// than the one it names.
std::optional<db::ServerRegistry::ServerDatabase> takenOf(
    const db::ServerConfig &config, const db::ServerRegistry &registry, const db::BackupInfo &info)
{
    const QString dataName = db::conversionBackupDataName(info.description);
    for (const db::ServerRegistry::ServerDatabase &database : registry.databases()) {
        // A backup's own database name decides whenever it is present; only when it is empty does
        // the description's data name count, compared ignoring case, and an empty data name
        // matches nothing. The first registry entry that matches is taken.
        if (info.database.isEmpty()
                ? !dataName.isEmpty() && database.dataName.compare(dataName, Qt::CaseInsensitive) == 0
                : isDatabase(config, database.folder, info.database))
            return database;
    }
    return std::nullopt;
}

} // namespace

QString restoreServerBackup(const QString &root, const QString &file, std::chrono::milliseconds busyLimit)
{
    const db::ServerConfig config = db::ServerConfig::load(root);
    const db::BackupInfo info = db::readBackupInfo(file);
    if (info.engine != config.engine)
        throw db::DbError(
            QStringLiteral("The backup file %1 holds a %2 database, and the server in %3 keeps its data "
                           "in %4: it cannot be put back there.")
                .arg(native(file), db::engineName(info.engine), native(config.root), db::engineName(config.engine)));
    std::optional<db::ServerRegistry::ServerDatabase> target;
    {
        // The registry and its connection end with this block, so the control database is not held
        // open during the restore.
        const db::ServerRegistry registry(openControl(config));
        target = takenOf(config, registry, info);
    }
    if (!target) {
        const QString dataName = db::conversionBackupDataName(info.description);
        // The message names what the backup gives: its database name first, else its data name;
        // with neither, the next throw says the backup does not tell.
        const QString what = !info.database.isEmpty() ? QStringLiteral("the database %1").arg(info.database)
            : !dataName.isEmpty()                     ? QStringLiteral("the data \"%1\"").arg(dataName)
                                                      : QString();
        if (what.isEmpty())
            throw db::DbError(QStringLiteral("The backup file %1 does not say which data it was taken of, so it "
                                             "cannot be put back.")
                                  .arg(native(file)));
        throw db::DbError(QStringLiteral("The backup file %1 was taken of %2, which the server in %3 does not hold, "
                                         "so it cannot be put back.")
                              .arg(native(file), what, native(config.root)));
    }
    // The target connection is a temporary passed straight in; it is not used after the restore.
    db::restoreDatabase(file, openFolder(config, *target), busyLimit);
    return QStringLiteral("The backup file %1 was put back into \"%2\" (folder \"%3\"): its data are as they were "
                          "at %4.")
        .arg(native(file), target->name, target->folder, info.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace server
