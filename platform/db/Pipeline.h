#pragma once

#include "platform/db/Database.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// Statements sent to a PostgreSQL connection together and answered together: any number of
// them costs one round trip. Each runs as a prepared statement (prepared once per connection,
// in the same round trip as its first use) with text parameters written $1, $2, ...; every
// statement sees what the ones before it wrote.
//
// The statements are one unit of work. On a connection without an open transaction they are
// one transaction of their own, committed when the last one is done; inside a caller's
// transaction they run under a savepoint, so a failure undoes them and leaves the caller's
// work and transaction usable, as a nested db::Transaction does.
//
// The pipeline runs on the connection's own session, next to the statements of Qt's driver:
// a forward-only query of the same connection that is still being read is ended first, as any
// new statement on the connection would end it.
class Pipeline
{
public:
    explicit Pipeline(const Database &db);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Queues a statement and answers its index. A null parameter is SQL NULL.
    int add(const QString &sql, const QByteArrayList &params = {});
    int size() const { return int(m_statements.size()); }

    // Sends the statements and reads every answer. Throws DbError with the first failing
    // statement's message and SQLSTATE; nothing of the unit of work is then left. The one
    // exception: when the connection breaks off after statements that may change data were sent
    // as a transaction of their own, the server may have committed them, and run() throws
    // CommitOutcomeUnknown.
    void run();

    // The answers of a statement that ran, as text.
    int rowCount(int statement) const;
    bool isNull(int statement, int row, int column) const;
    QByteArray value(int statement, int row, int column) const;
    // Rows inserted, updated or deleted by an INSERT, UPDATE or DELETE statement.
    qint64 rowsAffected(int statement) const;

private:
    struct Statement
    {
        QString sql;
        QByteArray name;
        QByteArrayList params;
        bool prepare = false; // its Parse goes ahead of it in this round trip
        // The answer, copied out of the driver's results (which may come a row at a time).
        bool answered = false;
        int columns = 0;
        std::vector<QByteArray> values; // row by row
        std::vector<bool> nulls;
        qint64 affected = 0;
    };
    const Statement &answered(int statement) const;
    // One run's round trip, step by step (defined beside run()).
    class Round;

    Database m_db;
    std::vector<Statement> m_statements;
    bool m_ran = false;
};

// Parameter text in the form PostgreSQL reads for each type. Numbers are written in full
// (a double as its shortest text that reads back as the same double), whatever the locale.
QByteArray pgNumber(double value);
QByteArray pgNumber(qint64 value);
QByteArray pgArray(const std::vector<qint64> &values);
QByteArray pgArray(const std::vector<int> &values);
QByteArray pgArray(const std::vector<double> &values);
QByteArray pgArray(const std::vector<bool> &values);
// Elements quoted as text; a null QString is a NULL element.
QByteArray pgArray(const QStringList &values);

} // namespace db
