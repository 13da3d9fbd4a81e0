#include "platform/db/RowReader.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <libpq-fe.h>
#include <limits>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

QAtomicInt cursorCounter;

// PostgreSQL's first batch: small, so that a statement of wide rows is not asked for its rows
// by the thousand before their width is known.
constexpr int FirstPgBatch = 16;
// How much a batch may grow over the one before.
constexpr int PgBatchGrowth = 8;
// The server's own limit for the reader's statements lies this far past the reader's
// deadline: the reader stops them itself first, and the server's limit ends them when the
// program has gone.
constexpr std::chrono::milliseconds ServerTimeGrace(1000);
// How often the server looks whether the program that asked for a statement is still there.
constexpr int ClientCheckMilliseconds = 1000;
// How often a PostgreSQL cancel request is sent again while the statement still runs: one
// sent before the statement reached the server is lost.
constexpr std::chrono::milliseconds CancelAgain(1000);
// How long a stopped PostgreSQL statement may take to end before the server is taken for one
// that no longer answers and the reader ends the connection. A server that answers ends it in
// milliseconds once the cancel request reaches it, at the latest at its own limit a second past
// the deadline; this leaves room for a few cancel requests and a busy server.
constexpr std::chrono::milliseconds StoppedStatementWait(5000);
// SQLite calls its progress handler every so many steps of its virtual machine.
constexpr int SqliteProgressSteps = 1000;
// SQLite's result code of a statement that its progress handler stopped.
const QString SqliteInterrupted = QString::number(SQLITE_INTERRUPT);
// PostgreSQL's SQLSTATE of a statement that was cancelled or ran past its time-out.
const QString PgQueryCanceled = QStringLiteral("57014");
// SQLite's result code of a value past the connection's length limit, and PostgreSQL's SQLSTATE
// of a program limit exceeded.
const QString SqliteTooBig = QString::number(SQLITE_TOOBIG);
const QString PgLimitExceeded = QStringLiteral("54000");

// A number of bytes as a user reads it: "256 MB", "64 KB".
QString sizeText(qint64 bytes)
{
    constexpr qint64 Kb = 1024;
    constexpr qint64 Mb = Kb * Kb;
    if (bytes >= Mb)
        return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / double(Mb), 'g', 4));
    if (bytes >= Kb)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) / double(Kb), 'g', 4));
    return QStringLiteral("%1 bytes").arg(bytes);
}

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

// The error of a PostgreSQL result that did not succeed.
QSqlError pgError(PGconn *conn, const PGresult *result)
{
    QString message = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const QString state = QString::fromLatin1(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    return QSqlError(QString(), message, QSqlError::StatementError, state);
}

} // namespace

ReadStopped::ReadStopped(Reason reason)
    : DbError(reason == Reason::Cancelled ? QStringLiteral("Reading the rows was cancelled.")
                                          : QStringLiteral("Reading the rows took longer than allowed."),
        PgQueryCanceled)
    , m_reason(reason)
{
}

// What SQLite's progress handler looks at while a statement works: a flag and a deadline,
// nothing that uses the connection or the program.
struct RowReader::Interrupt
{
    std::atomic<bool> stop { false };
    Clock::time_point deadline = Clock::time_point::max();

    static int check(void *context)
    {
        const auto *self = static_cast<const Interrupt *>(context);
        return self->stop.load(std::memory_order_relaxed) || Clock::now() >= self->deadline ? 1 : 0;
    }
};

// PostgreSQL's ways to stop what the connection's server process runs for the reader, used from
// the reader's thread while the worker waits for the statement. The cancel request connects to the
// server and waits for it to answer, which a server that has stopped answering never does: it is
// sent on a thread of its own, which outlives the reader if it must. The connection is not used
// again while a request is on its way, which could stop a later statement instead; a server that
// answers neither the request nor the statement has the connection ended instead, through a copy
// of its socket, which ends the same connection and stays the reader's even once the client
// library has closed its own.
struct RowReader::CancelRequest
{
    struct Sender
    {
        PGcancel *cancel = nullptr;
        std::mutex mutex;
        std::condition_variable sent;
        bool sending = false;
        ~Sender()
        {
            if (cancel)
                PQfreeCancel(cancel);
        }
    };

