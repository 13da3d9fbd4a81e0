// Outside SQL read through db::RowReader on both engines where it goes wrong: a statement the
// engine works on for ever without a row stops when its caller says so or at its deadline, and
// nothing of it runs on afterwards; a statement that fails at a row fails, also after some
// batches; rows of long texts come a few at a time.
#include "platform/db/RowReader.h"

#include "tests/support/CommitCutter.h"
#include "tests/support/ReadingData.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct StopCase
{
    const char *name;
    bool sorted; // the engine sorts the endless set first
    bool byDeadline; // else the caller stops waiting, told by another thread
};

const std::vector<StopCase> &stopCases()
{
    static const std::vector<StopCase> all {
        { "EndlessCancelled", false, false },
        { "EndlessSortedCancelled", true, false },
        { "EndlessPastItsDeadline", false, true },
        { "EndlessSortedPastItsDeadline", true, true },
    };
    return all;
}

class RowReaderStop : public testsupport::EngineCaseTest
{
};

std::string caseName(
    const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info, const char *(*name)(std::size_t))
{
    return db::engineName(std::get<0>(info.param)).toStdString() + "_" + name(std::get<1>(info.param));
}

} // namespace

// A statement that never gives a row ends soon after it is told to, with the reason; the
// connection is then the caller's again, and on PostgreSQL the server works on it no longer.
TEST_P(RowReaderStop, EndsWhenToldAndLeavesNothingRunning)
{
    const StopCase &c = stopCases()[caseIndex()];
    const qint64 backend = engine() == db::Engine::Postgres ? testsupport::pgBackend(db) : 0;
    std::atomic<bool> cancel { false };
    std::thread canceller;
    db::ReadOptions options;
    if (c.byDeadline) {
        options.deadline = std::chrono::steady_clock::now() + 300ms;
    } else {
        options.keepWaiting = [&cancel] { return !cancel.load(); };
        canceller = std::thread([&cancel] {
            std::this_thread::sleep_for(300ms);
            cancel = true;
        });
    }
    QElapsedTimer clock;
    clock.start();
    try {
        db::RowReader rows(db, testsupport::endlessRowlessStatement(c.sorted), {}, options);
        while (rows.next()) { }
        ADD_FAILURE() << "the rows ended";
    } catch (const db::ReadStopped &stopped) {
        EXPECT_EQ(
            stopped.reason(), c.byDeadline ? db::ReadStopped::Reason::TimeLimit : db::ReadStopped::Reason::Cancelled);
    }
    if (canceller.joinable())
        canceller.join();
    EXPECT_LT(clock.elapsed(), 20000) << "it went on long after it was told to stop";

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    db::Transaction after(db);
    after.commit();
    if (engine() == db::Engine::Postgres) {
        EXPECT_TRUE(testsupport::pgBackendIdle(openAnother(), backend, 30s)) << "the server still runs it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RowReaderStop,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, stopCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return stopCases()[i].name; }); });

namespace {

struct SilentServerCase
{
    const char *name;
    bool byDeadline; // else the caller stops waiting at once
};

const std::vector<SilentServerCase> &silentServerCases()
{
    static const std::vector<SilentServerCase> all {
        { "PastItsTimeLimit", true },
        { "Cancelled", false },
    };
    return all;
}

class RowReaderSilentServer : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

// A PostgreSQL server that stops answering altogether (its computer off, the network gone) holds
// neither the read nor its caller: the read ends soon after its time limit, or after Cancel, with
// the lost-connection error, and its caller is served all the while (the request to cancel, which
// the server never answers, does not hold it). The connection's own silent-server limits are set
// far beyond the test here, so that only the read's own stop can end it.
TEST_P(RowReaderSilentServer, EndsSoonAfterItIsStoppedAsALostConnection)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    const SilentServerCase &c = silentServerCases()[GetParam()];
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    testsupport::CommitCutter relay(scratch.pgAddress());
    db::PgAddress address = relay.address();
    address.silentServer = { std::chrono::hours(1), std::chrono::hours(1), 10, std::chrono::hours(1) };
    const db::Database db = db::Database::openPostgres(address);
    relay.fallSilent();

    db::ReadOptions options;
    if (c.byDeadline)
        options.deadline = std::chrono::steady_clock::now() + 300ms;
    const auto deadline = options.deadline;
    bool cancelled = false;
    int askedAfterTheStop = 0;
    options.keepWaiting = [&] {
        if (cancelled || std::chrono::steady_clock::now() >= deadline)
            ++askedAfterTheStop;
        cancelled = !c.byDeadline;
        return !cancelled;
    };
    QString message;
    const bool ended = relay.endsWithin(60s, [&] {
        try {
            db::RowReader rows(db, QStringLiteral("SELECT 1"), {}, options);
            ADD_FAILURE() << "the rows came";
        } catch (const db::ReadStopped &) {
            ADD_FAILURE() << "taken for a stop that the server answered";
        } catch (const db::DbError &error) {
            message = error.message();
        }
    });
    EXPECT_TRUE(ended) << "the read still waited for the silent server";
    EXPECT_EQ(message, db::connectionLostText());
    EXPECT_GT(askedAfterTheStop, 0) << "the caller was held while the read stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, RowReaderSilentServer, ::testing::Range<std::size_t>(0, silentServerCases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &info) {
        return std::string(silentServerCases()[info.param].name);
    });

namespace {

struct FailCase
{
    const char *name;
    int failingRow;
};

const std::vector<FailCase> &failCases()
{
    static const std::vector<FailCase> all {
        { "OnTheSeventhRow", 7 },
        { "AfterSomeBatches", 3000 },
    };
    return all;
}

class RowReaderFailure : public testsupport::EngineCaseTest
{
};

} // namespace

// A statement that fails at a row is not taken for one whose rows end there: reading it throws
// the engine's error, having given at most the rows before it.
TEST_P(RowReaderFailure, FailsWithTheEnginesErrorInsteadOfEndingShort)
{
    const FailCase &c = failCases()[caseIndex()];
    int read = 0;
    try {
        db::RowReader rows(db, testsupport::failingAtRowStatement(c.failingRow), {});
        while (rows.next()) {
            ++read;
            ASSERT_EQ(rows.value(0).toInt(), read);
        }
        ADD_FAILURE() << "the rows ended after " << read;
    } catch (const db::ReadStopped &) {
        ADD_FAILURE() << "taken for a stopped read";
    } catch (const db::DbError &error) {
        const QString words = engine() == db::Engine::Sqlite ? QStringLiteral("integer overflow")
                                                             : QStringLiteral("bigint out of range");
        EXPECT_TRUE(error.message().contains(words)) << error.message().toStdString();
    }
    EXPECT_LT(read, c.failingRow);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowReaderFailure,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, failCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return failCases()[i].name; }); });

