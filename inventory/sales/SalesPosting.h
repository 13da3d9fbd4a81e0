#pragma once

#include "inventory/sales/SalesImport.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <functional>
#include <vector>

namespace sales {

struct PostingResult
{
    int salesRows = 0; // "Sales" rows marked posted
    int movements = 0; // stock movements made for them
};

// Posts the imported sales to stock: every "Sales" row not yet posted, whatever its business
// day, consumes its recipe's lines (own and copied from sub-recipes) times the quantity sold.
// The rows of one business day are one unit of work: they are claimed under a lock, their
// recipe lines are added up per item and unit, each total (converted to the item's stock unit
// where the item has a volume conversion) is taken from stock as a "Sale" on that business day,
// and exactly the claimed rows are marked "Posted to Reductions", all in one transaction. A row
// whose product has no recipe, or whose recipe has no lines, is marked without a reduction; a
// negative total (refunds outweighing sales) puts stock back.
class SalesPosting
{
public:
    // Carries out the movements of one unit of work through the engine, inside the unit's
    // transaction. The posting's own mover hands them to the engine as one batch; tests put
    // another in place.
    using StockMover = std::function<void(stock::StockEngine &engine, const std::vector<stock::Movement> &)>;

    explicit SalesPosting(db::Database db, stock::Clock clock = stock::systemClock());

    void setStockMover(StockMover mover) { m_mover = std::move(mover); }

    // Posts every unposted row. `progress` gets the business days posted so far. Throws
    // db::DbError; the days posted before the failure stay posted, the failing day is left
    // whole for the next run.
    PostingResult post(const RunProgress &progress = {}) const;

    // The movements of one unit of work as one batch of the stock engine: all of them or none.
    static void moveBatch(stock::StockEngine &engine, const std::vector<stock::Movement> &movements);

private:
    db::Database m_db;
    stock::Clock m_clock;
    StockMover m_mover;
};

} // namespace sales
