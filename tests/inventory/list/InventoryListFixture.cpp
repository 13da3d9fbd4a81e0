/*
 * Sets up the shared fixture for the inventory list tests: a database provisioned with the system
 * and app tables, and application services pointed at it. It also provides helpers that insert
 * items, receipt layers, reductions and order lines straight into the database. SetUp chains to
 * the item-entry fixture and provisions only if that setup was not stopped. TearDown frees the
 * services before the base fixture tears down. makeList configures a list window the way the
 * Inventory center does, and runs its query unless asked not to.
 */
#include "tests/inventory/list/InventoryListFixture.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/SqlValues.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

namespace listtest {

// Starts from the tomatoes item and overrides only the unit descriptions, sizes and count unit.
// With the defaults (6, 2), a case holds 6 bags of 2 Lb, which is 12 Lb.
InventoryItem countedBy(const QString &countUnit, double packages, double units)
{
    InventoryItem item = itemtest::tomatoes();
    item.caseDescription = QStringLiteral("Case");
    item.packageDescription = QStringLiteral("Bag");
    item.unitDescription = QStringLiteral("Lb");
    item.packageSize = packages;
    item.usableQuantity = units;
    item.countUnit = countUnit;
    return item;
}

void InventoryListTest::SetUp()
{
    // The base fixture may stop setup early, for example when its database cannot be opened. The
    // check below then skips provisioning, so nothing runs against a database that is not there.
    itemtest::InventoryEntryTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    // The system tables must exist before the app database is provisioned on the same connection.
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    server::provisionAppDatabase(db, false);
    TdcApplicationServices &services = ApplicationServices();
    // Both the data and the system connections use the one test database, so code reading either
    // one sees the rows the helpers insert.
    services.SetDataConnection(db);
    services.SetSystemDataConnection(db);
    services.SetUserRegistryPath(registryPath());
}

void InventoryListTest::TearDown()
{
    // Services are released before the base teardown, which is the reverse of the order SetUp set
    // them up in.
    TdcApplicationServices::FreeApplicationServices();
    itemtest::InventoryEntryTest::TearDown();
}

QString InventoryListTest::registryPath() const
{
    // Parameterized test names contain '/', for example "Prefix/Suite" and "Test/0". The
    // replacement turns these into "Prefix_Suite" and "Test_0", so each name stays one key under
    // the backslash-separated path and each test gets its own saved settings.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("\\Software\\Talvenmark\\Inventory\\%1\\%2")
        .arg(QString::fromLatin1(info->test_suite_name()).replace(QLatin1Char('/'), QLatin1Char('_')),
            QString::fromLatin1(info->name()).replace(QLatin1Char('/'), QLatin1Char('_')));
}

std::unique_ptr<TformChildListInventory> InventoryListTest::makeList(bool run)
{
    auto list = std::make_unique<TformChildListInventory>();
    list->setContext(context());
    list->SetListCaption(QStringLiteral("Inventory List"));
    list->SetDataConnection(db);
    list->SetListRegistryPath(registryPath());
    list->SetSystemDataConnection(db);
    list->SetPrimaryKeyField(QStringLiteral("Number"));
    list->SetCenterKeyField(QStringLiteral("Number"));
    list->SetCenterNameField(QStringLiteral("Description"));
    list->SetFieldTableName(QStringLiteral("Inventory"));
    list->resize(1280, 640);
    // Passing false lets a test change saved state or the window before the first query runs.
    if (run)
        list->RunQuery(QString());
    return list;
}

qint64 InventoryListTest::addCountedItem(
    const QString &description, const QString &countUnit, double packages, double units, const QString &vendor)
{
    InventoryItem item = countedBy(countUnit, packages, units);
    item.description = description;
    item.vendor = vendor;
    return addItem(item);
}

void InventoryListTest::addLayer(qint64 item, double received, double remaining, const QDate &day, double cost)
{
    // Purchase order 0 and an empty vendor mark the layer as not tied to any order. Both Received
    // and Remaining are given, so a test can model a partly used layer.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", )"
                           R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received") )"
                           R"(VALUES (?, 0, ?, ?, ?, '', ?))"),
        { item, cost, received, remaining, db::dateValue(day) });
}

void InventoryListTest::addReduction(qint64 item, const QString &type, double quantity, const QDate &day, double cost)
{
    // Every reduction is recorded against receipt 1, whatever layers exist.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                           R"("Quantity", "Cost", "Business Day", "Comment") VALUES (?, 1, ?, ?, ?, ?, ''))"),
        { type, item, quantity, cost, db::dateValue(day) });
}

void InventoryListTest::addOrderLine(qint64 item, double quantity, const QString &status)
{
    // Every order line goes on purchase order 1 at position 1. Only the item, quantity and status
    // vary.
    db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                           R"("Quantity Ordered", "Status", "Position") VALUES (1, ?, ?, ?, 1))"),
        { item, quantity, status });
}

} // namespace listtest
