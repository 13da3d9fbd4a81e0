#pragma once

#include "inventory/batches/StagingBatch.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

namespace count {

// The initial count: a starting count that replaces all stock. Counted quantities are staged
// like any batch; saving empties the stock, purchase and sales tables and gives every counted
// item one layer holding its count, valued at its case cost.
class InitialCount
{
public:
    explicit InitialCount(db::Database db, stock::Clock clock = stock::systemClock());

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
    // and other staging rows stay. A failure throws and changes nothing; a save that loses to
    // another workstation runs again, whole (db::runOperation).
    SaveResult save(batches::StagingBatch &batch) const;

private:
    SaveResult replaceStock(batches::StagingBatch &batch) const;

    db::Database m_db;
    stock::Clock m_clock;
};

} // namespace count
