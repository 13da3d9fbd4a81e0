#include "inventory/receipts/MultipleReceipts.h"

#include "app/common/RixCommon.h"
#include "inventory/receipts/ReceiptLayers.h"
#include "platform/db/Operation.h"

namespace receipts {

MultipleReceipts::MultipleReceipts(db::Database db, stock::Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
{
}

MultipleReceiptsResult MultipleReceipts::receive(batches::StagingBatch &batch, const QDate &dateReceived,
    const std::function<void(int done, int total)> &progress) const
{
    MultipleReceiptsResult result;
    const QMap<int, batches::StagedRow> rows = batch.openRows();
    result.rows = int(rows.size());
    for (const batches::StagedRow &row : rows)
        if (Round5(row.count) <= 0 || row.cost < Money()) {
            const QVariant description = m_db.scalar(
                QStringLiteral(R"(SELECT "Description" FROM "Inventory" WHERE "Number" = ?)"), { row.item });
            result.refused.append(
                { row.item, description.isValid() ? description.toString() : QStringLiteral("Item %1").arg(row.item),
                    row.count, row.cost });
        }
    if (!result.refused.isEmpty())
        return result;

    if (progress)
        progress(0, result.rows);
    // All rows in one transaction, one batch of layers, each layer followed by its item's
    // allocation; run again whole when it loses to another workstation.
    stock::StockEngine engine(m_db, m_clock);
    result.received = db::runOperation(m_db, [&] {
        // A row changed by another window since the check is checked again under its lock, and
        // one withdrawn meanwhile is passed over.
        const QMap<int, batches::StagedRow> locked = batch.lockOpenRows();
        std::vector<stock::NewLayer> layers;
        QList<batches::StagedRow> received;
        for (const int item : rows.keys()) {
            const auto row = locked.constFind(item);
            if (row == locked.constEnd() || Round5(row->count) <= 0 || row->cost < Money())
                continue;
            layers.push_back(receiptLayer(item, QString(), row->cost, row->count, dateReceived));
            received.append(*row);
        }
        engine.receive(layers);
        batch.closeRows(received);
        return int(received.size());
    });
    if (progress)
        progress(result.rows, result.rows);
    batch.startNew();
    return result;
}

} // namespace receipts
