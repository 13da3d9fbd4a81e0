#pragma once

#include "inventory/items/ItemUnits.h"
#include "inventory/stock/StockEngine.h"

#include <QHash>
#include <QMap>
#include <memory>
#include <vector>

namespace stock {

// The state and the steps of one movement: the quantity model and the layer and reduction
// rules. Rows are worked on in memory and written once at the end of each step (a reduction
// that is appended and then attached is inserted once, already attached), in the order in
// which the rules create them; the caller holds the transaction and the item locks.
class StockMovement
{
public:
    StockMovement(StockEngine &engine, const Movement &movement);

    // Takes q units of the item out of its layers, oldest first (q > 0), or puts -q units
    // back, newest layer first and then into a new layer (q < 0).
    void MoveStock(int item, double q);
    // Moves the ingredients of the movement's recipe, the movement's quantity times each line.
    void ExplodeRecipeAdjustment();
    // Attaches the item's pending reductions to its layers with stock, walked in `order`.
    void AllocatePendingReductions(int item, LayerOrder order);
    // Writes a received layer of stock, then its allocation; answers the layer's number.
    qint64 receive(const NewLayer &layer);
    // Sends units of a paid layer back to its vendor (StockEngine::returnToVendor).
    ReturnedStock returnToVendor(int item, qint64 layer, double units, Money fees);

    struct ItemRow
    {
        bool exists = false;
        Money caseCost;
        items::ItemUnits units;
    };
    // Locks the item for the rest of the transaction (once per movement). SQLite holds the whole
    // file from the transaction's BEGIN IMMEDIATE: nothing is left to take there.
    void lockItem(int item);
    // The item's row, read once per movement (on PostgreSQL with the lock).
    const ItemRow &itemRow(int item);

    // The cost taken from layers by "Transfer Out" rows so far.
    Money transferCost() const { return m_transferCost; }

    struct Reduction
    {
        qint64 number = 0; // 0 until the row is stored
        QString type;
        qint64 receipt = 0;
        int item = 0;
        double quantity = 0;
        Money cost;
        QDate businessDay;
        QString comment;
        QDateTime created;
    };
    using ReductionPtr = std::shared_ptr<Reduction>;

private:
    void takeAway(int item, double q);
    void putBack(int item, double a);
    // Appends a copy of the reduction, every field but its number; the caller changes the copy.
    ReductionPtr DuplicateReduction(const Reduction &current);
    ReductionPtr newReduction(int item);
    void markChanged(const ReductionPtr &reduction);
    void setRemaining(qint64 layer, double remaining);
    void flush();

    db::StatementCache &m_sql;
    Movement m_movement;
    QDateTime m_now;
    QDate m_businessDay;
    Money m_transferCost;
    QHash<int, ItemRow> m_itemRows;

    std::vector<ReductionPtr> m_created; // new rows, in creation order
    std::vector<ReductionPtr> m_changed; // stored rows whose layer or quantity changed
    QMap<qint64, double> m_remaining; // new "Remaining" by layer number
};

} // namespace stock
