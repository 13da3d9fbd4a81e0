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

    ReceiptLayers layers(m_db, m_clock);
    int done = 0;
    for (const int item : rows.keys()) {
        if (progress)
            progress(done, result.rows);
        // Each row in a transaction of its own, run again whole when it loses to another workstation.
        const bool received = db::runOperation(m_db, [&] {
            // A row changed by another window since the check is checked again under its lock.
            const std::optional<batches::StagedRow> row = batch.lockOpenRow(item);
            if (!row || Round5(row->count) <= 0 || row->cost < Money())
                return false;
            layers.receive(item, QString(), row->cost, row->count, dateReceived);
            batch.closeRow(*row, row->count, row->cost);
            return true;
        });
        if (received)
            ++result.received;
        ++done;
    }
    if (progress)
        progress(done, result.rows);
    batch.startNew();
    return result;
}

} // namespace receipts
