#pragma once

// What each database engine's own client library reaches with the same rows, without Qt or any
// of our code in between: the SQLite C API (the program's settings: WAL, synchronous=FULL, the
// same page cache) and libpq (one round trip per statement, pipelined, or COPY). Every figure a
// benchmark prints is divided by one of these, measured on the same database in the same run.
// Also the rounds of a run: engine and limit take turns, and medians are printed, so that the
// load of other work on the machine weighs on both alike and a single slow turn does not count.
#include "bench/BenchDatabase.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace bench {

[[noreturn]] inline void limitFailed(const std::string &what)
{
    throw std::runtime_error(what);
}

inline int roundsFromEnvironment(int fallback = 5)
{
    const int n = qEnvironmentVariableIntValue("TALVENMARK_BENCH_ROUNDS");
    return n > 0 ? n : fallback;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One figure measured round after round beside its limit: both as rates (more is better), the
// ratio of each round taken between the two turns of that round.
struct Paired
{
    std::vector<double> engine;
    std::vector<double> limit;
    std::vector<double> ratios;

    void add(double engineRate, double limitRate)
    {
        engine.push_back(engineRate);
        limit.push_back(limitRate);
        ratios.push_back(engineRate / limitRate);
    }
    double medianEngine() const { return median(engine); }
    double medianLimit() const { return median(limit); }
    double medianRatio() const { return median(ratios); }
    double lowestRatio() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
    double highestRatio() const { return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()); }
};

// "| what | engine | limit | ratio (lowest-highest) | goal |" as a table line.
inline void printPairedHeader(const char *unit)
{
    std::printf(
        "\n| figure | engine %s | limit %s | ratio, median (range) | rounds | goal |\n|---|---|---|---|---|---|\n",
        unit, unit);
}

inline void printPaired(const std::string &what, const Paired &p, const char *goal = "")
{
    if (p.ratios.empty())
        return;
    std::printf("| %s | %.0f | %.0f | %.3f (%.3f-%.3f) | %zu | %s |\n", what.c_str(), p.medianEngine(), p.medianLimit(),
        p.medianRatio(), p.lowestRatio(), p.highestRatio(), p.ratios.size(), goal);
    std::fflush(stdout);
}

// ---- raw rows

using RawValue = std::variant<std::nullptr_t, qint64, double, std::string>;

// Rows for one table: `rows` of them, the i-th made by `row(i)` in the order of `columns`.
struct RawTable
{
    std::string table;
    std::vector<std::string> columns;
    std::function<std::vector<RawValue>(qint64 i)> row;
    qint64 rows = 0;
};

enum class WriteLimit {
    CommitEachRow, // every row its own durable commit (libpq: autocommit)
    OneTransaction, // every row one statement, one commit (libpq: a round trip each)
    Pipelined, // libpq: every statement sent without waiting for the one before, one commit
    Copy, // libpq: COPY per table, one commit (SQLite: one transaction)
};

inline std::string quoted(const std::string &name)
{
    return '"' + name + '"';
}

inline std::string insertStatement(const RawTable &t, bool numbered)
{
    std::string columns, values;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        columns += (c ? ", " : "") + quoted(t.columns[c]);
        values += (c ? ", " : "") + (numbered ? "$" + std::to_string(c + 1) : std::string("?"));
    }
    return "INSERT INTO " + quoted(t.table) + " (" + columns + ") VALUES (" + values + ")";
}

// The rows of all tables in one sequence, each table's share spread evenly: (table, i).
inline std::vector<std::pair<std::size_t, qint64>> interleaved(const std::vector<RawTable> &tables)
{
    qint64 total = 0;
    for (const RawTable &t : tables)
        total += t.rows;
    std::vector<std::pair<std::size_t, qint64>> order;
    order.reserve(std::size_t(total));
    std::vector<qint64> done(tables.size(), 0);
    for (qint64 k = 0; k < total; ++k) {
        std::size_t pick = 0;
        double least = 2;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (done[t] >= tables[t].rows)
                continue;
            const double share = double(done[t]) / double(tables[t].rows);
            if (share < least) {
                least = share;
                pick = t;
            }
        }
        order.emplace_back(pick, done[pick]++);
    }
    return order;
}

