// An item's case, package and unit: which measure a unit name means in each window's order, the
// conversions between the measures, the split into whole measures and the cost of a unit.
#include "inventory/items/ItemUnits.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

using items::ItemUnits;
using items::UnitLevel;
using items::UnitOrder;

namespace {

// The row's description stands for it in test output.
template <typename Row> std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name;
    for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A case of 4 packages of 6 units, under the given names.
ItemUnits namedFourBySix(const char *caseName, const char *packageName, const char *unitName)
{
    return { QString::fromUtf8(caseName), QString::fromUtf8(packageName), QString::fromUtf8(unitName), 4, 6 };
}

struct NameCase
{
    const char *what;
    const char *caseName, *packageName, *unitName;
    UnitOrder order;
    const char *typed;
    std::optional<UnitLevel> level; // nothing: no name matches
    double unitsInTwo; // 2 of the typed unit in units: 48 for cases, 12 for packages, 2 for units
    double perCase; // how many of the typed unit a case holds
    double casesInTwelve; // 12 of the typed unit as a level in cases; a name of none counts cases
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.what;
}

class UnitNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(UnitNames, MeanTheFirstMeasureOfTheOrderThatBearsThem)
{
    const NameCase &c = GetParam();
    const ItemUnits units = namedFourBySix(c.caseName, c.packageName, c.unitName);
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(units.levelOf(typed, c.order), c.level);
    EXPECT_EQ(units.unitsPer(typed, c.order), c.unitsInTwo / 2);
    EXPECT_EQ(units.toUnits(2, typed, c.order), c.unitsInTwo);
    EXPECT_EQ(units.perCase(typed, c.order), c.perCase);
    EXPECT_EQ(units.toCases(12, typed, c.order), c.casesInTwelve);
}

INSTANTIATE_TEST_SUITE_P(Orders, UnitNames,
    ::testing::Values(NameCase { "distinct names: the case", "Case", "Bag", "Lb", UnitOrder::PackageCaseUnit, "Case",
                          UnitLevel::Case, 48, 1, 12 },
        NameCase { "distinct names: the package", "Case", "Bag", "Lb", UnitOrder::UnitPackageCase, "Bag",
            UnitLevel::Package, 12, 4, 3 },
        NameCase { "distinct names: the unit", "Case", "Bag", "Lb", UnitOrder::CasePackageUnit, "Lb", UnitLevel::Unit,
            2, 24, 0.5 },
        NameCase { "a name of none counts units or a level in cases", "Case", "Bag", "Lb", UnitOrder::CasePackageUnit,
            "Crate", std::nullopt, 2, 24, 12 },
        NameCase { "an empty name is an empty package name", "Case", "", "Lb", UnitOrder::CasePackageUnit, "",
            UnitLevel::Package, 12, 4, 3 },
        NameCase {
            "names compare exactly", "Case", "Bag", "Lb", UnitOrder::CasePackageUnit, "case", std::nullopt, 2, 24, 12 },
        // Adjustment window: unit, then package, then case.
        NameCase { "adjustment all three alike", "EA", "EA", "EA", UnitOrder::UnitPackageCase, "EA", UnitLevel::Unit, 2,
            24, 0.5 },
        NameCase { "adjustment package over case", "Box", "Box", "Lb", UnitOrder::UnitPackageCase, "Box",
            UnitLevel::Package, 12, 4, 3 },
        NameCase { "adjustment unit over case", "Box", "Bag", "Box", UnitOrder::UnitPackageCase, "Box", UnitLevel::Unit,
            2, 24, 0.5 },
        // Single receipt, return, order lines: case, then package, else units.
        NameCase {
            "receipt all three alike", "EA", "EA", "EA", UnitOrder::CasePackageUnit, "EA", UnitLevel::Case, 48, 1, 12 },
        NameCase { "receipt case over package", "Box", "Box", "Lb", UnitOrder::CasePackageUnit, "Box", UnitLevel::Case,
            48, 1, 12 },
        NameCase { "receipt package over unit", "Case", "Ea", "Ea", UnitOrder::CasePackageUnit, "Ea",
            UnitLevel::Package, 12, 4, 3 },
        // Count, multiple adjustment, multiple receipts, starting count: package, then case, else units.
        NameCase {
            "count all three alike", "EA", "EA", "EA", UnitOrder::PackageCaseUnit, "EA", UnitLevel::Package, 12, 4, 3 },
        NameCase { "count package over case", "Box", "Box", "Lb", UnitOrder::PackageCaseUnit, "Box", UnitLevel::Package,
            12, 4, 3 },
        NameCase { "count case over unit", "Box", "Bag", "Box", UnitOrder::PackageCaseUnit, "Box", UnitLevel::Case, 48,
            1, 12 },
        // Purchase-order par: package, then unit, then case.
        NameCase { "par package over unit", "Case", "Ea", "Ea", UnitOrder::PackageUnitCase, "Ea", UnitLevel::Package,
            12, 4, 3 },
        NameCase { "par unit over case", "Box", "Bag", "Box", UnitOrder::PackageUnitCase, "Box", UnitLevel::Unit, 2, 24,
            0.5 }),
    rowName<NameCase>);

struct MeasureCase
{
    const char *what;
    double packageSize, usableQuantity;
    UnitLevel level;
    double unitsPer, perCase;
    // Of a quantity of 12: in units, as the measure when it is units, in cases when it is the measure.
    double toUnits, fromUnits, toCases;
};

void PrintTo(const MeasureCase &c, std::ostream *out)
{
    *out << c.what;
}

class Measures : public ::testing::TestWithParam<MeasureCase>
{
};

TEST_P(Measures, ConvertByThePackageSizeAndTheUsableQuantity)
{
    const MeasureCase &c = GetParam();
    const ItemUnits units { QStringLiteral("Case"), QStringLiteral("Bag"), QStringLiteral("Lb"), c.packageSize,
        c.usableQuantity };
    EXPECT_EQ(units.unitsPer(c.level), c.unitsPer);
    EXPECT_EQ(units.perCase(c.level), c.perCase);
    EXPECT_EQ(units.toUnits(12, c.level), c.toUnits);
    EXPECT_EQ(units.fromUnits(12, c.level), c.fromUnits);
    EXPECT_EQ(units.toCases(12, c.level), c.toCases);
}

INSTANTIATE_TEST_SUITE_P(Levels, Measures,
    ::testing::Values(MeasureCase { "cases of four bags of six", 4, 6, UnitLevel::Case, 24, 1, 288, 0.5, 12 },
        MeasureCase { "bags of six in cases of four", 4, 6, UnitLevel::Package, 6, 4, 72, 2, 3 },
        MeasureCase { "units of a case of four bags of six", 4, 6, UnitLevel::Unit, 1, 24, 12, 12, 0.5 },
        MeasureCase { "units of a case of a half package", 0.5, 6, UnitLevel::Unit, 1, 3, 12, 12, 4 },
        // A size of 0 multiplies to 0 and never divides.
        MeasureCase { "a case without a package size", 0, 6, UnitLevel::Case, 0, 1, 0, 0, 12 },
        MeasureCase { "a package without a package size", 0, 6, UnitLevel::Package, 6, 0, 72, 2, 0 },
        MeasureCase { "a unit without a package size", 0, 6, UnitLevel::Unit, 1, 0, 12, 12, 0 },
        MeasureCase { "a case without a usable quantity", 4, 0, UnitLevel::Case, 0, 1, 0, 0, 12 },
        MeasureCase { "a package without a usable quantity", 4, 0, UnitLevel::Package, 0, 4, 0, 0, 3 },
        MeasureCase { "a unit without a usable quantity", 4, 0, UnitLevel::Unit, 1, 0, 12, 12, 0 }),
    rowName<MeasureCase>);

struct SplitCase
{
    const char *what;
    double total, packageSize, usableQuantity;
    double cases, packages, units;
};

void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << c.what;
}

class WholeUnitSplitTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(WholeUnitSplitTable, CountsWholeCasesThenWholePackagesThenUnits)
{
    const SplitCase &c = GetParam();
    const ItemUnits units { QStringLiteral("Case"), QStringLiteral("Bag"), QStringLiteral("Lb"), c.packageSize,
        c.usableQuantity };
    const items::WholeUnitSplit split = units.splitIntoWholeUnits(c.total);
    EXPECT_EQ(split.cases, c.cases);
    EXPECT_EQ(split.packages, c.packages);
    EXPECT_EQ(split.units, c.units);
}

INSTANTIATE_TEST_SUITE_P(Splits, WholeUnitSplitTable,
    ::testing::Values(SplitCase { "two packages of a case of six", 6, 6, 3, 0, 2, 0 },
        SplitCase { "a seventh of a case in units", 10, 7, 1, 1, 3, 0 },
        SplitCase { "a case and two units", 26, 4, 6, 1, 0, 2 }, SplitCase { "exactly whole cases", 72, 4, 6, 3, 0, 0 },
        SplitCase { "units with decimals", 95.76, 4, 6, 3, 3, 5.76 },
        SplitCase { "a third of a package", 7, 3, 3, 0, 2, 1 }, SplitCase { "less than a unit", 0.5, 4, 6, 0, 0, 0.5 },
        SplitCase { "nothing", 0, 4, 6, 0, 0, 0 }, SplitCase { "a shortfall", -26, 4, 6, -1, 0, -2 },
        SplitCase { "no package size", 5, 0, 6, 0, 0, 0 }, SplitCase { "no usable quantity", 5, 4, 0, 0, 0, 0 },
        // Divisions that do not come out exact in binary: 0.3 / 0.1 is 2.9999999999999996, and
        // 0.3 / (1 x 0.1) the same; counted at five decimals they are 3 whole packages, 3 cases.
        SplitCase { "packages of a tenth of a unit", 0.3, 10, 0.1, 0, 3, 0 },
        SplitCase { "cases of a tenth of a unit", 0.3, 1, 0.1, 3, 0, 0 }),
    rowName<SplitCase>);

TEST(ItemUnits, AUnitCostsTheCaseCostDividedByBothSizes)
{
    ItemUnits units = namedFourBySix("Case", "Bag", "Lb");
    EXPECT_EQ(units.unitCost(Money::fromCents(3000)), 1.25);
    EXPECT_EQ(units.unitCost(Money()), 0);
    units.packageSize = 0;
    EXPECT_EQ(units.unitCost(Money::fromCents(3000)), std::nullopt);
    units.packageSize = 4;
    units.usableQuantity = 0;
    EXPECT_EQ(units.unitCost(Money::fromCents(3000)), std::nullopt);
}

TEST(ItemUnits, OffersItsNamesCaseFirst)
{
    EXPECT_EQ(namedFourBySix("Case", "Bag", "Lb").names(),
        QStringList({ QStringLiteral("Case"), QStringLiteral("Bag"), QStringLiteral("Lb") }));
}

} // namespace
