/*
 * Implements the conversions between an item's case, package and unit. The overloads that take a
 * name resolve it to a level through levelOf, which tries the levels in the window's UnitOrder and
 * takes the first name that is equal. An unmatched name falls back to Unit, except in toCases,
 * which falls back to Case. The divisions check for zero sizes and answer 0 instead. readItemUnits
 * reads five consecutive columns through one template, shared by queries and cached rows.
 */
#include "inventory/items/ItemUnits.h"

#include "app/common/RixCommon.h"
#include "platform/db/CachedRows.h"

#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <cmath>

namespace items {

namespace {

std::array<UnitLevel, 3> comparisons(UnitOrder order)
{
    switch (order) {
    case UnitOrder::UnitPackageCase:
        return { UnitLevel::Unit, UnitLevel::Package, UnitLevel::Case };
    case UnitOrder::CasePackageUnit:
        return { UnitLevel::Case, UnitLevel::Package, UnitLevel::Unit };
    case UnitOrder::PackageCaseUnit:
        return { UnitLevel::Package, UnitLevel::Case, UnitLevel::Unit };
    case UnitOrder::PackageUnitCase:
        return { UnitLevel::Package, UnitLevel::Unit, UnitLevel::Case };
    }
    // Reached only for a value outside the enumerators, and answers the case-first order.
    return { UnitLevel::Case, UnitLevel::Package, UnitLevel::Unit };
}

// Returns a reference into units, valid only while units lives.
const QString &nameOf(const ItemUnits &units, UnitLevel level)
{
    switch (level) {
    case UnitLevel::Case:
        return units.caseDescription;
    case UnitLevel::Package:
        return units.packageDescription;
    case UnitLevel::Unit:
        break;
    }
    return units.unitDescription;
}

} // namespace

QStringList ItemUnits::names() const
{
    return { caseDescription, packageDescription, unitDescription };
}

// With case "Each", package "Each" and unit "oz", the name "Each" is Case under CasePackageUnit
// but Package under PackageCaseUnit.
std::optional<UnitLevel> ItemUnits::levelOf(const QString &unitName, UnitOrder order) const
{
    for (UnitLevel level : comparisons(order))
        if (unitName == nameOf(*this, level))
            return level;
    return std::nullopt;
}

double ItemUnits::unitsPer(UnitLevel level) const
{
    switch (level) {
    case UnitLevel::Case:
        // With 6 packages of 3 units, a case holds 18 units.
        return packageSize * usableQuantity;
    case UnitLevel::Package:
        return usableQuantity;
    case UnitLevel::Unit:
        break;
    }
    return 1;
}

double ItemUnits::unitsPer(const QString &unitName, UnitOrder order) const
{
    return unitsPer(levelOf(unitName, order).value_or(UnitLevel::Unit));
}

double ItemUnits::perCase(UnitLevel level) const
{
    switch (level) {
    case UnitLevel::Case:
        return 1;
    case UnitLevel::Package:
        return packageSize;
    case UnitLevel::Unit:
        break;
    }
    return packageSize * usableQuantity;
}

double ItemUnits::perCase(const QString &unitName, UnitOrder order) const
{
    return perCase(levelOf(unitName, order).value_or(UnitLevel::Unit));
}

double ItemUnits::toUnits(double quantity, UnitLevel level) const
{
    switch (level) {
    case UnitLevel::Case:
        // For example, 2 cases of 6 × 3 are 36 units.
        return quantity * packageSize * usableQuantity;
    case UnitLevel::Package:
        return quantity * usableQuantity;
    case UnitLevel::Unit:
        break;
    }
    return quantity;
}

double ItemUnits::toUnits(double quantity, const QString &unitName, UnitOrder order) const
{
    return toUnits(quantity, levelOf(unitName, order).value_or(UnitLevel::Unit));
}

double ItemUnits::fromUnits(double units, UnitLevel level) const
{
    switch (level) {
    case UnitLevel::Case:
        // Both sizes must be other than 0 before dividing by them.
        return sized() ? units / packageSize / usableQuantity : 0;
    case UnitLevel::Package:
        return usableQuantity != 0 ? units / usableQuantity : 0;
    case UnitLevel::Unit:
        break;
    }
    return units;
}

double ItemUnits::toCases(double quantity, UnitLevel level) const
{
    switch (level) {
    case UnitLevel::Case:
        break;
    case UnitLevel::Package:
        // For example, 12 packages with 6 to a case are 2 cases.
        return packageSize != 0 ? quantity / packageSize : 0;
    case UnitLevel::Unit:
        return sized() ? quantity / packageSize / usableQuantity : 0;
    }
    return quantity;
}

double ItemUnits::toCases(double quantity, const QString &unitName, UnitOrder order) const
{
    // Unlike the other name-based overloads, an unmatched name is taken as cases.
    return toCases(quantity, levelOf(unitName, order).value_or(UnitLevel::Case));
}

WholeUnitSplit ItemUnits::splitIntoWholeUnits(double total) const
{
    const double perCase = packageSize * usableQuantity;
    // With no size, every part of the split stays 0.
    if (perCase == 0)
        return {};
    // The split works on the rounded magnitude, and the sign is restored at the end. For example,
    // 20 units in cases of 6 × 3: 20/18 floors to 1 case, 2 units remain, 2/3 floors to 0
    // packages, leaving 2 units. -20 gives -1, 0 and -2.
    const double units = Round5(std::abs(total));
    WholeUnitSplit split;
    // Rounding before floor keeps a quotient computed as 0.9999999 at 1 case instead of flooring
    // it to 0.
    split.cases = std::floor(Round5(units / perCase));
    const double beyondCases = Round5(units - split.cases * perCase);
    split.packages = std::floor(Round5(beyondCases / usableQuantity));
    split.units = Round5(beyondCases - split.packages * usableQuantity);
    if (total < 0) {
        // A shortfall is split like stock, each part negative.
        for (double *part : { &split.cases, &split.packages, &split.units })
            *part = *part == 0 ? 0 : -*part;
    }
    return split;
}

std::optional<double> ItemUnits::unitCost(Money caseCost) const
{
    if (!sized())
        return std::nullopt;
    // For example, a 36.00 case of 6 × 3 costs 2.0 a unit.
    return caseCost.toDouble() / packageSize / usableQuantity;
}

namespace {

// Row needs only value(int), which both the query and the cached rows provide.
template <typename Row> ItemUnits readUnits(const Row &row, int first)
{
    ItemUnits units;
    units.caseDescription = row.value(first).toString();
    units.packageDescription = row.value(first + 1).toString();
    units.unitDescription = row.value(first + 2).toString();
    // A null size reads as 0, which sized() then treats as unsized.
    units.packageSize = row.value(first + 3).toDouble();
    units.usableQuantity = row.value(first + 4).toDouble();
    return units;
}

} // namespace

ItemUnits readItemUnits(const QSqlQuery &query, int first)
{
    return readUnits(query, first);
}

ItemUnits readItemUnits(const db::CachedRows &rows, int first)
{
    return readUnits(rows, first);
}

} // namespace items
