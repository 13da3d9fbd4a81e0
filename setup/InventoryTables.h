#pragma once

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "setup/ConversionRun.h"
#include "setup/SetupProgress.h"
#include "setup/UpgradePlan.h"

#include <QList>
#include <QString>

namespace setup {

// The plan that brings an existing table of the inventory program up to its current layout in
// place, made from the table as it is.
using TableUpgrade = TableUpgradePlan (*)(const db::TableInfo &table);

struct InventoryTable
{
    db::TableLayout layout;
    // Runs instead of the creation when the table already exists; none for the tables
    // whose layout never changed.
    TableUpgrade upgrade = nullptr;
};

// The inventory program's twelve tables, in the order in which they are created.
const QList<InventoryTable> &InventoryTables();
// Their layouts alone, in the same order.
QList<db::TableLayout> inventoryTableLayouts();
// The layout of one of them by name (regardless of letter case), or nullptr.
const db::TableLayout *InventoryTableLayout(const QString &table);

// Creates every missing inventory table, each with all of its fields and indexes, and
// upgrades every existing one, in the fixed order of InventoryTables(), reporting each table
// to progress before it is made or upgraded; then gives each its stock indexes
// (createStockIndexes). Records the data name first in the run's conversion, for its backup.
// On SQLite the run needs no room in the temporary folder: what SQLite keeps on the side for a
// statement stays in memory. A database error propagates and ends the run at that table; the
// tables made before it remain.
void CreateInventoryTables(const SetupProgress &progress, const QString &dataName, const db::Database &database);
// The same as a step of a setup run: the run's conversion upgrades the existing tables, making
// its backup before the first change.
void CreateInventoryTables(
    const SetupProgress &progress, const QString &dataName, const db::Database &database, ConversionRun &conversion);

// Partial indexes over the rows the stock engine looks for: layers with stock left, layers with
// room to take stock back (on PostgreSQL: used-up layers, read together with those with stock
// left), and pending reductions. They keep the cost of a movement independent of an item's
// used-up history. Created with the tables and on every later run when missing, an index that
// the engine no longer reads dropped; an index whose table lacks one of its columns (an older
// layout) is left out. On PostgreSQL the layers' pages keep room for the row versions that
// take-aways write, set the same way.
void createStockIndexes(const db::Database &database);

} // namespace setup
