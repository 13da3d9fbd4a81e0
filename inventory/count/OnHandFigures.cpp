#include "inventory/count/OnHandFigures.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"

#include <QLocale>
#include <cmath>

namespace count {

namespace {

QString twoDecimals(double value)
{
    return typed::formatFixed(value, 2);
}

// The number in two decimals, cut right after its decimal point and completed with "00": whole
// cases and packages only (3.99 reads 3.00).
QString wholeText(double value)
{
    QString text = twoDecimals(value);
    const QString point = QLocale().decimalPoint();
    const qsizetype at = text.indexOf(point);
    if (at >= 0)
        text = text.left(at + point.size()) + QStringLiteral("00");
    return text;
}

} // namespace

WholeUnitSplit splitIntoWholeUnits(double total, double packageSize, double usableQuantity)
{
    const double perCase = packageSize * usableQuantity;
    if (perCase == 0)
        return {};
    const double units = Round5(std::abs(total));
    WholeUnitSplit split;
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

OnHandFigures onHandFigures(bool found, double total, const batches::ItemUnits &item, bool showFigures)
{
    const QString space = QStringLiteral(" ");
    OnHandFigures figures;
    if (!found) {
        const QString zero = twoDecimals(0) + space;
        figures.caseTotal = zero + item.caseDescription;
        figures.packageTotal = zero + item.packageDescription;
        figures.unitTotal = zero + item.unitDescription;
        return figures;
    }
    const WholeUnitSplit split = splitIntoWholeUnits(showFigures ? total : 0, item.packageSize, item.usableQuantity);
    figures.caseTotal = wholeText(split.cases) + space + item.caseDescription;
    figures.packageTotal = wholeText(split.packages) + space + item.packageDescription;
    // Less than one unit beyond the packages reads as none.
    const double units = std::abs(split.units) >= 1 ? split.units : 0;
    figures.unitTotal = twoDecimals(units) + space + item.unitDescription;
    return figures;
}

} // namespace count
