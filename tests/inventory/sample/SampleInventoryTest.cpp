// The sample inventory on a bare database: what it holds, that it keeps the stock rules, the
// item entry's rules and the recipe rules, and that it is written once and the same each time.
#include "inventory/sample/SampleInventory.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using sampletest::rowCount;

// The date the sample is built up to: the latest receipt may not fall after it, and every
// provisioning here passes the same date so that digests from separate runs can be compared.
const QDate BaseDate(2025, 3, 2);

// Caps the listing at the first 20 failures, one per line; fewer than 20 are all kept, and the
// stock test prints the full count beside it.
QString join(const QStringList &failures)
{
    return failures.mid(0, 20).join(QLatin1Char('\n'));
}

// count() is rowCount bound to this fixture's database, and provision() stops the test at once if
// provisioning answers false.
class SampleInventoryTest : public testsupport::EngineTest
{
protected:
    // How long it takes is measured by bench/server_setup.
    void provision() { ASSERT_TRUE(sample::provisionSampleInventory(db, BaseDate)); }
    // where may hold ? placeholders, filled in order from params; an empty where counts the whole
    // table.
    qint64 count(const QString &table, const QString &where = QString(), const QVariantList &params = {})
    {
        return rowCount(db, table, where, params);
    }
};

TEST_P(SampleInventoryTest, FillsEveryKindOfRowOnlyOnce)
{
    provision();

    // Ranges rather than exact numbers, so the sample's contents may vary within them without
    // failing this test.
    EXPECT_GE(count(QStringLiteral("Inventory")), 200);
    EXPECT_LE(count(QStringLiteral("Inventory")), 400);
    EXPECT_GE(count(QStringLiteral("Inventory"), QStringLiteral(R"("Inactive" = ?)"), { true }), 2);
    EXPECT_GE(count(QStringLiteral("Inventory"), QStringLiteral(R"("Type" = 'Production')")), 2);
    EXPECT_GE(count(QStringLiteral("Inventory"),
                  QStringLiteral(R"("Conversion Unit" IS NOT NULL AND "Weight Conversion" > 0)")),
        20);
    EXPECT_GE(count(QStringLiteral("Vendor")), 10);
    EXPECT_LE(count(QStringLiteral("Vendor")), 15);
    EXPECT_GE(count(QStringLiteral("InventoryCategory")), 8);
    EXPECT_GE(count(QStringLiteral("RecipeCategory")), 8);
    EXPECT_GE(count(QStringLiteral("Recipe")), 24);
    for (const char *type : { "Standard", "Sub Recipe", "Production" })
        EXPECT_GE(
            count(QStringLiteral("Recipe"), QStringLiteral(R"("Recipe Type" = ?)"), { QString::fromLatin1(type) }), 2)
            << type;

    // Weekly deliveries over several months, received from closed orders; a few open ones.
    EXPECT_GT(count(QStringLiteral("PurchaseOrders"), QStringLiteral(R"("Status" = 'Closed')")), 100);
    EXPECT_GE(count(QStringLiteral("PurchaseOrders"), QStringLiteral(R"("Status" = 'Open')")), 2);
    // Each of the three line statuses must occur at least once.
    for (const char *status : { "Received", "Open", "Backordered" })
        EXPECT_GT(count(QStringLiteral("PurchaseOrderItems"), QStringLiteral(R"("Status" = ?)"),
                      { QString::fromLatin1(status) }),
            0)
            << status;
    // An open line flagged as received would contradict its status, so there must be none.
    EXPECT_EQ(count(QStringLiteral("PurchaseOrderItems"), QStringLiteral(R"("Status" = 'Open' AND "Received" = ?)"),
                  { true }),
        0);
    // The first and last receipt dates: the history must span at least 90 days and end on or
    // before BaseDate.
    const QDate first
        = db::readDate(db.scalar(QStringLiteral(R"(SELECT MIN("Date Received") FROM "InventoryReceipts")")));
    const QDate last
        = db::readDate(db.scalar(QStringLiteral(R"(SELECT MAX("Date Received") FROM "InventoryReceipts")")));
    EXPECT_GE(first.daysTo(last), 90);
    EXPECT_LE(last, BaseDate);

    // Every layer from an order is the received quantity of a received line of its item.
    EXPECT_GT(count(QStringLiteral("InventoryReceipts"), QStringLiteral(R"("Purchase Order Number" > 0)")), 500);
    // Counts order layers with no matching received line of the same item. The line's quantity is
    // scaled by its unit: the case description multiplies by package size times usable quantity,
    // the package description by usable quantity alone, and any other unit by 1. For example, 2
    // cases with package size 6 and usable quantity 10 must give a layer of 120, within 0.00001.
    EXPECT_EQ(
        count(QStringLiteral("InventoryReceipts"),
            QStringLiteral(
                R"("Purchase Order Number" > 0 AND NOT EXISTS (SELECT 1 FROM "PurchaseOrderItems" l )"
                R"(JOIN "Inventory" i ON i."Number" = l."Inventory Number" )"
                R"(WHERE l."Number" = "InventoryReceipts"."Purchase Order Number" AND l."Status" = 'Received' )"
                R"(AND l."Inventory Number" = "InventoryReceipts"."Inventory Number" AND ABS(l."Quantity Received" * )"
                R"(CASE WHEN l."Received Unit" = i."Case Description" THEN i."Package Size" * i."Usable Quantity" )"
                R"(WHEN l."Received Unit" = i."Package Description" THEN i."Usable Quantity" ELSE 1 END )"
                R"(- "InventoryReceipts"."Received") < 0.00001))")),
        0);

    // Consumption through the stock engine, of every kind; some items wait for stock.
    for (const char *type : { "Sale", "Waste", "Spoilage", "Trim", "Shrinkage", "Overage", "Transfer Out" })
        EXPECT_GT(count(QStringLiteral("InventoryReductions"), QStringLiteral(R"("Type" = ?)"),
                      { QString::fromLatin1(type) }),
            0)
            << type;
    // A positive reduction with receipt number 0 is one still waiting for stock.
    EXPECT_GT(
        count(QStringLiteral("InventoryReductions"), QStringLiteral(R"("Receipt Number" = 0 AND "Quantity" > 0)")), 0);
    EXPECT_GT(
        count(QStringLiteral("InventoryReductions"), QStringLiteral(R"("Type" = 'Transfer Out' AND "Cost" > 0)")), 0);
    // Imported sales: the older posted, the latest not yet.
    EXPECT_GT(count(QStringLiteral("Sales"), QStringLiteral(R"("Posted to Reductions" = ?)"), { true }), 0);
    EXPECT_GT(count(QStringLiteral("Sales"), QStringLiteral(R"("Posted to Reductions" = ?)"), { false }), 0);
    // No sale reduction may fall on or after the earliest business day that still has unposted
    // sales, so unposted sales have produced no reductions.
    EXPECT_EQ(count(QStringLiteral("InventoryReductions"),
                  QStringLiteral(R"("Type" = 'Sale' AND "Business Day" >= (SELECT MIN("Business Day") FROM "Sales" )"
                                 R"(WHERE "Posted to Reductions" = ?))"),
                  { false }),
        0);

    // The digest is taken before a second run; that run must answer false and leave every row
    // unchanged.
    const QString digest = sampletest::inventoryDigest(db);
    EXPECT_FALSE(sample::provisionSampleInventory(db, BaseDate));
    EXPECT_EQ(sampletest::inventoryDigest(db), digest) << "a second run changes nothing";
}

