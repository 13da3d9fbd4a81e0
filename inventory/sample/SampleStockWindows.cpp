/*
 * Writes the sample's last-day stock-window activity: a transfer out staged in an adjustment
 * batch, up to two produce purchases received without an order, and at most one vendor return.
 * Each step picks its items with stockedItems, which reads active, non-production items with a
 * positive on-hand total in number order. So the choices follow whatever stock history is already
 * in the database. The three steps share one clock that always answers 17:45 on the base date, and
 * they run in a fixed order. The purchases and the return therefore see the on-hand totals left by
 * the steps before them.
 */
#include "inventory/sample/SampleStockWindows.h"

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "inventory/adjust/MultipleAdjustment.h"
#include "inventory/batches/BatchEntry.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/receipts/ManualReceipt.h"
#include "inventory/returns/ReturnReceipt.h"
#include "inventory/stock/StockEngine.h"

#include <QSqlQuery>

namespace sample {

namespace {

const QString TransferComment = QStringLiteral("Sent to the Eastside kitchen");
const QString Produce = QStringLiteral("Produce");
constexpr int TransferredItems = 4;
constexpr int MarketPurchases = 2;

struct Stocked
{
    int number;
    items::ItemUnits units;
    QString countUnit;
    Money caseCost;
    double onHand;
};

// Active items of a category (any when empty) with stock, in number order.
QList<Stocked> stockedItems(const db::Database &db, const QString &category)
{
    // Inner-joins each item to its on-hand total, the subquery from stock::onHandTotals inserted
    // at %1. A null Inactive or a null Type still counts as active and non-production.
    QString sql = QStringLiteral(
        R"(SELECT "Inventory"."Number", "Case Description", "Package Description", "Unit Description", )"
        R"("Package Size", "Usable Quantity", "Count Unit", "Case Cost", "OnHand"."Total" )"
        R"(FROM "Inventory" INNER JOIN %1 "OnHand" ON ("OnHand"."Inventory Number" = "Inventory"."Number") )"
        R"(WHERE ("Inventory"."Inactive" IS NULL OR "Inventory"."Inactive" = ?) )"
        R"(AND ("Inventory"."Type" IS NULL OR "Inventory"."Type" <> 'Production') )"
        R"(AND "OnHand"."Total" > 0)")
                      .arg(stock::onHandTotals());
    // This first parameter is the value for "Inactive" = ?, so items marked false pass as well as
    // those left null.
    QVariantList params { false };
    if (!category.isEmpty()) {
        sql += QStringLiteral(R"( AND "Inventory"."Category" = ?)");
        params << category;
    }
    QSqlQuery query = db.exec(sql + QStringLiteral(R"( ORDER BY "Inventory"."Number")"), params);
    QList<Stocked> items;
    while (query.next())
        items.append({ query.value(0).toInt(),
            { query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                query.value(4).toDouble(), query.value(5).toDouble() },
            query.value(6).toString(), Money::fromVariant(query.value(7)), query.value(8).toDouble() });
    return items;
}

void transferToTheOtherKitchen(const db::Database &db, const QDate &day, const stock::Clock &clock)
{
    // The batch takes the next number itself: the sample's database need not hold the program
    // options the allocator keeps its count in.
    const int number
        = db.scalar(QStringLiteral(R"(SELECT COALESCE(MAX("Batch Number"), 0) + 1 FROM "InventoryTransactions")"))
              .toInt();
    // The number is one more than the highest batch number in "InventoryTransactions", or 1 when
    // that table is empty.
    batches::StagingBatch batch(db, batches::BatchType::Adjustment, clock);
    batch.load(number);
    int staged = 0;
    for (const Stocked &item : stockedItems(db, QString())) {
        // Reads a quantity of "1" in the item's count unit through the batch-entry parser and
        // rounds it to five decimals.
        const double units = Round5(batches::ReadBatchEntry(QStringLiteral("1"), item.countUnit, item.units).units);
        // Passes over items the move would take more than half of. For example, if one count unit
        // is 1 unit and 1.5 are on hand, then 1 > 0.75 and the item is skipped.
        if (units <= 0 || units > item.onHand / 2)
            continue;
        batch.stage(item.number, units, QStringLiteral("1"), Money(), TransferComment);
        // Stops at TransferredItems staged rows; fewer are staged when fewer items qualify.
        if (++staged == TransferredItems)
            break;
    }
    // The staged rows are posted as Transfer Out movements dated the base day.
    adjust::MultipleAdjustment(db, clock).adjust(batch, stock::TransferOutType, day);
}

void buyAtTheMarket(const db::Database &db, const QDate &day, const stock::Clock &clock)
{
    const QList<Stocked> produce = stockedItems(db, Produce);
    // Only the first MarketPurchases produce items in number order are tried. One without a
    // receipt item is skipped, not replaced, so fewer purchases may be made.
    for (int i = 0; i < produce.size() && i < MarketPurchases; ++i) {
        const std::optional<receipts::ReceiptItem> item = receipts::FindReceiptItem(db, produce[i].number);
        if (!item)
            continue;
        // The quantity received is one of the item's case description.
        const double units = receipts::ReceiptUnits(item->units, item->units.caseDescription, 1);
        // The market charges a little more than the vendor.
        receipts::SaveReceipt(db, *item, units, produce[i].caseCost.multipliedBy(1.15), day, clock);
    }
}

void returnADamagedCase(const db::Database &db, const stock::Clock &clock)
{
    for (const Stocked &stocked : stockedItems(db, QString())) {
        const std::optional<returns::ReturnItem> item = returns::FindReturnItem(db, stocked.number);
        // Items with no return item, or with a factor of one or less, are passed over.
        if (!item || item->factor <= 1)
            continue;
        const QList<returns::ReturnableReceipt> receipts = returns::LoadReturnableReceipts(db, *item);
        // Only the first returnable receipt is considered, and it must have at least 2 remaining.
        if (receipts.isEmpty() || receipts.first().remaining < 2)
            continue;
        // Passes the factor, a 500-cent fee and the shared clock, then returns, so at most one
        // return is written.
        returns::SaveReturn(db, item->number, receipts.first().number, item->factor, Money::fromCents(500), clock);
        return;
    }
}

} // namespace

void addStockWindowSamples(const db::Database &db, const QDate &baseDate)
{
    // Every stamp the steps take is the same time on the base date, which keeps reruns with one
    // date identical.
    const stock::Clock clock = [baseDate] { return QDateTime(baseDate, QTime(17, 45)); };
    transferToTheOtherKitchen(db, baseDate, clock);
    buyAtTheMarket(db, baseDate.addDays(-1), clock);
    returnADamagedCase(db, clock);
}

} // namespace sample