    explicit CancelRequest(PGconn *conn)
        : sender(std::make_shared<Sender>())
    {
        sender->cancel = PQgetCancel(conn);
        const int own = PQsocket(conn);
        socket = own < 0 ? -1 : ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    }
    ~CancelRequest()
    {
        if (socket >= 0)
            ::close(socket);
    }
    CancelRequest(const CancelRequest &) = delete;
    CancelRequest &operator=(const CancelRequest &) = delete;

    void send() const
    {
        // One request at a time; one that cannot be sent leaves the statement to the server's own
        // time-out, or to the end of the connection.
        if (!sender->cancel)
            return;
        {
            std::lock_guard lock(sender->mutex);
            if (sender->sending)
                return;
            sender->sending = true;
        }
        const auto done = [](Sender &request) {
            {
                std::lock_guard lock(request.mutex);
                request.sending = false;
            }
            request.sent.notify_all();
        };
        try {
            std::thread([request = sender, done] {
                char message[256];
                PQcancel(request->cancel, message, int(sizeof message));
                done(*request);
            }).detach();
        } catch (const std::system_error &) {
            done(*sender);
        }
    }
    bool onItsWay() const
    {
        std::lock_guard lock(sender->mutex);
        return sender->sending;
    }
    void waitUntilSent(std::chrono::milliseconds turn) const
    {
        std::unique_lock lock(sender->mutex);
        sender->sent.wait_for(lock, turn, [this] { return !sender->sending; });
    }
    // The worker's wait for the server ends at once, as if the server had closed the connection.
    void endConnection() const
    {
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    }

    std::shared_ptr<Sender> sender;
    int socket = -1;
};

// The one thread on which a reader's statement works: a job at a time, while the reader's
// thread waits for it.
class RowReader::Worker
{
public:
    Worker()
        : m_thread([this] { loop(); })
    {
    }
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    std::thread::id id() const { return m_thread.get_id(); }

    void start(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_job = std::move(job);
            m_done = false;
            m_failure = nullptr;
        }
        m_wake.notify_all();
    }
    // Waits at most `turn` for the job; true once it is done (its failure rethrown).
    bool waitFor(std::chrono::milliseconds turn)
    {
        std::unique_lock lock(m_mutex);
        if (!m_finished.wait_for(lock, turn, [this] { return m_done; }))
            return false;
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return true;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (m_quit)
                return;
            const std::function<void()> job = std::exchange(m_job, nullptr);
            lock.unlock();
            std::exception_ptr failure;
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            m_failure = failure;
            m_done = true;
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::function<void()> m_job;
    std::exception_ptr m_failure;
    bool m_done = true;
    bool m_quit = false;
    std::thread m_thread; // last: it starts once the rest is made
};

RowReader::RowReader(const Database &db, const QString &sql, const QVariantList &params, ReadOptions options)
    : m_db(db)
    , m_sql(sql)
    , m_options(std::move(options))
    , m_interrupt(std::make_unique<Interrupt>())
{
    m_options.batchRows = qMax(1, m_options.batchRows);
    m_options.batchBytes = qMax<qint64>(1, m_options.batchBytes);
    m_interrupt->deadline = m_options.deadline;
    if (db.isSqlite()) {
        refuseSqliteWrite(db, sql);
        m_sqlite = db.sqliteConnection();
        m_query = QSqlQuery(db.handle());
        m_query.setForwardOnly(true);
        // SQLite's driver refuses to prepare text that holds more than one statement.
        if (!m_query.prepare(sql))
            throw db.statementError(m_query.lastError(), sql);
        for (const QVariant &value : params)
            m_query.addBindValue(value);
        startSqliteBatch(true);
        takeSqliteBatch(true);
        return;
    }
    // Connected again first, on this thread, when the connection was lost.
    m_cancel = std::make_unique<CancelRequest>(static_cast<PGconn *>(db.pgConnection()));
    declareCursor(params);
    m_comingAsk = qMin(FirstPgBatch, m_options.batchRows);
    startFetch();
    takeFetch(true);
}

RowReader::~RowReader()
{
    if (m_jobRunning)
        abandonJob();
}

qint64 RowReader::valueBytes(const QVariant &value)
{
    constexpr qint64 Held = qint64(sizeof(QVariant));
    constexpr qint64 Allocated = 32; // an allocation's header and the engine's rounding
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return Held + Allocated + 2 * static_cast<const QString *>(value.constData())->size();
    case QMetaType::QByteArray:
        return Held + Allocated + static_cast<const QByteArray *>(value.constData())->size();
    default:
        return Held;
    }
}

