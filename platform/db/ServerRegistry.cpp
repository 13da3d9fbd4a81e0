/*
 * Keeps the server's registry of applications, server databases and, on SQLite, session users in
 * the control database, each method running one or two statements through the Database it holds.
 * ensureSchema creates the tables with CREATE TABLE IF NOT EXISTS, so it may run on every start,
 * and the other methods expect its tables. Application codes and database names are compared
 * through UPPER() on both sides, so lookups ignore letter case, while user names are compared
 * exactly. Passwords are kept only as a salted SHA-256 hex digest, made and checked by the same
 * passwordHash.
 */
#include "platform/db/ServerRegistry.h"

#include "platform/db/SqlValues.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace db {

namespace {

// Hashes the UTF-8 bytes of salt, ':' and password with SHA-256 and answers the 64 hex digits,
// which fit "Password Hash" VARCHAR(64); ensureUser and checkUser must build it the same way, or
// no stored hash would match again.
QString passwordHash(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The columns every read of "ServerDatabases" selects, in the order databaseAt reads them.
const char *const ServerDatabaseColumns = R"("Name", "Folder", "Code", "Description", "Data Name")";

// Reads the columns by position 0 to 4, so the query must select ServerDatabaseColumns first and
// in that order; reordering one without the other swaps fields with no error.
ServerRegistry::ServerDatabase databaseAt(const QSqlQuery &query)
{
    return ServerRegistry::ServerDatabase { query.value(0).toString(), query.value(1).toString(),
        query.value(2).toString(), query.value(3).toString(), query.value(4).toString() };
}

} // namespace

void ServerRegistry::ensureSchema() const
{
    m_db.exec(QStringLiteral(
        R"(CREATE TABLE IF NOT EXISTS "Applications" ("Code" VARCHAR(10) PRIMARY KEY, "Description" VARCHAR(60),
           "Root Directory" VARCHAR(255), "Backup Directory" VARCHAR(255), "System Data Directory" VARCHAR(255),
           "Sample Data Directory" VARCHAR(255), "Date Registered" VARCHAR(23)))"));
    m_db.exec(QStringLiteral(
        R"(CREATE TABLE IF NOT EXISTS "ServerDatabases" ("Name" VARCHAR(60) PRIMARY KEY, "Folder" VARCHAR(255),
           "Code" VARCHAR(10), "Description" VARCHAR(60), "Data Name" VARCHAR(60)))"));
    // The Users table is made only on SQLite, and the user methods below rely on it.
    if (m_db.isSqlite())
        m_db.exec(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "Users" ("User Name" VARCHAR(30) PRIMARY KEY,
                                    "Salt" VARCHAR(32), "Password Hash" VARCHAR(64)))"));
}

bool ServerRegistry::isRegistered(const QString &code) const
{
    // A code with no row leaves scalar with an invalid QVariant, which is read here as not
    // registered.
    return m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "Applications" WHERE UPPER("Code") = UPPER(?))"), { code })
        .isValid();
}

QList<ServerRegistry::Application> ServerRegistry::applications() const
{
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT "Code", "Description", "Root Directory", "Backup Directory",
                                                  "System Data Directory", "Sample Data Directory"
                                                  FROM "Applications" ORDER BY "Code")"));
    QList<Application> apps;
    while (query.next())
        apps.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString() });
    return apps;
}

void ServerRegistry::registerApplication(const Application &app) const
{
    m_db.exec(QStringLiteral(R"(INSERT INTO "Applications" ("Code", "Description", "Root Directory", "Backup Directory",
                                "System Data Directory", "Sample Data Directory", "Date Registered")
                                VALUES (?, ?, ?, ?, ?, ?, ?))"),
        { app.code, app.description, app.rootDirectory, app.backupDirectory, app.systemDataDirectory,
            app.sampleDataDirectory, dateTimeValue(QDateTime::currentDateTime()) });
}

bool ServerRegistry::unregisterApplication(const QString &code) const
{
    // With the UPPER() match, codes that differ only in letter case are all removed by one call;
    // the answer is true when at least one row went.
    return m_db.exec(QStringLiteral(R"(DELETE FROM "Applications" WHERE UPPER("Code") = UPPER(?))"), { code })
               .numRowsAffected()
        > 0;
}

std::optional<ServerRegistry::ServerDatabase> ServerRegistry::findDatabase(const QString &name) const
{
    // The column list is pasted into the text with arg() before the name is bound as a parameter.
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "ServerDatabases" WHERE UPPER("Name") = UPPER(?))")
                                    .arg(QLatin1String(ServerDatabaseColumns)),
        { name });
    if (!query.next())
        return std::nullopt;
    return databaseAt(query);
}

QList<ServerRegistry::ServerDatabase> ServerRegistry::databases() const
{
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "ServerDatabases" ORDER BY "Name")")
                                    .arg(QLatin1String(ServerDatabaseColumns)));
    QList<ServerDatabase> found;
    while (query.next())
        found.append(databaseAt(query));
    return found;
}

void ServerRegistry::setDatabase(const ServerDatabase &database, bool replace) const
{
    // The lookup ignores case, so adding "DATA" when "Data" is stored counts as existing: without
    // `replace` nothing happens, and with it the row keeps its stored name, because the UPDATE
    // matches existing->name exactly and never sets "Name".
    const auto existing = findDatabase(database.name);
    if (existing && !replace)
        return;
    if (existing)
        m_db.exec(QStringLiteral(R"(UPDATE "ServerDatabases" SET "Folder" = ?, "Code" = ?, "Description" = ?,
                                    "Data Name" = ? WHERE "Name" = ?)"),
            { database.folder, database.code, database.description, database.dataName, existing->name });
    else
        m_db.exec(QStringLiteral(R"(INSERT INTO "ServerDatabases" ("Name", "Folder", "Code", "Description", "Data Name")
                                    VALUES (?, ?, ?, ?, ?))"),
            { database.name, database.folder, database.code, database.description, database.dataName });
}

void ServerRegistry::ensureUser(const QString &user, const QString &password) const
{
    // An existing user is left as it is; the password given here does not replace the stored one.
    if (userExists(user))
        return;
    // 64 random bits written in hex without padding, so the salt is 1 to 16 characters, within
    // "Salt" VARCHAR(32).
    const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
    m_db.exec(QStringLiteral(R"(INSERT INTO "Users" ("User Name", "Salt", "Password Hash") VALUES (?, ?, ?))"),
        { user, salt, passwordHash(salt, password) });
}

bool ServerRegistry::userExists(const QString &user) const
{
    return m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "Users" WHERE "User Name" = ?)"), { user }).isValid();
}

bool ServerRegistry::checkUser(const QString &user, const QString &password) const
{
    QSqlQuery query
        = m_db.exec(QStringLiteral(R"(SELECT "Salt", "Password Hash" FROM "Users" WHERE "User Name" = ?)"), { user });
    // An unknown user answers false, the same as a wrong password.
    if (!query.next())
        return false;
    return passwordHash(query.value(0).toString(), password) == query.value(1).toString();
}

} // namespace db