namespace {

struct ValueBoundCase
{
    const char *name;
    qint64 chars; // of the one large text, by one step of the engine
    bool formatted; // made by one printf() (SQLite) or lpad() (PostgreSQL) instead
    bool refused;
};

constexpr qint64 ValueBound = 64 * 1024;

const std::vector<ValueBoundCase> &valueBoundCases()
{
    static const std::vector<ValueBoundCase> all {
        { "PastTheBound", ValueBound + 1, false, true },
        { "JustWithinTheBound", ValueBound - 2, false, false },
        { "FormattedFarPastTheBound", 8 << 20, true, true },
    };
    return all;
}

class RowReaderValueBound : public testsupport::EngineCaseTest
{
};

} // namespace

// One step of the engine that makes a value past the read's bound (here 64 KB, after some batches)
// fails there with an error naming the bound, instead of making the value first: no step of it
// can be stopped. A value just within the bound comes whole, and the bound holds for the read only.
TEST_P(RowReaderValueBound, AValuePastTheBoundFailsAtTheStepThatMakesIt)
{
    const ValueBoundCase &c = valueBoundCases()[caseIndex()];
    constexpr int LargeRow = 3000;
    const QString formatted = engine() == db::Engine::Postgres ? QStringLiteral("lpad('', %1, 'x')")
                                                               : QStringLiteral("printf('%.*c', %1, 'x')");
    const QString sql
        = testsupport::largeValueStatement(engine(), LargeRow, c.chars, c.formatted ? formatted : QString());
    db::ReadOptions options;
    options.largestValue = ValueBound;
    int read = 0;
    qsizetype largest = 0;
    QString refusal;
    try {
        db::RowReader rows(db, sql, {}, options);
        while (rows.next()) {
            ++read;
            largest = qMax(largest, rows.value(1).toString().size());
        }
    } catch (const db::ReadStopped &) {
        ADD_FAILURE() << "taken for a stopped read";
    } catch (const db::DbError &error) {
        refusal = error.message();
    }
    if (!c.refused) {
        EXPECT_EQ(refusal, QString());
        EXPECT_EQ(read, 5000);
        EXPECT_EQ(largest, c.chars);
    } else if (refusal.isEmpty() && c.formatted && engine() == db::Engine::Sqlite) {
        // Some versions of SQLite answer NULL for a printf() past the bound instead of failing:
        // the step ends there just as soon, and nothing past the bound comes.
        EXPECT_LE(largest, ValueBound);
    } else {
        EXPECT_EQ(
            refusal, QStringLiteral("A value of the rows is larger than 64 KB, the most that one value may take."));
        EXPECT_LT(read, LargeRow);
    }
    // The connection's own bound is back.
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT length("Text") FROM (%1) AS "v" WHERE "n" = ?)")
                            .arg(testsupport::largeValueStatement(engine(), LargeRow, 4 * ValueBound)),
                    { LargeRow })
                  .toLongLong(),
        4 * ValueBound);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowReaderValueBound,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, valueBoundCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return valueBoundCases()[i].name; }); });

