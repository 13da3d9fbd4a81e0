#include "platform/db/RowReader.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace db {

namespace {

QAtomicInt cursorCounter;

// A value as PostgreSQL reads a parameter's text; null for SQL NULL.
QByteArray parameterText(const QVariant &value, bool &isNull)
{
    isNull = !value.isValid() || value.isNull();
    if (isNull)
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

// Outside SQL only reads: a statement that would change the database is refused before it runs,
// as PostgreSQL's cursor refuses it.
void refuseSqliteWrite(const Database &db, const QString &sql)
{
    const QVariant handle = db.handle().driver()->handle();
    auto *connection = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!connection)
        return;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return; // the run names the error
    }
    const bool reads = statement == nullptr || sqlite3_stmt_readonly(statement) != 0;
    sqlite3_finalize(statement);
    if (!reads)
        throw db.statementError(QSqlError(QString(),
                                    QStringLiteral("the statement would change the database; only a "
                                                   "query can give rows"),
                                    QSqlError::StatementError),
            sql);
}

} // namespace

RowReader::RowReader(const Database &db, const QString &sql, const QVariantList &params, int batchRows)
    : m_db(db)
    , m_sql(sql)
    , m_batchRows(qMax(1, batchRows))
{
    if (db.isSqlite()) {
        refuseSqliteWrite(db, sql);
        m_query = db.execOneStatement(sql, params);
        return;
    }
    m_transaction = std::make_unique<Transaction>(db);
    m_cursor = QByteArrayLiteral("talvenmark_rows_") + QByteArray::number(cursorCounter.fetchAndAddRelaxed(1) + 1);
    // Sent by the protocol's own prepare, which takes exactly one statement; a cursor takes a
    // query only.
    const QByteArray text = QByteArrayLiteral("DECLARE ") + m_cursor + QByteArrayLiteral(" NO SCROLL CURSOR FOR ")
        + numberedPlaceholders(sql);
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(std::size_t(params.size()));
    for (const QVariant &param : params) {
        bool isNull = false;
        texts.push_back(parameterText(param, isNull));
        values.push_back(isNull ? nullptr : texts.back().constData());
    }
    auto *conn = static_cast<PGconn *>(db.pgConnection());
    PGresult *declared
        = PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(declared) != PGRES_COMMAND_OK) {
        QString message = QString::fromUtf8(declared ? PQresultErrorField(declared, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const QString state = QString::fromLatin1(declared ? PQresultErrorField(declared, PG_DIAG_SQLSTATE) : nullptr);
        PQclear(declared);
        throw db.statementError(QSqlError(QString(), message, QSqlError::StatementError, state), sql);
    }
    PQclear(declared);
    fetch();
}

RowReader::~RowReader()
{
    // The batch goes before the transaction that holds its cursor.
    m_query = QSqlQuery();
}

void RowReader::fetch()
{
    m_query = QSqlQuery(m_db.handle());
    m_query.setForwardOnly(true);
    const QString fetch
        = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_batchRows).arg(QString::fromLatin1(m_cursor));
    if (!m_query.exec(fetch))
        throw m_db.statementError(m_query.lastError(), m_sql);
    m_readInBatch = 0;
}

bool RowReader::next()
{
    if (m_atEnd)
        return false;
    if (m_query.next()) {
        ++m_readInBatch;
        return true;
    }
    // A statement that fails at a row ends there too: the failure is not the end.
    if (m_query.lastError().isValid())
        throw m_db.statementError(m_query.lastError(), m_sql);
    // A batch shorter than asked for was the last.
    if (!m_transaction || m_readInBatch < m_batchRows) {
        m_atEnd = true;
        return false;
    }
    fetch();
    return next();
}

} // namespace db
