#include "platform/db/StatementCache.h"

#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

namespace {

db::TableLayout linesTable()
{
    using namespace db::layout;
    return { QStringLiteral("Lines"), { autoInc("Number"), string("Name", 20) },
        { index("By Name", { "Name" }, db::IndexOption::Unique) } };
}

class StatementCacheTest : public testsupport::TableTest
{
protected:
    StatementCacheTest()
        : TableTest(linesTable())
    {
    }

    static QString insertLine() { return QStringLiteral(R"(INSERT INTO "Lines" ("Name") VALUES (?))"); }
};

// The same statement runs again and again with other values, and each insert answers the
// number the row got, as Database::insert does.
TEST_P(StatementCacheTest, RerunsItsStatementsAndAnswersTheNewNumbers)
{
    db::StatementCache cache(db);
    QList<qint64> numbers;
    for (const char *name : { "Oil", "Salt", "Flour" })
        numbers << cache.insert(insertLine(), { QString::fromLatin1(name) }, QStringLiteral("Number"));
    numbers << db.insert(insertLine(), { QStringLiteral("Yeast") }, QStringLiteral("Number"));
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_GT(numbers[i], numbers[i - 1]);

    QSqlQuery &query = cache.exec(QStringLiteral(R"(SELECT "Name" FROM "Lines" WHERE "Number" = ?)"), { numbers[1] });
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("Salt"));
    cache.exec(QStringLiteral(R"(UPDATE "Lines" SET "Name" = "Name" || '!' WHERE "Number" <= ?)"), { numbers[2] });
    // Three inserts and three updated rows, on either engine.
    EXPECT_EQ(cache.rowsWritten(), 3 + 3);
}

TEST_P(StatementCacheTest, FailuresNameTheStatementAndEngineLikeTheDatabasesOwn)
{
    db::StatementCache cache(db);
    cache.insert(insertLine(), { QStringLiteral("Oil") }, QStringLiteral("Number"));
    const auto failure = [&](const std::function<void()> &run) {
        try {
            run();
        } catch (const db::DbError &error) {
            return QString::fromStdString(error.what());
        }
        return QString();
    };
    const QString unknown = failure([&] { cache.exec(QStringLiteral(R"(SELECT * FROM "Missing")")); });
    EXPECT_TRUE(unknown.contains(QStringLiteral("Missing"))) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains(db::engineName(engine()))) << unknown.toStdString();

    const QString twice
        = failure([&] { cache.insert(insertLine(), { QStringLiteral("Oil") }, QStringLiteral("Number")); });
    EXPECT_TRUE(twice.contains(QStringLiteral("INSERT INTO"))) << twice.toStdString();
    // The failed statement stays usable.
    EXPECT_GT(cache.insert(insertLine(), { QStringLiteral("Salt") }, QStringLiteral("Number")), 0);
}

TALVENMARK_ON_BOTH_ENGINES(StatementCacheTest);

} // namespace
