#pragma once

#include "platform/db/Database.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

namespace db {

// The server root: the folder that stands for the programs' product folder, holding the
// server's configuration file "quaymind.ini", its control database (the registry) and, with
// SQLite, one folder per server database ("Data", "System Data", "Sample Data", "Install").
// `$TALVENMARK_ROOT` names it; without it, a folder under the user's data home.
struct ServerConfig
{
    QString root;
    Engine engine = Engine::Sqlite;
    int mainPort = 22007;
    int adminPort = 22008;
    // PostgreSQL: where the cluster is, the administrator that created the roles and
    // databases, and the control database. Every server database is the PostgreSQL database
    // named after the control database and the folder, e.g. "quaymind Data".
    QString pgHost = QStringLiteral("127.0.0.1");
    int pgPort = 5432;
    QString pgAdminUser = QStringLiteral("postgres");
    QString pgControlDatabase = QStringLiteral("quaymind");

    static QString defaultRoot();
    static QString iniPath(const QString &root);
    static bool exists(const QString &root);
    // Throws DbError naming the root when it has no (readable) configuration.
    static ServerConfig load(const QString &root);
    void save() const;

    // The SQLite file of the server database kept in a folder below the root.
    QString sqliteFile(const QString &folder) const;
    // The PostgreSQL database of that folder.
    QString pgDatabase(const QString &folder) const;
    QString controlSqliteFile() const;
};

// A folder below the root as the registry keeps it: forward slashes, no leading or trailing
// separator, no "." or ".." parts; a leading "c:\Talvenmark\" (the programs' name for the
// root) is dropped. Answers an empty text for a folder that would leave the root, and for one
// with a ":" or a control character in it (":x" would name a resource, "d:x" another drive).
QString normalizeServerFolder(const QString &folder);
// The same, checked where it lands: joined to the root and cleaned, it must be a folder inside
// the root (not the root itself). Answers an empty text otherwise.
QString serverFolderBelow(const QString &root, const QString &folder);
// Whether two folders below the root are the same or one lies inside the other, ignoring case
// (the programs name Windows folders).
bool serverFoldersOverlap(const QString &a, const QString &b);
// Whether a folder below the root would lie at, or inside, the place of a file the server keeps
// in the root: its configuration, or its control database and the files SQLite makes beside it
// ("-journal", "-wal", "-shm" and the like), ignoring case as serverFoldersOverlap does. A folder
// there would keep the server from opening its control database.
bool isServerRootFile(const QString &folder);

// 127.x, "localhost" (any case), this computer's name, or any address of this computer's own
// network interfaces (a server on this computer answers a broadcast from those).
bool isLocalAddress(const QString &address);
QString localComputerName();
// The addresses of this computer's network interfaces.
QList<QHostAddress> localAddresses();
// Replaces where localAddresses() reads them (tests hand in a list of their own); an empty
// function goes back to the interfaces.
void setLocalAddressSource(std::function<QList<QHostAddress>()> source);

// The fixed password and users of the server's sessions.
inline constexpr const char *ServerPassword = "quobrax";
inline constexpr const char *SetupUser = "SUser";
QString applicationUser(const QString &appCode); // "RIX" -> "RIX User"

} // namespace db
