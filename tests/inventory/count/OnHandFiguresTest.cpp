/*
 * Checks how a stock total splits into case, package and unit text, using a table of cases. Each
 * case runs with the same three unit names but its own sizes, total, found flag and permission.
 */
#include "inventory/count/OnHandFigures.h"

#include <gtest/gtest.h>

using items::ItemUnits;

namespace {

struct FiguresCase
{
    const char *what;
    bool found;
    double total;
    double packageSize, usableQuantity;
    bool permitted;
    const char *caseTotal, *packageTotal, *unitTotal;
};

// Lets gtest name a failing case by its description instead of printing its bytes.
void PrintTo(const FiguresCase &c, std::ostream *out)
{
    *out << c.what;
}

class OnHandFiguresTable : public ::testing::TestWithParam<FiguresCase>
{
};

} // namespace

TEST_P(OnHandFiguresTable, BreaksTheStockIntoCasesPackagesAndUnits)
{
    const FiguresCase &c = GetParam();
    const ItemUnits units { QStringLiteral("Case"), QStringLiteral("Bag"), QStringLiteral("Lb"), c.packageSize,
        c.usableQuantity };
    // The split is made from the found flag, the total, the unit sizes and the permission
    // together.
    const count::OnHandFigures figures = count::onHandFigures(c.found, c.total, units, c.permitted);
    EXPECT_EQ(figures.caseTotal, QString::fromUtf8(c.caseTotal));
    EXPECT_EQ(figures.packageTotal, QString::fromUtf8(c.packageTotal));
    EXPECT_EQ(figures.unitTotal, QString::fromUtf8(c.unitTotal));
}

// In these figures a case holds package size times usable quantity units. For example, 26 with
// sizes 4 and 6 is one case of 24, and the 2 left are less than a bag of 6, so they stay as 2 Lb.
INSTANTIATE_TEST_SUITE_P(Figures, OnHandFiguresTable,
    ::testing::Values(FiguresCase { "a case and two units", true, 26, 4, 6, true, "1.00 Case", "0.00 Bag", "2.00 Lb" },
        FiguresCase { "hidden without the permission", true, 26, 4, 6, false, "0.00 Case", "0.00 Bag", "0.00 Lb" },
        FiguresCase { "no stock at all", false, 0, 4, 6, true, "0.00 Case", "0.00 Bag", "0.00 Lb" },
        FiguresCase { "whole cases only", true, 95.76, 4, 6, true, "3.00 Case", "3.00 Bag", "5.76 Lb" },
        FiguresCase { "packages and a part of a unit", true, 12.5, 4, 6, true, "0.00 Case", "2.00 Bag", "0.00 Lb" },
        FiguresCase { "sizes of 0 divide nothing", true, 5, 0, 0, true, "0.00 Case", "0.00 Bag", "0.00 Lb" },
        FiguresCase {
            "a third of a case is whole packages", true, 6, 6, 3, true, "0.00 Case", "2.00 Bag", "0.00 Lb" }));