namespace {

class RowReaderTest : public testsupport::EngineTest
{
};

using namespace std::chrono_literals;

} // namespace

// Rows of 200,000 characters are not asked for by the thousand: reading the first thirty holds a
// few batches of a few megabytes at most, not hundreds of megabytes.
TEST_P(RowReaderTest, WideRowsComeAFewAtATime)
{
    const testsupport::PeakMemory memory;
    {
        db::RowReader rows(db, testsupport::endlessWideStatement(engine(), 200000), {});
        for (int n = 1; n <= 30; ++n) {
            ASSERT_TRUE(rows.next());
            ASSERT_EQ(rows.value(0).toInt(), n);
            ASSERT_EQ(rows.value(1).toString().size(), 200000);
        }
    }
    EXPECT_LT(memory.grownMegabytes(), 100);
}

// Rows that grow wider row by row all come, in order, whatever the batches they come in.
TEST_P(RowReaderTest, RowsOfChangingWidthAllCome)
{
    const QString text = engine() == db::Engine::Postgres
        ? QStringLiteral(R"(repeat('x', "n" * 1000))")
        : QStringLiteral(R"(substr(hex(zeroblob("n" * 500)), 1, "n" * 1000))");
    const QString sql = QStringLiteral(R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r" )"
                                       R"(WHERE "n" < 150) SELECT "n", %1 AS "Text" FROM "r")")
                            .arg(text);
    db::ReadOptions options;
    options.batchBytes = 64 * 1024;
    db::RowReader rows(db, sql, {}, options);
    int n = 0;
    while (rows.next()) {
        ++n;
        ASSERT_EQ(rows.value(0).toInt(), n);
        ASSERT_EQ(rows.value(1).toString().size(), n * 1000);
    }
    EXPECT_EQ(n, 150);
}

// While the engine works on the reader's statement the connection is the reader's: another
// statement on it (a window's, the session's keep-alive) fails at once instead of meeting the
// statement there, and the reader reads on undisturbed.
TEST_P(RowReaderTest, TheConnectionIsTheReadersWhileItWaits)
{
    db::ReadOptions options;
    options.deadline = std::chrono::steady_clock::now() + 500ms;
    int refused = 0;
    options.keepWaiting = [&] {
        try {
            db.exec(QStringLiteral("SELECT 1"));
        } catch (const db::DbError &) {
            ++refused;
        }
        return true;
    };
    EXPECT_THROW(db::RowReader(db, testsupport::endlessRowlessStatement(false), {}, options), db::ReadStopped);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

// A reader left before its rows end stops the statement it was reading ahead on: the next batch
// here never comes, and nothing of it runs on once the reader has gone.
TEST_P(RowReaderTest, LeavingEarlyStopsTheStatementReadAhead)
{
    const qint64 backend = engine() == db::Engine::Postgres ? testsupport::pgBackend(db) : 0;
    const QString sql = QStringLiteral(
        R"(WITH RECURSIVE "r"("n") AS (SELECT 1 UNION ALL SELECT "n" + 1 FROM "r") SELECT "n" FROM "r" WHERE "n" <= 20 OR "n" < 0)");
    db::ReadOptions options;
    options.batchRows = 16;
    QElapsedTimer clock;
    clock.start();
    {
        db::RowReader rows(db, sql, {}, options);
        for (int n = 1; n <= 10; ++n) {
            ASSERT_TRUE(rows.next());
            ASSERT_EQ(rows.value(0).toInt(), n);
        }
    }
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    if (engine() == db::Engine::Postgres) {
        EXPECT_TRUE(testsupport::pgBackendIdle(openAnother(), backend, 30s)) << "the server still runs it";
    }
}

TALVENMARK_ON_BOTH_ENGINES(RowReaderTest);