void RowReader::startJob(std::function<void()> job)
{
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    m_interrupt->stop = false;
    m_db.setBusyReading(true, m_worker->id());
    m_jobRunning = true;
    m_worker->start(std::move(job));
}

void RowReader::collectJob()
{
    std::optional<ReadStopped::Reason> stopping;
    std::exception_ptr jobFailed;
    std::exception_ptr waitFailed;
    Clock::time_point stoppedAt;
    Clock::time_point cancelSent;
    bool done = false;
    bool ended = false; // the connection, by the reader
    // Whatever the events processed here start fails on the connection until the job is done.
    const auto askKeepWaiting = [&] {
        try {
            return m_options.keepWaiting();
        } catch (...) {
            if (!waitFailed)
                waitFailed = std::current_exception();
            return false;
        }
    };
    while (true) {
        if (!done) {
            try {
                done = m_worker->waitFor(m_options.turn);
            } catch (...) {
                jobFailed = std::current_exception();
                done = true;
            }
        } else {
            m_cancel->waitUntilSent(m_options.turn);
        }
        if (done && (ended || !cancelOnItsWay()))
            break;
        if (stopping) {
            if (m_options.keepWaiting)
                askKeepWaiting();
            if (!ended)
                ended = pressStop(stoppedAt, cancelSent);
            continue;
        }
        if (Clock::now() >= m_options.deadline)
            stopping = ReadStopped::Reason::TimeLimit;
        else if (m_options.keepWaiting && !askKeepWaiting())
            stopping = ReadStopped::Reason::Cancelled;
        if (stopping) {
            interrupt();
            stoppedAt = cancelSent = Clock::now();
        }
    }
    m_jobRunning = false;
    m_db.setBusyReading(false);
    if (ended)
        throw serverNotAnswering();
    if (jobFailed)
        std::rethrow_exception(jobFailed);
    if (waitFailed)
        std::rethrow_exception(waitFailed);
    if (!stopping && Clock::now() >= m_options.deadline)
        stopping = ReadStopped::Reason::TimeLimit;
    if (stopping)
        throw ReadStopped(*stopping);
}

bool RowReader::cancelOnItsWay() const
{
    return m_cancel && m_cancel->onItsWay();
}

bool RowReader::pressStop(Clock::time_point stoppedAt, Clock::time_point &cancelSent)
{
    if (!m_cancel)
        return false; // SQLite's handler always stops its statement
    const Clock::time_point now = Clock::now();
    if (now - stoppedAt >= StoppedStatementWait) {
        m_cancel->endConnection();
        return true;
    }
    if (now - cancelSent >= CancelAgain) {
        interrupt();
        cancelSent = now;
    }
    return false;
}

DbError RowReader::serverNotAnswering() const
{
    return m_db.statementError(QStringLiteral("the database server did not answer for %1 seconds after the statement "
                                              "was stopped, so the connection was ended")
                                   .arg(std::chrono::duration_cast<std::chrono::seconds>(StoppedStatementWait).count()),
        QStringLiteral("08006"), m_sql);
}

void RowReader::abandonJob()
{
    interrupt();
    const Clock::time_point stoppedAt = Clock::now();
    Clock::time_point cancelSent = stoppedAt;
    bool done = false;
    bool ended = false;
    while (true) {
        if (!done) {
            try {
                done = m_worker->waitFor(m_options.turn);
            } catch (...) {
                done = true; // nobody is left to hear of it
            }
        } else {
            m_cancel->waitUntilSent(m_options.turn);
        }
        if (done && (ended || !cancelOnItsWay()))
            break;
        if (!ended)
            ended = pressStop(stoppedAt, cancelSent);
    }
    m_jobRunning = false;
    m_db.setBusyReading(false);
}

void RowReader::interrupt()
{
    m_interrupt->stop = true;
    if (m_cancel)
        m_cancel->send();
}

std::exception_ptr RowReader::failure(const QSqlError &error) const
{
    const QString code = error.nativeErrorCode();
    // Stopped by the engine at the deadline (SQLite's handler, PostgreSQL's own time-out).
    if ((code == SqliteInterrupted || code == PgQueryCanceled) && Clock::now() >= m_options.deadline)
        return std::make_exception_ptr(ReadStopped(ReadStopped::Reason::TimeLimit));
    if (m_sqlite && code == SqliteTooBig && m_options.largestValue > 0)
        return std::make_exception_ptr(valueTooLarge(error.databaseText(), code));
    return std::make_exception_ptr(m_db.statementError(error, m_sql));
}