// A value our code binds, as the client libraries take it: dates and times as the text both
// engines read them from.
inline RawValue rawValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return qint64(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
    default:
        return value.toString().toStdString();
    }
}

inline std::vector<RawValue> rawValues(const QVariantList &values)
{
    std::vector<RawValue> raw;
    for (const QVariant &v : values)
        raw.push_back(rawValue(v));
    return raw;
}

// ---- SQLite C API

class SqliteRaw
{
public:
    explicit SqliteRaw(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            limitFailed("cannot open " + file.toStdString());
        sqlite3_busy_timeout(m_handle, 30000);
        // As db::Database::openSqlite sets the program's connections up.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA cache_size=-65536");
    }
    ~SqliteRaw()
    {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_handle);
    }
    SqliteRaw(const SqliteRaw &) = delete;
    SqliteRaw &operator=(const SqliteRaw &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            limitFailed(std::string(sql) + ": " + sqlite3_errmsg(m_handle));
    }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            limitFailed(sql + ": " + sqlite3_errmsg(m_handle));
        m_statements.push_back(s);
        return s;
    }
    static void bind(sqlite3_stmt *s, const std::vector<RawValue> &values)
    {
        for (std::size_t v = 0; v < values.size(); ++v) {
            const int at = int(v) + 1;
            if (const auto *i = std::get_if<qint64>(&values[v]))
                sqlite3_bind_int64(s, at, *i);
            else if (const auto *d = std::get_if<double>(&values[v]))
                sqlite3_bind_double(s, at, *d);
            else if (const auto *t = std::get_if<std::string>(&values[v]))
                sqlite3_bind_text(s, at, t->c_str(), int(t->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(s, at);
        }
    }
    void run(sqlite3_stmt *s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            limitFailed(sqlite3_errmsg(m_handle));
        sqlite3_reset(s);
    }
    // Steps through every row, reading every value as the type it has; answers the rows.
    qint64 readAll(sqlite3_stmt *s)
    {
        qint64 rows = 0;
        const int columns = sqlite3_column_count(s);
        int step;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(s, c));
                    break;
                }
            }
            ++rows;
        }
        if (step != SQLITE_DONE)
            limitFailed(sqlite3_errmsg(m_handle));
        sqlite3_reset(s);
        return rows;
    }
    sqlite3 *handle() const { return m_handle; }

private:
    sqlite3 *m_handle = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// ---- libpq

inline std::string pgText(const RawValue &value, bool copy)
{
    if (const auto *i = std::get_if<qint64>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        return buffer;
    }
    if (const auto *t = std::get_if<std::string>(&value)) {
        if (!copy)
            return *t;
        std::string escaped;
        for (char ch : *t) {
            if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r')
                escaped += '\\';
            escaped += ch;
        }
        return escaped;
    }
    return copy ? "\\N" : std::string();
}

class PgRaw
{
public:
    explicit PgRaw(const db::PgAddress &address)
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 dbname='%4'")
                                    .arg(address.host)
                                    .arg(address.port)
                                    .arg(address.user, address.database)
                                    .toUtf8();
        m_conn = PQconnectdb(info.constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            limitFailed(PQerrorMessage(m_conn));
    }
    ~PgRaw() { PQfinish(m_conn); }
    PgRaw(const PgRaw &) = delete;
    PgRaw &operator=(const PgRaw &) = delete;

    PGconn *conn() const { return m_conn; }
    void check(PGresult *result, ExecStatusType expected)
    {
        const bool ok = PQresultStatus(result) == expected;
        PQclear(result);
        if (!ok)
            limitFailed(PQerrorMessage(m_conn));
    }
    void exec(const char *sql) { check(PQexec(m_conn, sql), PGRES_COMMAND_OK); }
    void prepare(const std::string &name, const std::string &sql, int params)
    {
        check(PQprepare(m_conn, name.c_str(), sql.c_str(), params, nullptr), PGRES_COMMAND_OK);
    }

