/*
 * Works out which received layers of an item can go back to the vendor, and records such a return.
 * FindReturnItem reads the item and its receive-unit factor. LoadReturnableReceipts lists the paid
 * layers with the units each can still give back, and ValidateReturn checks the typed quantity
 * against the two-decimal value a ReturnableReceipt offers. SaveReturn then reads the chosen layer
 * again under an item lock inside db::runOperation, lowers its Remaining, detaches newer
 * consumption when the stock left falls short, writes a Return reduction and has the stock engine
 * allocate pending reductions.
 */
#include "inventory/returns/ReturnReceipt.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace returns {

namespace {

// These are the reduction types the queries filter on. Return rows count against what a layer can
// give back, and neither Return nor Overage rows are ever detached from a layer.
const QString Return = QStringLiteral("Return");
const QString Overage = QStringLiteral("Overage");

// Rounds to two decimals, so 3.336 becomes 3.34.
double round2(double value)
{
    return std::round(value * 100) / 100;
}

// What `units` of a layer cost: their share of what the whole layer cost.
Money shareOfLayerCost(Money receivedCost, double received, double units)
{
    // Proportional cost: a layer of 10 units that cost 25.00 gives 10.00 for 4 units. A layer with
    // nothing received gives zero.
    return received > 0 ? receivedCost.multipliedBy(units / received) : Money();
}

// "Received" less what "Return" rows took from the layer.
const QString LayerWithReturns = QStringLiteral(
    R"(SELECT "InventoryReceipts"."Number", "InventoryReceipts"."Date Received", "InventoryReceipts"."Received", )"
    R"("InventoryReceipts"."Remaining", "InventoryReceipts"."Received Cost", COALESCE("Returned"."Total", 0) )"
    R"(FROM "InventoryReceipts" LEFT OUTER JOIN (SELECT "Receipt Number", SUM("Quantity") AS "Total" )"
    R"(FROM "InventoryReductions" WHERE "Inventory Number" = ? AND "Type" = ? GROUP BY "Receipt Number") "Returned" )"
    R"(ON ("Returned"."Receipt Number" = "InventoryReceipts"."Number") )"
    R"(WHERE "InventoryReceipts"."Inventory Number" = ? AND "InventoryReceipts"."Received Cost" > 0 )"
    R"(AND "InventoryReceipts"."Received" > 0)");

} // namespace

std::optional<ReturnItem> FindReturnItem(const db::Database &db, int number)
{
    QSqlQuery query = db.exec(
        QStringLiteral(R"(SELECT "Description", "Receive Unit", "Case Description", "Package Description", )"
                       R"("Unit Description", "Package Size", "Usable Quantity" FROM "Inventory" WHERE "Number" = ?)"),
        { number });
    // An unknown item gives no value, not an error.
    if (!query.next())
        return std::nullopt;
    ReturnItem item;
    item.number = number;
    item.description = query.value(0).toString();
    item.receiveUnit = query.value(1).toString();
    // The unit names and sizes are read from column 2 onward.
    item.units = items::readItemUnits(query, 2);
    item.factor = ReturnFactor(item.units, item.receiveUnit);
    return item;
}

double ReturnFactor(const items::ItemUnits &item, const QString &receiveUnit)
{
    // LoadReturnableReceipts divides by this factor, so a result of 0 or less is replaced by 1.
    const double factor = item.unitsPer(receiveUnit, items::UnitOrder::CasePackageUnit);
    // An item without sizes counts its receive unit as units rather than dividing by 0.
    return factor > 0 ? factor : 1;
}

double ReturnableReceipt::shownRemaining() const
{
    return round2(remaining);
}

double ReturnableReceipt::unitsFor(double quantity, double factor) const
{
    // Typing exactly the offered two-decimal quantity returns every returnable unit, not the
    // rounded amount. With 40 units at 12 per receive unit the offer is 3.33, and 3.33 gives 40
    // units rather than 39.96.
    if (std::abs(quantity - shownRemaining()) < 1e-9)
        return returnableUnits;
    // Any other quantity is converted to units, passed through Round5 and capped at
    // returnableUnits.
    return std::min(Round5(quantity * factor), returnableUnits);
}

