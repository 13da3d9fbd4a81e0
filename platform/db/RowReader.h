#pragma once

#include "platform/db/Database.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace db {

// The rows of a statement from outside the program (a report template's SQL), read forward
// once, a batch at a time, so that whoever reads them keeps control however many rows there
// are, and may stop at any row. The statement must be exactly one query, as execOneStatement
// asks. SQLite gives its rows as it finds them. PostgreSQL would make the whole answer before
// sending any row of it (and never end for data that never ends), so the statement is read
// through a cursor: the server makes only the rows asked for, `batchRows` at a time, inside a
// transaction of the reader's own (a savepoint inside the caller's) that it rolls back when it
// goes. Throws DbError, naming the statement, when the statement cannot run or fails at any
// row.
class RowReader
{
public:
    RowReader(const Database &db, const QString &sql, const QVariantList &params, int batchRows = 2000);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    QSqlRecord record() const { return m_query.record(); }
    bool next();
    QVariant value(int column) const { return m_query.value(column); }

private:
    void fetch();

    Database m_db;
    QString m_sql;
    int m_batchRows;
    std::unique_ptr<Transaction> m_transaction; // PostgreSQL
    QByteArray m_cursor; // PostgreSQL
    QSqlQuery m_query; // SQLite: the statement; PostgreSQL: the batch being read
    int m_readInBatch = 0;
    bool m_atEnd = false;
};

} // namespace db
