#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace db {
// Names the engine in test output instead of its bytes.
inline void PrintTo(Engine engine, std::ostream *out)
{
    *out << engineName(engine).toStdString();
}
} // namespace db

namespace testsupport {

// The private PostgreSQL cluster that ctest starts for the run, when there is one.
struct PgCluster
{
    bool available = false;
    QString why; // why it is not available
    db::PgAddress admin; // superuser on the "postgres" database
};
const PgCluster &pgCluster();
// True when the run must not skip PostgreSQL (CI).
bool pgRequired();

// A fresh, empty database of one engine that is dropped when the object goes.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(db::Engine engine);
    ~ScratchDatabase();

    db::Engine engine() const { return m_engine; }
    db::Database open() const; // a new connection to it
    QString sqliteFile() const { return m_file; }
    db::PgAddress pgAddress() const { return m_address; }

private:
    db::Engine m_engine;
    QString m_file;
    db::PgAddress m_address;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The fresh database of one test in `db`, made in the test's SetUp and given up in its
// TearDown. PostgreSQL cases skip, saying why, when no cluster runs (and fail when one is
// required).
class FreshDatabase
{
protected:
    void openFresh(db::Engine engine);
    void closeFresh();

    // Another connection to the same database, as a second workstation would have.
    db::Database openAnother() const { return m_scratch->open(); }
    ScratchDatabase &scratch() { return *m_scratch; }

    db::Database db;

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
};

// Base of the tests that run once per engine: each test gets a fresh database in `db`.
class EngineTest : public ::testing::TestWithParam<db::Engine>, public FreshDatabase
{
protected:
    void SetUp() override { openFresh(engine()); }
    void TearDown() override { closeFresh(); }

    db::Engine engine() const { return GetParam(); }
};

// Base of the tests that run each row of a table of cases once per engine: each test gets a
// fresh database in `db`, and caseIndex() names its row.
class EngineCaseTest : public ::testing::TestWithParam<std::tuple<db::Engine, std::size_t>>, public FreshDatabase
{
protected:
    void SetUp() override { openFresh(engine()); }
    void TearDown() override { closeFresh(); }

    db::Engine engine() const { return std::get<0>(GetParam()); }
    std::size_t caseIndex() const { return std::get<1>(GetParam()); }
};

// Base of the tests over a table of their own: SetUp makes it in each fresh database and writes
// its rows, each a value for every field of the layout in the layout's order.
class TableTest : public EngineTest
{
protected:
    explicit TableTest(db::TableLayout table, QList<QVariantList> rows = {});
    void SetUp() override;

private:
    db::TableLayout m_table;
    QList<QVariantList> m_rows;
};

// The message of the DbError that `work` throws; empty when it throws none.
QString dbErrorOf(const std::function<void()> &work);

// Every row of `table`, its values as text joined by "|", sorted: what a test compares of a
// table's content before and after.
QStringList tableRows(const db::Database &db, const QString &table);

// For a test of two workstations: waits until another connection to the database of `db` waits
// for a lock (on PostgreSQL, as the server reports it), so that the test goes on only once that
// connection has queued. Fails the test and answers false after a generous deadline. SQLite
// cannot say who waits: there it answers true at once.
bool waitForAnotherConnectionToWaitForALock(const db::Database &db);

// True when the engine can be tested here: SQLite always, PostgreSQL while the run's cluster is up.
bool engineAvailable(db::Engine engine);
// For a test's SetUp: skips the test (or fails it, where PostgreSQL is required) and answers
// false when the engine cannot be tested here.
bool requireEngine(db::Engine engine);

// For the SetUp of a test derived from another: true when the base's SetUp skipped the test or
// failed it fatally, so the rest of the set-up must not run.
inline bool setUpStopped()
{
    return ::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure();
}

std::string engineParamName(const ::testing::TestParamInfo<db::Engine> &info);

} // namespace testsupport

#define TALVENMARK_ON_BOTH_ENGINES(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Engines, Suite, ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), testsupport::engineParamName)
