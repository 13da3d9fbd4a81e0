#include "platform/db/Operation.h"

#include "tests/support/TestDatabase.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using testsupport::EngineTest;

namespace {

const db::RetryPolicy Quick { 4, 2 };

// How a test operation fails: the code of its failure and how many of its first tries fail.
struct RetryCase
{
    const char *name;
    const char *code;
    int failingTries; // -1: every try
    int tries; // how often the operation runs
    bool committed;
    QString error; // the message the caller gets; empty: none
};

const std::vector<RetryCase> &retryCases()
{
    static const std::vector<RetryCase> all {
        { "CommitsAtOnce", "", 0, 1, true, QString() },
        { "TriesAgainAfterADeadlock", "40P01", 2, 3, true, QString() },
        { "TriesAgainAfterASerializationFailure", "40001", 1, 2, true, QString() },
        { "GivesUpAfterTheLastTry", "40P01", -1, Quick.attempts, false, db::conflictErrorText() },
        { "PassesOtherFailuresAtOnce", "23505", -1, 1, false, QStringLiteral("another failure") },
    };
    return all;
}

class RetryRule : public testsupport::EngineCaseTest
{
protected:
    void SetUp() override
    {
        EngineCaseTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    }
    int rows() const { return db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T")")).toInt(); }
};

} // namespace

// Each try writes its row and then fails as the case says: what a failed try wrote is undone,
// so a committed operation leaves exactly one row, a failed one none.
TEST_P(RetryRule, RunsTheWholeOperationAgainOnlyAfterAConflict)
{
    const RetryCase &c = retryCases()[caseIndex()];
    int tries = 0;
    QString error;
    try {
        const int answer = db::runOperation(
            db,
            [&] {
                ++tries;
                db.exec(R"(INSERT INTO "T" VALUES (?))", { tries });
                if (c.failingTries < 0 || tries <= c.failingTries)
                    throw db::DbError(QStringLiteral("another failure"), QString::fromLatin1(c.code));
                return tries;
            },
            Quick);
        EXPECT_EQ(answer, c.tries);
    } catch (const db::DbError &caught) {
        error = caught.message();
    }
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(rows(), c.committed ? 1 : 0);
    if (c.committed) {
        EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "N" FROM "T")")).toInt(), c.tries);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RetryRule,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, retryCases().size())),
    [](const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info) {
        return db::engineName(std::get<0>(info.param)).toStdString() + "_" + retryCases()[std::get<1>(info.param)].name;
    });

class OperationTest : public EngineTest
{
};

// Inside a caller's transaction a conflict goes to the caller at once: the caller's whole
// transaction was undone, and only its own runner can try the whole again.
TEST_P(OperationTest, InsideACallersOperationTheCallerTriesAgain)
{
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    int outer = 0;
    int inner = 0;
    db::runOperation(
        db,
        [&] {
            ++outer;
            db.exec(R"(INSERT INTO "T" VALUES (1))");
            db::runOperation(
                db,
                [&] {
                    ++inner;
                    db.exec(R"(INSERT INTO "T" VALUES (2))");
                    if (outer == 1)
                        throw db::DbError(QStringLiteral("deadlock detected"), QStringLiteral("40P01"));
                },
                Quick);
        },
        Quick);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T")")).toInt(), 2);
}

// Two workstations change the same two rows in opposite orders, each holding its first row
// when it asks for the second: on PostgreSQL the server undoes one of them as a deadlock, and
// its operation runs again once the other committed. Both end committed, whole. How often the
// server had to undo a try is its own affair: at least once.
TEST_P(OperationTest, TwoWorkstationsTakingRowsInOppositeOrdersBothCommit)
{
    db.exec(R"(CREATE TABLE "T" ("Key" INTEGER, "N" INTEGER))");
    db.exec(R"(INSERT INTO "T" VALUES (1, 0), (2, 0))");
    std::mutex lock;
    std::condition_variable changed;
    int holding = 0;
    std::atomic<int> tries { 0 };
    std::atomic<int> failures { 0 };
    std::string firstError;
    auto workstation = [&](int first, int second) {
        try {
            const db::Database own = openAnother();
            bool firstTry = true;
            db::runOperation(own, [&] {
                ++tries;
                own.exec(R"(UPDATE "T" SET "N" = "N" + 1 WHERE "Key" = ?)", { first });
                // Wait until the other holds its first row. SQLite lets one writer in at a time:
                // there the other cannot come before this one commits, and nothing is awaited.
                if (firstTry && own.isPostgres()) {
                    firstTry = false;
                    std::unique_lock<std::mutex> guard(lock);
                    ++holding;
                    changed.notify_all();
                    changed.wait_for(guard, std::chrono::seconds(60), [&] { return holding == 2; });
                }
                own.exec(R"(UPDATE "T" SET "N" = "N" + 1 WHERE "Key" = ?)", { second });
            });
        } catch (const std::exception &error) {
            ++failures;
            std::lock_guard<std::mutex> guard(lock);
            firstError = error.what();
        }
    };
    std::thread one(workstation, 1, 2);
    std::thread two(workstation, 2, 1);
    one.join();
    two.join();
    ASSERT_EQ(failures.load(), 0) << firstError;
    // Each operation changed each row once: none was lost, none half-written or written twice.
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "N" FROM "T" WHERE "Key" = 1)")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "N" FROM "T" WHERE "Key" = 2)")).toInt(), 2);
    if (db.isPostgres()) {
        EXPECT_GE(tries.load(), 3) << "the deadlock did not happen";
    }
}

TALVENMARK_ON_BOTH_ENGINES(OperationTest);
