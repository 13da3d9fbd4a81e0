#include "platform/db/Database.h"
#include "platform/db/Pipeline.h"
#include "platform/db/RowReader.h"
#include "platform/db/StatementCache.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include <functional>
#include <thread>

using testsupport::EngineTest;

namespace {

struct TextCase
{
    const char *name;
    const char *code;
    const char *engineText;
    QString expected; // empty: no plain sentence, the engine's words stand
};

const QString DiskFull = QStringLiteral(
    "The database server's disk is full, so nothing could be saved. Please make room on the server and try again.");
const QString Duplicate = QStringLiteral("This could not be saved: a value that must be unique is already in use.");

const std::vector<TextCase> &textCases()
{
    static const std::vector<TextCase> all {
        { "Deadlock", "40P01", "deadlock detected", db::conflictErrorText() },
        { "SerializationFailure", "40001", "could not serialize access", db::conflictErrorText() },
        { "ConnectionFailure", "08006", "server closed the connection unexpectedly", db::connectionLostText() },
        { "ConnectionDoesNotExist", "08003", "no connection to the server", db::connectionLostText() },
        { "TerminatedByAdministrator", "57P01", "terminating connection due to administrator command",
            db::connectionLostText() },
        { "ServerShutDown", "57P02", "terminating connection due to crash", db::connectionLostText() },
        { "DiskFull", "53100", "could not extend file", DiskFull },
        { "UniqueViolation", "23505", "duplicate key value violates unique constraint", Duplicate },
        { "LowerCaseState", "40p01", "deadlock detected", db::conflictErrorText() },
        { "PermissionDenied", "42501", "permission denied for table T",
            QStringLiteral("The database server refused this: your database user has no permission for it.") },
        { "UndefinedTable", "42P01", "relation \"T\" does not exist", QString() },
        { "SqliteDiskFull", "13", "database or disk is full", DiskFull },
        { "SqliteUniqueConstraint", "19", "UNIQUE constraint failed: T.N", Duplicate },
        { "SqliteUniqueConstraintExtended", "2067", "UNIQUE constraint failed: T.N", Duplicate },
        { "SqliteOtherConstraint", "19", "NOT NULL constraint failed: T.N", QString() },
        { "SqliteBusy", "5", "database is locked", QString() },
        { "NoCode", "", "something failed", QString() },
    };
    return all;
}

class PlainErrorText : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

TEST_P(PlainErrorText, NamesTheCommonFailuresInPlainWords)
{
    const TextCase &c = textCases()[GetParam()];
    EXPECT_EQ(db::plainErrorText(QString::fromLatin1(c.code), QString::fromLatin1(c.engineText)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, PlainErrorText, ::testing::Range<std::size_t>(0, textCases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &info) { return std::string(textCases()[info.param].name); });

namespace {

// SQLite's I/O errors (its extended codes) with the operating system's error behind them.
struct IoErrorCase
{
    const char *name;
    int code;
    int systemErrno;
    bool diskFull;
};

const std::vector<IoErrorCase> &ioErrorCases()
{
    static const std::vector<IoErrorCase> all {
        // With a few kilobytes left, the shared-memory file of the log cannot grow at the first
        // statement on the database ("disk I/O error", at PRAGMA journal_mode=WAL).
        { "SharedMemoryCannotGrow", 4874, 0, true },
        { "SharedMemoryCannotGrowNoSpace", 4874, ENOSPC, true },
        { "WriteWithoutRoom", 778, ENOSPC, true },
        { "WriteOverQuota", 778, EDQUOT, true },
        { "SyncWithoutRoom", 1034, ENOSPC, true },
        { "TruncateWithoutRoom", 1546, ENOSPC, true },
        { "IoErrorWithoutRoom", 10, ENOSPC, true },
        { "Full", 13, 0, true },
        { "WriteOfAFailingDevice", 778, EIO, false },
        { "WriteWithoutCause", 778, 0, false },
        { "ReadOfAFailingDevice", 266, EIO, false },
        { "SharedMemoryMapWithoutMemory", 5386, ENOMEM, false },
        { "BusyIsNoIoError", 5, ENOSPC, false },
    };
    return all;
}

class DiskFullIoErrors : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

TEST_P(DiskFullIoErrors, AreSaidAsAFullDisk)
{
    const IoErrorCase &c = ioErrorCases()[GetParam()];
    const QString code = QString::number(c.code);
    EXPECT_EQ(db::isDiskFullCode(code, c.systemErrno), c.diskFull);
    EXPECT_EQ(
        db::plainErrorText(code, QStringLiteral("disk I/O error"), c.systemErrno), c.diskFull ? DiskFull : QString());
}

INSTANTIATE_TEST_SUITE_P(Codes, DiskFullIoErrors, ::testing::Range<std::size_t>(0, ioErrorCases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &info) { return std::string(ioErrorCases()[info.param].name); });

// The words with which PostgreSQL's client programs and library report a connection that broke
// off or could not be made (the client programs' failures carry no code), and words that do not.
TEST(ConnectionLostText, TellsTheConnectionFromTheWork)
{
    const struct
    {
        const char *text;
        bool lost;
    } cases[] = {
        { "pg_dump failed: pg_dump: error: query failed: FATAL:  terminating connection due to administrator "
          "command\nserver closed the connection unexpectedly",
            true },
        { "pg_dump failed: pg_dump: error: connection to server at \"127.0.0.1\", port 5432 failed: Connection "
          "refused",
            true },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  the database system is starting up", true },
        { "pg_dump failed: pg_dump: error: query failed: ERROR:  permission denied for table Locked Away", false },
        { "pg_dump failed: pg_dump: error: query failed: ERROR:  could not read block 0 in file", false },
        { "password authentication failed for user \"RIX User\"", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::isConnectionLostText(QString::fromLatin1(c.text)), c.lost);
        EXPECT_EQ(db::isConnectionLost(db::DbError(QString::fromLatin1(c.text))), c.lost);
    }
    // A code decides where there is one: the statement's text names no cause.
    EXPECT_TRUE(db::isConnectionLost(db::DbError(QStringLiteral("x"), QStringLiteral("57P01"))));
    EXPECT_FALSE(db::isConnectionLost(
        db::DbError(QStringLiteral("relation \"Connection refused\" does not exist"), QStringLiteral("42P01"))));
}

class DatabaseErrorTest : public EngineTest
{
};

// A failure with a plain sentence shows the sentence; the engine's words and the statement
// stay in the details. Any other failure names the engine's words and the statement itself.
TEST_P(DatabaseErrorTest, StatementErrorsNameTheirCause)
{
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER UNIQUE))");
    db.exec(R"(INSERT INTO "T" VALUES (1))");
    try {
        db.exec(R"(INSERT INTO "T" VALUES (?))", { 1 });
        FAIL() << "the duplicate was accepted";
    } catch (const db::DbError &error) {
        EXPECT_EQ(error.message(), Duplicate);
        EXPECT_TRUE(error.details().contains(QStringLiteral(R"(INSERT INTO "T")"))) << error.details().toStdString();
        EXPECT_TRUE(error.details().contains(
            db.isPostgres() ? QStringLiteral("duplicate key") : QStringLiteral("UNIQUE constraint failed")))
            << error.details().toStdString();
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(error.details()));
    }
    try {
        db.exec(R"(SELECT * FROM "Missing")");
        FAIL() << "a missing table was read";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Missing"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral(R"(SELECT * FROM "Missing")")));
        EXPECT_TRUE(error.details().isEmpty());
    }
}

// A connection the server ended (as a restart of the server ends it): the statement that meets
// it says that the connection was lost, never an empty reason, and the next statement connects
// again, in whatever form it comes.
TEST(DatabaseConnectionTest, ALostConnectionIsNamedAndTheNextStatementConnectsAgain)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database db = scratch.open();
    const db::Database admin = scratch.open();
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    db::StatementCache cache(db);
    cache.exec(R"(INSERT INTO "T" VALUES (?))", { 1 });
    auto endConnection = [&] {
        const QVariant backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), { backend }).toBool());
    };
    const std::vector<std::pair<const char *, std::function<void()>>> firstMeetings {
        { "a statement", [&] { db.exec(QStringLiteral("SELECT 1")); } },
        { "a transaction's BEGIN", [&] { db::Transaction transaction(db); } },
        { "a prepared statement", [&] { cache.exec(R"(INSERT INTO "T" VALUES (?))", { 2 }); } },
        { "statements sent together",
            [&] {
                db::Pipeline pipeline(db);
                pipeline.add(QStringLiteral("SELECT 1"));
                pipeline.run();
            } },
    };
    for (const auto &[name, meet] : firstMeetings) {
        SCOPED_TRACE(name);
        endConnection();
        try {
            meet();
            ADD_FAILURE() << "the lost connection went unnoticed";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(), db::connectionLostText()) << error.what();
            EXPECT_FALSE(error.details().isEmpty());
        }
        // Connected again: every kind of statement works.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        {
            db::Transaction transaction(db);
            cache.exec(R"(INSERT INTO "T" VALUES (?))", { 3 });
            transaction.commit();
        }
        db::Pipeline pipeline(db);
        const int count = pipeline.add(QStringLiteral(R"(SELECT count(*) FROM "T")"));
        pipeline.run();
        EXPECT_GT(pipeline.value(count, 0, 0).toInt(), 0);
        // The session is set up as on the first connection: doubles as their shortest text.
        EXPECT_EQ(db.scalar(QStringLiteral("SHOW extra_float_digits")).toString(), QStringLiteral("1"));
    }
    EXPECT_EQ(
        db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T" WHERE "N" = 3)")).toInt(), int(firstMeetings.size()));
}

