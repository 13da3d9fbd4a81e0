#include "platform/db/Database.h"

#include "platform/db/RowReader.h"
#include "platform/db/SqlValues.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <latch>
#include <libpq-fe.h>
#include <memory>
#include <thread>

using testsupport::EngineTest;

class DatabaseTest : public EngineTest
{
};

TEST_P(DatabaseTest, BoundValuesRoundTripWithoutLocale)
{
    db.exec(R"(CREATE TABLE "T" ("Number" INTEGER, "Name" VARCHAR(30), "Day" DATE, "At" TIMESTAMP, "Flag" BOOLEAN))");
    const QString tricky = QStringLiteral("O'Brien \"x\"; DROP TABLE T; --");
    db.exec(R"(INSERT INTO "T" VALUES (?, ?, ?, ?, ?))",
        { 1, tricky, db::dateValue(QDate(2026, 2, 28)),
            db::dateTimeValue(QDateTime(QDate(2026, 2, 28), QTime(13, 5, 7, 250))), true });
    QSqlQuery q = db.exec(R"(SELECT "Name", "Day", "At", "Flag" FROM "T" WHERE "Number" = ?)", { 1 });
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), tricky);
    EXPECT_EQ(db::readDate(q.value(1)), QDate(2026, 2, 28));
    EXPECT_EQ(db::readDateTime(q.value(2)), QDateTime(QDate(2026, 2, 28), QTime(13, 5, 7, 250)));
    EXPECT_TRUE(db::readBool(q.value(3)));
}

TEST_P(DatabaseTest, UpperIsUnicodeAware)
{
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT UPPER(?)"), { QStringLiteral("crème brûlée") }).toString(),
        QStringLiteral("CRÈME BRÛLÉE"));
}

TEST_P(DatabaseTest, TransactionRollsBackUnlessCommittedAndNests)
{
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    {
        db::Transaction outer(db);
        db.exec(R"(INSERT INTO "T" VALUES (1))");
        {
            db::Transaction inner(db);
            db.exec(R"(INSERT INTO "T" VALUES (2))");
        } // inner rolled back
        {
            db::Transaction inner(db);
            db.exec(R"(INSERT INTO "T" VALUES (3))");
            inner.commit();
        }
        outer.commit();
    }
    {
        db::Transaction lost(db);
        db.exec(R"(INSERT INTO "T" VALUES (4))");
    }
    EXPECT_EQ(db.scalar(R"(SELECT SUM("N") FROM "T")").toInt(), 4);
}

TEST_P(DatabaseTest, FailuresNameTheStatementAndEngine)
{
    try {
        db.exec(R"(SELECT * FROM "Missing")");
        FAIL() << "no error";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Missing")));
        EXPECT_TRUE(error.message().contains(db::engineName(engine())));
    }
}

// A double-quoted name is always a name: a misspelt one fails the statement on both engines
// instead of being read as a text constant.
TEST_P(DatabaseTest, MisspeltQuotedNamesFail)
{
    db.exec(R"(CREATE TABLE "T" ("Number" INTEGER, "Name" VARCHAR(30)))");
    db.exec(R"(INSERT INTO "T" VALUES (1, 'Flour'))");
    const char *const statements[] = {
        R"(SELECT "NoSuchColumn" FROM "T")",
        R"(SELECT "Number" FROM "T" WHERE "Name" = "Flour")",
        R"(UPDATE "T" SET "Name" = "NoSuchColumn")",
        R"(CREATE INDEX "T_Bad" ON "T" (UPPER("NoSuchColumn")))",
    };
    for (const char *statement : statements)
        EXPECT_THROW(db.exec(QString::fromUtf8(statement)), db::DbError) << statement;
    EXPECT_EQ(db.scalar(R"(SELECT "Name" FROM "T")").toString(), QStringLiteral("Flour"));
}