    // Sends the statements that `send(i)` queues, `count` of them, in pipeline mode without
    // waiting for any answer before the last is sent, and reads every answer.
    void pipelined(qint64 count, const std::function<void(qint64 i)> &send)
    {
        if (PQenterPipelineMode(m_conn) != 1 || PQsetnonblocking(m_conn, 1) != 0)
            limitFailed(PQerrorMessage(m_conn));
        qint64 answered = 0;
        bool synced = false;
        // Reads what has come, so that neither side's buffers fill while the other waits.
        auto readAvailable = [&] {
            if (PQconsumeInput(m_conn) != 1)
                limitFailed(PQerrorMessage(m_conn));
            while (!PQisBusy(m_conn)) {
                PGresult *result = PQgetResult(m_conn);
                if (!result)
                    continue;
                const ExecStatusType status = PQresultStatus(result);
                PQclear(result);
                if (status == PGRES_PIPELINE_SYNC) {
                    synced = true;
                    return;
                }
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                    limitFailed(PQerrorMessage(m_conn));
                ++answered;
            }
        };
        for (qint64 i = 0; i < count; ++i) {
            send(i);
            if (i % 256 == 255) {
                PQflush(m_conn);
                readAvailable();
            }
        }
        if (PQpipelineSync(m_conn) != 1)
            limitFailed(PQerrorMessage(m_conn));
        while (!synced) {
            const int flushed = PQflush(m_conn);
            readAvailable();
            if (synced)
                break;
            pollfd descriptor { PQsocket(m_conn), short(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0 };
            if (poll(&descriptor, 1, -1) < 0 && errno != EINTR)
                limitFailed("poll failed");
        }
        if (answered != count)
            limitFailed("not every pipelined statement was answered");
        PQsetnonblocking(m_conn, 0);
        if (PQexitPipelineMode(m_conn) != 1)
            limitFailed(PQerrorMessage(m_conn));
    }

private:
    PGconn *m_conn = nullptr;
};

// '?' placeholders numbered as PostgreSQL takes them; quoted names and texts are left alone.
inline std::string numberedPlaceholders(const std::string &sql)
{
    std::string out;
    int next = 1;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += "$" + std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

// ---- the limits

// Seconds to write the tables' rows through the engine's client library, as `kind` says. The
// rows of several tables are interleaved unless they go by COPY, table after table.
inline double writeLimitSeconds(const BenchDatabase &database, const std::vector<RawTable> &tables, WriteLimit kind)
{
    const std::vector<std::pair<std::size_t, qint64>> order = interleaved(tables);
    if (!database.db().isPostgres()) {
        SqliteRaw raw(database.sqliteFile());
        std::vector<sqlite3_stmt *> inserts;
        for (const RawTable &t : tables)
            inserts.push_back(raw.prepare(insertStatement(t, false)));
        QElapsedTimer timer;
        timer.start();
        const bool each = kind == WriteLimit::CommitEachRow;
        if (!each)
            raw.exec("BEGIN IMMEDIATE");
        for (const auto &[t, i] : order) {
            if (each)
                raw.exec("BEGIN IMMEDIATE");
            SqliteRaw::bind(inserts[t], tables[t].row(i));
            raw.run(inserts[t]);
            if (each)
                raw.exec("COMMIT");
        }
        if (!each)
            raw.exec("COMMIT");
        return double(timer.nsecsElapsed()) / 1e9;
    }
    PgRaw raw(database.pgAddress());
    for (std::size_t t = 0; t < tables.size(); ++t)
        raw.prepare("limit" + std::to_string(t), insertStatement(tables[t], true), int(tables[t].columns.size()));
    std::vector<std::string> texts;
    std::vector<const char *> values;
    auto prepareValues = [&](std::size_t t, qint64 i) {
        const std::vector<RawValue> row = tables[t].row(i);
        texts.clear();
        values.clear();
        for (const RawValue &v : row)
            texts.push_back(pgText(v, false));
        for (std::size_t v = 0; v < row.size(); ++v)
            values.push_back(std::holds_alternative<std::nullptr_t>(row[v]) ? nullptr : texts[v].c_str());
    };
    QElapsedTimer timer;
    timer.start();
    switch (kind) {
    case WriteLimit::CommitEachRow:
    case WriteLimit::OneTransaction:
        if (kind == WriteLimit::OneTransaction)
            raw.exec("BEGIN");
        for (const auto &[t, i] : order) {
            prepareValues(t, i);
            raw.check(PQexecPrepared(raw.conn(), ("limit" + std::to_string(t)).c_str(), int(values.size()),
                          values.data(), nullptr, nullptr, 0),
                PGRES_COMMAND_OK);
        }
        if (kind == WriteLimit::OneTransaction)
            raw.exec("COMMIT");
        break;
    case WriteLimit::Pipelined:
        raw.exec("BEGIN");
        raw.pipelined(qint64(order.size()), [&](qint64 k) {
            const auto &[t, i] = order[std::size_t(k)];
            prepareValues(t, i);
            if (PQsendQueryPrepared(raw.conn(), ("limit" + std::to_string(t)).c_str(), int(values.size()),
                    values.data(), nullptr, nullptr, 0)
                != 1)
                limitFailed(PQerrorMessage(raw.conn()));
        });
        raw.exec("COMMIT");
        break;
    case WriteLimit::Copy:
        raw.exec("BEGIN");
        for (const RawTable &t : tables) {
            std::string columns;
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                columns += (c ? ", " : "") + quoted(t.columns[c]);
            raw.check(PQexec(raw.conn(), ("COPY " + quoted(t.table) + " (" + columns + ") FROM STDIN").c_str()),
                PGRES_COPY_IN);
            std::string buffer;
            for (qint64 i = 0; i < t.rows; ++i) {
                const std::vector<RawValue> row = t.row(i);
                for (std::size_t v = 0; v < row.size(); ++v)
                    buffer += (v ? "\t" : "") + pgText(row[v], true);
                buffer += '\n';
                if (buffer.size() > 60000 || i + 1 == t.rows) {
                    if (PQputCopyData(raw.conn(), buffer.data(), int(buffer.size())) != 1)
                        limitFailed(PQerrorMessage(raw.conn()));
                    buffer.clear();
                }
            }
            if (PQputCopyEnd(raw.conn(), nullptr) != 1)
                limitFailed(PQerrorMessage(raw.conn()));
            raw.check(PQgetResult(raw.conn()), PGRES_COMMAND_OK);
            while (PGresult *rest = PQgetResult(raw.conn()))
                PQclear(rest);
        }
        raw.exec("COMMIT");
        break;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// A read through the engine's client library: its seconds and the rows it gave.
struct ReadLimit
{
    double seconds = 0;
    qint64 rows = 0;
};

// Runs one SELECT (with '?' placeholders) through the engine's client library and reads every
// value of every row; on PostgreSQL the answer comes whole, as libpq gives it.
inline ReadLimit readLimit(const BenchDatabase &database, const std::string &sql, const std::vector<RawValue> &params)
{
    ReadLimit result;
    if (!database.db().isPostgres()) {
        SqliteRaw raw(database.sqliteFile());
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *select = raw.prepare(sql);
        SqliteRaw::bind(select, params);
        result.rows = raw.readAll(select);
        result.seconds = double(timer.nsecsElapsed()) / 1e9;
        return result;
    }
    PgRaw raw(database.pgAddress());
    std::vector<std::string> texts;
    std::vector<const char *> values;
    for (const RawValue &v : params)
        texts.push_back(pgText(v, false));
    for (std::size_t v = 0; v < params.size(); ++v)
        values.push_back(std::holds_alternative<std::nullptr_t>(params[v]) ? nullptr : texts[v].c_str());
    const std::string numbered = numberedPlaceholders(sql);
    QElapsedTimer timer;
    timer.start();
    PGresult *answer
        = PQexecParams(raw.conn(), numbered.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(answer) != PGRES_TUPLES_OK) {
        PQclear(answer);
        limitFailed(PQerrorMessage(raw.conn()));
    }
    const int rows = PQntuples(answer);
    const int columns = PQnfields(answer);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(PQgetvalue(answer, r, c));
    PQclear(answer);
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    result.rows = rows;
    return result;
}

} // namespace bench