DbError RowReader::valueTooLarge(const QString &engineText, const QString &code) const
{
    return DbError(QStringLiteral("A value of the rows is larger than %1, the most that one value may take.")
                       .arg(sizeText(m_options.largestValue)),
        code, m_db.statementError(engineText, code, m_sql).fullText());
}

void RowReader::startSqliteBatch(bool first)
{
    m_coming.values.clear();
    m_coming.rows = 0;
    m_coming.atEnd = false;
    m_coming.error = QSqlError();
    startJob([this, first] {
        Batch &batch = m_coming;
        sqlite3_progress_handler(m_sqlite, SqliteProgressSteps, &Interrupt::check, m_interrupt.get());
        // One step that makes a huge value is beyond the handler's reach: the engine refuses to
        // make a value past the bound, for the reader's statement only.
        const int lengthBefore = sqlite3_limit(m_sqlite, SQLITE_LIMIT_LENGTH, -1);
        if (m_options.largestValue > 0)
            sqlite3_limit(m_sqlite, SQLITE_LIMIT_LENGTH, int(qMin<qint64>(m_options.largestValue, lengthBefore)));
        if (first && !m_query.exec()) {
            batch.atEnd = true;
            batch.error = m_query.lastError();
        } else {
            if (first)
                m_width = m_query.record().count();
            batch.values.reserve(std::size_t(qMin(m_options.batchRows, 4096)) * std::size_t(m_width));
            qint64 bytes = 0;
            while (batch.rows < m_options.batchRows && bytes < m_options.batchBytes) {
                if (!m_query.next()) {
                    // A statement that fails at a row ends there too: the failure is not the end.
                    batch.atEnd = true;
                    batch.error = m_query.lastError();
                    break;
                }
                for (int i = 0; i < m_width; ++i)
                    bytes += valueBytes(batch.values.emplace_back(m_query.value(i)));
                ++batch.rows;
            }
        }
        sqlite3_limit(m_sqlite, SQLITE_LIMIT_LENGTH, lengthBefore);
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
    });
}

void RowReader::takeSqliteBatch(bool first)
{
    collectJob();
    std::swap(m_current, m_coming);
    m_row = -1;
    if (m_current.error.isValid()) {
        m_failure = failure(m_current.error);
        // What cannot run fails here; a failure after some rows, once they are read.
        if (first && m_current.rows == 0)
            std::rethrow_exception(m_failure);
    }
    if (first) {
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_columnNames.append(record.fieldName(i));
    }
    // The next batch is read while the caller reads this one.
    if (!m_current.atEnd)
        startSqliteBatch(false);
}

void RowReader::limitServerTime()
{
    auto *conn = static_cast<PGconn *>(m_db.pgConnection());
    QStringList settings;
    QVariantList values;
    if (m_options.deadline != Clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_options.deadline - Clock::now());
        if (left.count() <= 0)
            throw ReadStopped(ReadStopped::Reason::TimeLimit);
        settings << QStringLiteral("set_config('statement_timeout', ?, true)");
        values << QString::number((left + ServerTimeGrace).count());
    }
    // Without it a server goes on with a statement whose program has gone until the statement
    // sends something.
    if (PQserverVersion(conn) >= 140000) {
        settings << QStringLiteral("set_config('client_connection_check_interval', ?, true)");
        values << QString::number(ClientCheckMilliseconds);
    }
    if (!settings.isEmpty())
        m_db.exec(QStringLiteral("SELECT ") + settings.join(QStringLiteral(", ")), values);
}

