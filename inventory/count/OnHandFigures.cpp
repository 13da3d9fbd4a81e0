#include "inventory/count/OnHandFigures.h"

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

OnHandFigures onHandFigures(bool found, double total, const items::ItemUnits &item, bool showFigures)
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
    const items::WholeUnitSplit split = item.splitIntoWholeUnits(showFigures ? total : 0);
    figures.caseTotal = wholeText(split.cases) + space + item.caseDescription;
    figures.packageTotal = wholeText(split.packages) + space + item.packageDescription;
    // Less than one unit beyond the packages reads as none.
    const double units = std::abs(split.units) >= 1 ? split.units : 0;
    figures.unitTotal = twoDecimals(units) + space + item.unitDescription;
    return figures;
}

} // namespace count
