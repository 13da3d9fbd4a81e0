/*
 * Tests db::Pipeline on PostgreSQL: statements added to a pipeline are sent together at run(), and
 * their results are then read by the index that add() returned. SetUp gives each test a fresh
 * table "T" whose "N" is unique, so that a repeated number can make a statement fail. The tests
 * check that statements see the ones before them, that a failure undoes the whole unit but only
 * the pipeline's own work inside a caller's transaction, that texts and doubles come back exactly,
 * and that driver queries still open or read to the end change no answer.
 */
#include "platform/db/Pipeline.h"

#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <limits>

using testsupport::EngineTest;

// Statements sent together exist on PostgreSQL only.
class PipelineTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        db.exec(R"(CREATE TABLE "T" ("N" INTEGER UNIQUE, "Name" TEXT, "X" DOUBLE PRECISION))");
    }
    int count() const { return db.scalar(R"(SELECT COUNT(*) FROM "T")").toInt(); }
    // Parameters go as text, and the casts in the SQL give them their types.
    static QString insert() { return QStringLiteral(R"(INSERT INTO "T" ("N", "Name") VALUES ($1::int, $2))"); }
};

TEST_P(PipelineTest, StatementsSeeEachOtherAndAnswerInOrder)
{
    db::Pipeline pipeline(db);
    pipeline.add(insert(), { "1", "one" });
    pipeline.add(insert(), { "2", QByteArray() });
    const int update
        = pipeline.add(QStringLiteral(R"(UPDATE "T" SET "Name" = 'x' || "N" WHERE "N" >= $1::int)"), { "1" });
    const int select
        = pipeline.add(QStringLiteral(R"(SELECT "N", "Name" FROM "T" WHERE "N" = ANY($1::int[]) ORDER BY "N")"),
            { db::pgArray(std::vector<int> { 1, 2, 3 }) });
    pipeline.run();
    // The update sees both rows inserted before it in the same pipeline, so it changes N 1 and 2.
    EXPECT_EQ(pipeline.rowsAffected(update), 2);
    // Of the numbers 1, 2 and 3 only 1 and 2 exist, so two rows come back; values are compared as
    // text, and "x2" is the update's work.
    ASSERT_EQ(pipeline.rowCount(select), 2);
    EXPECT_EQ(pipeline.value(select, 1, 0), "2");
    EXPECT_EQ(pipeline.value(select, 1, 1), "x2");
    EXPECT_FALSE(pipeline.isNull(select, 0, 1));
    EXPECT_EQ(count(), 2); // committed: the connection had no transaction
}

TEST_P(PipelineTest, AFailureUndoesTheWholeUnitAndNamesTheStatement)
{
    auto failing = [&] {
        db::Pipeline pipeline(db);
        pipeline.add(insert(), { "7", "seven" });
        // The repeated N 7 fails with 23505; the first insert is undone with it and the third has
        // no effect, so the table stays empty.
        pipeline.add(insert(), { "7", "again" });
        pipeline.add(insert(), { "8", "never" });
        pipeline.run();
    };
    try {
        failing();
        FAIL() << "the duplicate was accepted";
    } catch (const db::DbError &error) {
        EXPECT_EQ(error.nativeCode(), QStringLiteral("23505"));
        EXPECT_TRUE(error.details().contains(QStringLiteral("INSERT INTO"))) << error.details().toStdString();
    }
    EXPECT_EQ(count(), 0);

    // Inside a caller's transaction only the pipeline's own work goes; the caller goes on.
    {
        // The caller's row 1 and the later pipeline's row 2 survive the failed pipeline and commit
        // together, giving the sum 1 + 2 = 3.
        db::Transaction caller(db);
        db.exec(R"(INSERT INTO "T" ("N") VALUES (1))");
        EXPECT_THROW(failing(), db::DbError);
        db::Pipeline after(db);
        after.add(insert(), { "2", "two" });
        after.run();
        caller.commit();
    }
    EXPECT_EQ(db.scalar(R"(SELECT SUM("N") FROM "T")").toInt(), 3);
    {
        // This transaction is never committed, so leaving the scope undoes row 9 and the count
        // stays 2.
        db::Transaction rolledBack(db);
        db::Pipeline inside(db);
        inside.add(insert(), { "9", "nine" });
        inside.run();
    }
    EXPECT_EQ(count(), 2);
}

