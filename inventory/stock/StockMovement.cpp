#include "inventory/stock/StockMovement.h"

#include "app/common/RixCommon.h"
#include "inventory/stock/StockReturn.h"
#include "platform/db/SqlValues.h"

#include <algorithm>

namespace stock {

namespace {

const QString Overage = QStringLiteral("Overage");
constexpr int CommentLength = 100; // what "InventoryReductions"."Comment" keeps
constexpr int PutBackBatch = 16; // layers read at a time when walking back from the newest

// Layers with stock left, oldest first. "Remaining" > 0 is written as the partial index's own
// condition, and the order is the index's, so that the layers come from it alone: ordered by
// "Number" instead, SQLite without statistics (as every database in use) reads the item's used-up
// layers too, a cost that grows with the item's history. The creation order is sorted here.
const QString OpenLayersByDay = QStringLiteral(
    R"(SELECT "Number", "Received", "Remaining", "Received Cost" FROM "InventoryReceipts" )"
    R"(WHERE "Inventory Number" = ? AND "Remaining" > 0 ORDER BY "Date Received" ASC NULLS FIRST, "Number" ASC)");
// Layers with room for stock put back, newest first. A layer without room is passed over by
// the put-back, so it need not be read.
const QString RoomLayersNewestFirst
    = QStringLiteral(R"(SELECT "Number", "Received", "Remaining" FROM "InventoryReceipts" )"
                     R"(WHERE "Inventory Number" = ? AND "Remaining" < "Received" )"
                     R"(ORDER BY "Date Received" DESC NULLS LAST, "Number" DESC LIMIT ? OFFSET ?)");
const QString AnyLayer
    = QStringLiteral(R"(SELECT "Number" FROM "InventoryReceipts" WHERE "Inventory Number" = ? LIMIT 1)");
const QString PendingReductions
    = QStringLiteral(R"(SELECT "Number", "Type", "Quantity", "Cost", "Business Day", "Comment", "Date Created" )"
                     R"(FROM "InventoryReductions" WHERE "Inventory Number" = ? AND "Receipt Number" = 0 )"
                     R"(ORDER BY "Business Day" ASC NULLS FIRST, "Number" ASC)");
const QString UpdateRemaining = QStringLiteral(R"(UPDATE "InventoryReceipts" SET "Remaining" = ? WHERE "Number" = ?)");
const QString UpdateReduction
    = QStringLiteral(R"(UPDATE "InventoryReductions" SET "Receipt Number" = ?, "Quantity" = ? WHERE "Number" = ?)");
const QString InsertReduction = QStringLiteral(
    R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", )"
    R"("Business Day", "Comment", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
const QString InsertLayer = QStringLiteral(
    R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", "Received", )"
    R"("Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") VALUES (?, 0, ?, ?, ?, '', ?, ?, ?))");
const QString InsertReceivedLayer = QStringLiteral(
    R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", "Purchase Order Number", )"
    R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
// A paid layer of the item with what earlier returns took from it.
const QString ReturnedLayerOf = QStringLiteral(
    R"(SELECT "InventoryReceipts"."Received", "InventoryReceipts"."Remaining", "InventoryReceipts"."Received Cost", )"
    R"(COALESCE((SELECT SUM("Quantity") FROM "InventoryReductions" WHERE "Inventory Number" = ? AND "Type" = ? )"
    R"(AND "Receipt Number" = "InventoryReceipts"."Number"), 0) FROM "InventoryReceipts" )"
    R"(WHERE "InventoryReceipts"."Number" = ? AND "InventoryReceipts"."Inventory Number" = ? )"
    R"(AND "InventoryReceipts"."Received Cost" > 0 AND "InventoryReceipts"."Received" > 0)");
// What was taken from the layer, newest first.
const QString LayerConsumptionOf
    = QStringLiteral(R"(SELECT "Number", "Quantity" FROM "InventoryReductions" WHERE "Receipt Number" = ? )"
                     R"(AND "Inventory Number" = ? AND "Type" <> ? AND "Type" <> ? AND "Quantity" > 0 )"
                     R"(ORDER BY "Number" DESC)");
const QString DetachReduction
    = QStringLiteral(R"(UPDATE "InventoryReductions" SET "Receipt Number" = 0 WHERE "Number" = ?)");
const QString KeepPartOfReduction
    = QStringLiteral(R"(UPDATE "InventoryReductions" SET "Quantity" = ? WHERE "Number" = ?)");
const QString CopyWaitingPart = QStringLiteral(
    R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", )"
    R"("Business Day", "Comment", "Date Created") )"
    R"(SELECT "Type", 0, "Inventory Number", ?, 0, "Business Day", "Comment", "Date Created" )"
    R"(FROM "InventoryReductions" WHERE "Number" = ?)");
const QString ReturnLayer
    = QStringLiteral(R"(UPDATE "InventoryReceipts" SET "Remaining" = ?, "Date Modified" = ? WHERE "Number" = ?)");
const QString InsertReturn = QStringLiteral(
    R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", )"
    R"("Business Day", "Comment", "Date Created") VALUES (?, ?, ?, ?, ?, ?, '', ?))");
const QString RecipeLines = QStringLiteral(
    R"(SELECT "RecipeItems"."Recipe Number", "RecipeItems"."Inventory Number", "RecipeItems"."Portion", )"
    R"("RecipeItems"."Unit of Measure", "Inventory"."Weight Conversion", "Inventory"."Conversion Unit" )"
    R"(FROM "RecipeItems" INNER JOIN "Inventory" ON ("Inventory"."Number" = "RecipeItems"."Inventory Number") )"
    R"(WHERE ("RecipeItems"."Recipe Number" = ?) ORDER BY "RecipeItems"."Number" ASC)");

// Null dates sort first, as in the layer and reduction orders.
bool dayBefore(const QDate &a, const QDate &b)
{
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

void refuseNegativeLayer(int item, double received, double remaining, Money cost)
{
    if (received < 0 || remaining < 0 || cost < Money())
        throw negativeLayerError(item);
}

} // namespace

StockMovement::StockMovement(StockEngine &engine, const Movement &movement)
    : m_sql(engine.statements())
    , m_movement(movement)
    , m_now(engine.clock()())
{
    m_businessDay = movement.businessDay.isValid() ? movement.businessDay : m_now.date();
    m_movement.comment = m_movement.comment.left(CommentLength);
}

void StockMovement::lockItem(int item)
{
    if (m_sql.database().isPostgres())
        itemRow(item);
}

const StockMovement::ItemRow &StockMovement::itemRow(int item)
{
    auto it = m_itemRows.constFind(item);
    if (it != m_itemRows.constEnd())
        return it.value();
    const db::Database &db = m_sql.database();
    ItemRow row;
    db::CachedRows &query
        = m_sql.exec(QStringLiteral(R"(SELECT "Case Cost", "Case Description", "Package Description", )"
                                    R"("Unit Description", "Package Size", "Usable Quantity" FROM "Inventory" )"
                                    R"(WHERE "Number" = ?)")
                + db.forUpdate(),
            { item });
    if (query.next()) {
        row.exists = true;
        row.caseCost = Money::fromVariant(query.value(0));
        row.units = items::readItemUnits(query, 1);
    }
    query.finish();
    // An item missing from "Inventory" has no row to lock; its number is locked instead so
    // that its layers and reductions still have one writer at a time.
    if (!row.exists && db.isPostgres())
        m_sql.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), { StockEngine::AdvisoryLockClass, item })
            .finish();
    return *m_itemRows.insert(item, row);
}

void StockMovement::MoveStock(int item, double q)
{
    // An amount that rounds to nothing at five decimals moves nothing: it would only write
    // rows of quantity 0 or a layer of floating-point residue.
    if (Round5(q) == 0)
        return;
    lockItem(item);
    if (q > 0)
        takeAway(item, Round5(q));
    else
        putBack(item, -q);
}

StockMovement::ReductionPtr StockMovement::newReduction(int item)
{
    auto reduction = std::make_shared<Reduction>();
    reduction->type = m_movement.type;
    reduction->item = item;
    reduction->cost = m_movement.cost;
    reduction->businessDay = m_businessDay;
    reduction->comment = m_movement.comment;
    reduction->created = m_now;
    m_created.push_back(reduction);
    return reduction;
}

StockMovement::ReductionPtr StockMovement::DuplicateReduction(const Reduction &current)
{
    auto copy = std::make_shared<Reduction>(current);
    copy->number = 0;
    m_created.push_back(copy);
    return copy;
}

void StockMovement::markChanged(const ReductionPtr &reduction)
{
    if (reduction->number != 0 && std::find(m_changed.begin(), m_changed.end(), reduction) == m_changed.end())
        m_changed.push_back(reduction);
}

void StockMovement::setRemaining(qint64 layer, double remaining)
{
    m_remaining.insert(layer, remaining);
}

void StockMovement::takeAway(int item, double q)
{
    const bool transfer = m_movement.type == TransferOutType;
    ReductionPtr current = newReduction(item);
    current->quantity = Round5(q);

    db::CachedRows &layers = m_sql.exec(OpenLayersByDay, { item });
    while (q > 0 && layers.next()) {
        const qint64 number = layers.value(0).toLongLong();
        const double received = layers.value(1).toDouble();
        const double stored = layers.value(2).toDouble();
        const Money layerCost = Money::fromVariant(layers.value(3));
        // Quantities are compared and subtracted at five decimals; a remainder that rounds to
        // nothing is no stock, and the layer is passed over.
        const double r = Round5(stored);
        if (r <= 0)
            continue;
        auto costOf
            = [&](double quantity) { return received == 0 ? Money() : layerCost.multipliedBy(quantity / received); };
        if (r > q) {
            setRemaining(number, Round5(r - q));
            current->receipt = number;
            if (transfer) {
                current->cost = costOf(q);
                m_transferCost += current->cost;
            }
            q = 0;
        } else {
            current->receipt = number;
            current->quantity = r;
            // A layer used up costs what it held as stored.
            if (transfer) {
                current->cost = costOf(stored);
                m_transferCost += current->cost;
            }
            setRemaining(number, 0);
            q = Round5(q - r);
            // What is left waits on a copy, without cost, for the next layer or for stock. A
            // layer used up exactly leaves nothing to wait: no copy of quantity 0 is written.
            if (q > 0) {
                ReductionPtr copy = DuplicateReduction(*current);
                copy->receipt = 0;
                copy->cost = Money();
                copy->quantity = q;
                current = copy;
            }
        }
    }
    layers.finish();
    flush();
}

void StockMovement::putBack(int item, double a)
{
    lockItem(item);
    bool hasLayers = false;
    for (int offset = 0; Round5(a) > 0; offset += PutBackBatch) {
        struct Room
        {
            qint64 number;
            double received;
            double remaining;
        };
        std::vector<Room> batch;
        db::CachedRows &query = m_sql.exec(RoomLayersNewestFirst, { item, PutBackBatch, offset });
        while (query.next())
            batch.push_back({ query.value(0).toLongLong(), query.value(1).toDouble(), query.value(2).toDouble() });
        query.finish();
        if (!batch.empty())
            hasLayers = true;
        for (const Room &layer : batch) {
            if (Round5(a) <= 0)
                break;
            double g = Round5(layer.received - layer.remaining);
            if (g <= 0)
                continue;
            g = std::min(g, Round5(a));
            ReductionPtr overage = newReduction(item);
            overage->type = Overage;
            overage->quantity = Round5(-g);
            overage->receipt = layer.number;
            setRemaining(layer.number, Round5(layer.remaining + g));
            a -= g;
        }
        if (int(batch.size()) < PutBackBatch)
            break;
    }
    if (!hasLayers) {
        db::CachedRows &any = m_sql.exec(AnyLayer, { item });
        hasLayers = any.next();
        any.finish();
    }
    flush();

    // What no layer took goes into a new one, costed from the item's row.
    const ItemRow *stored = Round5(a) > 0 ? &itemRow(item) : nullptr;
    if (stored && stored->exists) {
        const double perUnit = stored->units.unitCost(stored->caseCost).value_or(0);
        const Money cost = Money::fromDouble(perUnit * a);
        // With layers the new one is dated today; an item's first layer takes the movement's
        // business day, and only its "Remaining" is rounded.
        const QDate received = hasLayers ? m_now.date() : m_businessDay;
        const double remaining = hasLayers ? a : Round5(a);
        refuseNegativeLayer(item, a, remaining, cost);
        m_sql
            .exec(InsertLayer,
                { item, cost.toVariant(), a, remaining, db::dateValue(received), db::dateTimeValue(m_now),
                    db::dateTimeValue(m_now) })
            .finish();
    }
    AllocatePendingReductions(item, LayerOrder::ByInventoryAndDay);
}

void StockMovement::AllocatePendingReductions(int item, LayerOrder order)
{
    lockItem(item);
    struct Open
    {
        qint64 number;
        double remaining;
    };
    std::vector<Open> layers;
    db::CachedRows &layerQuery = m_sql.exec(OpenLayersByDay, { item });
    while (layerQuery.next()) {
        // Compared at five decimals: a remainder that rounds to nothing has no stock to give.
        const double remaining = Round5(layerQuery.value(2).toDouble());
        if (remaining > 0)
            layers.push_back({ layerQuery.value(0).toLongLong(), remaining });
    }
    layerQuery.finish();
    if (order == LayerOrder::ByInventoryNumber)
        std::sort(layers.begin(), layers.end(), [](const Open &a, const Open &b) { return a.number < b.number; });
    if (layers.empty())
        return;

    std::vector<ReductionPtr> pending;
    db::CachedRows &pendingQuery = m_sql.exec(PendingReductions, { item });
    while (pendingQuery.next()) {
        auto row = std::make_shared<Reduction>();
        row->number = pendingQuery.value(0).toLongLong();
        row->type = pendingQuery.value(1).toString();
        row->item = item;
        row->quantity = Round5(pendingQuery.value(2).toDouble());
        row->cost = Money::fromVariant(pendingQuery.value(3));
        row->businessDay = db::readDate(pendingQuery.value(4));
        row->comment = pendingQuery.value(5).toString();
        row->created = db::readDateTime(pendingQuery.value(6));
        pending.push_back(row);
    }
    pendingQuery.finish();

    std::size_t next = 0; // pending[next] is the first reduction still waiting
    for (Open &layer : layers) {
        if (next == pending.size())
            break;
        double p = layer.remaining;
        bool changed = false;
        while (p > 0 && next < pending.size()) {
            const ReductionPtr x = pending[next];
            if (x->quantity >= p) {
                // Split: the layer takes p, a new pending row keeps the rest. Being a new row
                // it waits behind every other pending reduction of its business day. An exact
                // fit leaves no rest, and no row of quantity 0 is written for it.
                const double rest = Round5(x->quantity - p);
                if (rest > 0) {
                    ReductionPtr copy = DuplicateReduction(*x);
                    copy->receipt = 0;
                    copy->quantity = rest;
                    auto place = std::find_if(pending.begin() + std::ptrdiff_t(next) + 1, pending.end(),
                        [&](const ReductionPtr &other) { return dayBefore(copy->businessDay, other->businessDay); });
                    pending.insert(place, copy);
                }
                x->receipt = layer.number;
                x->quantity = p;
                layer.remaining = 0;
            } else {
                layer.remaining = Round5(p - x->quantity);
                x->receipt = layer.number;
            }
            markChanged(x);
            ++next;
            p = layer.remaining;
            changed = true;
        }
        if (changed)
            setRemaining(layer.number, layer.remaining);
    }
    flush();
}

qint64 StockMovement::receive(const NewLayer &layer)
{
    lockItem(layer.item);
    const qint64 number = m_sql.insert(InsertReceivedLayer,
        { layer.item, layer.productCode, layer.purchaseOrderLine, layer.cost.toVariant(), layer.received,
            Round5(layer.received), layer.vendor, db::dateValue(layer.dateReceived), db::dateTimeValue(m_now),
            db::dateTimeValue(m_now) },
        QStringLiteral("Number"));
    if (layer.allocation)
        AllocatePendingReductions(layer.item, *layer.allocation);
    return number;
}

ReturnedStock StockMovement::returnToVendor(int item, qint64 layer, double units, Money fees)
{
    lockItem(item);
    db::CachedRows &read = m_sql.exec(ReturnedLayerOf, { item, ReturnType, layer, item });
    if (!read.next()) {
        read.finish();
        throw db::DbError(QStringLiteral("The receipt to return is no longer there."));
    }
    const ReturnedLayer returned { read.value(0).toDouble(), read.value(1).toDouble(),
        Money::fromVariant(read.value(2)), read.value(3).toDouble() };
    read.finish();
    std::vector<LayerConsumption> newestFirst;
    if (!returnCoveredByStock(returned, units)) {
        db::CachedRows &consumed = m_sql.exec(LayerConsumptionOf, { layer, item, ReturnType, Overage });
        while (consumed.next())
            newestFirst.push_back({ consumed.value(0).toLongLong(), consumed.value(1).toDouble() });
        consumed.finish();
    }
    const ReturnPlan plan = planReturn(returned, newestFirst, units, fees);

    for (const qint64 number : plan.detached)
        m_sql.exec(DetachReduction, { number }).finish();
    if (plan.split) {
        m_sql.exec(KeepPartOfReduction, { plan.split->keeps, plan.split->number }).finish();
        m_sql.exec(CopyWaitingPart, { plan.split->waits, plan.split->number }).finish();
    }
    m_sql.exec(ReturnLayer, { plan.remaining, db::dateTimeValue(m_now), layer }).finish();
    m_sql
        .exec(InsertReturn,
            { ReturnType, layer, item, plan.units, plan.cost.toVariant(), db::dateValue(m_now.date()),
                db::dateTimeValue(m_now) })
        .finish();
    AllocatePendingReductions(item, LayerOrder::ByInventoryNumber);
    return { plan.units, plan.cost };
}

void StockMovement::ExplodeRecipeAdjustment()
{
    const double n = m_movement.quantity;
    struct Line
    {
        int item;
        double quantity;
    };
    std::vector<Line> lines;
    db::CachedRows &query = m_sql.exec(RecipeLines, { m_movement.key });
    while (query.next()) {
        const int item = query.value(1).toInt();
        const double portion = query.value(2).toDouble();
        const QString unitOfMeasure = query.value(3).toString();
        const double weightConversion = query.value(4).toDouble();
        const QString conversionUnit = query.value(5).toString();
        const double quantity = conversionUnit.isEmpty()
            ? Round5(n * portion)
            : Round5(ConvertVolume(unitOfMeasure, conversionUnit, n * (portion * weightConversion)));
        lines.push_back({ item, quantity });
    }
    query.finish();

    // Lock every ingredient first, in one order for every caller, so that two recipes sharing
    // items cannot each hold one and wait for the other.
    std::vector<int> items;
    for (const Line &line : lines)
        if (line.quantity != 0)
            items.push_back(line.item);
    std::sort(items.begin(), items.end());
    for (int item : items)
        lockItem(item);

    for (const Line &line : lines)
        if (line.quantity != 0)
            MoveStock(line.item, line.quantity);
}

void StockMovement::flush()
{
    for (auto it = m_remaining.cbegin(); it != m_remaining.cend(); ++it)
        m_sql.exec(UpdateRemaining, { it.value(), it.key() }).finish();
    for (const ReductionPtr &row : m_changed)
        m_sql.exec(UpdateReduction, { row->receipt, row->quantity, row->number }).finish();
    for (const ReductionPtr &row : m_created)
        m_sql
            .exec(InsertReduction,
                { row->type, row->receipt, row->item, row->quantity, row->cost.toVariant(),
                    db::dateValue(row->businessDay), row->comment, db::dateTimeValue(row->created) })
            .finish();
    m_remaining.clear();
    m_changed.clear();
    m_created.clear();
}

} // namespace stock
