#pragma once

#include "inventory/stock/StockEngine.h"

#include <vector>

namespace stock {

// The stock rules carried out by the PostgreSQL server in a few set-based statements, sent
// together: a movement, a whole batch of them or an allocation costs one round trip (a batch
// that names recipes one more, to read their lines), instead of a statement per row.
//
// The statements follow the rules of StockMovement step for step, with the same double
// arithmetic and the same five-decimal rounding of its shortest text, so they write the same
// layers, the same reductions in the same order and the same costs:
// - taking away is the overlap of each movement's span of the item's cumulative demand with
//   each open layer's span of its cumulative stock, oldest layer first;
// - putting back walks the layers with room newest first, then writes a new layer for the rest;
// - the allocation walks the waiting reductions layer by layer, a split remainder queuing
//   behind the other reductions of its business day;
// - received layers are written in runs in which no item comes twice, each run followed by the
//   allocation of its items, so that an item's second layer finds what its first left waiting.
// The items are locked first, in ascending order, by a statement of their own, so that every
// later statement reads the layers as the previous holder of the lock left them.
class SetBasedStock
{
public:
    explicit SetBasedStock(StockEngine &engine);

    // Carries out the movements as one unit of work, in the order given: an item's rows are
    // written in the order one call per movement would write them. Answers each movement's
    // "Transfer Out" cost.
    std::vector<Money> move(const std::vector<Movement> &movements);
    void allocate(int item, LayerOrder order);
    // Writes the layers in the order given, each followed by its allocation, as one call per
    // layer would; answers their numbers. Every layer holds stock.
    std::vector<qint64> receive(const std::vector<NewLayer> &layers);
    // Sends units of a paid layer back to its vendor (StockEngine::returnToVendor): the item is
    // locked and the layer with its consumption read in one round trip, the return planned as
    // the row-by-row rule plans it, and written with its allocation in a second.
    ReturnedStock returnToVendor(int item, qint64 layer, double units, Money fees);
    // Locks the items in ascending order, as every statement above does first.
    void lockItems(std::vector<int> items);

    // Rows inserted or updated so far.
    qint64 rowsWritten() const { return m_rowsWritten; }

private:
    StockEngine &m_engine;
    qint64 m_rowsWritten = 0;
};

} // namespace stock
