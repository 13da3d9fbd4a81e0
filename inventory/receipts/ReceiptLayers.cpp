#include "inventory/receipts/ReceiptLayers.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"

namespace receipts {

ReceiptLayers::ReceiptLayers(const db::Database &db, stock::Clock clock)
    : m_engine(db, std::move(clock))
{
}

qint64 ReceiptLayers::receive(int item, const QString &productCode, Money cost, double units, const QDate &dateReceived)
{
    const db::Database &db = m_engine.database();
    m_engine.lockItem(item);
    const QDateTime now = m_engine.clock()();
    const qint64 layer = db.insert(
        QStringLiteral(
            R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", "Purchase Order Number", )"
            R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received", "Date Modified", )"
            R"("Date Created") VALUES (?, ?, 0, ?, ?, ?, '', ?, ?, ?))"),
        { item, productCode, cost.toVariant(), units, Round5(units), db::dateValue(dateReceived),
            db::dateTimeValue(now), db::dateTimeValue(now) },
        QStringLiteral("Number"));
    m_engine.AllocatePendingReductions(item, stock::LayerOrder::ByInventoryNumber);
    return layer;
}

} // namespace receipts
