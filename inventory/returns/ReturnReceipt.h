#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace returns {

// The item whose stock goes back to the vendor, with the factor from its receive unit to units.
struct ReturnItem
{
    int number = 0;
    QString description;
    QString receiveUnit;
    items::ItemUnits units;
    double factor = 1; // units in one receive unit
};

// The item by number, or nothing when it is not there.
std::optional<ReturnItem> FindReturnItem(const db::Database &db, int number);

// Units in one receive unit: the case name gives a case, else the package name a package, else 1.
double ReturnFactor(const items::ItemUnits &item, const QString &receiveUnit);

// A paid layer with stock that can still go back. What a layer can give back is what it
// received less what earlier returns took, whatever has been consumed from it since: the
// consumption is covered again by other stock when the layer is returned.
struct ReturnableReceipt
{
    qint64 number = 0; // the layer's "Number"
    QDate date; // its "Date Received"
    QString receiptUnit; // the item's receive unit
    double returnableUnits = 0;
    double remaining = 0; // returnableUnits in the receive unit
    Money cost; // the cost of the returnable units
    double received = 0;
    Money receivedCost;

    // The remaining quantity as offered: two decimals of the receive unit.
    double shownRemaining() const;
    // Units and cost of returning `quantity` of the receive unit. The quantity offered
    // (shownRemaining) returns all the layer can give back.
    double unitsFor(double quantity, double factor) const;
    Money costOf(double units) const;
    // "Return Cost:" as the window shows it while `quantity` of the receive unit is typed: that
    // quantity's share of the offered cost, q / offered quantity x cost, in cents, whether or not
    // the layer can give that much back (the Return itself refuses more).
    Money previewCost(double quantity) const;
};

// The item's paid layers that can still give something back, newest receipt first.
QList<ReturnableReceipt> LoadReturnableReceipts(const db::Database &db, const ReturnItem &item);

// What the user entered in the return window; `receipt` is the chosen layer, or null.
struct ReturnInput
{
    QString quantity;
    QString fees;
    const ReturnableReceipt *receipt = nullptr;
};

// The checks made on Return, all of them in order: the text of the last that fails, or empty.
QString ValidateReturn(const ReturnInput &input);

struct ReturnResult
{
    double units = 0; // units returned
    Money cost; // the money coming back: the layer's cost of the units plus the fees
};

// Returns `units` of the layer to the vendor in one transaction. The item is locked and the
// layer read again; when its stock left covers the return, "Remaining" is lowered by it, else
// it drops to 0 and only as much of the layer's newest consumption as the rest needs waits for
// stock again (stock put back by counts stays where it is). A "Return" reduction carries the
// units and the money; then the item's pending reductions attach to its layers in the order
// they were created. Throws db::DbError when the layer cannot give that much back any more.
ReturnResult SaveReturn(const db::Database &db, int item, qint64 layer, double units, Money fees,
    stock::Clock clock = stock::systemClock());

} // namespace returns