Money ReturnableReceipt::costOf(double units) const
{
    return shareOfLayerCost(receivedCost, received, units);
}

Money ReturnableReceipt::previewCost(double quantity) const
{
    const double offered = shownRemaining();
    // For example, a cost of 30.00 over an offer of 3.33 previews a quantity of 1 as 9.01. With
    // nothing offered the preview is zero.
    return offered > 0 ? cost.multipliedBy(quantity / offered).roundedToCents() : Money();
}

QList<ReturnableReceipt> LoadReturnableReceipts(const db::Database &db, const ReturnItem &item)
{
    // Rows come newest date first, undated rows after dated ones, and on the same date the higher
    // receipt number comes first. The parameters fill, in order, the item in the Return subquery,
    // the Return type, and the item in the outer WHERE.
    QSqlQuery query = db.exec(LayerWithReturns
            + QStringLiteral(R"( ORDER BY "InventoryReceipts"."Date Received" DESC NULLS LAST, )"
                             R"("InventoryReceipts"."Number" DESC)"),
        { item.number, Return, item.number });
    QList<ReturnableReceipt> receipts;
    while (query.next()) {
        ReturnableReceipt receipt;
        receipt.number = query.value(0).toLongLong();
        receipt.date = db::readDate(query.value(1));
        receipt.received = query.value(2).toDouble();
        receipt.receivedCost = Money::fromVariant(query.value(4));
        // Column 5 is what Return rows already took; consumption of other types does not lower the
        // returnable quantity.
        receipt.returnableUnits = Round5(receipt.received - query.value(5).toDouble());
        // For example, 40 returnable units at 12 per receive unit leave remaining 3.333…, offered
        // as 3.33.
        receipt.remaining = receipt.returnableUnits / item.factor;
        receipt.receiptUnit = item.receiveUnit;
        receipt.cost = receipt.costOf(receipt.returnableUnits);
        // A layer returned in full, or down to less than what two decimals show, is not offered.
        if (receipt.shownRemaining() > 0)
            receipts.append(receipt);
    }
    return receipts;
}

QString ValidateReturn(const ReturnInput &input)
{
    QString problem;
    // Every check runs and a later failure overwrites earlier text. A missing receipt therefore
    // outranks bad fees, which outrank a bad quantity.
    const std::optional<double> quantity = typed::parseNumber(input.quantity);
    if (!quantity)
        problem = QStringLiteral("Quantity must be a number.");
    else if (*quantity <= 0)
        problem = QStringLiteral("Quantity must be a positive number.");
    else if (input.receipt && *quantity > input.receipt->shownRemaining())
        problem = QStringLiteral("Return amount must be less than or equal to the remaining amount.");
    const std::optional<Money> fees = typed::parseMoney(input.fees);
    if (!fees)
        problem = QStringLiteral("Additional Fees must be a number.");
    else if (*fees < Money())
        problem = QStringLiteral("Fees must be a positive number.");
    if (!input.receipt)
        problem = QStringLiteral("No item found to return.");
    return problem;
}

