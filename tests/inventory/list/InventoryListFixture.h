#pragma once

#include "inventory/list/ui/TformChildListInventory.h"
#include "tests/inventory/items/InventoryEntryFixture.h"

#include <QDate>
#include <memory>

namespace listtest {

// A valid item counted in a unit of choice: a "Case" of `packages` "Bag"s of `units` "Lb".
InventoryItem countedBy(const QString &countUnit, double packages = 6, double units = 2);

// The item entry's fixture with the rest of a working database (metadata, program options)
// and the application services pointed at it: what the inventory list and its center need.
class InventoryListTest : public itemtest::InventoryEntryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The per-user registry path of this test's windows.
    QString registryPath() const;
    // A list window set up as the Inventory center sets it up, its query run.
    std::unique_ptr<TformChildListInventory> makeList(bool run = true);

    // An item counted in a unit of choice: a case of `packages` packages of `units` units.
    qint64 addCountedItem(const QString &description, const QString &countUnit, double packages = 6, double units = 2,
        const QString &vendor = QStringLiteral("SYS"));
    void addLayer(qint64 item, double received, double remaining, const QDate &day, double cost = 1.5);
    void addReduction(qint64 item, const QString &type, double quantity, const QDate &day, double cost = 0);
    void addOrderLine(qint64 item, double quantity, const QString &status);
};

} // namespace listtest