// A statement run alone takes its values for the question marks that are placeholders; one
// inside a quoted text, a quoted name or a comment is part of the statement. A failure there
// names the statement and engine as every other.
TEST_P(DatabaseTest, OneStatementBindsOnlyItsPlaceholders)
{
    db.exec(R"(CREATE TABLE "T" ("Number" INTEGER, "Name?" VARCHAR(30)))");
    db.exec(R"(INSERT INTO "T" VALUES (1, 'Why?'), (2, 'It''s ?'), (3, 'Salt'))");
    struct Case
    {
        const char *sql;
        QVariantList params;
        QList<int> numbers;
    };
    const Case cases[] = {
        { R"(SELECT "Number" FROM "T" WHERE "Name?" = 'Why?' OR "Number" = ? ORDER BY 1)", { 3 }, { 1, 3 } },
        { R"(SELECT "Number" FROM "T" WHERE "Name?" = 'It''s ?' OR "Name?" = ? ORDER BY 1)", { QStringLiteral("Salt") },
            { 2, 3 } },
        { "SELECT \"Number\" FROM \"T\" -- which one?\n WHERE \"Number\" > ? /* more? */ AND \"Number\" < ? ORDER BY 1",
            { 1, 3 }, { 2 } },
        { R"(SELECT "Number" FROM "T" WHERE "Name?" LIKE '%?' ORDER BY 1)", {}, { 1, 2 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QSqlQuery query = db.execOneStatement(QString::fromUtf8(c.sql), c.params);
        QList<int> numbers;
        while (query.next())
            numbers << query.value(0).toInt();
        EXPECT_EQ(numbers, c.numbers);
    }
    try {
        db.execOneStatement(QStringLiteral(R"(SELECT "Number" FROM "Missing" WHERE "Number" = ?)"), { 1 });
        FAIL() << "no error";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Missing"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(db::engineName(engine()))) << error.message().toStdString();
    }
}

// Outside SQL read a batch at a time: every row in order whatever the batch, the values bound
// as execOneStatement binds them, one statement only; inside a caller's transaction, which
// stays usable, as on its own.
TEST_P(DatabaseTest, RowReaderReadsEveryRowOfOneStatementABatchAtATime)
{
    db.exec(R"(CREATE TABLE "T" ("Number" INTEGER, "Name" VARCHAR(30), "Day" DATE))");
    for (int n = 1; n <= 7; ++n)
        db.exec(R"(INSERT INTO "T" VALUES (?, ?, ?))",
            { n, QStringLiteral("Item %1").arg(n), db::dateValue(QDate(2026, 3, n)) });
    const QString sql = QStringLiteral(R"(SELECT "Number", "Name" FROM "T" WHERE "Number" > ? AND "Name" <> ? )"
                                       R"(AND "Day" <= ? ORDER BY "Number")");
    const QVariantList params { 1, QStringLiteral("Item 3"), db::dateValue(QDate(2026, 3, 6)) };
    for (bool inTransaction : { false, true }) {
        std::unique_ptr<db::Transaction> caller;
        if (inTransaction)
            caller = std::make_unique<db::Transaction>(db);
        for (int batch : { 1, 2, 5, 100 }) {
            SCOPED_TRACE(batch);
            db::ReadOptions options;
            options.batchRows = batch;
            db::RowReader rows(db, sql, params, options);
            EXPECT_EQ(rows.columns().value(1), QStringLiteral("Name"));
            QList<int> numbers;
            while (rows.next())
                numbers << rows.value(0).toInt();
            EXPECT_EQ(numbers, (QList<int> { 2, 4, 5, 6 }));
            EXPECT_FALSE(rows.next());
        }
        EXPECT_THROW(db::RowReader(db, QStringLiteral(R"(SELECT 1; DELETE FROM "T")"), {}), db::DbError);
        EXPECT_THROW(db::RowReader(db, QStringLiteral(R"(SELECT "Number" FROM "Missing")"), {}), db::DbError);
        db.exec(R"(UPDATE "T" SET "Name" = 'Changed' WHERE "Number" = 7)");
        if (caller)
            caller->commit();
        EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "T" WHERE "Name" = 'Changed')").toInt(), 1);
    }
}

// Outside SQL only reads, on either engine: a statement that would change the database is
// refused before it changes anything.
TEST_P(DatabaseTest, RowReaderRefusesAStatementThatWrites)
{
    db.exec(R"(CREATE TABLE "T" ("Number" INTEGER, "Name" VARCHAR(30)))");
    db.exec(R"(INSERT INTO "T" VALUES (1, 'Flour'))");
    const char *statements[] = {
        R"(DELETE FROM "T")",
        R"(UPDATE "T" SET "Name" = 'Salt')",
        R"(INSERT INTO "T" VALUES (2, 'Salt'))",
        R"(DROP TABLE "T")",
        R"(CREATE TABLE "U" ("Number" INTEGER))",
    };
    for (const char *statement : statements)
        EXPECT_THROW(db::RowReader(db, QString::fromUtf8(statement), {}), db::DbError) << statement;
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "T" WHERE "Name" = 'Flour')").toInt(), 1);
    EXPECT_TRUE(db.scalar(R"(SELECT COUNT(*) FROM "T" WHERE "Number" = 2)").toInt() == 0);
}

TEST(DatabaseMemory, MisspeltQuotedNamesFail)
{
    const db::Database memory = db::Database::openMemory();
    EXPECT_THROW(memory.exec(QStringLiteral(R"(SELECT "NoSuchColumn")")), db::DbError);
}