namespace {

ReturnResult returnFromLayer(
    const db::Database &db, int item, qint64 layer, double units, Money fees, const stock::Clock &clock)
{
    stock::StockEngine engine(db, clock);
    // The item is locked before its layer is read again, so the figures checked below are read
    // here and not taken from what the window loaded.
    engine.lockItem(item);
    // One time stamp serves the layer's Date Modified and the Return row's business day and
    // creation time.
    const QDateTime now = clock();

    QSqlQuery read = db.exec(
        LayerWithReturns + QStringLiteral(R"( AND "InventoryReceipts"."Number" = ?)"), { item, Return, item, layer });
    if (!read.next())
        throw db::DbError(QStringLiteral("The receipt to return is no longer there."));
    const double received = read.value(2).toDouble();
    const double remaining = read.value(3).toDouble();
    const Money receivedCost = Money::fromVariant(read.value(4));
    const double returnable = Round5(received - read.value(5).toDouble());
    // The result is released before the statements below run.
    read.finish();
    const double p = Round5(units);
    // The rounded units must be above 0 and within what the layer can still give back.
    if (p <= 0 || p > returnable)
        throw db::DbError(QStringLiteral("Return amount must be less than or equal to the remaining amount."));

    double newRemaining = Round5(remaining - p);
    // Example: with Remaining 2 and a return of 5, need is 3. A newest consumption row of 2 is
    // detached whole, leaving need 1, and an older row of 4 is cut to 3 with a detached copy of 1.
    if (newRemaining < 0) {
        // The stock left does not cover the return: the newest consumption of the layer waits
        // for stock again, as much of it as the rest of the return needs.
        double need = Round5(p - remaining);
        struct Consumption
        {
            qint64 number;
            double quantity;
        };
        std::vector<Consumption> newestFirst;
        QSqlQuery consumed = db.exec(
            QStringLiteral(R"(SELECT "Number", "Quantity" FROM "InventoryReductions" WHERE "Receipt Number" = ? )"
                           R"(AND "Inventory Number" = ? AND "Type" <> ? AND "Type" <> ? AND "Quantity" > 0 )"
                           R"(ORDER BY "Number" DESC)"),
            { layer, item, Return, Overage });
        // All the rows are read and the query finished before any of them is updated.
        while (consumed.next())
            newestFirst.push_back({ consumed.value(0).toLongLong(), consumed.value(1).toDouble() });
        consumed.finish();
        for (const Consumption &row : newestFirst) {
            if (need <= 0)
                break;
            if (row.quantity <= need) {
                // A row that fits within the need is moved off the layer whole by setting its
                // receipt number to 0.
                db.exec(QStringLiteral(R"(UPDATE "InventoryReductions" SET "Receipt Number" = 0 WHERE "Number" = ?)"),
                    { row.number });
                need = Round5(need - row.quantity);
            } else {
                // Part of the row stays on the layer; the part needed waits, without cost, on a
                // copy that keeps the row's type, day, comment and creation time.
                db.exec(QStringLiteral(R"(UPDATE "InventoryReductions" SET "Quantity" = ? WHERE "Number" = ?)"),
                    { Round5(row.quantity - need), row.number });
                db.exec(QStringLiteral(
                            R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                            R"("Quantity", "Cost", "Business Day", "Comment", "Date Created") )"
                            R"(SELECT "Type", 0, "Inventory Number", ?, 0, "Business Day", "Comment", "Date Created" )"
                            R"(FROM "InventoryReductions" WHERE "Number" = ?)"),
                    { need, row.number });
                need = 0;
            }
        }
        if (need > 0)
            throw db::DbError(
                QStringLiteral("The receipt's stock and consumption do not add up; nothing was returned."));
        // The shortfall has been covered by detaching consumption, so the layer keeps no stock.
        newRemaining = 0;
    }
    db.exec(QStringLiteral(R"(UPDATE "InventoryReceipts" SET "Remaining" = ?, "Date Modified" = ? WHERE "Number" = ?)"),
        { newRemaining, db::dateTimeValue(now), layer });

    ReturnResult result;
    result.units = p;
    // The money back is the layer's proportional cost of the units plus the fees, counted once.
    result.cost = shareOfLayerCost(receivedCost, received, p) + fees;
    // The Return row is attached to this layer, so LayerWithReturns counts it against the layer
    // next time. Its comment is empty.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                           R"("Quantity", "Cost", "Business Day", "Comment", "Date Created") )"
                           R"(VALUES (?, ?, ?, ?, ?, ?, '', ?))"),
        { Return, layer, item, p, result.cost.toVariant(), db::dateValue(now.date()), db::dateTimeValue(now) });
    // Called after every write above, so it sees the detached rows and the lowered Remaining.
    engine.AllocatePendingReductions(item, stock::LayerOrder::ByInventoryNumber);
    return result;
}

} // namespace

ReturnResult SaveReturn(const db::Database &db, int item, qint64 layer, double units, Money fees, stock::Clock clock)
{
    // returnFromLayer runs inside db::runOperation, which returns its ReturnResult.
    return db::runOperation(db, [&] { return returnFromLayer(db, item, layer, units, fees, clock); });
}

} // namespace returns
