/*
 * Runs SQL through queries prepared once and kept under their exact text. exec prepares on first
 * use, then rebinds and reruns the same query each time, counting the rows each write touches.
 * insert builds on exec, and every failure throws through fail.
 */
#include "inventory/stock/StatementCache.h"

#include <QSqlError>
#include <algorithm>

namespace stock {

namespace {

[[noreturn]] void fail(const db::Database &db, const QSqlError &error, const QString &sql)
{
    // Prefers the server's own message and falls back to Qt's text when the driver gives none.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw db::DbError(
        QStringLiteral("%1 (in %2 on %3: %4)")
            .arg(text.trimmed(), db::engineName(db.engine()), db.databaseName(), sql.simplified().left(300)),
        error.nativeErrorCode());
}

} // namespace

QSqlQuery &StatementCache::exec(const QString &sql, const QVariantList &params)
{
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        QSqlQuery query(m_db.handle());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            fail(m_db, query.lastError(), sql);
        it = m_queries.insert(sql, query);
    }
    QSqlQuery &query = it.value();
    // Frees the previous run's result, so rows a caller still holds from that run are gone.
    query.finish();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec())
        fail(m_db, query.lastError(), sql);
    if (!query.isSelect())
        m_rowsWritten += std::max(0, query.numRowsAffected());
    return query;
}

qint64 StatementCache::insert(const QString &sql, const QVariantList &params, const QString &identityColumn)
{
    if (!m_db.isPostgres())
        return exec(sql, params).lastInsertId().toLongLong();
    QSqlQuery &query = exec(sql + QStringLiteral(" RETURNING ") + db::quoteIdent(identityColumn), params);
    // A statement that answers no row yields 0.
    const qint64 number = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    return number;
}

} // namespace stock
