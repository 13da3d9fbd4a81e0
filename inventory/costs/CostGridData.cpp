/*
 * Reads and writes the data behind the cost grid: the vendor list, the items for one vendor or for
 * all vendors, and a single item's case cost. Each function runs its statement through the given
 * database, and database failures reach the caller as db::DbError. A window that catches them can
 * show the message and carry on.
 */
#include "inventory/costs/CostGridData.h"

#include "app/common/Messages.h"
#include "platform/db/Catalog.h"
#include "platform/db/DbError.h"

#include <QSqlQuery>

namespace costs {

QList<CostVendor> costVendors(const db::Database &db)
{
    // NULL names sort first. The quoted record-id column breaks ties between equal names in a
    // stable order.
    QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Code", "Name" FROM "Vendor" )"
                                             R"(ORDER BY UPPER("Name") ASC NULLS FIRST, %1 ASC)")
                                  .arg(db::quoteIdent(QString::fromLatin1(db::RecordIdColumn))));
    QList<CostVendor> vendors;
    while (query.next())
        vendors.append({ query.value(0).toString(), query.value(1).toString() });
    return vendors;
}

QList<CostItem> costItems(const db::Database &db, const QString &vendorCode)
{
    QString sql = QStringLiteral(R"(SELECT "Number", "Description", "Product Code", "Vendor Description", )"
                                 R"("Case Description", "Case Cost" FROM "Inventory")");
    QVariantList params;
    // An empty code adds no WHERE clause, so every item is listed. Otherwise the code is bound as
    // a parameter, not pasted into the SQL.
    if (!vendorCode.isEmpty()) {
        sql += QStringLiteral(R"( WHERE "Vendor" = ?)");
        params << vendorCode;
    }
    sql += QStringLiteral(R"( ORDER BY "Description" ASC NULLS FIRST, "Number" ASC)");
    QSqlQuery query = db.exec(sql, params);
    QList<CostItem> items;
    while (query.next())
        items.append({ query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), Money::fromVariant(query.value(5)) });
    return items;
}

void setCaseCost(const db::Database &db, int item, Money cost)
{
    const QSqlQuery query = db.exec(
        QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = ? WHERE "Number" = ?)"), { cost.toVariant(), item });
    // An item deleted at another workstation since the grid was read takes no cost.
    if (query.numRowsAffected() == 0)
        throw db::DbError(Messages::recordNotFoundText());
}

} // namespace costs
