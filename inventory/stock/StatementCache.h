#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace stock {

// Statements prepared once per connection and run many times. A stock movement runs the same
// handful of statements for every item; preparing them anew for each call would cost the
// server a parse (and on PostgreSQL two extra round trips) every time.
class StatementCache
{
public:
    explicit StatementCache(const db::Database &db)
        : m_db(db)
    {
    }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    const db::Database &database() const { return m_db; }

    // Runs the statement with the values bound in order and answers the query positioned
    // before its first row. Failures throw db::DbError naming the statement.
    QSqlQuery &exec(const QString &sql, const QVariantList &params = {});
    // Runs an INSERT and answers the number the database gave the identity column, as
    // db::Database::insert does (RETURNING on PostgreSQL, the row id on SQLite).
    qint64 insert(const QString &sql, const QVariantList &params, const QString &identityColumn);

    // Rows inserted, updated or deleted through this cache so far.
    qint64 rowsWritten() const { return m_rowsWritten; }

private:
    db::Database m_db;
    qint64 m_rowsWritten = 0;
    QHash<QString, QSqlQuery> m_queries;
};

} // namespace stock
