#pragma once

#include "platform/db/CachedRows.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_map>

struct sqlite3;

namespace db {

class CachedStatement;

// Statements prepared once per connection and run many times. A stock movement runs the same
// handful of statements for every item; preparing them anew for each call would cost the
// server a parse (and on PostgreSQL two extra round trips) every time.
//
// On SQLite the statements run on the connection's own handle through the engine's C API: Qt's
// driver would copy every row into a record of QVariants and convert every value on the way in
// and out, which cost a stock movement nearly as much as the engine's own work. On PostgreSQL
// they run as prepared Qt queries.
//
// The cache holds a copy of its database, so the connection stays open while the cache lasts
// and the cache's statements always end before it.
class StatementCache
{
public:
    explicit StatementCache(const Database &db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    const Database &database() const { return m_db; }

    // Runs the statement with the values bound in order and answers its rows, positioned
    // before the first. Values are bound as Qt's driver of the engine binds them. Failures
    // throw DbError naming the statement, as Database::exec.
    CachedRows &exec(const QString &sql, const QVariantList &params = {});
    // Runs an INSERT and answers the number the database gave the identity column, as
    // Database::insert does.
    qint64 insert(const QString &sql, const QVariantList &params, const QString &identityColumn);

    // Rows inserted, updated or deleted through this cache so far.
    qint64 rowsWritten() const { return m_rowsWritten; }

private:
    Database m_db;
    qint64 m_rowsWritten = 0;
    // The driver connection the statements were prepared on: a connection made again after it
    // was lost has a name of its own, and nothing of the old one's is prepared there.
    QString m_connectionName;
    sqlite3 *m_sqlite = nullptr; // that connection's SQLite handle
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> m_statements;
};

} // namespace db
