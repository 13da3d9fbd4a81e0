#pragma once

#include "app/common/Money.h"
#include "inventory/stock/StockOnHand.h"
#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"
#include "platform/db/StatementCache.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The first-in, first-out stock engine. Stock exists only as receipt layers (rows of
// "InventoryReceipts"); every consumption is a reduction (a row of "InventoryReductions")
// attached to the layer it came from, or pending with "Receipt Number" 0 while no layer had
// stock. For every layer, "Received" - "Remaining" equals the sum of the quantities of the
// reductions attached to it, to five decimals; every operation here keeps that true.
namespace stock {

// The local clock: "now" for record stamps, its date for "today". Tests fix it.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// The order in which a caller walks an item's layers.
enum class LayerOrder {
    ByInventoryAndDay, // "BY INVENTORY AND DAY": by "Date Received", then creation
    ByInventoryNumber, // "BY INVENTORY NUMBER": creation order
};
// The order from the index name a caller gives, matched regardless of letter case; any other
// name throws std::invalid_argument.
LayerOrder layerOrderFromName(const QString &indexName);

// The reduction types a movement may name: "Trim", "Waste", "Spoilage", "Shrinkage",
// "Miscount", "Transfer Out", and in batch mode also "Sale" and "Transfer In".
QStringList adjustmentTypes(bool batch);

// The type of the reductions that send stock elsewhere (to production, to another kitchen);
// they carry the cost of the layers they take.
inline const QString TransferOutType = QStringLiteral("Transfer Out");
// The type of the reduction that records stock sent back to its vendor; it carries the money
// coming back.
inline const QString ReturnType = QStringLiteral("Return");

// One movement, as the adjustment window or a batch caller states it.
struct Movement
{
    bool recipe = false; // the key names a recipe, not an item
    int key = 0; // "Inventory"."Number", or "Recipe"."Number" for a recipe
    // Units of the item (positive takes away, negative puts back), or the number of recipes.
    double quantity = 0;
    QString type; // written on every reduction taken away; empty when none was chosen
    Money cost; // written on new reductions (see MoveStock)
    QString comment;
    QDate businessDay; // an invalid date means today
};

// A receipt layer that a receiving caller brings in: the purchase-order receiving, the receipts
// without an order, the initial count, the production run.
struct NewLayer
{
    int item = 0;
    QString productCode; // a null text is stored as NULL, here and in the vendor
    qint64 purchaseOrderLine = 0; // "Purchase Order Number": the received order line's "Number"
    Money cost; // "Received Cost": what the whole layer cost
    double received = 0; // "Received", in units, stored as given; "Remaining" is it at five decimals
    QString vendor = QStringLiteral(""); // empty unless the layer comes from a vendor
    QDate dateReceived;
    // The order in which the item's layers are walked, right after this layer is written, to
    // attach the item's pending reductions; none when the caller attaches nothing.
    std::optional<LayerOrder> allocation;
};

// What a return of received stock to its vendor came to.
struct ReturnedStock
{
    double units = 0; // units returned, at five decimals
    Money cost; // the money coming back: the layer's cost of the units plus the fees
};

class StockMovement;

// Moves stock on one connection. Keep one engine for a run of movements: it keeps its
// statements prepared. Every movement is one transaction (a savepoint inside a caller's
// transaction) that first locks the moving items, so it is written whole or not at all and two
// workstations moving the same item queue instead of losing an update. A movement of its own
// that loses to another workstation (a deadlock or serialization failure) runs again, whole
// (db::retryConflicts); inside a caller's transaction the caller's runner does that.
//
// On SQLite the engine applies the rules row by row (StockMovement); on PostgreSQL the server
// applies the same rules in set-based statements sent together (SetBasedStock), so that a
// movement, a whole batch or an allocation costs one round trip. Both write the same rows.
class StockEngine
{
public:
    explicit StockEngine(const db::Database &db, Clock clock = systemClock());
    ~StockEngine();
    StockEngine(const StockEngine &) = delete;
    StockEngine &operator=(const StockEngine &) = delete;

    // The batch mode of AdjustStock: moves `quantity` units of the item `key`, or `quantity`
    // recipes of the recipe `key`. A type the batch list does not hold is written as an empty
    // "Type". Answers the cost taken from layers by "Transfer Out" rows, 0 for other types.
    double AdjustStock(const QString &key, bool isRecipe, const QString &type, double quantity, Money cost,
        const QDate &businessDay, const QString &comment);

    // Carries out one movement whose type was already chosen (the adjustment window's Adjust).
    // Answers the "Transfer Out" cost taken from layers.
    Money move(const Movement &movement);

