#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>

// An item's stock on hand is the sum of "Remaining" over its layers ("InventoryReceipts");
// its pending reductions (layer 0) are not subtracted. This is the one place in the inventory
// library that sums it: every window, list and rule that shows or uses the stock on hand takes
// it from here, next to the engine that writes the layers. The Home page, below this library,
// reads the same sum for its alerts (app/home/QuickViews.cpp).
namespace stock {

// A derived table of the items that have stock on hand, "Inventory Number" and "Total", to be
// joined under an alias: `LEFT OUTER JOIN <onHandTotals()> "OnHand" ON ...`. An item without
// layers, or whose layers are all used up, has no row.
QString onHandTotals();
// A scalar subquery: the stock on hand of the item whose number is bound as its one parameter,
// NULL when it has none.
QString onHandOfItem();

// An item's stock on hand and the quantity of its pending reductions.
struct StockLevel
{
    double onHand = 0;
    double pending = 0;
};
StockLevel stockOnHand(const db::Database &db, int item);
// The same for many items at once, by item; an item without layers or reductions is at 0.
QHash<int, StockLevel> stockOnHand(const db::Database &db, const QList<int> &items);

} // namespace stock
