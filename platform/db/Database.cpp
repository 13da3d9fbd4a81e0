#include "platform/db/Database.h"

#include "platform/db/BusyLimit.h"
#include "platform/db/Catalog.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

namespace {

QAtomicInt connectionCounter;

QString nextConnectionName()
{
    return QStringLiteral("talvenmark-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

// Prepares the statement, binds the values in order and runs it; false when either step fails.
bool prepareBindAndRun(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : params)
        query.addBindValue(value);
    return query.exec();
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
        text = text.isEmpty() ? error.driverText() : error.driverText() + QStringLiteral(": ") + text;
    return text.trimmed();
}

// SQLite's own UPPER and LOWER know ASCII only; the program compares names
// case-insensitively in every language, the same way PostgreSQL does.
void unicodeCase(sqlite3_context *context, int argc, sqlite3_value **argv, bool upper)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString value = QString::fromUtf16(text, bytes / 2);
    const QString result = upper ? value.toUpper() : value.toLower();
    sqlite3_result_text16(context, result.utf16(), int(result.size() * 2), SQLITE_TRANSIENT);
}

void unicodeUpper(sqlite3_context *c, int n, sqlite3_value **v)
{
    unicodeCase(c, n, v, true);
}
void unicodeLower(sqlite3_context *c, int n, sqlite3_value **v)
{
    unicodeCase(c, n, v, false);
}

// Prepares a new SQLite connection to behave as PostgreSQL does where the program relies on it;
// answers its handle.
sqlite3 *configureSqliteConnection(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The SQLite driver gave no database handle."));
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.data());
    // SQLite reads a double-quoted name that names nothing as a text constant, so a misspelt
    // field would quietly give its own name as the value; with the fallback off it fails, as
    // it does on PostgreSQL.
    if (sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK
        || sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot configure the SQLite connection to %1.").arg(db.databaseName()));
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(raw, "upper", 1, flags, nullptr, unicodeUpper, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(raw, "lower", 1, flags, nullptr, unicodeLower, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot register the text functions on %1.").arg(db.databaseName()));
    return raw;
}

// Whether the PostgreSQL connection of the driver is gone: never opened, closed, or broken off.
bool pgConnectionLost(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return true;
    auto *conn = *static_cast<PGconn *const *>(handle.data());
    return !conn || PQstatus(conn) != CONNECTION_OK;
}

// Whether the client library takes the connection parameter.
bool libpqKnows(const char *keyword)
{
    static const QSet<QByteArray> known = [] {
        QSet<QByteArray> names;
        PQconninfoOption *options = PQconndefaults();
        for (const PQconninfoOption *option = options; option && option->keyword; ++option)
            names.insert(option->keyword);
        PQconninfoFree(options);
        return names;
    }();
    return known.contains(keyword);
}

// The driver's connect options (libpq's parameters, separated by semicolons): how long a connect
// may take, and how a server that stops answering is noticed.
QString pgConnectOptions(const SilentServerLimits &limits)
{
    QStringList options {
        QStringLiteral("connect_timeout=10"),
        QStringLiteral("keepalives=1"),
        QStringLiteral("keepalives_idle=%1").arg(qMax<qint64>(1, limits.idle.count())),
        QStringLiteral("keepalives_interval=%1").arg(qMax<qint64>(1, limits.interval.count())),
        QStringLiteral("keepalives_count=%1").arg(qMax(1, limits.probes)),
    };
    if (libpqKnows("tcp_user_timeout"))
        options << QStringLiteral("tcp_user_timeout=%1").arg(qMax<qint64>(1, limits.unacknowledged.count()));
    return options.join(QLatin1Char(';'));
}

} // namespace

QString pgProgramConninfo(const QString &database, const SilentServerLimits &limits)
{
    QString name = database;
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("dbname='%1' ").arg(name)
        + pgConnectOptions(limits).replace(QLatin1Char(';'), QLatin1Char(' '));
}

namespace {

// The connection parameters of a PostgreSQL driver, opened.
bool openPgDriver(QSqlDatabase &db, const PgAddress &address)
{
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    db.setDatabaseName(address.database);
    db.setConnectOptions(pgConnectOptions(address.silentServer));
    return db.open();
}

} // namespace

QByteArray numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int next = 1;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'?') {
            out += QLatin1Char('$') + QString::number(next++);
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

struct Database::Connection
{
    QString name;
    Engine engine = Engine::Sqlite;
    QSqlDatabase db;
    sqlite3 *sqlite = nullptr; // SQLite: the driver's handle, while db is open
    PgAddress address; // PostgreSQL: where to connect again when the connection is lost
    bool lost = false; // a statement found the connection broken off
    bool busyReading = false; // a RowReader's statement works on its own thread
    std::thread::id readingThread; // that thread, while busyReading
    int transactionDepth = 0;
    // Statements prepared on this connection by a Pipeline: text -> statement name.
    QHash<QString, QByteArray> prepared;
    // PostgreSQL: the statements execOneStatement prepared, the last one possibly still being
    // read; the others are let go once no transaction is open.
    QList<QByteArray> oneStatements;
    int oneStatementCounter = 0;

    // SQLite: the statements of Transaction, prepared once (text -> statement).
    QHash<QString, sqlite3_stmt *> transactionStatements;

    ~Connection()
    {
        // Ended before the connection closes, which they would otherwise keep open.
        for (sqlite3_stmt *statement : std::as_const(transactionStatements))
            sqlite3_finalize(statement);
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

QString engineName(Engine engine)
{
    return engine == Engine::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

Database Database::openSqlite(const QString &file)
{
    auto conn = std::make_shared<Connection>();
    conn->name = nextConnectionName();
    conn->engine = Engine::Sqlite;
    conn->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
    conn->db.setDatabaseName(file);
    // Writers wait for each other instead of failing at once.
    conn->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DefaultBusyLimit.count()));
    if (!conn->db.open())
        throw DbError(
            QStringLiteral("Cannot open the database file %1: %2").arg(file, errorText(conn->db.lastError())));
    conn->sqlite = configureSqliteConnection(conn->db);
    Database db(conn);
    // A new file becomes a WAL database here. Another connection making the same switch at the
    // same moment (two programs opening a new database at once) holds it for a moment in a way
    // SQLite does not wait for: the switch is tried again, within the busy limit.
    for (QDeadlineTimer deadline(DefaultBusyLimit);;) {
        try {
            db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            break;
        } catch (const DbError &error) {
            if (!isBusy(error) || deadline.hasExpired())
                throw;
            sqlite3_sleep(20);
        }
    }
    db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // Years of layers and reductions make indexes of tens of megabytes that every stock movement
    // walks; SQLite's default page cache (2 MB) would read most of their pages from the file
    // again on each movement. The cache grows only as pages are used.
    db.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    db.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    return db;
}

Database Database::openMemory()
{
    static std::weak_ptr<Connection> shared;
    if (auto conn = shared.lock())
        return Database(conn);
    auto conn = std::make_shared<Connection>();
    conn->name = nextConnectionName();
    conn->engine = Engine::Sqlite;
    conn->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
    conn->db.setDatabaseName(QStringLiteral(":memory:"));
    if (!conn->db.open())
        throw DbError(QStringLiteral("Cannot open the in-memory database: %1").arg(errorText(conn->db.lastError())));
    conn->sqlite = configureSqliteConnection(conn->db);
    shared = conn;
    return Database(conn);
}

Database Database::openPostgres(const PgAddress &address)
{
    auto conn = std::make_shared<Connection>();
    conn->name = nextConnectionName();
    conn->engine = Engine::Postgres;
    conn->db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn->name);
    conn->address = address;
    if (!openPgDriver(conn->db, address))
        throw cannotConnect(address, conn->db.lastError());
    Database db(conn);
    db.configurePostgresSession();
    return db;
}

DbError Database::cannotConnect(const PgAddress &address, const QSqlError &error)
{
    QString reason = errorText(error);
    if (reason.isEmpty())
        reason = QStringLiteral("the server gave no reason");
    return DbError(QStringLiteral("Cannot connect to database \"%1\" on the PostgreSQL server %2:%3 as \"%4\": %5")
                       .arg(address.database, address.host)
                       .arg(address.port)
                       .arg(address.user, reason),
        error.nativeErrorCode());
}

void Database::configurePostgresSession() const
{
    // One round trip for the session's settings. Doubles travel as their shortest exact text,
    // also where SQL turns one into text. A wait for a lock another connection holds (a row, a
    // table, an advisory lock) ends at the busy limit, as SQLite's busy time-out ends it,
    // instead of lasting for as long as the other holds on: a window left open on another
    // workstation must not stop this one for good.
    exec(QStringLiteral("SET client_min_messages TO WARNING; SET extra_float_digits = 1; SET lock_timeout = %1")
             .arg(DefaultBusyLimit.count()));
}

void Database::reconnectIfLost() const
{
    Connection &conn = *m_conn;
    if (conn.engine != Engine::Postgres || conn.transactionDepth > 0 || (!conn.lost && !pgConnectionLost(conn.db)))
        return;
    // The next statements go to a driver of their own, on a new connection with a new session
    // (nothing prepared on it yet). The lost one's driver goes: queries still made on it
    // (StatementCache drops them when it sees the new name) then let go of nothing on the new.
    conn.db.close();
    const QString lostName = conn.name;
    conn.name = nextConnectionName();
    conn.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn.name);
    QSqlDatabase::removeDatabase(lostName);
    conn.lost = false;
    conn.prepared.clear();
    conn.oneStatements.clear();
    if (!openPgDriver(conn.db, conn.address)) {
        const DbError failed = cannotConnect(conn.address, conn.db.lastError());
        throw DbError(connectionLostText(), QStringLiteral("08006"), failed.message());
    }
    configurePostgresSession();
}

Engine Database::engine() const
{
    if (!m_conn)
        throw DbError(QStringLiteral("The database is not open."));
    return m_conn->engine;
}

QString Database::databaseName() const
{
    return m_conn ? m_conn->db.databaseName() : QString();
}

QSqlDatabase &Database::handle() const
{
    if (!m_conn)
        throw DbError(QStringLiteral("The database is not open."));
    throwIfBusyReading();
    reconnectIfLost();
    return m_conn->db;
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params) const
{
    if (isPostgres())
        refuseNulTexts(params);
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    const bool ok = params.isEmpty() ? query.exec(sql) : prepareBindAndRun(query, sql, params);
    if (!ok)
        throw statementError(query.lastError(), sql);
    return query;
}

QSqlQuery Database::execOneStatement(const QString &sql, const QVariantList &params) const
{
    if (isPostgres())
        refuseNulTexts(params);
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (isSqlite()) {
        // SQLite's driver refuses to prepare text that holds more than one statement.
        if (!prepareBindAndRun(query, sql, params))
            throw statementError(query.lastError(), sql);
        return query;
    }

    // Qt's PostgreSQL driver prepares with "PREPARE ... AS <text>" sent as a plain query, which
    // would run a statement that follows the first. The statement is prepared here instead,
    // through the protocol's own prepare, which takes one statement only, and Qt executes it.
    auto *conn = static_cast<PGconn *>(pgConnection());
    const QByteArray name = QByteArrayLiteral("talvenmark_one_") + QByteArray::number(++m_conn->oneStatementCounter);
    PGresult *prepared = PQprepare(conn, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        QString message = QString::fromUtf8(prepared ? PQresultErrorField(prepared, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const QString state = QString::fromLatin1(prepared ? PQresultErrorField(prepared, PG_DIAG_SQLSTATE) : nullptr);
        PQclear(prepared);
        throw statementError(message, state, sql);
    }
    PQclear(prepared);
    // Earlier statements are no longer read (preparing finished whatever was still coming).
    // A failing DEALLOCATE would spoil an open transaction, so they go only outside one.
    if (PQtransactionStatus(conn) == PQTRANS_IDLE) {
        for (const QByteArray &old : std::as_const(m_conn->oneStatements))
            PQclear(PQexec(conn, QByteArray("DEALLOCATE " + old).constData()));
        m_conn->oneStatements.clear();
    }
    m_conn->oneStatements.append(name);

    // The values as Qt's driver writes them into its own EXECUTE.
    QString text = QStringLiteral("EXECUTE ") + QString::fromLatin1(name);
    if (!params.isEmpty()) {
        QStringList values;
        for (const QVariant &value : params) {
            QSqlField field(QString(), value.metaType());
            if (value.isNull())
                field.clear();
            else
                field.setValue(value);
            values.append(handle().driver()->formatValue(field));
        }
        text += QStringLiteral(" (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (!query.exec(text))
        throw statementError(query.lastError(), sql);
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

qint64 Database::insert(const QString &sql, const QVariantList &params, const QString &identityColumn) const
{
    QSqlQuery query = exec(insertStatement(sql, identityColumn), params);
    return insertedNumber(query, identityColumn);
}

DbError Database::statementError(const QSqlError &error, const QString &sql) const
{
    return statementError(errorText(error), error.nativeErrorCode(), sql);
}

DbError Database::statementError(const QString &engineText, const QString &code, const QString &sql) const
{
    QString reason = engineText.trimmed();
    QString state = code.trimmed();
    // A connection that broke off often fails without a code, and at times without a word.
    if (isPostgres()) {
        const bool brokenOff = pgConnectionLost(m_conn->db);
        if (brokenOff && !state.startsWith(QLatin1String("08")) && !state.startsWith(QLatin1String("57P0")))
            state = QStringLiteral("08006");
        // The server may say so before the client sees the connection close: the next statement
        // outside a transaction connects again either way.
        if (brokenOff || plainErrorText(state) == connectionLostText()) {
            m_conn->lost = true;
            if (reason.isEmpty())
                reason = QStringLiteral("the connection to the server broke off");
        }
    }
    if (reason.isEmpty())
        reason = state.isEmpty() ? QStringLiteral("the database engine gave no reason")
                                 : QStringLiteral("the database engine gave no reason (code %1)").arg(state);
    const QString where = QStringLiteral("%1 (in %2 on %3: %4)")
                              .arg(reason, engineName(engine()), databaseName(), sql.simplified().left(300));
    // SQLite tells a disk without room from other I/O failures only by the system's error.
    const int systemErrno = isSqlite() && m_conn->sqlite ? sqlite3_system_errno(m_conn->sqlite) : 0;
    const QString plain = plainErrorText(state, reason, systemErrno);
    return plain.isEmpty() ? DbError(where, state) : DbError(plain, state, where);
}

QString Database::insertStatement(const QString &sql, const QString &identityColumn) const
{
    return isPostgres() ? sql + QStringLiteral(" RETURNING ") + quoteIdent(identityColumn) : sql;
}

QString Database::returnedIdentity(const QString &identityColumn) const
{
    return quoteIdent(isPostgres() ? identityColumn : QString::fromLatin1(RecordIdColumn));
}

void *Database::pgConnection() const
{
    if (!isPostgres())
        throw DbError(QStringLiteral("%1 is not a PostgreSQL database.").arg(databaseName()));
    const QVariant driverHandle = handle().driver()->handle();
    if (!driverHandle.isValid()
        || (qstrcmp(driverHandle.typeName(), "PGconn*") != 0 && qstrcmp(driverHandle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("The PostgreSQL driver gave no connection handle."));
    void *conn = *static_cast<void *const *>(driverHandle.data());
    if (!conn)
        throw DbError(QStringLiteral("The connection to %1 is closed.").arg(databaseName()));
    return conn;
}

sqlite3 *Database::sqliteConnection() const
{
    if (!isSqlite())
        throw DbError(QStringLiteral("%1 is not a SQLite database.").arg(databaseName()));
    throwIfBusyReading();
    if (!m_conn->sqlite || !m_conn->db.isOpen())
        throw DbError(QStringLiteral("The connection to %1 is closed.").arg(databaseName()));
    return m_conn->sqlite;
}

void Database::execTransactionStatement(const QString &sql) const
{
    if (!isSqlite()) {
        exec(sql);
        return;
    }
    // Qt's driver would parse the statement anew on every run: two parses for every stock
    // movement committed alone.
    sqlite3 *connection = sqliteConnection();
    auto failed = [&](int status) {
        return statementError(QString::fromUtf8(sqlite3_errmsg(connection)), QString::number(status), sql);
    };
    auto it = m_conn->transactionStatements.find(sql);
    if (it == m_conn->transactionStatements.end()) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        const int status = sqlite3_prepare_v3(
            connection, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (status != SQLITE_OK)
            throw failed(status);
        it = m_conn->transactionStatements.insert(sql, statement);
    }
    sqlite3_stmt *statement = it.value();
    const int status = sqlite3_step(statement);
    if (status != SQLITE_DONE) {
        const DbError error = failed(status); // the engine's words, before the reset
        sqlite3_reset(statement);
        throw error;
    }
    sqlite3_reset(statement);
}

void Database::throwIfSessionEnded(const QString &sql) const
{
    // The server's last words come first, then the end of the connection, which only the next
    // read finds; neither read waits.
    auto *conn = static_cast<PGconn *>(pgConnection());
    for (int read = 0; read < 2 && PQstatus(conn) == CONNECTION_OK; ++read)
        PQconsumeInput(conn);
    if (PQstatus(conn) == CONNECTION_OK)
        return;
    const DbError lost = statementError(QString::fromUtf8(PQerrorMessage(conn)), QString(), sql);
    throw DbError(lostCommitNotSavedText(), lost.nativeCode(), lost.fullText());
}

void Database::setBusyReading(bool busy, std::thread::id reader) const
{
    m_conn->busyReading = busy;
    m_conn->readingThread = busy ? reader : std::thread::id();
}

void Database::throwIfBusyReading() const
{
    if (m_conn->busyReading && std::this_thread::get_id() != m_conn->readingThread)
        throw DbError(QStringLiteral("The connection to %1 is busy reading the rows of another task. Please try again "
                                     "once it is done.")
                          .arg(databaseName()));
}

int Database::transactionDepth() const
{
    return m_conn ? m_conn->transactionDepth : 0;
}

QHash<QString, QByteArray> &Database::preparedStatements() const
{
    if (!m_conn)
        throw DbError(QStringLiteral("The database is not open."));
    return m_conn->prepared;
}

QString Database::forUpdate() const
{
    return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

bool Database::tableExists(const QString &table) const
{
    if (isPostgres())
        return scalar(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                     "AND table_name = ?"),
            { table })
            .isValid();
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), { table }).isValid();
}

Transaction::Transaction(const Database &db)
    : m_db(db)
{
    auto &conn = *m_db.m_conn;
    m_depth = conn.transactionDepth + 1;
    if (m_depth == 1)
        m_db.execTransactionStatement(m_db.isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        m_db.execTransactionStatement(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    conn.transactionDepth = m_depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    auto &conn = *m_db.m_conn;
    try {
        if (m_depth == 1)
            m_db.execTransactionStatement(QStringLiteral("ROLLBACK"));
        else
            m_db.execTransactionStatement(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_depth));
    } catch (const DbError &) {
        // The connection is gone or the engine already ended the transaction: nothing
        // is left to undo, and a destructor must not throw.
    }
    conn.transactionDepth = m_depth - 1;
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("The transaction was already ended."));
    auto &conn = *m_db.m_conn;
    if (conn.transactionDepth != m_depth)
        throw DbError(QStringLiteral("A transaction was committed while an inner one is still open."));
    if (m_depth == 1) {
        if (m_db.isPostgres())
            m_db.throwIfSessionEnded(QStringLiteral("COMMIT"));
        try {
            m_db.execTransactionStatement(QStringLiteral("COMMIT"));
        } catch (const DbError &error) {
            // Any other failure of COMMIT undid the transaction; a connection that broke off
            // leaves no way to know whether the server committed it before it went.
            if (m_db.isPostgres() && isConnectionLost(error))
                throw CommitOutcomeUnknown(commitOutcomeUnknownText(), error.nativeCode(), error.fullText());
            throw;
        }
    } else {
        m_db.execTransactionStatement(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth));
    }
    m_done = true;
    conn.transactionDepth = m_depth - 1;
}

QString quoteIdent(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
