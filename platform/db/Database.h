#pragma once

#include "platform/db/DbError.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <thread>

struct sqlite3;

namespace db {

enum class Engine { Sqlite, Postgres };

QString engineName(Engine engine);

// What follows CREATE DATABASE <name> for every PostgreSQL database of ours (the server's, the
// tests', the benchmarks'): text sorts by code point whatever locale the cluster was made with,
// the same order as SQLite's and on every server; upper and lower case stay Unicode-aware.
inline constexpr const char *PgDatabaseOptions = "TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'";

// How a PostgreSQL connection notices a server that has stopped answering altogether (its
// computer off, the network gone), which says nothing: without these a statement waits for its
// answer for as long as the operating system keeps the connection, a quarter of an hour and more.
// An idle connection, or one waiting for an answer, is probed by TCP keep-alive; bytes the server
// does not acknowledge end the connection after `unacknowledged` (libpq's tcp_user_timeout, where
// the library has it; it also bounds the keep-alive probing). A server that works long on a
// statement still answers both, so neither bounds how long a statement may run. With these values
// a silent server is noticed in about 30 seconds, and the statement waiting for it fails with the
// lost-connection error; a network that drops out for a few seconds is ridden out.
struct SilentServerLimits
{
    std::chrono::seconds idle { 15 }; // quiet this long, the first probe goes
    std::chrono::seconds interval { 5 }; // between probes
    int probes = 3; // unanswered probes that end the connection
    std::chrono::milliseconds unacknowledged { 30000 };
};

// The connection string with which PostgreSQL's own programs (pg_dump, psql) reach `database`:
// its name with the connect time and keep-alive of the program's own connections, so that a
// server that stops answering ends their connections too.
QString pgProgramConninfo(const QString &database, const SilentServerLimits &limits = {});

// Where a PostgreSQL database is reached.
struct PgAddress
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
    QString database;
    // The program's own; a test shortens them.
    SilentServerLimits silentServer;
};

// One open connection to one database of either engine. Copies share the connection;
// it is closed when the last copy goes. Every statement takes its values as bound
// parameters ('?' placeholders) and every failure throws DbError.
//
// A PostgreSQL connection that broke off (the server restarted, the network failed) fails the
// statement that meets it with a DbError saying so; the next statement outside a transaction
// connects again, with a fresh session. Inside a transaction nothing connects again: the
// transaction is gone, and its operation fails whole.
class Database
{
public:
    Database() = default;

    static Database openSqlite(const QString &file);
    static Database openPostgres(const PgAddress &address);
    // The program's in-memory database "Memory" for work tables: one per process, shared by
    // every copy handed out while any of them lives; its tables go with the last copy.
    static Database openMemory();

    bool isValid() const { return m_conn != nullptr; }
    // True while a db::Transaction is open on the connection.
    bool inTransaction() const { return transactionDepth() > 0; }
    Engine engine() const;
    bool isPostgres() const { return engine() == Engine::Postgres; }
    bool isSqlite() const { return engine() == Engine::Sqlite; }
    // The SQLite file or the PostgreSQL database name.
    QString databaseName() const;
    // The driver's connection, connected again first when it was lost outside a transaction.
    QSqlDatabase &handle() const;

