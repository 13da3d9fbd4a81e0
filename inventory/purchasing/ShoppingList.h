#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// An active standard item as the shopping list reads it, with its stock on hand in units.
struct ShoppingItem
{
    qint64 number = 0;
    QString vendorCode;
    QString vendorName; // empty when the item has no vendor (or its code names none)
    QString productCode;
    QString location;
    int bin = 0;
    QString description;
    double parValue = 0;
    double reorderPoint = 0;
    QString reorderUnit;
    Money caseCost;
    items::ItemUnits units;
    double minimumOrder = 0;
    QString parUnit;
    QString receiveUnit;
    double onHandUnits = 0;
};

// One row of the work table "ShoppingList": an item to order, in cases.
struct ShoppingRow
{
    qint64 id = 0; // the row in the work table
    QString name; // the vendor's name
    QString description;
    QString caseDescription;
    double parValue = 0; // cases
    double onOrder = 0; // cases on open and back-ordered lines
    double onHand = 0; // cases, to two decimals
    double minimumOrder = 0;
    double orderQuantity = 0;
    Money cost; // one case
    Money extendedCost;
    QString receiveUnit;
    QString packageDescription;
    double packageSize = 0;
    qint64 number = 0; // the item
    QString productCode;
    double usableQuantity = 0;
    QString vendorCode;
    bool select = false;
    QString location;
    int bin = 0;

    friend bool operator==(const ShoppingRow &, const ShoppingRow &) = default;
};

// The item's row when it is to be ordered: its stock (in cases) is at or below its reorder
// point, and par less the stock (both levels in cases: a value in the item's unit or package
// becomes cases, any other unit name counts cases already), rounded up to whole cases, is more than what is on order.
// It orders that difference, or the minimum order when the difference is not above it.
// Items with a package size or usable quantity of 0 are never listed.
std::optional<ShoppingRow> shoppingListRow(const ShoppingItem &item, double onOrderCases);

// What would put a negative quantity or cost on an order: the first selected row with a
// negative order quantity or case cost, as the message that refuses it, naming the row's item
// ("Flour: Cost can not be negative."); empty when every selected row is sound.
QString negativeRowProblem(const QList<ShoppingRow> &rows);

// The reads and the one write of the shopping list on the application database.
class ShoppingListData
{
public:
    explicit ShoppingListData(db::Database database);

    // Every active standard item in number order, its stock summed over its layers first.
    QList<ShoppingItem> items() const;
    // Cases on order per item: lines "Open" or "Backordered", whatever their order's status.
    QHash<qint64, double> onOrder() const;
    // The rows to propose, in item-number order.
    QList<ShoppingRow> build() const;

    struct Options
    {
        bool changeInventoryPrice = false; // the lines' "Change Cost"
        bool receivedDefault = false; // the lines' "Received" tick
    };
    // One order per vendor from the selected rows, walked in vendor and description order, in
    // one transaction; answers the new orders' numbers. A selected row with a negative quantity
    // or cost refuses them all (PurchaseOrderRuleError, negativeRowProblem): nothing is made.
    QList<qint64> createPurchaseOrders(
        const QList<ShoppingRow> &rows, const Options &options, const QDateTime &now) const;

private:
    db::Database m_db;
};

// The work table "ShoppingList" in the program's in-memory database: created with the object
// (a table left over from before is replaced), dropped with it.
class ShoppingListTable
{
public:
    enum class Sort { ByVendorAndDescription, ByDescription, ByLocation, ByBin };
    // "By Vendor and Description", "By Description", "By Location", "By Bin".
    static QStringList sortCaptions();
    // The sort whose index is named like the caption, ignoring case; nothing for another name.
    static std::optional<Sort> sortNamed(const QString &caption);

    ShoppingListTable();
    ~ShoppingListTable();
    ShoppingListTable(const ShoppingListTable &) = delete;
    ShoppingListTable &operator=(const ShoppingListTable &) = delete;

    // Appends the row and sets its id.
    void append(ShoppingRow &row);
    // Stores the row's quantity, cost, extended cost and selection.
    void post(const ShoppingRow &row);
    void setAllSelected(bool select);
    // The rows in the sort's order, limited to the vendor name when one is given.
    QList<ShoppingRow> rows(Sort sort, const std::optional<QString> &vendorName = std::nullopt) const;

    static constexpr int DescriptionSize = 29;

private:
    db::Database m_db;
};
