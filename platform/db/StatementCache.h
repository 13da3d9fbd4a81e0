#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

// Statements prepared once per connection and run many times. A stock movement runs the same
// handful of statements for every item; preparing them anew for each call would cost the
// server a parse (and on PostgreSQL two extra round trips) every time.
class StatementCache
{
public:
    explicit StatementCache(const Database &db)
        : m_db(db)
    {
    }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    const Database &database() const { return m_db; }

    // Runs the statement with the values bound in order and answers the query positioned
    // before its first row. Failures throw DbError naming the statement, as Database::exec.
    QSqlQuery &exec(const QString &sql, const QVariantList &params = {});
    // Runs an INSERT and answers the number the database gave the identity column, as
    // Database::insert does.
    qint64 insert(const QString &sql, const QVariantList &params, const QString &identityColumn);

    // Rows inserted, updated or deleted through this cache so far.
    qint64 rowsWritten() const { return m_rowsWritten; }

private:
    Database m_db;
    qint64 m_rowsWritten = 0;
    // The driver connection the queries were prepared on: a connection made again after it
    // was lost has a name of its own, and nothing of the old one's is prepared there.
    QString m_connectionName;
    QHash<QString, QSqlQuery> m_queries;
};

} // namespace db
