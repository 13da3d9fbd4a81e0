/*
 * Opens or creates the database of one folder below the server root. The folder is first reduced
 * to its path below the root; creation goes through createServerDatabase with the session's
 * control database as creator, while opening uses the SQLite file or a PostgreSQL connection with
 * the session's own user and password.
 */
#include "server/FolderDatabase.h"

#include "server/ServerSetup.h"

#include <QDir>
#include <QFileInfo>

namespace server {

db::Database openFolderDatabase(db::Session &session, const QString &folder, bool create)
{
    const db::ServerConfig &config = session.serverConfig();
    const QString below = db::serverFolderBelow(config.root, folder);
    // An empty result means the folder was not accepted as lying below the root.
    if (below.isEmpty())
        throw db::DbError(QStringLiteral("The folder \"%1\" is not a folder below the server root %2.")
                              .arg(folder, QDir::toNativeSeparators(config.root)));
    if (create)
        return createServerDatabase(config, below, session.controlDatabase());
    if (config.engine == db::Engine::Sqlite) {
        const QString file = config.sqliteFile(below);
        // Checked before opening, so a missing file is reported instead of being opened.
        if (!QFileInfo::exists(file))
            throw db::DbError(QStringLiteral("The folder \"%1\" of the server holds no database (%2 is missing).")
                                  .arg(below, QDir::toNativeSeparators(file)));
        return db::Database::openSqlite(file);
    }
    db::PgAddress address;
    address.host = config.pgHost;
    address.port = config.pgPort;
    address.user = session.user;
    address.password = session.password;
    address.database = config.pgDatabase(below);
    return db::Database::openPostgres(address);
}

} // namespace server
