/*
 * Keeps the purchase order rules apart from the database and the windows. An item's receive factor
 * turns ordered cases into receive units and a case price into a cost per receive unit, and the
 * edit handlers keep both in step and stamp the modified time. Routing and the save checks decide
 * from plain facts and callbacks.
 */
#include "inventory/purchasing/PurchaseOrder.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"

#include <cmath>

namespace {

// Halves go to the even neighbour, as the minimum order is rounded.
double roundHalfEven(double value)
{
    // Worked: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The fraction passes through Round5
    // before it is compared with 0.5.
    const double below = std::floor(value);
    const double fraction = Round5(value - below);
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// The factor of the line's own receive unit: its received quantity is counted in it. A line
// that has no unit yet takes the item's.
double lineFactor(const PurchaseOrderLine &line, const PurchaseItem &item)
{
    return line.receivedUnit.isEmpty() ? receiveFactor(item) : receiveFactor(item.units, line.receivedUnit);
}

} // namespace

double receiveFactor(const items::ItemUnits &units, const QString &unit)
{
    return units.perCase(unit, items::UnitOrder::CasePackageUnit);
}

double suggestOrderQuantity(const PurchaseItem &item, double onHandUnits)
{
    const double onHandCases = item.units.fromUnits(onHandUnits, items::UnitLevel::Case);
    // A par kept in packages or in units becomes cases. When the package and the unit have the
    // same name the par is taken as packages: dividing by the package size twice would order
    // far too little.
    const double par = item.units.toCases(item.parValue, item.parUnit, items::UnitOrder::PackageUnitCase);
    // trunc cuts toward zero: a par of 10 cases with 3.7 cases on hand needs 6.3 and orders 6,
    // while 12.4 on hand gives -2, so any minimum of 0 or more wins.
    const double need = std::trunc(Round5(par - onHandCases));
    const double minimum = roundHalfEven(item.minimumOrder);
    // A minimumOrder of 2.5 becomes 2, so a need of 1 orders 2.
    return minimum >= need ? minimum : need;
}

void fillLineFromItem(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now)
{
    const double factor = receiveFactor(item);
    line.item = item.number;
    // quantityOrdered must already be on the line: 3 cases at a factor of 12 give 36, and a 24.00
    // case cost gives 2 per receive unit. A zero factor gives a cost of 0.
    line.quantityReceived = Round5(line.quantityOrdered * factor);
    line.orderCost = item.caseCost;
    line.receivedCost = factor != 0 ? Round5(item.caseCost.toDouble() / factor) : 0;
    line.productCode = item.productCode;
    line.receivedUnit = item.receiveUnit;
    line.dateModified = now;
}

void orderQuantityEntered(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now)
{
    // The line's own unit counts here, and it may differ from the item's.
    line.quantityReceived = Round5(line.quantityOrdered * lineFactor(line, item));
    line.dateModified = now;
}

void orderCostEntered(PurchaseOrderLine &line, const PurchaseItem &item, const QDateTime &now)
{
    const double factor = lineFactor(line, item);
    if (factor != 0)
        line.receivedCost = line.orderCost.toDouble() / factor;
    line.dateModified = now;
}

Money lineExtendedCost(const PurchaseOrderLine &line)
{
    if (line.orderCost.isZero() || line.quantityOrdered == 0)
        return Money();
    return line.orderCost.multipliedBy(line.quantityOrdered);
}

Money purchaseOrderTotal(const QList<PurchaseOrderLine> &lines)
{
    Money total;
    for (const PurchaseOrderLine &line : lines)
        total += lineExtendedCost(line);
    return total;
}

PurchaseOrderRouting routePurchaseOrder(
    bool keyEmpty, const QString &mode, bool deleteFlag, const PurchaseOrderFacts &facts)
{
    // Modes are compared exactly, so any other spelling counts as neither mode. Copy ignores the
    // delete flag and the status, so a closed order can still be copied.
    if (mode == QLatin1String("cOpY")) {
        if (keyEmpty)
            return { PurchaseOrderRoute::New };
        return { facts.found ? PurchaseOrderRoute::Copy : PurchaseOrderRoute::NotFound };
    }
    if (keyEmpty)
        return { deleteFlag ? PurchaseOrderRoute::Nothing : PurchaseOrderRoute::New };
    if (!facts.found)
        return { PurchaseOrderRoute::NotFound };
    if (deleteFlag) {
        if (facts.status == postatus::closed())
            return { PurchaseOrderRoute::RefuseClosedDelete };
        if (facts.anyReceivedLine)
            return { PurchaseOrderRoute::RefuseReceivedDelete };
        return { PurchaseOrderRoute::ConfirmDelete };
    }
    // An order with nothing left to receive is finished, whoever opens it.
    const bool closeFirst = !facts.anyOutstandingLine && facts.status != postatus::closed();
    // Worked: an Open order whose lines are all Received gets closeFirst and then View, even in
    // receive mode. An Open order with an outstanding line gets Edit or Receive, and any other
    // status gets View.
    const bool open = !closeFirst && facts.status == postatus::open();
    if (mode == QLatin1String("rEcEiVe"))
        return { open ? PurchaseOrderRoute::Receive : PurchaseOrderRoute::View, closeFirst };
    return { open ? PurchaseOrderRoute::Edit : PurchaseOrderRoute::View, closeFirst };
}

namespace pomessages {
QString notFound()
{
    return Messages::recordNotFoundText();
}
QString closedNotDeleted()
{
    return QStringLiteral("This Purchase Order is closed and can not be deleted.");
}
QString receivedNotDeleted()
{
    return QStringLiteral("This Purchase Order contains one or more received items and can not be deleted.");
}
QString confirmDelete()
{
    return QStringLiteral("Are you sure you want to delete this Purchase Order?");
}
QString vendorBlank()
{
    return QStringLiteral("The Vendor cannot be left blank");
}
QString belowMinimumQuestion()
{
    return QStringLiteral("This purchase order contains one or more items that are less than the minimum required "
                          "order.  Would you like to continue anyways?");
}
QString correctProducts()
{
    return QStringLiteral("The following products need to be corrected: ");
}
QString removeLineQuestion()
{
    return QStringLiteral("Are you sure you want to remove this Inventory Item from the Purchase Order?");
}
QString receivedLineNotRemoved()
{
    return QStringLiteral("This item has been received into stock and can not be removed from the Purchase Order.");
}
QString itemNotForVendor()
{
    return QStringLiteral("The selected item was not found for this vendor");
}
QString quantityNegative()
{
    return QStringLiteral("Quantity can not be negative.");
}
QString costNegative()
{
    return QStringLiteral("Cost can not be negative.");
}
QString feesNegative()
{
    return QStringLiteral("Fees can not be negative.");
}
} // namespace pomessages

QString negativeLineProblem(const QList<PurchaseOrderLine> &lines)
{
    for (const PurchaseOrderLine &line : lines) {
        // A finished line is never written again, a line without an item never written at all.
        if (line.isFinished() || (line.item == 0 && !line.isStored()))
            continue;
        QString problem;
        // Quantity is tested before cost, so a line that is negative in both reports the quantity.
        if (Round5(line.quantityOrdered) < 0 || Round5(line.quantityReceived) < 0)
            problem = pomessages::quantityNegative();
        else if (line.orderCost < Money() || line.receivedCost < 0)
            problem = pomessages::costNegative();
        if (!problem.isEmpty())
            return QStringLiteral("Line %1, product code %2: %3").arg(line.position).arg(line.productCode, problem);
    }
    return {};
}

QString validatePurchaseOrder(const QString &vendorText, const QList<PurchaseOrderLine> &lines,
    const std::function<const PurchaseItem *(qint64)> &itemOf, const std::function<bool()> &keepBelowMinimum)
{
    // Nothing below zero is stored, whatever the other rules say: no question about minimums.
    if (const QString negative = negativeLineProblem(lines); !negative.isEmpty())
        return negative;
    QString error;
    if (vendorText.isEmpty())
        error = pomessages::vendorBlank();
    QString codes;
    // Finished lines count too. A line whose item itemOf does not find is never below its minimum.
    for (const PurchaseOrderLine &line : lines) {
        const PurchaseItem *item = itemOf(line.item);
        if (item && item->minimumOrder > line.quantityOrdered)
            codes += QLatin1Char(' ') + line.productCode;
    }
    // keepBelowMinimum is called only when some line is short, so a sound order asks nothing. A
    // yes leaves any vendor error standing.
    if (!codes.isEmpty() && !keepBelowMinimum())
        error = pomessages::correctProducts() + codes;
    return error;
}

QString dollarText(Money amount)
{
    // Rounding comes before the sign test, so -12.345 becomes -12.35 and prints as "-$12.35".
    const Money cents = amount.roundedToCentsAwayFromZero();
    const QString digits = typed::formatFixed(cents < Money() ? -cents : cents, 2);
    return (cents < Money() ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}
