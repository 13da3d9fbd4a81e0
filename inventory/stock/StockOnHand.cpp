#include "inventory/stock/StockOnHand.h"

#include "app/common/RixCommon.h"

#include <QSqlQuery>

namespace stock {

QString onHandTotals()
{
    return QStringLiteral(R"((SELECT "Inventory Number", SUM("Remaining") AS "Total" FROM "InventoryReceipts" )"
                          R"(WHERE "Remaining" <> 0 GROUP BY "Inventory Number"))");
}

QString onHandOfItem()
{
    return QStringLiteral(
        R"((SELECT SUM("Remaining") FROM "InventoryReceipts" WHERE "Inventory Number" = ? AND "Remaining" <> 0))");
}

StockLevel stockOnHand(const db::Database &db, int item)
{
    QSqlQuery query = db.exec(
        QStringLiteral(
            R"(SELECT %1, )"
            R"((SELECT SUM("Quantity") FROM "InventoryReductions" WHERE "Inventory Number" = ? AND "Receipt Number" = 0))")
            .arg(onHandOfItem()),
        { item, item });
    StockLevel level;
    if (query.next()) {
        level.onHand = Round5(query.value(0).toDouble());
        level.pending = Round5(query.value(1).toDouble());
    }
    return level;
}

} // namespace stock
