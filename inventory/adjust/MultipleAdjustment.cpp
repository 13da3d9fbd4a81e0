#include "inventory/adjust/MultipleAdjustment.h"

#include "app/common/RixCommon.h"
#include "app/data/ProgramOptions.h"

#include <QSqlQuery>

namespace adjust {

namespace {
const QString TransferOut = QStringLiteral("Transfer Out");
} // namespace

QStringList MultipleAdjustmentTypes()
{
    return { QStringLiteral("Waste"), QStringLiteral("Spoilage"), QStringLiteral("Shrinkage"),
        QStringLiteral("Miscount"), TransferOut };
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
    result.adjustedBatch = batch.number();
    const QList<int> items = batch.openRows().keys();
    result.rows = int(items.size());
    stock::StockEngine engine(m_db, m_clock);
    int done = 0;
    for (const int item : items) {
        if (progress)
            progress(done, result.rows);
        db::Transaction transaction(m_db);
        if (const std::optional<batches::StagedRow> row = batch.lockOpenRow(item)) {
            engine.lockItem(item);
            const double onHand = stock::stockOnHand(m_db, item).onHand;
            const double count = Round5(row->count);
            if (onHand < count) {
                SkippedAdjustment skipped { item, {}, {}, count, onHand };
                QSqlQuery names = m_db.exec(
                    QStringLiteral(R"(SELECT "Description", "Unit Description" FROM "Inventory" WHERE "Number" = ?)"),
                    { item });
                if (names.next()) {
                    skipped.description = names.value(0).toString();
                    skipped.unitDescription = names.value(1).toString();
                }
                result.skipped.append(skipped);
            } else {
                stock::Movement movement;
                movement.key = item;
                movement.quantity = count;
                movement.type = type;
                movement.comment = row->comment;
                movement.businessDay = businessDay;
                const Money cost = engine.move(movement);
                batch.closeRow(*row, count, cost);
                result.transferCost += cost;
                ++result.applied;
            }
        }
        transaction.commit();
        ++done;
    }
    if (progress)
        progress(done, result.rows);
    if (result.skipped.isEmpty())
        batch.startNew();
    else
        result.carriedBatch = batch.moveOpenRowsToNewBatch();
    return result;
}

bool MultipleAdjustment::transferPrinted(const QString &type, int applied)
{
    return type == TransferOut && applied > 0;
}

int MultipleAdjustment::transferReportNumber() const
{
    return ProgramOptions(m_db).GetAppOptionInteger(QStringLiteral("Inventory Transfer"));
}

} // namespace adjust
