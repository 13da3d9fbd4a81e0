#include "inventory/count/OnHandCount.h"

#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace count {

namespace {

const QString Shrinkage = QStringLiteral("Shrinkage");

// The column each entry of the sort list orders by; ties keep the item numbers' order.
QString sortColumn(const QString &sort)
{
    static const QStringList columns { QStringLiteral("Description"), QStringLiteral("Number"),
        QStringLiteral("Product Code"), QStringLiteral("Vendor"), QStringLiteral("Bin") };
    const qsizetype at = CountSortNames().indexOf(sort);
    return columns.value(at < 0 ? 0 : at);
}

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

QStringList OnHandCount::categories() const
{
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT "Description" FROM "InventoryCategory" ORDER BY %1)")
                                    .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

QList<CountItem> OnHandCount::items(const CountFilter &filter) const
{
    QString sql = QStringLiteral(
        R"(SELECT "Inventory"."Number", "Inventory"."Description", "Inventory"."Case Description", )"
        R"("Inventory"."Package Description", "Inventory"."Unit Description", "Inventory"."Package Size", )"
        R"("Inventory"."Usable Quantity", "Inventory"."Count Unit", "OnHand"."Total" FROM "Inventory" )"
        R"(LEFT OUTER JOIN %1 "OnHand" ON ("OnHand"."Inventory Number" = "Inventory"."Number") )")
                      .arg(stock::onHandTotals());
    QVariantList params;
    if (filter.inactive) {
        sql += QStringLiteral(R"(WHERE ("Inventory"."Inactive" = ?))");
        params << true;
    } else {
        sql += QStringLiteral(R"(WHERE ("Inventory"."Inactive" IS NULL OR "Inventory"."Inactive" = ?))");
        params << false;
    }
    if (!filter.category.isEmpty() && filter.category != AllCategories()) {
        sql += QStringLiteral(R"( AND ("Inventory"."Category" = ?))");
        params << filter.category;
    }
    sql += QStringLiteral(R"( ORDER BY "Inventory".%1 ASC NULLS FIRST, "Inventory"."Number" ASC)")
               .arg(db::quoteIdent(sortColumn(filter.sort)));
    QSqlQuery query = m_db.exec(sql, params);
    QList<CountItem> items;
    while (query.next()) {
        CountItem item;
        item.number = query.value(0).toInt();
        item.description = query.value(1).toString();
        item.units.caseDescription = query.value(2).toString();
        item.units.packageDescription = query.value(3).toString();
        item.units.unitDescription = query.value(4).toString();
        item.units.packageSize = query.value(5).toDouble();
        item.units.usableQuantity = query.value(6).toDouble();
        item.countUnit = query.value(7).toString();
        item.stocked = !query.value(8).isNull();
        item.onHand = Round5(query.value(8).toDouble());
        items.append(item);
    }
    return items;
}

OnHandCount::SaveResult OnHandCount::save(const batches::StagingBatch &batch, const QDate &businessDay,
    const std::function<void(int done, int total)> &progress) const
{
    SaveResult result;
    db::Transaction transaction(m_db);
    QMap<int, batches::StagedRow> rows = batch.lockOpenRows();
    const QList<int> items = rows.keys();
    result.rows = int(items.size());
    if (progress)
        progress(0, result.rows);
    stock::StockEngine engine(m_db, m_clock);
    // The pending reductions are read under the items' locks, so that none waits unseen.
    engine.lockItems(items);
    setLastCountDate(items);
    const QHash<int, stock::StockLevel> levels = stock::stockOnHand(m_db, items);
    std::vector<stock::Movement> movements;
    for (batches::StagedRow &row : rows) {
        const double pending = levels.value(row.item).pending;
        double difference = row.count;
        // More counted than the layers hold: the stock put back also covers what waits for it.
        if (pending > 0 && difference < 0)
            difference = Round5(difference - pending);
        row.count = difference;
        row.cost = Money();
        if (difference != 0) {
            stock::Movement movement;
            movement.key = row.item;
            movement.quantity = difference;
            movement.type = Shrinkage;
            movement.businessDay = businessDay;
            movements.push_back(movement);
        }
    }
    engine.moveBatch(movements);
    batch.closeRows(rows.values());
    transaction.commit();
    result.applied = int(movements.size());
    if (progress)
        progress(result.rows, result.rows);
    return result;
}

void OnHandCount::setLastCountDate(const QList<int> &items) const
{
    const QVariant today = db::dateValue(m_clock().date());
    constexpr qsizetype Chunk = 500;
    for (qsizetype first = 0; first < items.size(); first += Chunk) {
        const QList<int> chunk = items.mid(first, Chunk);
        QVariantList params { today };
        for (const int item : chunk)
            params << item;
        m_db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Last Count Date" = ? WHERE "Number" IN (%1))")
                      .arg(QStringList(chunk.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            params);
    }
}

} // namespace count
