#include "platform/db/StatementCache.h"

#include <QSqlError>
#include <algorithm>

namespace db {

QSqlQuery &StatementCache::exec(const QString &sql, const QVariantList &params)
{
    QSqlDatabase &handle = m_db.handle();
    if (handle.connectionName() != m_connectionName) {
        m_queries.clear();
        m_connectionName = handle.connectionName();
    }
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        QSqlQuery query(handle);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw m_db.statementError(query.lastError(), sql);
        it = m_queries.insert(sql, query);
    }
    QSqlQuery &query = it.value();
    query.finish();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params[i]);
    if (!query.exec())
        throw m_db.statementError(query.lastError(), sql);
    if (!query.isSelect())
        m_rowsWritten += std::max(0, query.numRowsAffected());
    return query;
}

qint64 StatementCache::insert(const QString &sql, const QVariantList &params, const QString &identityColumn)
{
    QSqlQuery &query = exec(m_db.insertStatement(sql, identityColumn), params);
    const qint64 number = m_db.insertedNumber(query, identityColumn);
    // An insert that answers its number (RETURNING) has a result like a SELECT, which exec does
    // not count: it wrote the one row whose number it answered.
    if (query.isSelect())
        ++m_rowsWritten;
    // The cached query is run again later: its answer is read now.
    query.finish();
    return number;
}

} // namespace db