void RowReader::declareCursor(const QVariantList &params)
{
    refuseNulTexts(params);
    m_cursor = QByteArrayLiteral("talvenmark_rows_") + QByteArray::number(cursorCounter.fetchAndAddRelaxed(1) + 1);
    // Sent by the protocol's own prepare, which takes exactly one statement; a cursor takes a
    // query only.
    const QByteArray text = QByteArrayLiteral("DECLARE ") + m_cursor + QByteArrayLiteral(" NO SCROLL CURSOR FOR ")
        + numberedPlaceholders(m_sql);
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(std::size_t(params.size()));
    for (const QVariant &param : params) {
        bool isNull = false;
        texts.push_back(parameterText(param, isNull));
        values.push_back(isNull ? nullptr : texts.back().constData());
    }
    auto *conn = static_cast<PGconn *>(m_db.pgConnection());
    std::unique_ptr<PGresult, void (*)(PGresult *)> declared(nullptr, PQclear);
    startJob([&] {
        m_transaction = std::make_unique<Transaction>(m_db);
        limitServerTime();
        declared.reset(
            PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    });
    collectJob();
    if (PQresultStatus(declared.get()) != PGRES_COMMAND_OK)
        std::rethrow_exception(failure(pgError(conn, declared.get())));
}

void RowReader::startFetch()
{
    m_comingQuery = QSqlQuery(m_db.handle());
    // Not forward-only: Qt's driver reads a forward-only query a row at a time from the
    // connection, which would leave the waiting for the rows to next(). This way every row of
    // the batch has come once the statement is done.
    m_comingQuery.setForwardOnly(false);
    const QString text = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_comingAsk).arg(QString::fromLatin1(m_cursor));
    m_comingRan = false;
    startJob([this, text] { m_comingRan = m_comingQuery.exec(text); });
}

void RowReader::takeFetch(bool first)
{
    collectJob();
    if (!m_comingRan)
        std::rethrow_exception(failure(m_comingQuery.lastError()));
    m_query = std::move(m_comingQuery);
    m_comingQuery = QSqlQuery();
    m_asked = m_comingAsk;
    m_readInBatch = 0;

    // The next batch: larger while the rows are narrow, never more rows than fit its bytes.
    qint64 widest = 1;
    int rows = 0;
    const QVariant handle = m_query.result() ? m_query.result()->handle() : QVariant();
    if (handle.isValid()) {
        const auto *result = *static_cast<const PGresult *const *>(handle.constData());
        rows = result ? PQntuples(result) : 0;
        const int columns = result ? PQnfields(result) : 0;
        // Taken from the result itself: Qt's record of a query that is not forward-only asks the
        // connection for the columns' tables, and the connection is the next batch's.
        if (first)
            for (int c = 0; c < columns; ++c)
                m_columnNames.append(QString::fromUtf8(PQfname(result, c)));
        const qint64 largest = m_options.largestValue > 0 ? m_options.largestValue : std::numeric_limits<qint64>::max();
        for (int r = 0; r < rows; ++r) {
            // Read, a text takes about twice its bytes, as a value of its own.
            qint64 bytes = 0;
            for (int c = 0; c < columns; ++c) {
                const qint64 length = PQgetlength(result, r, c);
                if (length > largest)
                    throw valueTooLarge(QStringLiteral("a value of %1 bytes").arg(length), PgLimitExceeded);
                bytes += qint64(sizeof(QVariant)) + 2 * length;
            }
            widest = qMax(widest, bytes);
        }
    }
    // A batch shorter than asked for was the last; else the next is read while the caller reads
    // this one.
    m_lastBatch = rows < m_asked;
    if (m_lastBatch)
        return;
    const qint64 fitting = qMax<qint64>(1, m_options.batchBytes / widest);
    m_comingAsk = int(std::min({ qint64(m_options.batchRows), qint64(m_asked) * PgBatchGrowth, fitting }));
    startFetch();
}

bool RowReader::next()
{
    if (m_sqlite) {
        while (true) {
            if (++m_row < m_current.rows)
                return true;
            if (m_failure)
                std::rethrow_exception(m_failure);
            if (m_current.atEnd)
                return false;
            takeSqliteBatch(false);
        }
    }
    while (true) {
        if (m_query.next()) {
            ++m_readInBatch;
            return true;
        }
        if (m_lastBatch)
            return false;
        takeFetch(false);
    }
}

QVariant RowReader::take(int column)
{
    // Moved, the value's text is not counted again here: the batch was filled on the worker's
    // thread, and touching its count from this one costs more than the rest of reading it.
    if (!m_sqlite || m_row < 0 || m_row >= m_current.rows || column < 0 || column >= m_width)
        return value(column);
    return std::move(m_current.values[std::size_t(m_row * m_width + column)]);
}

QVariant RowReader::value(int column) const
{
    if (!m_sqlite)
        return m_query.value(column);
    if (m_row < 0 || m_row >= m_current.rows || column < 0 || column >= m_width)
        return {};
    return m_current.values[std::size_t(m_row * m_width + column)];
}

} // namespace db
