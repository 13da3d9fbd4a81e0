#include "inventory/count/InitialCount.h"

#include "app/common/Money.h"
#include "app/common/RixCommon.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"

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

InitialCount::SaveResult InitialCount::replaceStock(const batches::StagingBatch &batch) const
{
    SaveResult result;
    const QMap<int, batches::StagedRow> rows = batch.openRows();
    // The counted items are locked first, in the one order of every writer of stock, before
    // their case costs are read.
    stock::StockEngine(m_db, m_clock).lockItems(rows.keys());
    for (const char *table :
        { "InventoryReceipts", "InventoryReductions", "PurchaseOrders", "PurchaseOrderItems", "Sales" })
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(QString::fromLatin1(table))));

    const QDateTime now = m_clock();
    result.rows = int(rows.size());
    for (const batches::StagedRow &row : rows) {
        QSqlQuery item = m_db.exec(
            QStringLiteral(
                R"(SELECT "Product Code", "Case Cost", "Case Description", "Package Description", )"
                R"("Unit Description", "Package Size", "Usable Quantity" FROM "Inventory" WHERE "Number" = ?)"),
            { row.item });
        if (item.next()) {
            const QString productCode = item.value(0).toString();
            const Money caseCost = Money::fromVariant(item.value(1));
            const double perCase = items::readItemUnits(item, 2).unitsPer(items::UnitLevel::Case);
            const Money cost = perCase > 0 ? caseCost.multipliedBy(row.count / perCase) : Money();
            item.finish();
            m_db.exec(
                QStringLiteral(
                    R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", "Purchase Order Number", )"
                    R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received", "Date Modified", )"
                    R"("Date Created") VALUES (?, ?, 0, ?, ?, ?, '', ?, ?, ?))"),
                { row.item, productCode, cost.toVariant(), row.count, Round5(row.count), db::dateValue(now.date()),
                    db::dateTimeValue(now), db::dateTimeValue(now) });
            ++result.layers;
        }
    }
    batch.closeRows(rows.values());
    return result;
}

} // namespace count
