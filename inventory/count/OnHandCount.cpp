/*
 * Lists items for the on-hand count, stages each typed count as a difference from current stock,
 * and applies a batch's staged differences as stock movements. stage() reads the item's on-hand
 * when the count is typed and stores on-hand minus counted in the batch. save() runs saveRows()
 * inside db::runOperation, then reports full progress and starts a fresh batch. saveRows() locks
 * the batch's rows and the items, stamps the last count date, widens negative differences by
 * pending reductions, and hands every nonzero difference to the stock engine in one batch before
 * closing the rows.
 */
#include "inventory/count/OnHandCount.h"

#include "app/common/RixCommon.h"
#include "inventory/batches/BatchItems.h"
#include "inventory/stock/StockOnHand.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace count {

namespace {

// Every count movement is written with this type, whatever the sign of its quantity.
const QString Shrinkage = QStringLiteral("Shrinkage");

} // namespace

QString AllCategories()
{
    return QStringLiteral("All");
}

QStringList CountSortNames()
{
    return { QStringLiteral("By Description"), QStringLiteral("By Number"), QStringLiteral("By Product Code"),
        QStringLiteral("By Vendor"), QStringLiteral("By Bin") };
}

OnHandCount::OnHandCount(db::Database db, stock::Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
{
}

QList<CountItem> OnHandCount::items(const CountFilter &filter) const
{
    batches::BatchItemFilter listed;
    listed.category = filter.category;
    // The two activities are exclusive: a count lists either the active items or the inactive
    // ones.
    listed.activity
        = filter.inactive ? batches::BatchItemFilter::Activity::Inactive : batches::BatchItemFilter::Activity::Active;
    // The count offers fewer orders than the batch windows; any other text sorts by description.
    listed.sort = CountSortNames().contains(filter.sort) ? filter.sort : QString();
    QList<CountItem> items;
    // The shared batch listing does the querying and sorting; this loop keeps only the fields the
    // count grid uses.
    for (const batches::BatchItem &listedItem : batches::listBatchItems(m_db, listed)) {
        CountItem item;
        item.number = listedItem.number;
        item.description = listedItem.description;
        item.units = listedItem.units;
        item.countUnit = listedItem.countUnit;
        item.stocked = listedItem.stocked;
        item.onHand = listedItem.onHand;
        items.append(item);
    }
    return items;
}

OnHandCount::OnHand OnHandCount::stage(
    batches::StagingBatch &batch, int item, double counted, const QString &typed) const
{
    // The expression takes the item as its one parameter; a NULL total marks the item as not
    // stocked, and its units then read 0.
    const QVariant total = m_db.scalar(QStringLiteral("SELECT %1").arg(stock::onHandOfItem()), { item });
    OnHand onHand;
    onHand.stocked = !total.isNull();
    // Rounded before the difference is taken: with 10 units on hand and 7 counted, the batch
    // stages 10 - 7 = 3.
    onHand.units = Round5(total.toDouble());
    batch.stage(item, difference(onHand.units, counted), typed);
    return onHand;
}

OnHandCount::SaveResult OnHandCount::save(batches::StagingBatch &batch, const QDate &businessDay,
    const std::function<void(int done, int total)> &progress) const
{
    // The final progress call is made only after saveRows has returned without throwing.
    SaveResult result = db::runOperation(m_db, [&] { return saveRows(batch, businessDay, progress); });
    if (progress)
        progress(result.rows, result.rows);
    // Reached only when the save did not throw; a throw above leaves the batch as it was for the
    // next try.
    batch.startNew();
    return result;
}

OnHandCount::SaveResult OnHandCount::saveRows(batches::StagingBatch &batch, const QDate &businessDay,
    const std::function<void(int done, int total)> &progress) const
{
    SaveResult result;
    // The rows that are still as the window staged them come back in rows; the others come back in
    // unapplied and are not applied here.
    batches::RowsToSave toSave = batch.lockRowsToSave();
    QMap<int, batches::StagedRow> &rows = toSave.rows;
    result.unapplied = toSave.unapplied;
    const QList<int> items = rows.keys();
    result.rows = int(items.size());
    // Reports 0 done of the total before any work begins.
    if (progress)
        progress(0, result.rows);
    stock::StockEngine engine(m_db, m_clock);
    // The pending reductions are read under the items' locks, so that none waits unseen.
    engine.lockItems(items);
    // Every taken row's item is stamped, including those whose difference is 0: an item whose
    // count matched is still recorded as counted.
    setLastCountDate(items);
    const QHash<int, stock::StockLevel> levels = stock::stockOnHand(m_db, items);
    std::vector<stock::Movement> movements;
    for (batches::StagedRow &row : rows) {
        const double pending = levels.value(row.item).pending;
        // The staged difference is on hand minus counted, so it is positive when stock is missing
        // and negative when more was counted.
        double difference = row.count;
        // More counted than the layers hold: the stock put back also covers what waits for it.
        if (pending > 0 && difference < 0)
            difference = Round5(difference - pending);
        // The row is rewritten with what is actually applied and with no cost: counting 3 over
        // while 2 units of reductions wait closes the row with -3 - 2 = -5.
        row.count = difference;
        row.cost = Money();
        // A zero difference closes its row without a movement, so applied counts only rows that
        // moved stock.
        if (difference != 0) {
            stock::Movement movement;
            movement.key = row.item;
            movement.quantity = difference;
            movement.type = Shrinkage;
            movement.businessDay = businessDay;
            movements.push_back(movement);
        }
    }
    // All movements go to the engine in one call after every row is prepared; the vector is empty
    // when no row differs.
    engine.moveBatch(movements);
    batch.closeRows(rows.values());
    result.applied = int(movements.size());
    return result;
}

void OnHandCount::setLastCountDate(const QList<int> &items) const
{
    // One date, read from the clock once, serves every item; forEachInList splits the numbers into
    // IN lists.
    const QVariant today = db::dateValue(m_clock().date());
    db::forEachInList(items, [&](const db::InList &list) {
        m_db.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET "Last Count Date" = ? WHERE "Number" IN (%1))").arg(list.marks),
            QVariantList { today } + list.values);
    });
}

} // namespace count
