#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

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
    // own meanwhile, and every other use of the connection fails. Never asked from inside the
    // engine. While a stopped statement ends it is still asked, so that the window goes on being
    // served, and its answer no longer counts.
    std::function<bool()> keepWaiting;
    std::chrono::milliseconds turn = std::chrono::milliseconds(50);
    // The most rows, and about the most bytes, that one batch holds. PostgreSQL's batches start
    // small and grow while their rows are narrow, so that wide rows are never asked for by the
    // thousand.
    int batchRows = 2000;
    qint64 batchBytes = 4 * 1024 * 1024;
    // The most bytes one value of the rows may take (a text's in the database's encoding, a
    // blob's); 0 leaves it to the engine. A statement that makes a larger value fails with a
    // DbError naming the bound: on SQLite at the step that would make it, before it is made
    // (only a SQLite whose printf() answers NULL for a result past the bound gives that instead);
    // PostgreSQL makes no value past 1 GB itself, and a batch that holds one past the bound fails
    // before its values are read.
    qint64 largestValue = 0;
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
// The engine works on the batches on a thread of the reader's own, the next batch while the
// caller reads the one before; until the last batch has come (or the reader goes) the connection
// is the reader's, and every other use of it fails. A statement that gives no row for ever is
// stopped while the reader waits for it, asking `keepWaiting`: on SQLite by the engine's progress
// handler, which looks at a flag and the deadline only, on PostgreSQL by a cancel request.
// Nothing of the statement runs on once the reader has thrown or gone.
//
// A PostgreSQL server that does not answer (its computer off, the network gone) holds neither
// the reader's thread nor its caller: the cancel request goes on a thread of its own, and a
// statement that has not ended a few seconds after it was stopped has its connection ended by
// the reader, which then throws the lost-connection DbError. The statements that begin the read
// (its transaction, its cursor) work on the thread of the reader's own, as every batch does.
class RowReader
{
public:
    RowReader(const Database &db, const QString &sql, const QVariantList &params, ReadOptions options = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // The names of the statement's columns.
    QStringList columns() const { return m_columnNames; }
    bool next();
    QVariant value(int column) const;
    // The value, for a caller that reads each value of a row once: it may be taken from the
    // reader instead of copied (value() of it is then invalid).
    QVariant take(int column);

    // About the bytes a value takes once read: its text or bytes and the QVariant that holds it.
    static qint64 valueBytes(const QVariant &value);

private:
    class Worker;
    struct Interrupt;
    struct CancelRequest;
    // SQLite: the values of a batch's rows, row after row, and how the statement went on after
    // them.
    struct Batch
    {
        std::vector<QVariant> values;
        qsizetype rows = 0;
        bool atEnd = false;
        QSqlError error; // the statement failed after the rows
    };

    // Starts the job, which uses the connection, on the worker. The connection is the job's
    // until the job is collected.
    void startJob(std::function<void()> job);
    // Waits for the job, asking keepWaiting and minding the deadline; throws ReadStopped when
    // they stopped it, and the lost-connection DbError when the server did not answer the stop.
    void collectJob();
    // Stops the job and waits for it, throwing nothing.
    void abandonJob();
    void interrupt();
    // While a stopped job has not ended: sends the cancel request again, or ends the connection
    // once the server has not answered for a while; true once it was ended.
    bool pressStop(std::chrono::steady_clock::time_point stoppedAt, std::chrono::steady_clock::time_point &cancelSent);
    // The failure of a read whose server did not answer the request to stop.
    DbError serverNotAnswering() const;
    // PostgreSQL: a cancel request is still on its way to the server.
    bool cancelOnItsWay() const;
    // The failure of a statement, or ReadStopped when it was the deadline that ended it.
    std::exception_ptr failure(const QSqlError &error) const;
    // The failure of a statement that made a value larger than ReadOptions::largestValue.
    DbError valueTooLarge(const QString &engineText, const QString &code) const;
    void startSqliteBatch(bool first);
    void takeSqliteBatch(bool first);
    // Begins the reader's transaction, gives the server the read's limits and declares the
    // cursor, as a job of the worker.
    void declareCursor(const QVariantList &params);
    void limitServerTime();
    void startFetch();
    void takeFetch(bool first);

    // Members go in the reverse order: the rows before the worker, the worker before the
    // transaction that holds the cursor, the transaction before the connection.
    Database m_db;
    QString m_sql;
    ReadOptions m_options;
    std::unique_ptr<Transaction> m_transaction; // PostgreSQL
    std::unique_ptr<CancelRequest> m_cancel; // PostgreSQL
    std::unique_ptr<Interrupt> m_interrupt;
    std::unique_ptr<Worker> m_worker;
    bool m_jobRunning = false;
    QStringList m_columnNames;
    QSqlQuery m_query; // SQLite: the statement; PostgreSQL: the batch being read
    // SQLite: the batch being read and the row in it, the next batch, and a failure met after
    // the batch's rows
    sqlite3 *m_sqlite = nullptr;
    int m_width = 0; // columns
    Batch m_current;
    Batch m_coming;
    qsizetype m_row = -1;
    std::exception_ptr m_failure;
    // PostgreSQL: the cursor, the rows the batch being read asked for and has given, the next
    // batch and the rows it asks for
    QByteArray m_cursor;
    int m_asked = 0;
    int m_readInBatch = 0;
    bool m_lastBatch = false;
    QSqlQuery m_comingQuery;
    bool m_comingRan = false;
    int m_comingAsk = 0;
};

} // namespace db
