#include "platform/db/Operation.h"
#include "platform/db/Pipeline.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <thread>

using testsupport::CommitCutter;
using testsupport::EngineTest;

namespace {

using Cut = CommitCutter::Cut;

int rowsOf(const db::Database &db)
{
    return db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T")")).toInt();
}

// What a caller of an operation meets.
enum class Outcome { Saved, NotSaved, MayHaveBeenSaved, ConnectionLost };

const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Saved:
        return "saved";
    case Outcome::NotSaved:
        return "not saved";
    case Outcome::MayHaveBeenSaved:
        return "may have been saved";
    case Outcome::ConnectionLost:
        return "connection lost";
    }
    return "";
}

// The outcome of `run`, checked against the message each outcome promises.
Outcome outcomeOf(const std::function<void()> &run)
{
    try {
        run();
        return Outcome::Saved;
    } catch (const db::DbError &error) {
        if (db::isCommitOutcomeUnknown(error)) {
            EXPECT_EQ(error.message(), db::commitOutcomeUnknownText());
            EXPECT_FALSE(error.details().isEmpty());
            return Outcome::MayHaveBeenSaved;
        }
        if (error.message() == db::lostCommitNotSavedText())
            return Outcome::NotSaved;
        EXPECT_EQ(error.message(), db::connectionLostText()) << error.what();
        return Outcome::ConnectionLost;
    }
}

} // namespace

// The server ends the connection while its COMMIT is being carried out (as a restart of the
// server at that moment does): the client cannot know whether the transaction was committed, so
// the operation says that it may have been saved, and the runner does not run it again. The
// commit is held at a trigger that runs at commit time and waits for a lock the test holds, and
// the server process is ended while it waits there.
TEST(LostCommitTest, ACommitWhoseConnectionTheServerEndsMayHaveBeenSavedAndIsNotRunAgain)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database db = scratch.open();
    const db::Database holder = scratch.open();
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    db.exec(R"(CREATE FUNCTION "wait at commit"() RETURNS trigger LANGUAGE plpgsql AS $$ )"
            R"(BEGIN PERFORM pg_advisory_xact_lock(4711); RETURN NULL; END $$)");
    db.exec(R"(CREATE CONSTRAINT TRIGGER "T at commit" AFTER INSERT ON "T" DEFERRABLE INITIALLY DEFERRED )"
            R"(FOR EACH ROW EXECUTE FUNCTION "wait at commit"())");
    holder.scalar(QStringLiteral("SELECT pg_advisory_lock(4711)"));
    const qint64 backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();

    std::atomic<bool> ended { false };
    std::thread administrator([&ended, backend] {
        const db::Database admin = db::Database::openPostgres(testsupport::pgCluster().admin);
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const bool waitingAtCommit
                = admin
                      .scalar(QStringLiteral("SELECT 1 FROM pg_locks WHERE pid = ? AND locktype = 'advisory' AND NOT "
                                             "granted"),
                          { backend })
                      .isValid();
            if (waitingAtCommit) {
                ended = admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), { backend }).toBool();
                return;
            }
            QThread::msleep(10);
        }
    });
    int tries = 0;
    const Outcome outcome = outcomeOf([&] {
        db::runOperation(db, [&] {
            ++tries;
            db.exec(R"(INSERT INTO "T" VALUES (1))");
        });
    });
    administrator.join();
    holder.scalar(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
    ASSERT_TRUE(ended) << "the commit was never held at its trigger";
    EXPECT_STREQ(outcomeName(outcome), outcomeName(Outcome::MayHaveBeenSaved));
    EXPECT_EQ(tries, 1);
    // The next statement connects again; here the server had not committed.
    EXPECT_EQ(rowsOf(db), 0);
}

// The server ends the session while the transaction is open and before its COMMIT is sent:
// nothing of it can have been committed, and the operation says so instead of leaving the user
// to look whether it was saved.
TEST(LostCommitTest, ASessionEndedBeforeItsCommitWasSentWasNotSaved)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database db = scratch.open();
    const db::Database admin = scratch.open();
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    const QVariant backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    int tries = 0;
    bool lost = false;
    const Outcome outcome = outcomeOf([&] {
        try {
            db::runOperation(db, [&] {
                ++tries;
                db.exec(R"(INSERT INTO "T" VALUES (1))");
                ASSERT_TRUE(
                    admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), { backend }).toBool());
            });
        } catch (const db::DbError &error) {
            lost = db::isConnectionLost(error);
            throw;
        }
    });
    EXPECT_STREQ(outcomeName(outcome), outcomeName(Outcome::NotSaved));
    EXPECT_TRUE(lost) << "not said as a lost connection";
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(rowsOf(admin), 0);
    EXPECT_EQ(rowsOf(db), 0);
}

namespace {

// A connection broken at the COMMIT of an operation that writes one numbered row: what the
// caller is told, with and without looking the row up by its number afterwards.
struct LostCommitCase
{
    const char *name;
    Cut cut;
    bool looksItUp; // the operation can tell by its row (db::runCheckedOperation)
    bool serverBack; // a new connection can be made to look
    Outcome told;
    int rows; // what the data hold
};

const std::vector<LostCommitCase> &lostCommitCases()
{
    static const std::vector<LostCommitCase> all {
        // The fault as a user met it: the data hold the operation, and a plain "connection lost"
        // would have it done twice.
        { "AnswerLostAfterTheServerCommitted", Cut::AfterTheServer, false, true, Outcome::MayHaveBeenSaved, 1 },
        { "CommitNeverReachedTheServer", Cut::BeforeTheServer, false, true, Outcome::MayHaveBeenSaved, 0 },
        { "FoundSavedByItsRow", Cut::AfterTheServer, true, true, Outcome::Saved, 1 },
        { "FoundNotSavedByItsRow", Cut::BeforeTheServer, true, true, Outcome::NotSaved, 0 },
        { "ServerNotBackToLook", Cut::AfterTheServer, true, false, Outcome::MayHaveBeenSaved, 1 },
    };
    return all;
}

class LostCommit : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

TEST_P(LostCommit, SaysWhatTheDataHoldOrThatTheyMustBeLookedAt)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    const LostCommitCase &c = lostCommitCases()[GetParam()];
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database admin = scratch.open();
    admin.exec(R"(CREATE TABLE "T" ("N" BIGINT GENERATED BY DEFAULT AS IDENTITY, "V" INTEGER))");
    CommitCutter cutter(scratch.pgAddress());
    const db::Database db = db::Database::openPostgres(cutter.address());