TEST_P(SampleInventoryTest, EveryLayerKeepsTheStockEquality)
{
    provision();
    const QStringList failures = sampletest::stockEqualityFailures(db);
    // The full failure count is printed, and join keeps the listed messages to 20.
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << join(failures).toStdString();
}

TEST_P(SampleInventoryTest, EveryItemPassesTheItemEntryRulesAndNamesItsLookups)
{
    provision();
    const QStringList failures = sampletest::itemEntryFailures(db);
    EXPECT_TRUE(failures.isEmpty()) << join(failures).toStdString();
    // Every item category, every standard item's vendor and every recipe category must name an
    // existing lookup row; vendors are checked only for standard items.
    EXPECT_EQ(count(QStringLiteral("Inventory"),
                  QStringLiteral(R"("Category" NOT IN (SELECT "Description" FROM "InventoryCategory"))")),
        0);
    EXPECT_EQ(count(QStringLiteral("Inventory"),
                  QStringLiteral(R"("Type" = 'Standard' AND "Vendor" NOT IN (SELECT "Code" FROM "Vendor"))")),
        0);
    EXPECT_EQ(count(QStringLiteral("Recipe"),
                  QStringLiteral(R"("Category" NOT IN (SELECT "Description" FROM "RecipeCategory"))")),
        0);

    // Vendor codes as the vendor entry makes them from the name, phones as it formats them.
    const QRegularExpression phone(QStringLiteral(R"(^\(\d{3}\) \d{3}-\d{4}$)"));
    // The expected code is the name passed through AlnumUpper, padded with zeros to six characters
    // and then followed by 0000. A name giving two characters yields those two, four zeros, then
    // 0000.
    QSqlQuery vendors = db.exec(QStringLiteral(R"(SELECT "Code", "Name", "Phone" FROM "Vendor")"));
    while (vendors.next()) {
        const QString prefix = (AlnumUpper(vendors.value(1).toString()) + QStringLiteral("000000")).left(6);
        EXPECT_EQ(vendors.value(0).toString(), prefix + QStringLiteral("0000"));
        EXPECT_TRUE(phone.match(vendors.value(2).toString()).hasMatch()) << vendors.value(2).toString().toStdString();
    }
    // A few memos carry follow-ups stamped with their date and time, as the entry's memo buttons write them.
    const QRegularExpression stamped(QStringLiteral(R"(\n\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2} [ap]m: )"));
    int followedUp = 0;
    QSqlQuery notes = db.exec(QStringLiteral(R"(SELECT "Note" FROM "Vendor")"));
    while (notes.next())
        followedUp += stamped.match(notes.value(0).toString()).hasMatch() ? 1 : 0;
    EXPECT_GE(followedUp, 3);
}