// Inside a transaction nothing connects again: the transaction and its work are gone, and so
// its operation fails whole; the statement after it connects again.
TEST(DatabaseConnectionTest, ATransactionThatLostItsConnectionFailsWhole)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database db = scratch.open();
    const db::Database admin = scratch.open();
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    try {
        db::Transaction transaction(db);
        db.exec(R"(INSERT INTO "T" VALUES (1))");
        admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"),
            { db.scalar(QStringLiteral("SELECT pg_backend_pid()")) });
        db.exec(R"(INSERT INTO "T" VALUES (2))");
        transaction.commit();
        ADD_FAILURE() << "the transaction went on after its connection was lost";
    } catch (const db::DbError &error) {
        EXPECT_EQ(error.message(), db::connectionLostText()) << error.what();
    }
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T")")).toInt(), 0);
}

// A server that stops answering altogether (its computer off, the network gone) says nothing;
// the connection notices by its silent-server limits, shortened here, and the statement waiting
// for the server fails as a lost connection: one sent into the silence, whose bytes are never
// acknowledged, and one already waiting for its answer when the silence began, which only the
// keep-alive probes find out.
TEST(DatabaseConnectionTest, AStatementToAServerThatStoppedAnsweringFailsAsALostConnection)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    using namespace std::chrono_literals;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database admin = scratch.open();
    const struct
    {
        const char *name;
        bool waitingAlready;
    } cases[] = { { "sent into the silence", false }, { "waiting for its answer", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CommitCutter relay(scratch.pgAddress());
        db::PgAddress address = relay.address();
        address.silentServer = { 1s, 1s, 2, 2000ms };
        const db::Database db = db::Database::openPostgres(address);
        const QVariant backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        std::thread silencer;
        if (c.waitingAlready) {
            silencer = std::thread([&] {
                const QDeadlineTimer deadline(60000);
                while (!deadline.hasExpired()
                    && !admin
                            .scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event = "
                                                   "'PgSleep'"),
                                { backend })
                            .isValid())
                    QThread::msleep(10);
                relay.fallSilent();
            });
        } else {
            relay.fallSilent();
        }
        QString message;
        const bool ended = relay.endsWithin(60s, [&] {
            try {
                db.scalar(QStringLiteral("SELECT pg_sleep(600)"));
                ADD_FAILURE() << "the statement was answered";
            } catch (const db::DbError &error) {
                message = error.message();
            }
        });
        if (silencer.joinable())
            silencer.join();
        EXPECT_TRUE(ended) << "the statement still waited for the silent server";
        EXPECT_EQ(message, db::connectionLostText());
    }
}

