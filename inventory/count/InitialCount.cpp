#include "inventory/count/InitialCount.h"

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSqlQuery>

namespace count {

InitialCount::InitialCount(db::Database db, stock::Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
{
}

InitialCount::SaveResult InitialCount::save(batches::StagingBatch &batch) const
{
    const SaveResult saved = db::runOperation(m_db, [&] { return replaceStock(batch); });
    batch.startNew();
    return saved;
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
    batches::RowsToSave toSave = batch.lockRowsToSave();
    const QMap<int, batches::StagedRow> &rows = toSave.rows;
    result.unapplied = toSave.unapplied;
    stock::StockEngine engine(m_db, m_clock);
    // The counted items are locked first, in the one order of every writer of stock, before
    // their case costs are read.
    engine.lockItems(rows.keys());
    engine.removeAllStock();
    for (const char *table : { "PurchaseOrders", "PurchaseOrderItems", "Sales" })
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(QString::fromLatin1(table))));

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
