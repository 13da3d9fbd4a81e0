#include "inventory/count/InitialCount.h"

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace count {

InitialCount::InitialCount(db::Database db, stock::Clock clock, std::chrono::milliseconds busyLimit)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
    , m_busyLimit(busyLimit)
{
}

InitialCount::SaveResult InitialCount::save(batches::StagingBatch &batch) const
{
    SaveResult saved;
    try {
        const db::BusyLimit limit(m_db, m_busyLimit);
        saved = db::runOperation(m_db, [&] { return replaceStock(batch); });
    } catch (const db::DbError &error) {
        if (!db::isBusy(error))
            throw;
        throw busyError(error, m_busyLimit);
    }
    if (saved.stockSet())
        batch.startNew();
    else
        batch.catchUp();
    return saved;
}

db::DbError InitialCount::busyError(const db::DbError &error, std::chrono::milliseconds busyLimit)
{
    return db::DbError(
        QStringLiteral("Another workstation kept the stock, purchase or sales data in use for more than %1. Please "
                       "try again when the other workstations have finished their work.")
            .arg(db::secondsText(busyLimit)),
        error.nativeCode(), error.fullText());
}

namespace {

// What a starting layer of an item is made of.
struct CountedItem
{
    QString productCode;
    Money caseCost;
    items::ItemUnits units;
};

QHash<int, CountedItem> countedItems(const db::Database &db, const QList<int> &items)
{
    QHash<int, CountedItem> found;
    db::forEachInList(items, [&](const db::InList &list) {
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Number", "Product Code", "Case Cost", "Case Description", )"
                                             R"("Package Description", "Unit Description", "Package Size", )"
                                             R"("Usable Quantity" FROM "Inventory" WHERE "Number" IN (%1))")
                                  .arg(list.marks),
            list.values);
        while (q.next())
            found.insert(q.value(0).toInt(),
                { q.value(1).toString(), Money::fromVariant(q.value(2)), items::readItemUnits(q, 3) });
    });
    return found;
}

} // namespace

InitialCount::SaveResult InitialCount::replaceStock(batches::StagingBatch &batch) const
{
    SaveResult result;
    // The rows are compared with the window's entries under their locks: what is found as
    // staged stays so until the count commits.
    batches::RowsToSave toSave = batch.lockRowsToSave();
    if (!toSave.unapplied.isEmpty()) {
        result.unapplied = toSave.unapplied;
        return result;
    }
    const QMap<int, batches::StagedRow> &rows = toSave.rows;
    stock::StockEngine engine(m_db, m_clock);
    // Every writer of the tables emptied here is held off until the count commits: the item locks
    // hold off only the movements of the counted items. The tables are taken in the order the
    // writers take them (an order or a day's sales before its items' stock), so that a writer
    // halfway through finishes first instead of waiting on the count in a circle. SQLite's
    // BEGIN IMMEDIATE already holds every writer off.
    const QStringList tables { QStringLiteral("PurchaseOrders"), QStringLiteral("PurchaseOrderItems"),
        QStringLiteral("Sales") };
    QStringList quoted;
    for (const QString &table : tables)
        quoted << db::quoteIdent(table);
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(quoted.join(QStringLiteral(", "))));
    // The counted items are locked in the one order of every writer of stock, before their case
    // costs are read; then the stock tables, as their rows are removed.
    engine.lockItems(rows.keys());
    engine.removeAllStock();
    for (const QString &table : std::as_const(quoted))
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(table));

    const QDate today = m_clock().date();
    const QHash<int, CountedItem> items = countedItems(m_db, rows.keys());
    result.rows = int(rows.size());
    std::vector<stock::NewLayer> layers;
    for (const batches::StagedRow &row : rows) {
        const auto item = items.constFind(row.item);
        if (item == items.constEnd())
            continue;
        stock::NewLayer layer;
        layer.item = row.item;
        layer.productCode = item->productCode;
        const double perCase = item->units.unitsPer(items::UnitLevel::Case);
        layer.cost = perCase > 0 ? item->caseCost.multipliedBy(row.count / perCase) : Money();
        layer.received = row.count;
        layer.dateReceived = today;
        layers.push_back(layer);
        ++result.layers;
    }
    // Nothing waits for stock: the reductions are gone.
    engine.receive(layers);
    batch.closeRows(rows.values());
    return result;
}

} // namespace count