TALVENMARK_ON_BOTH_ENGINES(DatabaseErrorTest);

namespace {

class NulText : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db.exec(QStringLiteral(R"(CREATE TABLE "T" ("Name" VARCHAR(40)))"));
    }
    int rows() const { return db.scalar(QStringLiteral(R"(SELECT count(*) FROM "T")")).toInt(); }
};

} // namespace

// A text holding a character of code 0, in whichever way it is bound: PostgreSQL cannot keep it,
// so it is refused in plain words before anything is sent (never the server's words, never cut
// short at the NUL); SQLite keeps it whole.
TEST_P(NulText, IsRefusedInPlainWordsWherePostgresCannotKeepItAndKeptWhereSqliteCan)
{
    const QString withNul = QStringLiteral("Flour") + QChar(0) + QStringLiteral("Rye");
    db::StatementCache cache(db);
    const QString insert = QStringLiteral(R"(INSERT INTO "T" ("Name") VALUES (?))");
    std::vector<std::pair<const char *, std::function<void()>>> ways {
        { "a statement", [&] { db.exec(insert, { withNul }); } },
        { "one statement", [&] { db.execOneStatement(insert, { withNul }); } },
        { "a prepared statement", [&] { cache.exec(insert, { withNul }); } },
        { "a search",
            [&] {
                db::RowReader reader(db, QStringLiteral(R"(SELECT "Name" FROM "T" WHERE "Name" = ?)"), { withNul });
                EXPECT_EQ(reader.next(), db.isSqlite());
            } },
    };
    if (db.isPostgres())
        ways.push_back({ "statements sent together", [&] {
                            db::Pipeline pipeline(db);
                            pipeline.add(insert, { withNul.toUtf8() });
                            pipeline.run();
                        } });
    for (const auto &[name, write] : ways) {
        SCOPED_TRACE(name);
        const int before = rows();
        if (db.isSqlite()) {
            write();
            continue;
        }
        try {
            write();
            ADD_FAILURE() << "the text was sent";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(), db::nulTextError().message()) << error.what();
        }
        EXPECT_EQ(rows(), before);
    }
    if (db.isSqlite()) {
        EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "Name" FROM "T" LIMIT 1)")).toString(), withNul);
        return;
    }
    EXPECT_EQ(rows(), 0);
    // The connection works on.
    db.exec(insert, { QStringLiteral("Flour") });
    EXPECT_EQ(rows(), 1);
}

TALVENMARK_ON_BOTH_ENGINES(NulText);
