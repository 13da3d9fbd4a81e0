#include "platform/db/Schema.h"

#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

namespace {

db::TableLayout foldersTable()
{
    using namespace db::layout;
    return { QStringLiteral("Folders"), { autoInc("Number"), string("Name", 30) },
        { index("By Number", { "Number" }, db::IndexOption::Unique) } };
}

class SchemaAutoIncTest : public testsupport::TableTest
{
protected:
    SchemaAutoIncTest()
        : TableTest(foldersTable())
    {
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

    // On SQLite the rows of explicit numbers have used row identifiers too: the numbers may
    // leave a gap, never meet a number that is there.
    const qint64 first = add("First");
    const qint64 second = add("Second");
    EXPECT_GT(first, 9);
    EXPECT_GT(second, first);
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

// An explicit number (a copy, an import) moves the counter past it in the same statement, so
// the numbers handed out later never meet it, even after that row is gone.
TEST_P(SchemaAutoIncTest, AnExplicitNumberMovesTheCounterPastIt)
{
    EXPECT_EQ(add("One"), 1);
    seed(5, "Five");
    EXPECT_EQ(add("Six"), 6);
    seed(3, "Three"); // below the counter: it need not move
    EXPECT_GT(add("Seven"), 6);
    db.exec(R"(INSERT INTO "Folders" ("Number", "Name") VALUES (20, 'Twenty'), (12, 'Twelve'))");
    db.exec(R"(DELETE FROM "Folders" WHERE "Number" = 20)");
    const qint64 after = add("After");
    EXPECT_GT(after, 20);
    EXPECT_EQ(numberOf("After"), after);
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(DISTINCT "Number") FROM "Folders")").toInt(),
        db.scalar(R"(SELECT COUNT(*) FROM "Folders")").toInt());
    // Rows keep their order of creation.
    QStringList order;
    QSqlQuery rows = db.exec(QStringLiteral(R"(SELECT "Name" FROM "Folders" ORDER BY %1)")
                                 .arg(db::quoteIdent(QLatin1String(db::RecordIdColumn))));
    while (rows.next())
        order << rows.value(0).toString();
    EXPECT_EQ(order, (QStringList { "One", "Five", "Six", "Three", "Seven", "Twelve", "After" }));
}

TALVENMARK_ON_BOTH_ENGINES(SchemaAutoIncTest);

} // namespace
