/*
 * Builds the inventory fixtures the list tests read: one database holding both the system metadata
 * and the inventory tables, single hand-made items, and bulk rows generated inside the database.
 * ListDatabaseTest::SetUp calls createListDatabase on each engine's fresh database, and tests then
 * add rows with addItem or fillInventory.
 */
#include "tests/app/list/ListTestData.h"

#include "platform/db/SqlValues.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

namespace listtest {

void createListDatabase(const db::Database &db)
{
    // The metadata is provisioned from the inventory table layouts before the tables themselves
    // are created.
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
}

void addItem(const db::Database &db, const Item &item)
{
    // A null description binds as SQL NULL rather than an empty string. Package Size, Usable
    // Quantity and Type are fixed, and dates go through db::dateValue and db::dateTimeValue so
    // each engine gets its own form.
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("Description", "Category", "Vendor", "Case Cost", "Inactive", )"
                           R"("Last Count Date", "Date Modified", "Bin", "Package Size", "Usable Quantity", "Type") )"
                           R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 'Standard'))"),
        { item.description.isNull() ? QVariant() : QVariant(item.description), item.category, item.vendor,
            item.caseCost, item.inactive, db::dateValue(item.lastCount), db::dateTimeValue(item.modified), item.bin });
}

void fillInventory(const db::Database &db, int count)
{
    // Both forms yield one row per g from 1 to count: generate_series on Postgres, a recursive CTE
    // elsewhere.
    const QString series = db.isPostgres()
        ? QStringLiteral("generate_series(1, %1) AS s(g)").arg(count)
        : QStringLiteral(
            "(WITH RECURSIVE r(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM r WHERE g < %1) SELECT g FROM r) AS s")
              .arg(count);
    // Zero-pads g to five digits so descriptions sort as numbers do, e.g. g = 42 gives "Item
    // 00042".
    const QString padded
        = db.isPostgres() ? QStringLiteral("LPAD(g::text, 5, '0')") : QStringLiteral("substr('00000' || g, -5, 5)");
    db::Transaction transaction(db);
    // Vendors cycle through V0..V39 (g % 40) and Case Cost through 0..96 (g % 97). Inactive is
    // written as FALSE on Postgres and 0 elsewhere.
    db.exec(
        QStringLiteral(R"(INSERT INTO "Inventory" ("Description", "Category", "Vendor", "Case Cost", "Package Size", )"
                       R"("Usable Quantity", "Type", "Inactive") SELECT 'Item ' || %1, 'Produce', 'V' || (g % 40), )"
                       R"(g % 97, 1, 1, 'Standard', %2 FROM %3 ORDER BY g)")
            .arg(padded, db.isPostgres() ? QStringLiteral("FALSE") : QStringLiteral("0"), series));
    transaction.commit();
}

void ListDatabaseTest::SetUp()
{
    EngineTest::SetUp();
    // When the base setup stopped the test, no database is created.
    if (testsupport::setUpStopped())
        return;
    createListDatabase(db);
}

} // namespace listtest