    int tries = 0;
    qint64 number = 0;
    const auto work = [&] {
        ++tries;
        number = db.insert(QStringLiteral(R"(INSERT INTO "T" ("V") VALUES (?))"), { 7 }, QStringLiteral("N"));
        cutter.cutNextCommit(c.cut);
        cutter.refuseConnections(!c.serverBack);
        return number;
    };
    const db::SavedCheck saved = [&] {
        return std::optional<bool>(
            db.scalar(QStringLiteral(R"(SELECT 1 FROM "T" WHERE "N" = ?)"), { number }).isValid());
    };
    qint64 answered = 0;
    const Outcome told = outcomeOf(
        [&] { answered = c.looksItUp ? db::runCheckedOperation(db, work, saved) : db::runOperation(db, work); });
    EXPECT_TRUE(cutter.cut());
    EXPECT_STREQ(outcomeName(told), outcomeName(c.told));
    EXPECT_EQ(tries, 1);
    if (told == Outcome::Saved) {
        EXPECT_EQ(answered, number);
    }
    EXPECT_EQ(rowsOf(admin), c.rows);
    // Once the server takes connections again, the operation's connection works again.
    cutter.refuseConnections(false);
    EXPECT_EQ(rowsOf(db), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostCommit, ::testing::Range<std::size_t>(0, lostCommitCases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &info) { return std::string(lostCommitCases()[info.param].name); });

// Statements sent together outside a transaction are a transaction of their own, committed at
// their sync: a connection broken there leaves statements that change data as a COMMIT would,
// and only those.
TEST(LostCommitTest, StatementsSentTogetherThatLoseTheirCommitMayHaveBeenSaved)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database admin = scratch.open();
    admin.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    CommitCutter cutter(scratch.pgAddress());
    const db::Database db = db::Database::openPostgres(cutter.address());
    const struct
    {
        const char *name;
        const char *sql;
        Cut cut;
        Outcome told;
        int rows;
    } cases[] = {
        { "a write whose answer was lost", R"(INSERT INTO "T" VALUES (1))", Cut::AfterTheServer,
            Outcome::MayHaveBeenSaved, 1 },
        { "a write that never reached the server", R"(INSERT INTO "T" VALUES (2))", Cut::BeforeTheServer,
            Outcome::MayHaveBeenSaved, 1 },
        { "a query", R"(SELECT count(*) FROM "T")", Cut::AfterTheServer, Outcome::ConnectionLost, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome told = outcomeOf([&] {
            db::Pipeline pipeline(db);
            pipeline.add(QString::fromLatin1(c.sql));
            cutter.cutNextSync(c.cut);
            pipeline.run();
        });
        EXPECT_TRUE(cutter.cut());
        EXPECT_STREQ(outcomeName(told), outcomeName(c.told));
        EXPECT_EQ(rowsOf(admin), c.rows);
    }
    // A connection the server ended while it was idle is found before anything is sent: nothing
    // of the statements can have been committed.
    const db::Database idle = scratch.open();
    admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"),
        { idle.scalar(QStringLiteral("SELECT pg_backend_pid()")) });
    const Outcome told = outcomeOf([&] {
        db::Pipeline pipeline(idle);
        pipeline.add(QStringLiteral(R"(INSERT INTO "T" VALUES (3))"));
        pipeline.run();
    });
    EXPECT_STREQ(outcomeName(told), outcomeName(Outcome::ConnectionLost));
    EXPECT_EQ(rowsOf(admin), 1);
}

class CommitFailureTest : public EngineTest
{
};

// A COMMIT that answers, even with a failure, has a known outcome: the transaction was undone,
// and the error is the engine's own. On SQLite every COMMIT answers, since the engine runs in
// this program: its outcome is never unknown.
TEST_P(CommitFailureTest, ACommitThatAnswersWithAFailureUndidTheTransaction)
{
    if (db.isPostgres()) {
        db.exec(R"(CREATE TABLE "T" ("N" INTEGER, UNIQUE ("N") DEFERRABLE INITIALLY DEFERRED))");
    } else {
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(R"(CREATE TABLE "P" ("N" INTEGER PRIMARY KEY))");
        db.exec(R"(CREATE TABLE "T" ("N" INTEGER REFERENCES "P" ("N") DEFERRABLE INITIALLY DEFERRED))");
    }
    int tries = 0;
    try {
        db::runOperation(db, [&] {
            ++tries;
            db.exec(R"(INSERT INTO "T" VALUES (1))");
            if (db.isPostgres())
                db.exec(R"(INSERT INTO "T" VALUES (1))");
        });
        FAIL() << "the commit was expected to fail";
    } catch (const db::DbError &error) {
        EXPECT_FALSE(db::isCommitOutcomeUnknown(error)) << error.what();
        EXPECT_NE(error.message(), db::commitOutcomeUnknownText());
    }
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(rowsOf(db), 0);
}

TALVENMARK_ON_BOTH_ENGINES(CommitFailureTest);
