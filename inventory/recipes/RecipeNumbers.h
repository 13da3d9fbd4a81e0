#pragma once

#include <QString>
#include <optional>

// Numbers as the recipe windows show and read them.

// At most `decimals` decimals in the user's own form, without grouping, trailing zeros dropped:
// the display formats "0.##" (2) and "0.###" (3).
QString recipeNumberText(double value, int decimals);

// A number typed by the user: in the user's own form first, then in the plain form ("1.5"
// everywhere). Empty, not a number or not finite ("nan", "inf"): nothing.
std::optional<double> typedNumber(const QString &text);
