#include "platform/db/Schema.h"

#include "tests/support/TestDatabase.h"

using testsupport::EngineTest;

namespace {

class SchemaAutoIncTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db::createTable(db,
            { QStringLiteral("Folders"),
                { { QStringLiteral("Number"), db::FieldType::AutoInc },
                    { QStringLiteral("Name"), db::FieldType::String, 30 } },
                { { QStringLiteral("By Number"), { QStringLiteral("Number") }, true } } });
    }

    void seed(int number, const char *name)
    {
        db.exec(R"(INSERT INTO "Folders" ("Number", "Name") VALUES (?, ?))", { number, QString::fromLatin1(name) });
    }

    qint64 add(const char *name)
    {
        return db.insert(
            R"(INSERT INTO "Folders" ("Name") VALUES (?))", { QString::fromLatin1(name) }, QStringLiteral("Number"));
    }

    qint64 numberOf(const char *name)
    {
        return db.scalar(R"(SELECT "Number" FROM "Folders" WHERE "Name" = ?)", { QString::fromLatin1(name) })
            .toLongLong();
    }
};

// Seeded numbers that are neither dense nor in the order of their rows: the rows added
// afterwards must still get numbers that no row has, and the insert must answer them.
TEST_P(SchemaAutoIncTest, NumbersAfterExplicitSeedsAreFresh)
{
    seed(9, "Nine");
    seed(2, "Two");
    seed(5, "Five");
    db::syncAutoInc(db, QStringLiteral("Folders"), QStringLiteral("Number"));

    const qint64 first = add("First");
    const qint64 second = add("Second");
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 11);
    EXPECT_EQ(numberOf("First"), first);
    EXPECT_EQ(numberOf("Second"), second);
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(DISTINCT "Number") FROM "Folders")").toInt(), 5);
}

TEST_P(SchemaAutoIncTest, SyncingAgainOrOnAnEmptyTableChangesNothing)
{
    db::syncAutoInc(db, QStringLiteral("Folders"), QStringLiteral("Number"));
    EXPECT_EQ(add("One"), 1);
    const qint64 two = add("Two");
    db::syncAutoInc(db, QStringLiteral("Folders"), QStringLiteral("Number"));
    db::syncAutoInc(db, QStringLiteral("Folders"), QStringLiteral("Number"));
    EXPECT_EQ(add("Three"), two + 1);
}

TALVENMARK_ON_BOTH_ENGINES(SchemaAutoIncTest);

} // namespace
