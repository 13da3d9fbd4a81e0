#include "platform/db/BusyLimit.h"

#include "platform/db/AdvisoryLocks.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <chrono>
#include <optional>

namespace {

class BusyLimitTest : public testsupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db.exec(QStringLiteral(R"(CREATE TABLE "T" ("N" INTEGER))"));
        db.exec(QStringLiteral(R"(INSERT INTO "T" ("N") VALUES (1))"));
    }
    // How long the connection waits for another's lock, as the engine states it.
    QString wait() const
    {
        return db
            .scalar(db.isPostgres() ? QStringLiteral("SELECT current_setting('lock_timeout')")
                                    : QStringLiteral("PRAGMA busy_timeout"))
            .toString();
    }
};

} // namespace

// A write that another connection keeps waiting gives up at the limit with a busy error (on
// SQLite already at BEGIN IMMEDIATE), and the connection's own wait comes back afterwards.
TEST_P(BusyLimitTest, AWaitEndsAtTheLimitWithABusyError)
{
    const QString usual = wait();
    const db::Database other = openAnother();
    std::optional<db::Transaction> holding(std::in_place, other);
    other.exec(QStringLiteral(R"(UPDATE "T" SET "N" = 2)"));
    {
        const db::BusyLimit limit(db, std::chrono::milliseconds(200));
        try {
            db::Transaction transaction(db);
            db.exec(QStringLiteral(R"(UPDATE "T" SET "N" = 3)"));
            transaction.commit();
            ADD_FAILURE() << "the write did not wait for the other connection";
        } catch (const db::DbError &error) {
            EXPECT_TRUE(db::isBusy(error)) << error.what();
        }
    }
    EXPECT_EQ(wait(), usual);
    holding.reset();
    db.exec(QStringLiteral(R"(UPDATE "T" SET "N" = 3)"));
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "N" FROM "T")")).toInt(), 3);
}

// Every connection, new or made again after a loss, waits for another's lock no longer than the
// busy limit: PostgreSQL would otherwise wait for as long as the other holds on.
TEST_P(BusyLimitTest, EveryConnectionWaitsNoLongerThanTheBusyLimit)
{
    const auto waitMs = [](const db::Database &connection) {
        return connection
            .scalar(connection.isPostgres()
                    ? QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM CAST(current_setting('lock_timeout') AS "
                                     "interval)) * 1000 AS bigint)")
                    : QStringLiteral("PRAGMA busy_timeout"))
            .toLongLong();
    };
    EXPECT_EQ(waitMs(db), db::DefaultBusyLimit.count());
    EXPECT_EQ(waitMs(openAnother()), db::DefaultBusyLimit.count());
    if (!db.isPostgres())
        return;
    const db::Database other = openAnother();
    other.exec(
        QStringLiteral("SELECT pg_terminate_backend(?)"), { db.scalar(QStringLiteral("SELECT pg_backend_pid()")) });
    try {
        db.exec(QStringLiteral("SELECT 1"));
    } catch (const db::DbError &) {
        // The statement that finds the session gone fails; the next one connects again.
    }
    EXPECT_EQ(waitMs(db), db::DefaultBusyLimit.count());
}

TALVENMARK_ON_BOTH_ENGINES(BusyLimitTest);

// Two kinds of work whose advisory locks shared a first key would wait for each other.
TEST(AdvisoryLocks, EveryKindOfWorkHasAClassOfItsOwn)
{
    EXPECT_TRUE(db::advisoryLocksDistinct());
    QSet<int> keys;
    for (const db::AdvisoryLock lock : db::AllAdvisoryLocks)
        keys.insert(db::advisoryKey(lock));
    EXPECT_EQ(keys.size(), qsizetype(db::AllAdvisoryLocks.size()));
}

TEST(BusyError, IsToldByTheEnginesCode)
{
    const struct
    {
        const char *code;
        bool busy;
    } cases[] = {
        { "5", true }, // SQLITE_BUSY
        { "517", true }, // SQLITE_BUSY_SNAPSHOT
        { "773", true }, // SQLITE_BUSY_TIMEOUT
        { "55P03", true }, // lock_not_available
        { "6", false }, // SQLITE_LOCKED
        { "40P01", false }, // a deadlock: the runner tries again
        { "42501", false }, // a SQLSTATE of digits whose low byte as a number is 5
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::isBusy(db::DbError(QStringLiteral("failed"), QString::fromLatin1(c.code))), c.busy) << c.code;
}

// A wait is said in whole seconds, rounded up, never as none.
TEST(BusyLimitText, AWaitIsSaidInWholeSecondsRoundedUp)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(db::secondsText(milliseconds(1)), QStringLiteral("1 second"));
    EXPECT_EQ(db::secondsText(milliseconds(1000)), QStringLiteral("1 second"));
    EXPECT_EQ(db::secondsText(milliseconds(1001)), QStringLiteral("2 seconds"));
    EXPECT_EQ(db::secondsText(milliseconds(30000)), QStringLiteral("30 seconds"));
}
