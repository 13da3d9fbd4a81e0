/*
 * Computes recipe costs from lines that carry their item's case cost, units and volume conversion.
 * Lines come either from the entry (of()) or from a query that selects columns() and decodes with
 * read(). recipeCostOf() sums a recipe, recipeLineCost() prices one line, and recipeFigures()
 * turns a cost into the texts beside the recipe.
 */
#include "inventory/recipes/RecipeCost.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"

#include <QSqlQuery>

namespace {

// Tests the line's own copy of the conversion unit, which of() has already emptied when the item's
// unit was blank.
bool hasConversion(const RecipeCostLine &line)
{
    return !line.conversionUnit.trimmed().isEmpty();
}

// Two decimals in the user's form, without grouping: "0.00".
QString twoDecimals(double value)
{
    return typed::formatFixed(value, 2);
}

QString centsText(Money amount)
{
    return typed::formatFixed(amount, 2);
}

// Shown in place of a figure that would divide by zero or mean nothing.
const QString NoFigure = QStringLiteral("---");

} // namespace

RecipeCostLine RecipeCostLine::of(const RecipeItemInfo &item, const RecipeLine &line)
{
    RecipeCostLine result;
    result.caseCost = item.caseCost;
    result.units = item.units;
    result.portion = line.portion;
    result.unitOfMeasure = line.unitOfMeasure;
    // A whitespace-only unit becomes empty here, so hasConversion() on the line agrees with the
    // item's.
    result.conversionUnit = item.hasConversion() ? item.conversionUnit : QString();
    result.weightConversion = item.weightConversion;
    return result;
}

QString RecipeCostLine::columns()
{
    // Ten columns: case cost, the five unit fields read by readItemUnits, then portion, unit of
    // measure, conversion unit and weight conversion. read() depends on these exact offsets.
    return QStringLiteral(R"(i."Case Cost", i."Case Description", i."Package Description", i."Unit Description", )"
                          R"(i."Package Size", i."Usable Quantity", ri."Portion", ri."Unit of Measure", )"
                          R"(i."Conversion Unit", i."Weight Conversion")");
}

RecipeCostLine RecipeCostLine::read(const QSqlQuery &q, int first)
{
    RecipeCostLine line;
    line.caseCost = Money::fromVariant(q.value(first));
    // The units take columns first+1 to first+5, which is why the portion sits at first+6.
    line.units = items::readItemUnits(q, first + 1);
    line.portion = q.value(first + 6).toDouble();
    line.unitOfMeasure = q.value(first + 7).toString();
    line.conversionUnit = q.value(first + 8).toString();
    line.weightConversion = q.value(first + 9).toDouble();
    return line;
}

Money recipeCostOf(const QList<RecipeCostLine> &lines)
{
    double plain = 0;
    Money converted;
    for (const RecipeCostLine &line : lines) {
        // No unit cost means the line adds nothing; the header rule ties this to a zero package
        // size or usable quantity.
        const std::optional<double> perUnit = line.units.unitCost(line.caseCost);
        if (!perUnit)
            continue;
        // Example: case cost 12 over 24 usable units gives 0.5; with portion 3 the line is 1.5.
        const double total = *perUnit * line.portion;
        if (!hasConversion(line)) {
            plain += total;
            continue;
        }
        // The Money round trips round t and the weight conversion before they are multiplied, and
        // each converted term is rounded again as it is added.
        const double factors
            = Money::fromDouble(total).toDouble() * Money::fromDouble(line.weightConversion).toDouble();
        converted += Money::fromDouble(ConvertVolume(line.unitOfMeasure, line.conversionUnit, factors));
    }
    // Plain terms are summed as doubles and rounded once here, so the two kinds of line may differ
    // in the last decimal.
    return Money::fromDouble(plain) + converted;
}

Money recipeCost(const db::Database &db, qint64 recipe)
{
    // Lines of items that no longer exist drop out with the join.
    QSqlQuery q
        = db.exec(QStringLiteral(R"(SELECT %1 FROM "RecipeItems" ri )"
                                 R"(INNER JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                                 R"(WHERE ri."Recipe Number" = ? ORDER BY ri."Position" NULLS FIRST, ri."Number")")
                      .arg(RecipeCostLine::columns()),
            { recipe });
    QList<RecipeCostLine> lines;
    // The query yields lines in position order, so the summation order and any rounding drift are
    // the same on every engine.
    while (q.next())
        lines.append(RecipeCostLine::read(q, 0));
    return recipeCostOf(lines);
}

std::optional<Money> recipeLineCost(const RecipeCostLine &line)
{
    const std::optional<double> perUnit = line.units.unitCost(line.caseCost);
    // Unlike recipeCostOf, a zero case cost gives no figure at all rather than a cost of 0. The
    // converted portion here is not rounded before the multiplication.
    if (line.caseCost.isZero() || !perUnit)
        return std::nullopt;
    const double portion = hasConversion(line)
        ? ConvertVolume(line.unitOfMeasure, line.conversionUnit, line.portion * line.weightConversion)
        : line.portion;
    return Money::fromDouble(*perUnit * portion);
}

Money recipeCostShown(Money cost)
{
    return cost.roundedToCentsAwayFromZero();
}

RecipeFigures recipeFigures(Money cost, Money menuPrice, double foodCostPercentage)
{
    RecipeFigures figures;
    figures.totalCost = centsText(cost);
    // Example: cost 3.00 and menu price 12.00 give "25.00%".
    figures.actualFoodCost = cost.isZero() || menuPrice.isZero()
        ? NoFigure
        : twoDecimals(cost.toDouble() / menuPrice.toDouble() * 100.0) + QLatin1Char('%');
    // The margin is still computed when the menu price is 0; it then shows the cost as a negative
    // amount.
    figures.contributionMargin = cost.isZero() ? NoFigure : centsText(menuPrice - cost);
    // Example: cost 3.00 at 30 percent gives 3.00 / 0.30 = 10.00.
    figures.suggestedPrice = foodCostPercentage == 0 ? NoFigure : centsText(cost.dividedBy(foodCostPercentage / 100.0));
    return figures;
}
