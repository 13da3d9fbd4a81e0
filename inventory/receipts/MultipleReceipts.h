#pragma once

#include "app/common/Money.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <functional>

namespace receipts {

// A staged row that cannot be received: no quantity above 0, or a negative cost.
struct RefusedReceipt
{
    int item = 0;
    QString description;
    double count = 0;
    Money cost;
};

struct MultipleReceiptsResult
{
    int rows = 0; // the window's rows the receiving took up (those as it staged them)
    int received = 0; // rows received
    QList<RefusedReceipt> refused; // when not empty, nothing was received
    // The window's entries that another window removed, received or changed meanwhile: not
    // received, and named to the user.
    QList<batches::UnappliedEntry> unapplied;
};

// The multiple receipts: quantities and total costs staged for many items ("Receipt" rows),
// each received as a layer of its own.
class MultipleReceipts
{
public:
    explicit MultipleReceipts(db::Database db, stock::Clock clock = stock::systemClock());

    // Takes up the rows of the batch that are as the window staged them (a row another window
    // removed, received or changed meanwhile is left as it is and answered in `unapplied`) and
    // checks them first: when any has no quantity above 0 or a negative cost, nothing is
    // received and those rows are answered. Otherwise receives every row in one transaction:
    // per row, in item order, a layer of the row's quantity at the row's cost dated
    // `dateReceived` followed by the attaching of the item's pending reductions, and the row
    // closed; then a fresh batch starts. A failure throws and receives nothing: every row stays
    // open in the batch.
    MultipleReceiptsResult receive(batches::StagingBatch &batch, const QDate &dateReceived,
        const std::function<void(int done, int total)> &progress = {}) const;

private:
    db::Database m_db;
    stock::Clock m_clock;
};

} // namespace receipts
