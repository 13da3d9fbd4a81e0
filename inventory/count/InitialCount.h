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
        // The window's entries that another window removed, saved or changed meanwhile. When
        // there is any, the save changed nothing.
        QList<batches::UnappliedEntry> unapplied;

        // Whether the stock was replaced by the count.
        bool stockSet() const { return unapplied.isEmpty(); }
    };

    // In one transaction: deletes every row of "InventoryReceipts", "InventoryReductions",
    // "PurchaseOrders", "PurchaseOrderItems" and "Sales"; writes for each row of the batch a
    // layer of the row's count, valued at the item's case cost, received today (an item that is
    // gone gets none); closes those rows, and the window goes on with a fresh batch. Items,
    // recipes, vendors and other staging rows stay. A batch saved with no entries empties the
    // tables all the same.
    //
    // The window's entries are all applied or none: the count empties every item, so an entry
    // it did not write would be stock lost. When any entry of the window is no longer as the
    // window staged it (another window removed, saved or changed its row meanwhile; so too when
    // every row of the window is gone), the save changes nothing and answers those entries in
    // `unapplied`; the window then goes on with its batch's rows as they stand now
    // (StagingBatch::catchUp), which it shows before the user saves again.
    //
    // Every other writer of those five tables is held off until the save ends (on PostgreSQL
    // the tables are locked; on SQLite the transaction holds the whole file): a movement,
    // receipt or sale that comes meanwhile waits and then finds the new stock. A save that
    // cannot get its locks within the busy limit throws busyError(), having changed nothing.
    // Any failure throws and changes nothing (batches::BatchTaken when another window took the
    // batch); a save that loses to another workstation runs again, whole (db::runOperation).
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