TEST_P(PipelineTest, ArraysAndNumbersRoundTripExactly)
{
    // Quotes, a backslash, braces, a null, an empty string and the word NULL must all stay apart
    // in pgArray; isNull is what tells the null from the empty string.
    const QStringList texts { QStringLiteral("O'Brien \"x\" \\ {a,b}"), QString(), QString(""),
        QStringLiteral("crème brûlée"), QStringLiteral("NULL") };
    const std::vector<double> numbers { 0.1 + 0.2, 1e-5, -8.1234567, 1.0 / 3, 123456789.00001,
        std::numeric_limits<double>::denorm_min() };
    for (int run = 0; run < 2; ++run) { // the second run reuses the prepared statement
        db::Pipeline pipeline(db);
        const int select = pipeline.add(QStringLiteral("SELECT t, t IS NULL FROM unnest($1::text[]) WITH ORDINALITY "
                                                       "AS u(t, i) ORDER BY i"),
            { db::pgArray(texts) });
        const int doubles = pipeline.add(
            QStringLiteral("SELECT x::text FROM unnest($1::float8[]) WITH ORDINALITY AS u(x, i) ORDER BY i"),
            { db::pgArray(numbers) });
        // 0.1 + 0.2 is 0.30000000000000004 as a double, so the comparison answers "t" only if
        // every digit of the number is sent.
        const int one = pipeline.add(
            QStringLiteral("SELECT $1::float8 = 0.30000000000000004::float8"), { db::pgNumber(0.1 + 0.2) });
        pipeline.run();
        ASSERT_EQ(pipeline.rowCount(select), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(pipeline.isNull(select, i, 0), texts[i].isNull()) << i;
            if (!texts[i].isNull()) {
                EXPECT_EQ(QString::fromUtf8(pipeline.value(select, i, 0)), texts[i]);
            }
        }
        ASSERT_EQ(pipeline.rowCount(doubles), int(numbers.size()));
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(pipeline.value(doubles, int(i), 0).toDouble(), numbers[i]) << i;
        EXPECT_EQ(pipeline.value(one, 0, 0), "t");
    }
}

// The driver reads forward-only queries a row at a time; neither a query it is still reading
// nor one it has read to the end may change what a pipeline answers.
TEST_P(PipelineTest, QueriesOfTheDriverDoNotDisturbIt)
{
    db.exec(R"(INSERT INTO "T" ("N") SELECT generate_series(1, 500))");
    const QString select = QStringLiteral(R"(SELECT "N" FROM "T" WHERE "N" <= $1::int ORDER BY "N")");
    {
        // This query is left open after its first row while the pipeline runs on the same
        // connection.
        QSqlQuery reading = db.exec(R"(SELECT "N" FROM "T" ORDER BY "N")");
        ASSERT_TRUE(reading.next());
        db::Pipeline pipeline(db);
        pipeline.add(insert(), { "1000", "late" });
        const int rows = pipeline.add(select, { "3" });
        pipeline.run();
        EXPECT_EQ(pipeline.rowCount(rows), 3);
    }
    {
        QSqlQuery readToTheEnd = db.exec(R"(SELECT "N" FROM "T" WHERE "N" < 5)");
        while (readToTheEnd.next()) { }
        db::Pipeline pipeline(db);
        const int rows = pipeline.add(select, { "4" });
        pipeline.run();
        ASSERT_EQ(pipeline.rowCount(rows), 4);
        EXPECT_EQ(pipeline.value(rows, 3, 0), "4");
    }
    // The 500 generated rows plus the row 1000 written by the first pipeline make 501.
    EXPECT_EQ(count(), 501);
}

INSTANTIATE_TEST_SUITE_P(Engines, PipelineTest, ::testing::Values(db::Engine::Postgres), testsupport::engineParamName);
