#include "inventory/recipes/RecipeCost.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"

#include <QSqlQuery>

namespace {

// The unit cost of the item, or nothing when its sizes would divide by zero.
std::optional<double> unitCost(const RecipeCostLine &line)
{
    if (line.packageSize == 0 || line.usableQuantity == 0)
        return std::nullopt;
    return line.caseCost.toDouble() / line.packageSize / line.usableQuantity;
}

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

const QString NoFigure = QStringLiteral("---");

} // namespace

RecipeCostLine RecipeCostLine::of(const RecipeItemInfo &item, const RecipeLine &line)
{
    RecipeCostLine result;
    result.caseCost = item.caseCost;
    result.packageSize = item.packageSize;
    result.usableQuantity = item.usableQuantity;
    result.portion = line.portion;
    result.unitOfMeasure = line.unitOfMeasure;
    result.conversionUnit = item.hasConversion() ? item.conversionUnit : QString();
    result.weightConversion = item.weightConversion;
    return result;
}

QString RecipeCostLine::columns()
{
    return QStringLiteral(R"(i."Case Cost", i."Package Size", i."Usable Quantity", ri."Portion", )"
                          R"(ri."Unit of Measure", i."Conversion Unit", i."Weight Conversion")");
}

RecipeCostLine RecipeCostLine::read(const QSqlQuery &q, int first)
{
    RecipeCostLine line;
    line.caseCost = Money::fromVariant(q.value(first));
    line.packageSize = q.value(first + 1).toDouble();
    line.usableQuantity = q.value(first + 2).toDouble();
    line.portion = q.value(first + 3).toDouble();
    line.unitOfMeasure = q.value(first + 4).toString();
    line.conversionUnit = q.value(first + 5).toString();
    line.weightConversion = q.value(first + 6).toDouble();
    return line;
}

Money recipeCostOf(const QList<RecipeCostLine> &lines)
{
    double plain = 0;
    Money converted;
    for (const RecipeCostLine &line : lines) {
        const std::optional<double> perUnit = unitCost(line);
        if (!perUnit)
            continue;
        const double total = *perUnit * line.portion;
        if (!hasConversion(line)) {
            plain += total;
            continue;
        }
        const double factors
            = Money::fromDouble(total).toDouble() * Money::fromDouble(line.weightConversion).toDouble();
        converted += Money::fromDouble(ConvertVolume(line.unitOfMeasure, line.conversionUnit, factors));
    }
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
    while (q.next())
        lines.append(RecipeCostLine::read(q, 0));
    return recipeCostOf(lines);
}

std::optional<Money> recipeLineCost(const RecipeCostLine &line)
{
    if (line.caseCost.isZero() || line.usableQuantity == 0 || line.packageSize == 0)
        return std::nullopt;
    const double portion = hasConversion(line)
        ? ConvertVolume(line.unitOfMeasure, line.conversionUnit, line.portion * line.weightConversion)
        : line.portion;
    return Money::fromDouble(line.caseCost.toDouble() / line.packageSize / line.usableQuantity * portion);
}

Money recipeCostShown(Money cost)
{
    return cost.roundedToCentsAwayFromZero();
}

RecipeFigures recipeFigures(Money cost, Money menuPrice, double foodCostPercentage)
{
    RecipeFigures figures;
    figures.totalCost = centsText(cost);
    figures.actualFoodCost = cost.isZero() || menuPrice.isZero()
        ? NoFigure
        : twoDecimals(cost.toDouble() / menuPrice.toDouble() * 100.0) + QLatin1Char('%');
    figures.contributionMargin = cost.isZero() ? NoFigure : centsText(menuPrice - cost);
    figures.suggestedPrice = foodCostPercentage == 0 ? NoFigure : centsText(cost.dividedBy(foodCostPercentage / 100.0));
    return figures;
}
