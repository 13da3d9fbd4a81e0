/*
 * Builds the SQL that sums an item's stock on hand from its layers' "Remaining", and reads that
 * sum for one item or many, together with the quantity of pending reductions ("Receipt Number" 0).
 * The two string functions are fragments meant to be embedded in other statements. The single-item
 * read embeds onHandOfItem() as its first column. Every sum it reads is rounded with Round5.
 */
#include "inventory/stock/StockOnHand.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace stock {

QString onHandTotals()
{
    // The outer parentheses make the string usable as a derived table. "Remaining" <> 0 drops
    // used-up layers, so an item whose layers are all empty gets no row.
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

QHash<int, StockLevel> stockOnHand(const db::Database &db, const QList<int> &items)
{
    // Each requested item is seeded at zero first, so items with no layers or reductions still
    // appear in the result; a duplicated item collapses to one key.
    QHash<int, StockLevel> levels;
    for (const int item : items)
        levels.insert(item, {});
    // Each list handed out runs two grouped queries with its marks and values, and each row
    // overwrites the seeded entry of its item.
    db::forEachInList(items, [&](const db::InList &list) {
        QSqlQuery onHand
            = db.exec(QStringLiteral(R"(SELECT "Inventory Number", SUM("Remaining") FROM "InventoryReceipts" )"
                                     R"(WHERE "Inventory Number" IN (%1) AND "Remaining" <> 0 )"
                                     R"(GROUP BY "Inventory Number")")
                          .arg(list.marks),
                list.values);
        while (onHand.next())
            levels[onHand.value(0).toInt()].onHand = Round5(onHand.value(1).toDouble());
        QSqlQuery pending
            = db.exec(QStringLiteral(R"(SELECT "Inventory Number", SUM("Quantity") FROM "InventoryReductions" )"
                                     R"(WHERE "Inventory Number" IN (%1) AND "Receipt Number" = 0 )"
                                     R"(GROUP BY "Inventory Number")")
                          .arg(list.marks),
                list.values);
        while (pending.next())
            levels[pending.value(0).toInt()].pending = Round5(pending.value(1).toDouble());
    });
    return levels;
}

} // namespace stock