    // Runs one statement and answers the positioned-before-first query.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {}) const;
    // Runs text that comes from outside the program (a report template's SQL) as exactly one
    // statement, always prepared: text that carries a further statement fails before any of it
    // runs, with or without values to bind. Answers the positioned-before-first query.
    QSqlQuery execOneStatement(const QString &sql, const QVariantList &params = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;
    // Runs an INSERT and answers the value the database gave the named identity column
    // (RETURNING on PostgreSQL, the row id on SQLite, where identity columns are the row id).
    qint64 insert(const QString &sql, const QVariantList &params, const QString &identityColumn) const;

    // The parts of exec and insert that a caller running its own prepared queries shares
    // (StatementCache): the error of a failed statement, naming the statement, the engine and
    // the database; the INSERT statement that answers the identity column's new value, and
    // that value read from the query that ran it.
    DbError statementError(const QSqlError &error, const QString &sql) const;
    // The same from the engine's own text and code. The text is never left empty, a lost
    // connection is named as one, and the common failures read as a plain sentence
    // (plainErrorText) with the engine's text and the statement in the details.
    DbError statementError(const QString &engineText, const QString &code, const QString &sql) const;
    QString insertStatement(const QString &sql, const QString &identityColumn) const;
    // Rows: a QSqlQuery or a StatementCache's CachedRows, fresh from the insert.
    template <typename Rows> qint64 insertedNumber(Rows &rows, const QString &identityColumn) const
    {
        if (!isPostgres())
            return QVariant(rows.lastInsertId()).toLongLong();
        if (!rows.next())
            throw DbError(QStringLiteral("The insert answered no %1.").arg(identityColumn));
        return rows.value(0).toLongLong();
    }
    // What a RETURNING clause names to answer an identity column's new value, quoted: the column
    // itself on PostgreSQL; on SQLite the row id, as the column is numbered from the row id by a
    // trigger that runs only after the row is in (RETURNING the column would answer it empty).
    QString returnedIdentity(const QString &identityColumn) const;

    // " FOR UPDATE" on PostgreSQL; SQLite locks the whole file in BEGIN IMMEDIATE instead.
    QString forUpdate() const;

    bool tableExists(const QString &table) const;

private:
    friend class Transaction;
    friend class Pipeline;
    friend class RowReader;
    friend class StatementCache;
    friend class WeakDatabase;
    struct Connection;
    explicit Database(std::shared_ptr<Connection> conn)
        : m_conn(std::move(conn))
    {
    }
    static DbError cannotConnect(const PgAddress &address, const QSqlError &error);
    void configurePostgresSession() const;
    void reconnectIfLost() const;
    // For Pipeline: the driver's PostgreSQL connection, the transaction guards open on it and
    // the statements a pipeline prepared on it (text -> name).
    void *pgConnection() const;
    // For StatementCache: the SQLite connection's own handle.
    sqlite3 *sqliteConnection() const;
    // PostgreSQL, before the COMMIT of a transaction: throws a lost-connection DbError saying that
    // nothing was saved when the server has already ended the session (an administrator, a
    // restart, the server's own limit), so that COMMIT is never sent into a connection that is
    // gone: its outcome is certain then, and only one sent can leave it unknown.
    void throwIfSessionEnded(const QString &sql) const;
    // For RowReader: while a statement of the connection works on a thread of the reader's own
    // (`reader`) and the reader's thread waits (and may process window events), every use of the
    // connection from another thread fails with a DbError instead of meeting the statement there.
    void setBusyReading(bool busy, std::thread::id reader = {}) const;
    void throwIfBusyReading() const;
    // Runs a statement of Transaction (BEGIN, COMMIT, ROLLBACK, a savepoint's); on SQLite each
    // text is prepared once per connection.
    void execTransactionStatement(const QString &sql) const;
    int transactionDepth() const;
    QHash<QString, QByteArray> &preparedStatements() const;
    std::shared_ptr<Connection> m_conn;
};

// A database that does not keep its connection open: lock() answers it while any copy of it
// is still held elsewhere, and an invalid database once the last copy has gone.
class WeakDatabase
{
public:
    WeakDatabase() = default;
    explicit WeakDatabase(const Database &db)
        : m_conn(db.m_conn)
    {
    }
    Database lock() const { return Database(m_conn.lock()); }
    bool expired() const { return m_conn.expired(); }

private:
    std::weak_ptr<Database::Connection> m_conn;
};

// RAII transaction guard: rolls back unless commit() was called. Guards nest: an inner
// guard is a savepoint, so an inner failure undoes only the inner work while the outer
// transaction decides for the whole. The outermost guard on SQLite begins IMMEDIATE, which
// takes the write lock at once: two writers queue instead of losing each other's update.
class Transaction
{
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    bool isOutermost() const { return m_depth == 1; }

private:
    Database m_db;
    int m_depth = 0;
    bool m_done = false;
};

// Double-quotes an identifier in its declared spelling (embedded quotes doubled).
QString quoteIdent(const QString &name);

// The statement with its '?' placeholders numbered as PostgreSQL takes them ($1, $2, ...);
// a '?' inside a quoted text or name, or inside a comment, is left alone.
QByteArray numberedPlaceholders(const QString &sql);

} // namespace db
