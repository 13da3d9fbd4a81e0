#pragma once

#include "inventory/batches/StagingBatch.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/BusyLimit.h"
#include "platform/db/Database.h"

#include <chrono>

namespace count {

// The initial count: a starting count that replaces all stock. Counted quantities are staged
// like any batch; saving empties the stock, purchase and sales tables and gives every counted
// item one layer holding its count, valued at its case cost.
class InitialCount
{
public:
    // `busyLimit` bounds each wait for what another workstation holds.
    explicit InitialCount(db::Database db, stock::Clock clock = stock::systemClock(),
        std::chrono::milliseconds busyLimit = db::DefaultBusyLimit);

    struct SaveResult
    {
        int rows = 0; // open rows of the batch
        int layers = 0; // items that received a starting layer
        // The window's entries that another window removed, saved or changed meanwhile: no
        // layer, and named to the user.
        QList<batches::UnappliedEntry> unapplied;
    };

    // In one transaction: deletes every row of "InventoryReceipts", "InventoryReductions",
    // "PurchaseOrders", "PurchaseOrderItems" and "Sales"; writes for each row of the batch that
    // is as the window staged it and whose item exists a layer of the row's count, valued at the
    // item's case cost, received today; closes those rows. A row another window removed, saved
    // or changed meanwhile is left as it is and answered in `unapplied`. Items, recipes, vendors
    // and other staging rows stay. Every other writer of those five tables is held off until the
    // save ends (on PostgreSQL the tables are locked; on SQLite the transaction holds the whole
    // file): a movement, receipt or sale that comes meanwhile waits and then finds the new stock.
    // A save that cannot get its locks within the busy limit throws busyError(), having changed
    // nothing. Any failure throws and changes nothing; a save that loses to another workstation
    // runs again, whole (db::runOperation).
    SaveResult save(batches::StagingBatch &batch) const;

    // The error of a save that another workstation kept waiting longer than `busyLimit`.
    static db::DbError busyError(const db::DbError &error, std::chrono::milliseconds busyLimit);

private:
    SaveResult replaceStock(batches::StagingBatch &batch) const;

    db::Database m_db;
    stock::Clock m_clock;
    std::chrono::milliseconds m_busyLimit;
};

} // namespace count
