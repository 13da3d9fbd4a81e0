#pragma once

#include "app/common/Money.h"
#include "inventory/items/InventoryItem.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The history the details panel shows for an item.
enum class InventoryHistoryKind { Purchases, Sales, Adjustments };

// The name of a history kind, as the chart's title shows it.
QString InventoryHistoryTitle(InventoryHistoryKind kind);

// The dates a history is limited to; a null date leaves that side open. Both ends count.
struct InventoryHistoryRange
{
    QDate start;
    QDate end;
};

// One row of an item's history: a layer received (purchases), or the reductions of one
// business day (sales), or of one business day and type (adjustments).
struct InventoryHistoryRow
{
    double quantity = 0; // rounded to two decimals
    QString unit; // the item's unit name
    QString type; // adjustments only
    std::optional<Money> cost; // purchases and adjustments
    QDate date;
};

struct InventoryHistory
{
    QStringList fields; // the columns in order, named as the grid titles them
    QList<InventoryHistoryRow> rows; // in date order (and type order for adjustments)
};

// What the details panel reads of an item besides the row itself.
struct InventoryItemFigures
{
    std::optional<double> onHand; // units left in layers with stock; none without such layers
    std::optional<double> onOrder; // quantity on open order lines; none without such lines
    std::optional<QString> vendorName; // none when the item's vendor code names no vendor
};

// A recipe that uses an item.
struct RelatedRecipe
{
    qint64 number = 0;
    QString name;
    friend bool operator==(const RelatedRecipe &, const RelatedRecipe &) = default;
};

// The reads of the inventory list's details panel and of the Inventory center's delete check.
// Every figure is aggregated in the database over the item's rows (found by the item-number
// indexes), so an item with years of history costs a handful of index range scans.
class InventoryDetailsData
{
public:
    explicit InventoryDetailsData(db::Database database);

    std::optional<InventoryItem> item(qint64 number) const;
    InventoryItemFigures figures(qint64 number, const QString &vendorCode) const;
    // The recipes with a line that uses the item, once each, in recipe-number order.
    QList<RelatedRecipe> relatedRecipes(qint64 number) const;
    InventoryHistory history(qint64 number, InventoryHistoryKind kind, const InventoryHistoryRange &range) const;

private:
    db::Database m_db;
};

// The stock on hand as the details show it: in the item's count unit when that is its case,
// package or unit name, followed by "(s)".
QString InventoryOnHandText(const InventoryItem &item, std::optional<double> onHand);
// What is on open order, in cases.
QString InventoryOnOrderText(const InventoryItem &item, std::optional<double> onOrder);
// A stocking level: the number as the field's text, a blank, the unit and "(s)".
QString InventoryLevelText(double value, const QString &unit);
// A number as the field's text: the shortest text that reads back as the same number.
QString InventoryNumberText(double value);
// The case cost in the format "0.00".
QString InventoryCaseCostText(Money cost);
