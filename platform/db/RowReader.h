#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace db {

// How far a RowReader may go, who may stop it, and how much it reads at a time.
struct ReadOptions
{
    // Past this moment the read stops (ReadStopped, TimeLimit), also while the engine works on a
    // statement. A PostgreSQL server is given the same limit for the reader's statements, so that
    // they end there even when the program that asked for them has gone.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // Asked on the reader's thread, every `turn`, while the engine works on a statement and the
    // rows asked for have not come; answering false stops the statement (ReadStopped,
    // Cancelled). It may process window events: the statement works on a thread of the reader's
    // own meanwhile, and every other use of the connection fails until it is done. Never asked
    // from inside the engine.
    std::function<bool()> keepWaiting;
    std::chrono::milliseconds turn = std::chrono::milliseconds(50);
    // The most rows, and about the most bytes, that one batch holds. PostgreSQL's batches start
    // small and grow while their rows are narrow, so that wide rows are never asked for by the
    // thousand.
    int batchRows = 2000;
    qint64 batchBytes = 4 * 1024 * 1024;
};

// A read stopped before its rows ended: its caller stopped waiting, or its deadline passed.
class ReadStopped : public DbError
{
public:
    enum class Reason { Cancelled, TimeLimit };
    explicit ReadStopped(Reason reason);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The rows of a statement from outside the program (a report template's SQL), read forward
// once, a batch at a time, so that whoever reads them keeps control however many rows there
// are, and may stop at any row. The statement must be exactly one query, as execOneStatement
// asks. PostgreSQL would make the whole answer before sending any row of it (and never end for
// data that never ends), so the statement is read through a cursor: the server makes only the
// rows asked for, a batch at a time, inside a transaction of the reader's own (a savepoint
// inside the caller's) that it rolls back when it goes. Throws DbError, naming the statement,
// when the statement cannot run or fails at any row, and ReadStopped when the options stop it.
//
// The engine works on a batch on a thread of the reader's own while the reader's thread waits
// for it and asks `keepWaiting`; a statement that gives no row for ever is stopped there: on
// SQLite by the engine's progress handler, which looks at a flag and the deadline only, on
// PostgreSQL by a cancel request. Nothing of the statement runs on once the reader has thrown.
class RowReader
{
public:
    RowReader(const Database &db, const QString &sql, const QVariantList &params, ReadOptions options = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    QSqlRecord record() const { return m_record; }
    bool next();
    QVariant value(int column) const;

    // About the bytes a value takes once read: its text or bytes and the QVariant that holds it.
    static qint64 valueBytes(const QVariant &value);

private:
    class Worker;
    struct Interrupt;
    struct CancelRequest;
    // Runs the job, which uses the connection, on the worker while this thread waits for it.
    void work(const std::function<void()> &job);
    void interrupt();
    // The failure of a statement, or ReadStopped when it was the deadline that ended it.
    std::exception_ptr failure(const QSqlError &error) const;
    void readSqliteBatch(bool first);
    void declareCursor(const QVariantList &params);
    void limitServerTime();
    void fetch();

    // Members go in the reverse order: the rows before the worker, the worker before the
    // transaction that holds the cursor, the transaction before the connection.
    Database m_db;
    QString m_sql;
    ReadOptions m_options;
    std::unique_ptr<Transaction> m_transaction; // PostgreSQL
    std::unique_ptr<CancelRequest> m_cancel; // PostgreSQL
    std::unique_ptr<Interrupt> m_interrupt;
    std::unique_ptr<Worker> m_worker;
    QSqlRecord m_record;
    QSqlQuery m_query; // SQLite: the statement; PostgreSQL: the batch being read
    bool m_atEnd = false;
    // SQLite: the batch read, the row being read in it, and a failure met after its rows
    sqlite3 *m_sqlite = nullptr;
    QList<QVariantList> m_rows;
    qsizetype m_row = -1;
    std::exception_ptr m_failure;
    // PostgreSQL: the cursor, the rows the batch being read asked for and has given, and the
    // rows the next batch asks for
    QByteArray m_cursor;
    int m_asked = 0;
    int m_readInBatch = 0;
    int m_nextAsk = 0;
};

} // namespace db
