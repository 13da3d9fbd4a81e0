#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The statuses of orders and of their lines, compared exactly. An order is "Open" until it is
// "Closed", and never goes back. A line is "Open" or "Backordered" while it is expected,
// "Received" once it is in stock; "Cancelled" is written by no part of the program, and a line
// that bears it is treated like a received one everywhere.
namespace postatus {
inline QString open()
{
    return QStringLiteral("Open");
}
inline QString closed()
{
    return QStringLiteral("Closed");
}
inline QString backordered()
{
    return QStringLiteral("Backordered");
}
inline QString received()
{
    return QStringLiteral("Received");
}
inline QString cancelled()
{
    return QStringLiteral("Cancelled");
}
// A line that can no longer change: "Received" or "Cancelled".
inline bool isFinished(const QString &lineStatus)
{
    return lineStatus == received() || lineStatus == cancelled();
}
} // namespace postatus

// One row of "PurchaseOrders" as a plain value.
struct PurchaseOrder
{
    qint64 number = 0; // 0 until the row is stored
    QString vendor; // the vendor's code
    QString vendorName;
    QDate dateOrdered;
    QDate dateExpected;
    QDate dateReceived;
    Money feeAmount;
    Money orderTotal;
    QString status;
    QDateTime dateModified;

    bool isStored() const { return number > 0; }

    friend bool operator==(const PurchaseOrder &, const PurchaseOrder &) = default;
};

// One row of "PurchaseOrderItems". The order counts cases at a price per case; what arrives is
// counted in the line's receive unit at a cost per receive unit.
struct PurchaseOrderLine
{
    qint64 number = 0; // 0 until the row is stored
    qint64 order = 0; // "Purchase Order Number"
    qint64 item = 0; // "Inventory Number"; 0 while no item is chosen
    QString productCode;
    double quantityOrdered = 0; // cases
    Money orderCost; // price of one case
    double quantityReceived = 0; // in receivedUnit
    QDate dateReceived;
    QString status;
    bool received = false; // ticked for receiving
    QString receivedUnit;
    double receivedCost = 0; // cost of one receivedUnit
    bool changeCost = false; // receiving updates the item's case cost
    int position = 0;
    QDateTime dateModified;

    bool isFinished() const { return postatus::isFinished(status); }
    bool isStored() const { return number > 0; }

    friend bool operator==(const PurchaseOrderLine &, const PurchaseOrderLine &) = default;
};

// What purchasing reads of an inventory item.
struct PurchaseItem
{
    qint64 number = 0;
    QString description;
    QString vendor;
    QString productCode;
    QString vendorDescription;
    double minimumOrder = 0; // cases
    Money caseCost;
    items::ItemUnits units;
    double parValue = 0;
    QString parUnit;
    QString receiveUnit;
    QString type;
};

// The number of the item's `unit` in one case, the unit compared exactly with the item's names:
// the case name gives 1, else the package name the package size, else the units in a case.
double receiveFactor(const items::ItemUnits &units, const QString &unit);
// The factor of the item's own receive unit.
inline double receiveFactor(const PurchaseItem &item)
{
    return receiveFactor(item.units, item.receiveUnit);
}

// The cases to order of an item that has `onHandUnits` units in stock: par less the stock, both
// in cases and cut to a whole number, but never below the minimum order (rounded to a whole
// number, halves to the even one). A stock at or above par orders the minimum.
double suggestOrderQuantity(const PurchaseItem &item, double onHandUnits);

// A line takes the chosen item's figures: the received quantity from the ordered cases, the
// case cost as order cost, the cost of one receive unit, the product code and receive unit.
void fillLineFromItem(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now);
// After the ordered cases were typed: the received quantity follows them.
void orderQuantityEntered(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now);
// After the case price was typed: the cost of one receive unit follows it.
void orderCostEntered(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now);

// "Extended Cost" of an order line: price times cases, when neither is zero.
Money lineExtendedCost(const PurchaseOrderLine &line);
// The order total: every line's price times cases, whatever its status.
Money purchaseOrderTotal(const QList<PurchaseOrderLine> &lines);

// How the order's launcher routes a request (the key, the mode "cOpY" or "rEcEiVe", the
// delete flag) once it knows what the keyed order holds.
struct PurchaseOrderFacts
{
    bool found = false;
    QString status;
    bool anyOutstandingLine = false; // a line "Open" or "Backordered"
    bool anyReceivedLine = false;
};
enum class PurchaseOrderRoute {
    Nothing, // no window, no change
    New, // the entry on a new order
    Copy, // the entry on a new order copied from the keyed one
    NotFound, // "Cannot find record"
    RefuseClosedDelete,
    RefuseReceivedDelete,
    ConfirmDelete,
    Edit, // the entry on the keyed order
    Receive, // the receiving window
    View, // the receiving window, read-only
};
struct PurchaseOrderRouting
{
    PurchaseOrderRoute route = PurchaseOrderRoute::Nothing;
    // The order has no line left to receive and is closed before the window opens.
    bool closeFirst = false;
};
PurchaseOrderRouting routePurchaseOrder(
    bool keyEmpty, const QString &mode, bool deleteFlag, const PurchaseOrderFacts &facts);

// The messages of the order's checks.
namespace pomessages {
QString notFound();
QString closedNotDeleted();
QString receivedNotDeleted();
QString confirmDelete();
QString vendorBlank();
QString belowMinimumQuestion();
QString correctProducts();
QString removeLineQuestion();
QString receivedLineNotRemoved();
QString itemNotForVendor();
QString quantityNegative();
QString costNegative();
QString feesNegative();
} // namespace pomessages

// What would put a negative quantity or cost on an order or into stock: the first line that is
// still to come (neither "Received" nor "Cancelled") with a negative ordered or received
// quantity, case price or cost of one receive unit, as the message that refuses it, naming the
// line by its place and product code ("Line 2, product code FL-1: Cost can not be negative.");
// empty when every line is sound.
QString negativeLineProblem(const QList<PurchaseOrderLine> &lines);

// The rules an order must keep to be saved, the last failing one winning: a vendor is chosen,
// and lines below their item's minimum order are only kept when the user says so
// (`keepBelowMinimum` asks). A line with a negative quantity or cost refuses the order before
// any of them (negativeLineProblem), without a question. Answers the error text, or an empty
// one.
QString validatePurchaseOrder(const QString &vendorText, const QList<PurchaseOrderLine> &lines,
    const std::function<const PurchaseItem *(qint64)> &itemOf, const std::function<bool()> &keepBelowMinimum);

// An amount as the purchasing windows show totals: "$" and two decimals ("$0.00").
QString dollarText(Money amount);
