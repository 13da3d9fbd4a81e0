#pragma once

#include "app/common/Money.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

// Values a user types into a box or a find field, and numbers stored as text by this program
// or by the register program: one reading and one written form for every window, so one text
// means one number everywhere.
//
// A number is read in the locale's own form (its decimal separator, its minus sign, digits
// grouped by its separator where the locale groups them) or in the plain form ("-1234.5": a
// point, no grouping, an optional exponent). A text both forms read is taken in the plain form:
// they differ only where the locale groups digits with a point ("1.234"), and the plain form is
// how numbers are stored. "nan", "inf", NUL and any other character make the text no number.
namespace typed {

enum class Problem {
    None,
    Empty, // nothing but blanks
    NotANumber, // the text is no number of the kind asked for
    OutOfRange, // a number, but too large for what it is read into
};

// A number as a double; infinity and NaN are never answered.
std::optional<double> parseNumber(const QString &text, Problem *problem = nullptr, const QLocale &locale = QLocale());
// A whole number (no decimals, no exponent) within 64 bits.
std::optional<qint64> parseInteger(const QString &text, Problem *problem = nullptr, const QLocale &locale = QLocale());
// An amount, read from its decimal digits (no binary rounding) and rounded to four decimals,
// halves away from zero; beyond Money's range is OutOfRange.
std::optional<Money> parseMoney(const QString &text, Problem *problem = nullptr, const QLocale &locale = QLocale());

// A quantity or an amount (`money`) typed into a grid cell that takes no value below zero: a
// blank text is 0. A text that is no such number answers nothing, with `refusal` set to the
// message that says why, naming the cell's `what`: "Quantity must be a number.", "Cost can not be
// negative.".
std::optional<double> parseCellNumber(
    const QString &text, bool money, const QString &what, QString *refusal, const QLocale &locale = QLocale());

// The plain form of a number typed in either form ("1.234,5" in a German locale gives
// "1234.5"), or an empty text when it is no number.
QString plainNumberText(const QString &text, const QLocale &locale = QLocale());

// A number for a box: the locale's decimal separator and minus sign, no grouping, at most
// maxDecimals decimals with trailing zeros dropped ("12,5" in a German locale).
QString formatNumber(double value, int maxDecimals, const QLocale &locale = QLocale());
// An amount for a box, exact from its units: two decimals when it is whole cents, else four.
QString formatMoney(Money amount, const QLocale &locale = QLocale());

// Whether a shown figure groups the digits of its whole part: never ("0.00"), or as the
// locale's own number options say ("#,##0.00").
enum class Grouping { None, AsLocale };

// A figure shown with a fixed number of decimals (the display formats "0.00", "$0.00",
// "#,##0.00", "$0.000"): one rule for all of them, the figure's decimal rounded with halves away
// from zero, as a person rounds (0.625 shows as 0.63 and 1.005 as 1.01, which the binary
// fractions 0.62499... and 1.00499... would not give). The locale's digits, decimal separator
// and minus sign; a figure that rounds to zero shows no sign. Infinity and NaN show nothing.
QString formatFixed(double value, int decimals, Grouping grouping = Grouping::None, const QLocale &locale = QLocale());
// An amount the same way, from its exact four decimals.
QString formatFixed(Money amount, int decimals, Grouping grouping = Grouping::None, const QLocale &locale = QLocale());

// The years a date may have: what both database engines store as a date.
inline constexpr int FirstYear = 1;
inline constexpr int LastYear = 9999;

// A date as people type it: ISO ("2025-03-04") or the locale's short format with a two- or
// four-digit year. A two-digit year is the year nearest to today that ends in those digits,
// from 50 years before today to 49 after ("1/5/24" is 2024 in 2025, "1/5/80" is 1980). A date
// outside FirstYear to LastYear is no date (an invalid QDate).
QDate parseDate(const QString &text, const QDate &today = QDate::currentDate(), const QLocale &locale = QLocale());
// A date typed in a given Qt date format, as parseDate reads the locale's: ISO, or the format's
// order of day, month and year with any one separator between them and a two- or four-digit
// year (a format with names in it is read as the locale reads it). A two-digit year is the year
// nearest to today, or, when `firstYear` is given, the year from firstYear to firstYear + 99.
QDate parseDateInFormat(const QString &text, const QString &qtFormat, const QDate &today = QDate::currentDate(),
    std::optional<int> firstYear = std::nullopt, const QLocale &locale = QLocale());
// A time of day: "14:05", "14:05:30", "2:05 pm" or the locale's short format.
QTime parseTime(const QString &text, const QLocale &locale = QLocale());

} // namespace typed
