/*
 * Builds the inventory tables on top of the application tables and gives tests one-call helpers
 * that write raw rows into them. The helpers that return a key read it back from the "Number"
 * column; the others return nothing.
 */
#include "tests/app/home/HomeFixture.h"

#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

namespace hometest {

void HomeTablesTest::SetUp()
{
    AppTablesTest::SetUp();
    // Without a valid database SetUp stops here, and subclasses check db.isValid() the same way
    // before writing rows.
    if (!db.isValid())
        return;
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
}

qint64 HomeTablesTest::addRecipe(const QString &name, const QString &productCode)
{
    return db.insert(R"(INSERT INTO "Recipe" ("Name", "RIX Product Code", "Recipe Type") VALUES (?, ?, 'Standard'))",
        { name, productCode }, QStringLiteral("Number"));
}

void HomeTablesTest::addSale(const QString &productCode, double quantity, Money amount, const QDate &day)
{
    // Money goes in through toVariant and the date through db::dateValue rather than as raw Qt
    // values, and each sale starts with "Posted to Reductions" false.
    db.exec(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Retail Price", "Business Day", )"
            R"("Posted to Reductions") VALUES (?, ?, ?, ?, ?))",
        { productCode, quantity, amount.toVariant(), db::dateValue(day), false });
}

qint64 HomeTablesTest::addItem(const ItemRow &row)
{
    return db.insert(
        R"(INSERT INTO "Inventory" ("Description", "Case Description", "Package Description", "Unit Description", )"
        R"("Package Size", "Usable Quantity", "Alert Value", "Alert Unit", "Inactive") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))",
        { row.description, row.caseName, row.packageName, row.unitName, row.packageSize, row.usableQuantity,
            row.alertValue, row.alertUnit, row.inactive },
        QStringLiteral("Number"));
}

void HomeTablesTest::addLayer(qint64 item, double remaining)
{
    // Received and Remaining both take remaining and the cost is 0, so the layer looks untouched
    // since it was received.
    db.exec(R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Received", "Remaining", "Received Cost") )"
            R"(VALUES (?, ?, ?, 0))",
        { item, remaining, remaining });
}

void HomeTablesTest::addVendor(const QString &code, const QString &name)
{
    db.exec(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))", { code, name });
}

qint64 HomeTablesTest::addOrder(const QString &vendor, Money total, const QString &status)
{
    // The total goes in through Money::toVariant, and the new order number is returned for the
    // tests' links.
    return db.insert(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Order Total", "Status") VALUES (?, ?, ?))",
        { vendor, total.toVariant(), status }, QStringLiteral("Number"));
}

} // namespace hometest
