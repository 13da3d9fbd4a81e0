/*
 * Receives a staged batch of receipt rows as stock layers. `receive` takes the batch's rows under
 * lock inside `db::runOperation` and refuses the whole batch when any row is out of range.
 * Otherwise it builds one layer per row with `receiptLayer`, hands every layer to
 * `StockEngine::receive` in a single call and closes the rows. A new batch is started only after
 * the operation has returned. The database and clock given to the constructor are kept and used on
 * every call.
 */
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
    // All rows in one transaction, one batch of layers, each layer followed by its item's
    // allocation; run again whole when it loses to another workstation. The rows are checked
    // under their locks, as they are received.
    stock::StockEngine engine(m_db, m_clock);
    const MultipleReceiptsResult result = db::runOperation(m_db, [&] {
        MultipleReceiptsResult attempt;
        // The rows are taken up again on each run of the operation, so a retried run starts from
        // the batch as it then stands.
        const batches::RowsToSave toSave = batch.lockRowsToSave();
        attempt.rows = int(toSave.rows.size());
        attempt.unapplied = toSave.unapplied;
        // A row is refused when Round5 of its count is 0 or below, or when its cost is below a
        // default Money.
        for (const batches::StagedRow &row : toSave.rows)
            if (Round5(row.count) <= 0 || row.cost < Money()) {
                // An invalid QVariant means no item row was found, and the refusal then names the
                // item by number.
                const QVariant description = m_db.scalar(
                    QStringLiteral(R"(SELECT "Description" FROM "Inventory" WHERE "Number" = ?)"), { row.item });
                attempt.refused.append({ row.item,
                    description.isValid() ? description.toString() : QStringLiteral("Item %1").arg(row.item), row.count,
                    row.cost });
            }
        // Nothing has been written at this point and closeRows is not reached, so every row stays
        // open for correction.
        if (!attempt.refused.isEmpty())
            return attempt;
        if (progress)
            progress(0, attempt.rows);
        std::vector<stock::NewLayer> layers;
        QList<batches::StagedRow> received;
        for (const batches::StagedRow &row : toSave.rows) {
            layers.push_back(receiptLayer(row.item, QString(), row.cost, row.count, dateReceived));
            received.append(row);
        }
        // The layers are written before the rows are closed, and both happen inside the same
        // operation.
        engine.receive(layers);
        batch.closeRows(received);
        attempt.received = int(received.size());
        return attempt;
    });
    // A refused batch is neither finished on the progress callback nor replaced by a new one.
    if (!result.refused.isEmpty())
        return result;
    if (progress)
        progress(result.rows, result.rows);
    // This runs outside the operation, so a failure or a retry never starts a fresh batch.
    batch.startNew();
    return result;
}

} // namespace receipts
