#pragma once

// A scratch database for one benchmark: a SQLite file in a temporary folder, or a database of
// its own on the PostgreSQL cluster named by TALVENMARK_BENCH_PG_HOST / TALVENMARK_BENCH_PG_PORT
// (scripts/bench-stock starts one on loopback), dropped when the object goes.
#include "platform/db/Database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

inline bool postgresGiven()
{
    return qEnvironmentVariableIntValue("TALVENMARK_BENCH_PG_PORT") > 0;
}

// SQLite always; PostgreSQL when a cluster is named, else a line saying it is not measured.
inline std::vector<db::Engine> enginesToMeasure()
{
    std::vector<db::Engine> engines { db::Engine::Sqlite };
    if (postgresGiven())
        engines.push_back(db::Engine::Postgres);
    else
        std::printf("PostgreSQL not measured: set TALVENMARK_BENCH_PG_HOST and TALVENMARK_BENCH_PG_PORT "
                    "(scripts/bench-stock does)\n");
    return engines;
}

// Runs the benchmarks registered so far with the command line's options.
inline int runRegisteredBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The counters of a run that wrote `rows` rows in `seconds`, beside the raw insert rate the
// engine's client library reaches: rows written, rows/s, raw rows/s and their ratio.
inline void setRowRateCounters(benchmark::State &state, qint64 rows, double seconds, double rawRowsPerSecond)
{
    const double rowsPerSecond = double(rows) / seconds;
    state.counters["rows written"] = double(rows);
    state.counters["rows/s"] = rowsPerSecond;
    state.counters["raw rows/s"] = rawRowsPerSecond;
    state.counters["ratio"] = rowsPerSecond / rawRowsPerSecond;
}

// "<alias>(g)" counting first..last, as a FROM item both engines accept.
inline QString numberSeries(const db::Database &db, qint64 first, qint64 last)
{
    if (db.isPostgres())
        return QStringLiteral("generate_series(%1, %2) AS s(g)").arg(first).arg(last);
    return QStringLiteral("(WITH RECURSIVE r(g) AS (SELECT %1 UNION ALL SELECT g + 1 FROM r WHERE g < %2) "
                          "SELECT g FROM r) AS s")
        .arg(first)
        .arg(last);
}

// Figures are only worth printing from a cluster that keeps every commit: one that skips
// flushing (as the tests' cluster does) makes every commit look several times cheaper.
inline void requireDurable(const db::Database &admin)
{
    for (const char *setting : { "fsync", "synchronous_commit", "full_page_writes" }) {
        const QString value = admin.scalar(QStringLiteral("SHOW %1").arg(QLatin1String(setting))).toString();
        if (value != QLatin1String("on")) {
            std::fprintf(stderr,
                "The PostgreSQL cluster has %s = %s: benchmarks need a durable cluster "
                "(scripts/pg-test-cluster start INFO durable).\n",
                setting, qPrintable(value));
            std::exit(2);
        }
    }
}

class BenchDatabase
{
public:
    BenchDatabase(db::Engine engine, const QString &name)
        : m_engine(engine)
    {
        static QAtomicInt counter;
        if (engine == db::Engine::Sqlite) {
            m_db = db::Database::openSqlite(m_dir.filePath(QStringLiteral("bench.db")));
            return;
        }
        m_admin.host = qEnvironmentVariable("TALVENMARK_BENCH_PG_HOST", QStringLiteral("127.0.0.1"));
        m_admin.port = qEnvironmentVariableIntValue("TALVENMARK_BENCH_PG_PORT");
        m_admin.user = QStringLiteral("postgres");
        m_admin.database = QStringLiteral("postgres");
        m_address = m_admin;
        m_address.database = QStringLiteral("bench_%1_%2_%3")
                                 .arg(name)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(counter.fetchAndAddRelaxed(1));
        const db::Database admin = db::Database::openPostgres(m_admin);
        requireDurable(admin);
        // The same collation as the server's databases and the tests': text sorts by code point.
        admin.exec(QStringLiteral("CREATE DATABASE %1 %2")
                       .arg(db::quoteIdent(m_address.database), QLatin1String(db::PgDatabaseOptions)));
        m_db = db::Database::openPostgres(m_address);
    }
    ~BenchDatabase()
    {
        m_db = db::Database();
        if (m_engine == db::Engine::Postgres)
            db::Database::openPostgres(m_admin).exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(m_address.database)));
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    const db::Database &db() const { return m_db; }
    // Where the database is, for a client library of the engine's own (SQLite file, or the
    // PostgreSQL database's address).
    QString sqliteFile() const { return m_dir.filePath(QStringLiteral("bench.db")); }
    const db::PgAddress &pgAddress() const { return m_address; }

private:
    db::Engine m_engine;
    QTemporaryDir m_dir;
    db::PgAddress m_admin;
    db::PgAddress m_address;
    db::Database m_db;
};

} // namespace bench
