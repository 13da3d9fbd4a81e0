/*
 * Checks that provisionSystemDatabase seeds the system tables for the inventory layouts. A folder
 * added after the seeds must get a number the seeds do not use, and a second run must add no rows.
 * The count helper reads a table's row count through the fixture's db.
 */
#include "server/provisioning/SystemDatabase.h"

#include "setup/InventoryTables.h"
#include "tests/support/TestDatabase.h"

namespace {

class SystemDatabaseTest : public testsupport::EngineTest
{
protected:
    int count(const char *table)
    {
        // The table name is quoted with quoteIdent because names are mixed case.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(QString::fromLatin1(table))))
            .toInt();
    }
};

// The folders are seeded with fixed numbers; a folder made later must not take one of them.
TEST_P(SystemDatabaseTest, AFolderAddedAfterTheSeedsGetsAFreshNumber)
{
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    // With seeds numbered 1 to n, the highest number equals the row count. If n is 5, the new
    // folder must get 6.
    const int largest = db.scalar(R"(SELECT MAX("Number") FROM "ReportFolderInventory")").toInt();
    ASSERT_EQ(largest, count("ReportFolderInventory"));
    // insert hands back the "Number" the database gave the row, since none is supplied.
    const qint64 folder = db.insert(R"(INSERT INTO "ReportFolderInventory" ("Name", "Parent Number") VALUES (?, 0))",
        { QStringLiteral("Own Reports") }, QStringLiteral("Number"));
    EXPECT_EQ(folder, largest + 1);
    EXPECT_EQ(db.scalar(R"(SELECT "Name" FROM "ReportFolderInventory" WHERE "Number" = ?)", { folder }).toString(),
        QStringLiteral("Own Reports"));
}

TEST_P(SystemDatabaseTest, ASecondRunAddsNothing)
{
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    const char *tables[]
        = { "MDFieldInventory", "MDTableInventory", "ReportJoinInventory", "ReportFolderInventory", "ReportLookup" };
    QList<int> before;
    for (const char *table : tables)
        before << count(table);
    // The second run goes over the same layouts. Every table must already have rows and keep
    // exactly that many.
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_GT(before[i], 0) << tables[i];
        EXPECT_EQ(count(tables[i]), before[i]) << tables[i];
    }
}

TALVENMARK_ON_BOTH_ENGINES(SystemDatabaseTest);

} // namespace
