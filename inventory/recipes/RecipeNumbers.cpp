/*
 * Formats recipe numbers in the user's locale without trailing zeros, and reads typed numbers in
 * that locale or in C form.
 */
#include "inventory/recipes/RecipeNumbers.h"

#include "app/common/TypedValues.h"

#include <QLocale>
#include <cmath>

QString recipeNumberText(double value, int decimals)
{
    const QLocale locale;
    QString text = typed::formatFixed(value, decimals, typed::Grouping::None, locale);
    const QString point = locale.decimalPoint();
    // Zeros are cut only after a decimal point, so "120" stays "120", while "1.500" becomes "1.5"
    // and "2.000" becomes "2".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A small negative value rounds to "-0.000", which trims to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

std::optional<double> typedNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // QLocale reads "nan" and "inf" as numbers; no yield, portion or quantity can be one.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