// A transaction that cannot begin (another connection is writing and does not finish in time)
// fails naming its statement and the engine's words, and leaves none open: the next one begins
// once the other connection is done.
TEST(DatabaseSqliteTransaction, OneThatCannotBeginFailsAndTheNextBegins)
{
    testsupport::ScratchDatabase scratch(db::Engine::Sqlite);
    const db::Database db = scratch.open();
    const db::Database other = scratch.open();
    db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
    db.exec(QStringLiteral("PRAGMA busy_timeout = 10"));
    {
        db::Transaction writing(other);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                db::Transaction transaction(db);
                ADD_FAILURE() << "began while another connection writes";
            } catch (const db::DbError &error) {
                EXPECT_EQ(error.nativeCode(), QStringLiteral("5"));
                EXPECT_TRUE(error.message().contains(QStringLiteral("database is locked"))) << error.what();
                EXPECT_TRUE(error.message().contains(QStringLiteral("BEGIN IMMEDIATE"))) << error.what();
            }
            EXPECT_FALSE(db.inTransaction());
        }
        writing.commit();
    }
    db::Transaction transaction(db);
    db.exec(R"(INSERT INTO "T" VALUES (1))");
    transaction.commit();
    EXPECT_EQ(other.scalar(R"(SELECT COUNT(*) FROM "T")").toInt(), 1);
}

// Nothing a transaction runs keeps the connection open after the last copy of the database
// goes: the file is closed whole (SQLite removes the write-ahead log only then).
TEST(DatabaseSqliteTransaction, TheLastCopyClosesTheFileWhole)
{
    testsupport::ScratchDatabase scratch(db::Engine::Sqlite);
    const QString log = scratch.sqliteFile() + QStringLiteral("-wal");
    {
        const db::Database db = scratch.open();
        db.exec(R"(CREATE TABLE "T" ("N" INTEGER))");
        db::Transaction outer(db);
        {
            db::Transaction kept(db);
            db.exec(R"(INSERT INTO "T" VALUES (1))");
            kept.commit();
        }
        {
            db::Transaction undone(db);
        }
        outer.commit();
        {
            db::Transaction lost(db);
        }
        EXPECT_TRUE(QFile::exists(log));
    }
    EXPECT_FALSE(QFile::exists(log));
}

// Two programs that open a database file no one has opened yet, at the same moment, both open it:
// neither fails on the other's first opening.
TEST(DatabaseSqliteOpen, TwoOpeningsOfANewFileAtOnceBothSucceed)
{
    QTemporaryDir dir;
    for (int round = 0; round < 40; ++round) {
        const QString file = dir.filePath(QStringLiteral("new %1.sqlite").arg(round));
        std::latch start(2);
        QString errors[2];
        std::thread openings[2];
        for (int i = 0; i < 2; ++i)
            openings[i] = std::thread([&, i] {
                start.arrive_and_wait();
                try {
                    const db::Database db = db::Database::openSqlite(file);
                    db.exec(QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "T" ("N" INTEGER))"));
                } catch (const db::DbError &error) {
                    errors[i] = error.message();
                }
            });
        for (std::thread &opening : openings)
            opening.join();
        EXPECT_EQ(errors[0].toStdString(), "") << "round " << round;
        EXPECT_EQ(errors[1].toStdString(), "") << "round " << round;
    }
}

TALVENMARK_ON_BOTH_ENGINES(DatabaseTest);

// PostgreSQL's own programs reach the database by its exact name, whatever characters it holds,
// and notice a server that stops answering as the program's connections do.
TEST(PgProgramConninfo, NamesTheDatabaseExactlyAndKeepsTheConnectionAlive)
{
    db::SilentServerLimits limits;
    limits.idle = std::chrono::seconds(7);
    for (const QString &name :
        { QStringLiteral("quaymind Data"), QStringLiteral("O'Hara's \\ \"Data\""), QStringLiteral("plain") }) {
        SCOPED_TRACE(name.toStdString());
        char *error = nullptr;
        PQconninfoOption *options = PQconninfoParse(db::pgProgramConninfo(name, limits).toUtf8().constData(), &error);
        ASSERT_NE(options, nullptr) << (error ? error : "");
        QHash<QString, QString> parsed;
        for (const PQconninfoOption *option = options; option->keyword; ++option)
            if (option->val)
                parsed.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
        PQconninfoFree(options);
        EXPECT_EQ(parsed.value(QStringLiteral("dbname")), name);
        EXPECT_EQ(parsed.value(QStringLiteral("keepalives")), QStringLiteral("1"));
        EXPECT_EQ(parsed.value(QStringLiteral("keepalives_idle")), QStringLiteral("7"));
        EXPECT_FALSE(parsed.value(QStringLiteral("keepalives_count")).isEmpty());
    }
}
