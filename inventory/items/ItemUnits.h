#pragma once

#include "app/common/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

class QSqlQuery;
namespace db {
class CachedRows;
}

namespace items {

// The three measures of an item, largest first: a case holds packages, a package holds units,
// and the unit is the smallest, the one stock is kept and recipes are written in.
enum class UnitLevel {
    Case,
    Package,
    Unit,
};

// The order in which a unit name is compared with the item's case, package and unit names. The
// first name equal to it decides, so where two of the names are equal the order tells which
// measure is meant; each window keeps its own.
enum class UnitOrder {
    UnitPackageCase, // the adjustment window; the shopping list's par and reorder point
    CasePackageUnit, // the single receipt, the return, purchase-order lines and their receiving,
                     // the item details' stock in the count unit
    PackageCaseUnit, // the count, the multiple adjustment, the multiple receipts, the starting count
    PackageUnitCase, // a purchase-order line's par; the unit the adjustment window preselects
};

// Stock counted out in whole cases, then whole packages, the rest in units.
struct WholeUnitSplit
{
    double cases = 0;
    double packages = 0;
    double units = 0;
};

// How an item is bought, counted and kept: the names of its case, package and unit, the
// packages in a case and the units in a package. Every stock quantity is in units; the
// conversions below turn a quantity of one measure into another, unrounded unless they say so,
// multiplying and dividing in the order written so that every window gets the same figure.
struct ItemUnits
{
    QString caseDescription;
    QString packageDescription;
    QString unitDescription;
    double packageSize = 0; // packages in a case
    double usableQuantity = 0; // units in a package

    // The three names, case first: the measurements a window offers.
    QStringList names() const;

    // The measure a unit name stands for, the names compared exactly in `order`; nothing when no
    // name is equal to it.
    std::optional<UnitLevel> levelOf(const QString &unitName, UnitOrder order) const;

    // Both sizes are other than 0, so that units can be divided into packages and cases.
    bool sized() const { return packageSize != 0 && usableQuantity != 0; }

    // Units in one case ("Package Size" x "Usable Quantity"), one package, one unit.
    double unitsPer(UnitLevel level) const;
    // Units in one of the named unit; a name that matches none is a unit.
    double unitsPer(const QString &unitName, UnitOrder order) const;
    // How many of the measure one case holds: 1 case, "Package Size" packages, "Package Size" x
    // "Usable Quantity" units.
    double perCase(UnitLevel level) const;
    // How many of the named unit one case holds; a name that matches none counts units.
    double perCase(const QString &unitName, UnitOrder order) const;

    // A quantity of the measure in units: x "Package Size" x "Usable Quantity", x "Usable
    // Quantity", unchanged.
    double toUnits(double quantity, UnitLevel level) const;
    // A typed quantity in the named unit; a name that matches none counts units.
    double toUnits(double quantity, const QString &unitName, UnitOrder order) const;

    // Units as a quantity of the measure: / "Package Size" / "Usable Quantity", / "Usable
    // Quantity", unchanged. A size of 0 gives 0 rather than a division by it.
    double fromUnits(double units, UnitLevel level) const;
    // A quantity of the measure in cases: unchanged, / "Package Size", / "Package Size" /
    // "Usable Quantity". A size of 0 gives 0 rather than a division by it.
    double toCases(double quantity, UnitLevel level) const;
    // A stocking level kept in the named unit, in cases; a name that matches none counts cases.
    double toCases(double quantity, const QString &unitName, UnitOrder order) const;

    // Stock in units counted out in whole cases, then whole packages, the rest in units. Each
    // step compares Round5 values, so a total that fills its cases and packages exactly leaves
    // no residue (6 units in cases of 6 packages of 3 are 0 cases, 2 packages, 0 units); a
    // shortfall splits like stock, each part negative. Sizes of 0 split nothing: every part is 0.
    WholeUnitSplit splitIntoWholeUnits(double total) const;

    // The cost of one unit at `caseCost` a case: "Case Cost" / "Package Size" / "Usable
    // Quantity"; nothing when a size is 0.
    std::optional<double> unitCost(Money caseCost) const;
};

// The item's units from five consecutive columns of the query's current row, starting at
// `first`: "Case Description", "Package Description", "Unit Description", "Package Size" and
// "Usable Quantity", in that order.
ItemUnits readItemUnits(const QSqlQuery &query, int first);
ItemUnits readItemUnits(const db::CachedRows &rows, int first);

} // namespace items
