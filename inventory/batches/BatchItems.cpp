/*
 * Reads the items a batch window lists, with their stock on hand, and the category names for its
 * filter. listBatchItems builds one query that joins Inventory to the on-hand totals and adds the
 * activity and category conditions as bound parameters. It orders by a column chosen from a fixed
 * list of sort names, so only listed column names enter the SQL text. Each result row becomes a
 * BatchItem.
 */
#include "inventory/batches/BatchItems.h"

#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Catalog.h"

#include <QSqlQuery>

namespace batches {

namespace {

// Matches the sort name without regard to case. An unknown or empty name falls back to
// Description, so the ORDER BY always names a listed column.
QString sortColumn(const QString &sort)
{
    static const QList<std::pair<QString, QString>> columns {
        { QStringLiteral("By Description"), QStringLiteral("Description") },
        { QStringLiteral("By Number"), QStringLiteral("Number") },
        { QStringLiteral("By Product Code"), QStringLiteral("Product Code") },
        { QStringLiteral("By Vendor"), QStringLiteral("Vendor") },
        { QStringLiteral("By Location"), QStringLiteral("Location") },
        { QStringLiteral("By Bin"), QStringLiteral("Bin") },
    };
    for (const auto &[name, column] : columns)
        if (name.compare(sort, Qt::CaseInsensitive) == 0)
            return column;
    return QStringLiteral("Description");
}

} // namespace

QList<BatchItem> listBatchItems(const db::Database &db, const BatchItemFilter &filter)
{
    // The LEFT OUTER JOIN keeps items without an on-hand row; their Total is NULL. WHERE 1 = 1
    // lets each filter below append an AND clause.
    QString sql = QStringLiteral(
        R"(SELECT "Inventory"."Number", "Inventory"."Description", "Inventory"."Case Description", )"
        R"("Inventory"."Package Description", "Inventory"."Unit Description", "Inventory"."Package Size", )"
        R"("Inventory"."Usable Quantity", "Inventory"."Count Unit", "Inventory"."Receive Unit", )"
        R"("Inventory"."Product Code", "Inventory"."Case Cost", "OnHand"."Total" FROM "Inventory" )"
        R"(LEFT OUTER JOIN %1 "OnHand" ON ("OnHand"."Inventory Number" = "Inventory"."Number") WHERE 1 = 1)")
                      .arg(stock::onHandTotals());
    QVariantList params;
    // Active counts a NULL Inactive flag as active, Inactive needs the flag set, and All adds no
    // condition.
    switch (filter.activity) {
    case BatchItemFilter::Activity::Active:
        sql += QStringLiteral(R"( AND ("Inventory"."Inactive" IS NULL OR "Inventory"."Inactive" = ?))");
        params << false;
        break;
    case BatchItemFilter::Activity::Inactive:
        sql += QStringLiteral(R"( AND ("Inventory"."Inactive" = ?))");
        params << true;
        break;
    case BatchItemFilter::Activity::All:
        break;
    }
    if (!filter.category.isEmpty() && filter.category != QLatin1String("All")) {
        sql += QStringLiteral(R"( AND ("Inventory"."Category" = ?))");
        params << filter.category;
    }
    // Items with NULL in the sort column come first, and the number orders items with equal sort
    // values.
    sql += QStringLiteral(R"( ORDER BY "Inventory".%1 ASC NULLS FIRST, "Inventory"."Number" ASC)")
               .arg(db::quoteIdent(sortColumn(filter.sort)));
    QSqlQuery query = db.exec(sql, params);
    QList<BatchItem> items;
    while (query.next()) {
        BatchItem item;
        item.number = query.value(0).toInt();
        item.description = query.value(1).toString();
        // The unit columns start at index 2, and the count unit after them is read at 7.
        item.units = items::readItemUnits(query, 2);
        item.countUnit = query.value(7).toString();
        item.receiveUnit = query.value(8).toString();
        item.productCode = query.value(9).toString();
        item.caseCost = Money::fromVariant(query.value(10));
        // A NULL total means no on-hand row: stocked becomes false and onHand becomes 0. Otherwise
        // the total is rounded by Round5.
        item.stocked = !query.value(11).isNull();
        item.onHand = Round5(query.value(11).toDouble());
        items.append(item);
    }
    return items;
}

QStringList itemCategories(const db::Database &db)
{
    // Category descriptions come back ordered by the record id column.
    QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Description" FROM "InventoryCategory" ORDER BY %1)")
                                  .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

} // namespace batches