    // The batch entry point, for every caller that moves many items at once (the count, the
    // multiple adjustment, the sales posting, the production run): the movements are carried
    // out in the order given, exactly as one move() each would carry them out, but as one unit
    // of work: all of them or none (a savepoint inside a caller's transaction). The items of
    // all movements (recipe ingredients included) are locked once, in ascending order, before
    // any is moved. On PostgreSQL the whole batch is one round trip (two when a movement names
    // a recipe) and the first-in, first-out walk is computed set-based by the server; on
    // SQLite it is one transaction. Answers each movement's "Transfer Out" cost, in order.
    //
    // Build each movement with batchMovement() to get AdjustStock's batch rules (the key as a
    // number, a type outside the batch list written empty). Rows of one item are numbered in
    // the order one call per movement would number them; rows of different items may
    // interleave differently.
    std::vector<Money> moveBatch(const std::vector<Movement> &movements);

    // Attaches the item's pending reductions to its layers walked in `order`, as receive() does
    // after each layer it writes.
    void AllocatePendingReductions(int item, LayerOrder order);

    // The one writer of received layers: writes the layers in the order given, each followed by
    // its allocation, exactly as one call per layer would, as one unit of work (a savepoint inside
    // a caller's transaction). The items are locked first, in ascending order. A layer whose
    // quantity rounds to nothing at five decimals is not written (no row of quantity 0) and
    // attaches nothing. A layer of negative quantity or cost refuses the whole call before
    // anything is written (negativeReceiptError). On PostgreSQL the whole call is one round
    // trip. Rows of one item are numbered in the order one call per layer would number them,
    // and so are the layers. Answers each layer's "Number", 0 for one not written.
    std::vector<qint64> receive(const std::vector<NewLayer> &layers);

    // The one writer of returns: sends `units` of the paid layer `layer` of the item back to its
    // vendor as one unit of work. The item is locked and the layer read again; when its stock
    // left covers the return, "Remaining" is lowered by it, else it drops to 0 and only as much of
    // the layer's newest consumption as the rest needs waits for stock again (stock put back by
    // counts stays where it is). A "Return" reduction carries the units and the money coming back
    // (the layer's cost of the units plus `fees`); then the item's pending reductions attach to its
    // layers in the order they were created. Throws db::DbError, writing nothing, when the layer
    // is gone or cannot give that much back any more. On PostgreSQL it costs two round trips: one
    // to lock and read, one to write.
    ReturnedStock returnToVendor(int item, qint64 layer, double units, Money fees);

    // Deletes every layer and every reduction of every item, inside the caller's transaction:
    // the stock records start over (the initial count). First it holds every other writer of
    // layers and reductions off until the caller's transaction ends, the items it has not locked
    // included (PostgreSQL: both tables locked against writes and row locks, reads go on; SQLite
    // holds the whole file from BEGIN IMMEDIATE): a movement that comes meanwhile waits, and then
    // reads the stock the caller left instead of what it could see before.
    void removeAllStock();

    // Locks the item for the rest of the current transaction (PostgreSQL: its "Inventory" row,
    // or an advisory lock on its number when the row is missing; SQLite holds the whole file
    // from BEGIN IMMEDIATE). Writers of layers call it before they read the item's layers.
    void lockItem(int item);
    // Locks the items as lockItem does, in ascending order of their numbers (one round trip on
    // PostgreSQL), for a caller that decides on the stock of many items before it moves them.
    void lockItems(const QList<int> &items);

    // The first key of the PostgreSQL advisory lock taken on the number of an item that is
    // missing from "Inventory" (the second key is the number).
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::StockItem);

    const db::Database &database() const { return m_statements.database(); }
    const Clock &clock() const { return m_clock; }
    db::StatementCache &statements() { return m_statements; }
    // Rows of layers and reductions inserted or updated through this engine so far.
    qint64 rowsWritten() const;

private:
    std::vector<Money> moveBatchOnce(const std::vector<Movement> &movements);
    std::vector<qint64> receiveOnce(const std::vector<NewLayer> &layers);
    Money moveOnce(const Movement &movement);

    db::StatementCache m_statements;
    Clock m_clock;
    qint64 m_setBasedRows = 0;
};

// The error of a movement that would append a layer of negative "Received", "Remaining" or
// "Received Cost" to the item (a stock-back movement for an item whose case cost, package size
// or usable quantity is negative): the engine writes nothing of the movement instead.
db::DbError negativeLayerError(int item);
// The error of a receipt that would write a layer of negative "Received", "Remaining" or
// "Received Cost" to the item: the engine writes nothing of the receipt instead.
db::DbError negativeReceiptError(int item);

// A movement as AdjustStock states it in batch mode: `key` is the item's or recipe's number
// (std::invalid_argument when it is not a number) and a type the batch list does not hold
// becomes an empty type.
Movement batchMovement(const QString &key, bool isRecipe, const QString &type, double quantity, Money cost,
    const QDate &businessDay, const QString &comment);

// AdjustStock in batch mode on a connection, with an engine of its own.
double AdjustStock(const db::Database &db, const QString &key, bool isRecipe, const QString &type, double quantity,
    Money cost, const QDate &businessDay, const QString &comment, Clock clock = systemClock());

} // namespace stock
