#include "inventory/adjust/MultipleAdjustment.h"

#include "app/common/RixCommon.h"
#include "app/data/ProgramOptions.h"
#include "platform/db/Operation.h"

#include <QSqlQuery>

namespace adjust {

QStringList MultipleAdjustmentTypes()
{
    return { QStringLiteral("Waste"), QStringLiteral("Spoilage"), QStringLiteral("Shrinkage"),
        QStringLiteral("Miscount"), stock::TransferOutType };
}

MultipleAdjustment::MultipleAdjustment(db::Database db, stock::Clock clock)
    : m_db(std::move(db))
    , m_clock(std::move(clock))
{
}

MultipleAdjustmentResult MultipleAdjustment::adjust(batches::StagingBatch &batch, const QString &type,
    const QDate &businessDay, const std::function<void(int done, int total)> &progress) const
{
    MultipleAdjustmentResult result;
    const batches::StagingBatch::Position start = batch.position();
    // One transaction, run again whole when it loses to another workstation. The rows left open
    // move on to their batch in the same transaction: what the user is told was stored is
    // exactly what is stored, or nothing is.
    try {
        db::runOperation(m_db, [&] {
            // A try that lost may have moved the batch on before it was undone.
            batch.resume(start);
            result = MultipleAdjustmentResult();
            result.adjustedBatch = start.number;
            batches::RowsToSave toSave = batch.lockRowsToSave();
            QMap<int, batches::StagedRow> &rows = toSave.rows;
            result.unapplied = toSave.unapplied;
            const QList<int> items = rows.keys();
            result.rows = int(items.size());
            if (progress)
                progress(0, result.rows);
            stock::StockEngine engine(m_db, m_clock);
            // The stock on hand is read under the items' locks: what it allows is still there
            // when the batch moves.
            engine.lockItems(items);
            const QHash<int, stock::StockLevel> levels = stock::stockOnHand(m_db, items);
            QList<batches::StagedRow> applied;
            QList<batches::StagedRow> left;
            std::vector<stock::Movement> movements;
            for (batches::StagedRow &row : rows) {
                const double onHand = levels.value(row.item).onHand;
                const double count = Round5(row.count);
                if (onHand < count) {
                    result.skipped.append({ row.item, {}, {}, count, onHand });
                    left.append(row);
                    continue;
                }
                stock::Movement movement;
                movement.key = row.item;
                movement.quantity = count;
                movement.type = type;
                movement.comment = row.comment;
                movement.businessDay = businessDay;
                movements.push_back(movement);
                row.count = count;
                applied.append(row);
            }
            const std::vector<Money> costs = engine.moveBatch(movements);
            for (qsizetype i = 0; i < applied.size(); ++i) {
                applied[i].cost = costs[std::size_t(i)];
                result.transferCost += applied[i].cost;
            }
            batch.closeRows(applied);
            for (SkippedAdjustment &skipped : result.skipped) {
                QSqlQuery names = m_db.exec(
                    QStringLiteral(R"(SELECT "Description", "Unit Description" FROM "Inventory" WHERE "Number" = ?)"),
                    { skipped.item });
                if (names.next()) {
                    skipped.description = names.value(0).toString();
                    skipped.unitDescription = names.value(1).toString();
                }
            }
            result.carriedBatch = batch.moveRowsToNewBatch(left);
            result.applied = int(applied.size());
        });
    } catch (const batches::BatchTaken &) {
        // The window goes on with a fresh batch: the one it had is another window's now.
        throw;
    } catch (...) {
        batch.resume(start);
        throw;
    }
    if (progress)
        progress(result.rows, result.rows);
    if (result.carriedBatch == 0)
        batch.startNew();
    else
        batch.settle();
    return result;
}

bool MultipleAdjustment::transferPrinted(const QString &type, int applied)
{
    return type == stock::TransferOutType && applied > 0;
}

int MultipleAdjustment::transferReportNumber() const
{
    return ProgramOptions(m_db).GetAppOptionInteger(QStringLiteral("Inventory Transfer"));
}

} // namespace adjust
