#include "platform/db/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace db {

// A prepared statement of the cache with the rows of its last run.
class CachedStatement : public CachedRows
{
public:
    virtual void run(const QVariantList &params) = 0;
};

namespace {

// A value that Qt's drivers write as SQL NULL: an invalid or null variant, or a null text,
// byte array, date or time inside one.
bool isNullValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    return sqlite3_bind_text16(
        statement, index, text.constData(), int(text.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

// Binds the value as Qt's SQLite driver does: whole numbers and truth values as integers, a
// double as a real, bytes as a blob, anything else as its text.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (isNullValue(value))
        return sqlite3_bind_null(statement, index);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QString:
        return bindText(statement, index, *static_cast<const QString *>(value.constData()));
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    default:
        return bindText(statement, index, value.toString());
    }
}

// A statement run on the SQLite connection's own handle. It steps to its first row as it runs,
// so that a failing statement fails in exec as it does through Qt's driver; a statement that
// ends (every write, a query without rows) is reset at once and holds nothing open.
class SqliteStatement final : public CachedStatement
{
public:
    SqliteStatement(const Database &db, sqlite3 *handle, const QString &sql)
        : m_db(db)
        , m_handle(handle)
        , m_sql(sql)
    {
        const void *tail = nullptr;
        const int status = sqlite3_prepare16_v3(m_handle, sql.constData(), int(sql.size() * qsizetype(sizeof(QChar))),
            SQLITE_PREPARE_PERSISTENT, &m_statement, &tail);
        if (status != SQLITE_OK)
            throw failure(status);
        const QStringView rest(static_cast<const QChar *>(tail), sql.constData() + sql.size());
        if (!m_statement || !rest.trimmed().isEmpty()) {
            sqlite3_finalize(m_statement);
            throw m_db.statementError(QStringLiteral("the text must hold exactly one statement"), QString(), sql);
        }
        m_columns = sqlite3_column_count(m_statement);
        m_parameters = sqlite3_bind_parameter_count(m_statement);
    }
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }

    void run(const QVariantList &params) override
    {
        finish();
        if (params.size() != m_parameters)
            throw m_db.statementError(
                QStringLiteral("the statement takes %1 values, %2 were given").arg(m_parameters).arg(params.size()),
                QString(), m_sql);
        for (int i = 0; i < m_parameters; ++i)
            if (const int status = bindValue(m_statement, i + 1, params[i]); status != SQLITE_OK)
                throw failure(status);
        m_changes = 0;
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW) {
            m_state = State::FirstRow;
            return;
        }
        if (status != SQLITE_DONE)
            throw failure(status);
        if (m_columns == 0)
            m_changes = sqlite3_changes64(m_handle);
        sqlite3_reset(m_statement);
    }

    bool next() override
    {
        switch (m_state) {
        case State::FirstRow:
            m_state = State::OnRow;
            return true;
        case State::OnRow:
            break;
        case State::Ended:
            return false;
        }
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            throw failure(status);
        finish();
        return false;
    }

    QVariant value(int column) const override
    {
        if (m_state != State::OnRow || column < 0 || column >= m_columns)
            return {};
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
            return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
        }
        default: {
            const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
            return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
        }
        }
    }

    bool isNull(int column) const override
    {
        return m_state != State::OnRow || column < 0 || column >= m_columns
            || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

    void finish() override
    {
        if (m_state != State::Ended)
            sqlite3_reset(m_statement);
        m_state = State::Ended;
    }

    bool answersRows() const override { return m_columns > 0; }
    qint64 rowsAffected() const override { return m_changes; }
    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(m_handle); }

private:
    // The failure with the engine's own words, read before the statement is reset.
    DbError failure(int status)
    {
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
        if (m_statement)
            sqlite3_reset(m_statement);
        m_state = State::Ended;
        return m_db.statementError(text, QString::number(status), m_sql);
    }

    enum class State { FirstRow, OnRow, Ended };

    const Database &m_db;
    sqlite3 *m_handle;
    const QString m_sql;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
    int m_parameters = 0;
    State m_state = State::Ended;
    qint64 m_changes = 0;
};

// A statement prepared as a Qt query (PostgreSQL).
class QueryStatement final : public CachedStatement
{
public:
    QueryStatement(const Database &db, QSqlDatabase &handle, const QString &sql)
        : m_db(db)
        , m_sql(sql)
        , m_query(handle)
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw m_db.statementError(m_query.lastError(), sql);
    }

    void run(const QVariantList &params) override
    {
        refuseNulTexts(params);
        m_query.finish();
        for (int i = 0; i < params.size(); ++i)
            m_query.bindValue(i, params[i]);
        if (!m_query.exec())
            throw m_db.statementError(m_query.lastError(), m_sql);
    }

    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }
    bool isNull(int column) const override { return m_query.isNull(column); }
    void finish() override { m_query.finish(); }
    bool answersRows() const override { return m_query.isSelect(); }
    qint64 rowsAffected() const override { return std::max(0, m_query.numRowsAffected()); }
    qint64 lastInsertId() const override { return m_query.lastInsertId().toLongLong(); }

private:
    const Database &m_db;
    const QString m_sql;
    QSqlQuery m_query;
};

} // namespace

StatementCache::StatementCache(const Database &db)
    : m_db(db)
{
}

// The statements end first, while the cache's own copy of the database still holds the
// connection open.
StatementCache::~StatementCache() = default;

CachedRows &StatementCache::exec(const QString &sql, const QVariantList &params)
{
    QSqlDatabase &handle = m_db.handle();
    if (handle.connectionName() != m_connectionName) {
        m_statements.clear();
        m_connectionName = handle.connectionName();
        m_sqlite = m_db.isSqlite() ? m_db.sqliteConnection() : nullptr;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        std::unique_ptr<CachedStatement> statement;
        if (m_sqlite)
            statement = std::make_unique<SqliteStatement>(m_db, m_sqlite, sql);
        else
            statement = std::make_unique<QueryStatement>(m_db, handle, sql);
        it = m_statements.emplace(sql, std::move(statement)).first;
    }
    CachedStatement &statement = *it->second;
    statement.run(params);
    if (!statement.answersRows())
        m_rowsWritten += statement.rowsAffected();
    return statement;
}

qint64 StatementCache::insert(const QString &sql, const QVariantList &params, const QString &identityColumn)
{
    CachedRows &rows = exec(m_db.insertStatement(sql, identityColumn), params);
    const qint64 number = m_db.insertedNumber(rows, identityColumn);
    // An insert that answers its number (RETURNING) has a result like a SELECT, which exec does
    // not count: it wrote the one row whose number it answered.
    if (rows.answersRows())
        ++m_rowsWritten;
    // The statement is run again later: its answer is read now.
    rows.finish();
    return number;
}

} // namespace db
