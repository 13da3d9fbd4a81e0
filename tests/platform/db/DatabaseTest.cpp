#include "platform/db/Database.h"

#include "platform/db/SqlValues.h"
#include "tests/support/TestDatabase.h"

#include <QDate>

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

TEST(DatabaseMemory, MisspeltQuotedNamesFail)
{
    const db::Database memory = db::Database::openMemory();
    EXPECT_THROW(memory.exec(QStringLiteral(R"(SELECT "NoSuchColumn")")), db::DbError);
}

TALVENMARK_ON_BOTH_ENGINES(DatabaseTest);