TEST_P(SampleInventoryTest, RecipeLinesNameItemsAndFlattenTheirSubRecipes)
{
    provision();
    const QStringList failures = sampletest::recipeFailures(db);
    EXPECT_TRUE(failures.isEmpty()) << join(failures).toStdString();
    EXPECT_GT(count(QStringLiteral("RecipeItems"), QStringLiteral(R"("Recipe Parent" > 0)")), 10);
    // No recipe may be left without a line.
    EXPECT_EQ(count(QStringLiteral("Recipe"),
                  QStringLiteral(
                      R"(NOT EXISTS (SELECT 1 FROM "RecipeItems" l WHERE l."Recipe Number" = "Recipe"."Number"))")),
        0);
    // Production recipes make a production item that is not among their own lines.
    EXPECT_EQ(count(QStringLiteral("Recipe"),
                  QStringLiteral(
                      R"("Recipe Type" = 'Production' AND ("Yield" <= 0 OR NOT EXISTS (SELECT 1 FROM "Inventory" i )"
                      R"(WHERE i."Number" = "Recipe"."Production Recipe" AND i."Type" = 'Production') OR EXISTS )"
                      R"((SELECT 1 FROM "RecipeItems" l WHERE l."Recipe Number" = "Recipe"."Number" )"
                      R"(AND l."Inventory Number" = "Recipe"."Production Recipe")))")),
        0);
    // A product code belongs to one recipe, and only standard recipes carry one.
    EXPECT_EQ(
        db.scalar(QStringLiteral(
                      R"(SELECT COUNT(*) FROM (SELECT "RIX Product Code" FROM "Recipe" WHERE "RIX Product Code" <> '' )"
                      R"(GROUP BY "RIX Product Code" HAVING COUNT(*) > 1) d)"))
            .toInt(),
        0);
    // Only standard recipes may carry a product code, and at least 20 coded recipes must have a
    // food cost percentage.
    EXPECT_EQ(
        count(QStringLiteral("Recipe"), QStringLiteral(R"("Recipe Type" <> 'Standard' AND "RIX Product Code" <> '')")),
        0);
    EXPECT_GE(
        count(QStringLiteral("Recipe"), QStringLiteral(R"("RIX Product Code" <> '' AND "Food Cost Percentage" > 0)")),
        20);
}

TEST_P(SampleInventoryTest, IsTheSameOnEveryRun)
{
    provision();
    // A second scratch database on the same engine, provisioned with the same date, must give a
    // digest identical to the first.
    testsupport::ScratchDatabase other(engine());
    const db::Database second = other.open();
    ASSERT_TRUE(sample::provisionSampleInventory(second, BaseDate));
    EXPECT_EQ(sampletest::inventoryDigest(second), sampletest::inventoryDigest(db));
}

TEST_P(SampleInventoryTest, LeavesTablesThatHoldDataAlone)
{
    // The tables are created and one vendor of our own is added, so provisioning must answer false
    // and write nothing: one vendor remains, and items and receipts stay empty.
    setup::CreateInventoryTables({}, QStringLiteral("RIX Sample"), db);
    db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES ('OWN0000000', 'Our own vendor'))"));
    EXPECT_FALSE(sample::provisionSampleInventory(db, BaseDate));
    EXPECT_EQ(count(QStringLiteral("Vendor")), 1);
    EXPECT_EQ(count(QStringLiteral("Inventory")), 0);
    EXPECT_EQ(count(QStringLiteral("InventoryReceipts")), 0);
}

// TEST_P suites need an instantiation, and this macro supplies it for the fixture.
TALVENMARK_ON_BOTH_ENGINES(SampleInventoryTest);

} // namespace
