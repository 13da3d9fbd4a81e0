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

double fraction(double value)
{
    return value - std::trunc(value);
}

double ratio(double value, double divisor)
{
    return divisor == 0 ? 0 : value / divisor;
}

} // namespace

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
    const double shown = showFigures ? total : 0;
    const double perCase = item.packageSize * item.usableQuantity;
    const double cases = ratio(shown, perCase);
    figures.caseTotal = wholeText(cases) + space + item.caseDescription;
    const double beyondCases = fraction(Round5(cases)) * perCase;
    const double packages = ratio(beyondCases, item.usableQuantity);
    figures.packageTotal = wholeText(packages) + space + item.packageDescription;
    const double units = fraction(Round5(packages)) * item.usableQuantity;
    figures.unitTotal = (units >= 1 ? twoDecimals(units) : twoDecimals(0)) + space + item.unitDescription;
    return figures;
}

} // namespace count
