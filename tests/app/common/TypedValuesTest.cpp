/*
 * Checks the typed:: readers and writers that every window shares. The readers return an optional
 * value and report a Problem, and parseCellNumber turns such a result into a sentence for a grid
 * cell. The writers must produce text that the readers take back as the same value. parseDate and
 * parseDateInFormat read whole dates, choosing the century of a two-digit year. Each table pairs a
 * locale and a text with what is expected, so a failure names both.
 */
#include "app/common/TypedValues.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using typed::Problem;

// These locales differ in the ways the readers must handle: US English uses a decimal point and
// comma grouping, German the reverse, French a narrow space for grouping, Swedish a true minus
// sign, and Egyptian Arabic its own digits and decimal sign.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale French(QLocale::French, QLocale::France);
const QLocale Swedish(QLocale::Swedish, QLocale::Sweden);
const QLocale Egyptian(QLocale::Arabic, QLocale::Egypt);

// QString keeps a NUL character inside the text, so the readers must refuse it rather than stop at
// it as C string functions do; ("12", "") shows that a trailing NUL on its own is also refused.
QString withNul(const char *before, const char *after)
{
    return QString::fromLatin1(before) + QChar(0) + QString::fromLatin1(after);
}

// Builds a failure label such as de_DE "12,5" from the locale's name and the text.
std::string name(const QLocale &locale, const QString &text)
{
    return (locale.name() + QStringLiteral(" \"") + text + QLatin1Char('"')).toStdString();
}

// Reads each case's text in its locale with `parse`: the value and the problem must be the
// case's, and a failure names the locale and the text.
template <typename Cases, typename Parse> void expectReadings(const Cases &cases, Parse parse)
{
    for (const auto &c : cases) {
        // The problem starts as None, so a row that expects success also proves that the reader
        // reports None.
        Problem problem = Problem::None;
        EXPECT_EQ(parse(c.text, &problem, c.locale), c.value) << name(c.locale, c.text);
        EXPECT_EQ(problem, c.problem) << name(c.locale, c.text);
    }
}

// One rule in every window: the locale's own form or the plain form, nothing else.
TEST(TypedValues, NumbersReadInTheLocalesFormOrThePlainForm)
{
    const struct
    {
        QLocale locale;
        QString text;
        // A row has no value exactly when its problem is not None: Empty for blank or
        // whitespace-only text, OutOfRange for "1e400", which is past the largest double, and
        // NotANumber for everything else, nan, inf, hex and trailing units included.
        std::optional<double> value;
        Problem problem;
    } cases[] = {
        { English, QStringLiteral("12.5"), 12.5, Problem::None },
        { English, QStringLiteral(" 7 "), 7, Problem::None },
        { English, QStringLiteral("1,234.5"), 1234.5, Problem::None },
        { English, QStringLiteral("-.5"), -0.5, Problem::None },
        { English, QStringLiteral("1e3"), 1000, Problem::None },
        { English, QStringLiteral("1,5"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("nan"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("inf"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("-Infinity"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("0x10"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("12 kg"), std::nullopt, Problem::NotANumber },
        { English, withNul("12", "abc"), std::nullopt, Problem::NotANumber },
        { English, withNul("12", ""), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("1e400"), std::nullopt, Problem::OutOfRange },
        { English, QStringLiteral(""), std::nullopt, Problem::Empty },
        { English, QStringLiteral("  "), std::nullopt, Problem::Empty },
        { German, QStringLiteral("12,5"), 12.5, Problem::None },
        { German, QStringLiteral("-0,25"), -0.25, Problem::None },
        { German, QStringLiteral("1.234,5"), 1234.5, Problem::None },
        { German, QStringLiteral("1.234.567"), 1234567, Problem::None },
        // The plain form the program stores: a point is never taken for grouping when it reads so.
        { German, QStringLiteral("12.5"), 12.5, Problem::None },
        { German, QStringLiteral("1.234"), 1.234, Problem::None },
        { German, QStringLiteral("1,2,3"), std::nullopt, Problem::NotANumber },
        { French, QStringLiteral("1\u202f234,5"), 1234.5, Problem::None },
        { French, QStringLiteral("1,5"), 1.5, Problem::None },
        { Swedish, QStringLiteral("\u22121,5"), -1.5, Problem::None },
        { Egyptian, QStringLiteral("\u0661\u0662\u0663\u066b\u0665"), 123.5, Problem::None },
        { Egyptian, QStringLiteral("123.5"), 123.5, Problem::None },
    };
    // In German a single point reads as a decimal, but two points can only be grouping, so
    // "1.234.567" is 1234567. A comma in the wrong place is refused in both locales: "1,5" in
    // English and "1,2,3" in German.
    expectReadings(cases, typed::parseNumber);
}

TEST(TypedValues, WholeNumbersHaveNoDecimalsAndFitSixtyFourBits)
{
    const struct
    {
        QLocale locale;
        QString text;
        // Unlike parseNumber, parseInteger reads German "1.234" as 1234, since a whole number
        // takes no decimal point; "4.2" and "1e3" are NotANumber.
        std::optional<qint64> value;
        Problem problem;
    } cases[] = {
        { English, QStringLiteral("42"), 42, Problem::None },
        { English, QStringLiteral("-7"), -7, Problem::None },
        { English, QStringLiteral("1,234"), 1234, Problem::None },
        { German, QStringLiteral("1.234"), 1234, Problem::None },
        { English, QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min(), Problem::None },
        { English, QStringLiteral("9223372036854775808"), std::nullopt, Problem::OutOfRange },
        { English, QStringLiteral("4.2"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("1e3"), std::nullopt, Problem::NotANumber },
        { English, withNul("12", "abc"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("twelve"), std::nullopt, Problem::NotANumber },
    };
    // The rows test both ends of qint64: its minimum, "-9223372036854775808", is taken, while
    // "9223372036854775808", one past the maximum, is OutOfRange rather than wrapping around.
    expectReadings(cases, typed::parseInteger);
}

TEST(TypedValues, AmountsAreReadFromTheirDigitsWithinMoneysRange)
{
    const struct
    {
        QLocale locale;
        QString text;
        // Money counts units of one ten-thousandth, so "19.99" is 199900 units, and the fifth
        // decimal of "12.34565" rounds half away from zero to 123457.
        std::optional<Money> value;
        Problem problem;
    } cases[] = {
        { English, QStringLiteral("19.99"), Money::fromUnits(199900), Problem::None },
        { English, QStringLiteral("12.34565"), Money::fromUnits(123457), Problem::None },
        { English, QStringLiteral("1,234.50"), Money::fromUnits(12345000), Problem::None },
        { German, QStringLiteral("1.234,5"), Money::fromUnits(12345000), Problem::None },
        { German, QStringLiteral("0,0001"), Money::fromUnits(1), Problem::None },
        { English, QStringLiteral("1E3"), Money::fromUnits(10000000), Problem::None },
        { English, QStringLiteral("922337203685477.5807"), Money::highest(), Problem::None },
        { English, QStringLiteral("-922337203685477.5808"), Money::lowest(), Problem::None },
        { English, QStringLiteral("922337203685477.5808"), std::nullopt, Problem::OutOfRange },
        { English, QStringLiteral("99999999999999999999"), std::nullopt, Problem::OutOfRange },
        { English, QStringLiteral("1e15"), std::nullopt, Problem::OutOfRange },
        { English, QStringLiteral("-"), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("."), std::nullopt, Problem::NotANumber },
        { English, QStringLiteral("$5"), std::nullopt, Problem::NotANumber },
    };
    // highest() and lowest() are the qint64 limits counted in units, so "922337203685477.5807" is
    // taken and one unit more is OutOfRange. "1e15" would be 10^19 units, past the maximum of
    // about 9.22 × 10^18, so it is also OutOfRange. "1E3" shows that amounts take an exponent too.
    expectReadings(cases, typed::parseMoney);
}

// A grid cell of quantities or costs: blank is 0, and what is refused says why, naming the cell.
TEST(TypedValues, CellNumbersAreZeroOrMoreAndARefusalSaysWhy)
{
    const struct
    {
        QLocale locale;
        const char *text;
        // money chooses between the amount reader and the number reader; the refusal sentence is
        // built from what.
        bool money;
        std::optional<double> value;
        // An empty refusal means the text was taken; any other refusal is the sentence the user
        // sees.
        const char *refusal;
    } cases[] = {
        { English, "4", false, 4.0, "" },
        { German, "4,5", false, 4.5, "" },
        { English, "  ", false, 0.0, "" },
        { English, "0", true, 0.0, "" },
        { English, "12.50", true, 12.5, "" },
        { English, "four", false, std::nullopt, "Quantity must be a number." },
        { English, "1+2", false, std::nullopt, "Quantity must be a number." },
        { English, "-5", false, std::nullopt, "Quantity can not be negative." },
        { English, "-0.01", true, std::nullopt, "Cost can not be negative." },
        { English, "$5", true, std::nullopt, "Cost must be a number." },
        { English, "1e15", true, std::nullopt, "Cost must be a number." },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString what = c.money ? QStringLiteral("Cost") : QStringLiteral("Quantity");
        // Starting from "stale" proves that a taken value clears the refusal and leaves no old
        // text behind.
        QString refusal = QStringLiteral("stale");
        // Blank text reads as 0 here rather than being refused as Empty. A negative value gets its
        // own sentence. Every other problem reads "must be a number", including "1e15", which
        // parseMoney reports as OutOfRange.
        EXPECT_EQ(typed::parseCellNumber(text, c.money, what, &refusal, c.locale), c.value) << name(c.locale, text);
        EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << name(c.locale, text);
    }
}

// What a box shows reads back as the same number, in every locale.
TEST(TypedValues, WhatIsShownReadsBackTheSame)
{
    const struct
    {
        QLocale locale;
        double value;
        const char *text;
    } numbers[] = {
        { English, 12.5, "12.5" },
        { English, 1234567.125, "1234567.125" },
        { English, 3, "3" },
        { English, -0.000001, "0" },
        { English, 0.123456, "0.12346" },
        { German, -2.25, "-2,25" },
        { German, 1.234, "1,234" },
        { German, 1234, "1234" },
    };
    for (const auto &c : numbers) {
        // With five decimals, formatNumber drops trailing zeros and never groups: 0.123456 rounds
        // to "0.12346", 1234567.125 stays ungrouped, and -0.000001 rounds to "0" with no minus
        // sign.
        const QString shown = typed::formatNumber(c.value, 5, c.locale);
        EXPECT_EQ(shown, QString::fromUtf8(c.text)) << c.value;
        // The expected value is the shown text read as plain C, after the German comma is turned
        // into a point. This only works because formatNumber never groups. The value read back
        // must equal the rounded value, not the original one.
        const double expected = QString::fromUtf8(c.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        EXPECT_EQ(typed::parseNumber(shown, nullptr, c.locale), expected) << name(c.locale, shown);
    }
    const struct
    {
        QLocale locale;
        Money amount;
        const char *text;
    } amounts[] = {
        { English, Money::fromUnits(125000), "12.50" },
        { English, Money::fromUnits(1234), "0.1234" },
        { English, Money::fromUnits(-5000), "-0.50" },
        { German, Money::fromUnits(12345000), "1234,50" },
        { English, Money::highest(), "922337203685477.5807" },
        { English, Money::lowest(), "-922337203685477.5808" },
    };
    for (const auto &c : amounts) {
        // formatMoney keeps at least two decimals and all four when the units need them: 125000
        // units is "12.50" and 1234 units is "0.1234". It does not group, and both Money limits
        // survive the round trip.
        const QString shown = typed::formatMoney(c.amount, c.locale);
        EXPECT_EQ(shown, QString::fromUtf8(c.text));
        EXPECT_EQ(typed::parseMoney(shown, nullptr, c.locale), c.amount) << name(c.locale, shown);
    }
}

// Every figure shown with a fixed number of decimals rounds its decimal, halves away from zero.
TEST(TypedValues, FixedFiguresRoundTheirDecimalHalvesAwayFromZero)
{
    const struct
    {
        QLocale locale;
        double value;
        int decimals;
        typed::Grouping grouping;
        const char *text;
    } numbers[] = {
        { English, 0.625, 2, typed::Grouping::None, "0.63" },
        { English, 1.005, 2, typed::Grouping::None, "1.01" },
        { English, -1.005, 2, typed::Grouping::None, "-1.01" },
        { English, 2.675, 2, typed::Grouping::None, "2.68" },
        { English, 0.0004, 3, typed::Grouping::None, "0.000" },
        { English, -0.004, 2, typed::Grouping::None, "0.00" },
        { English, 9.995, 2, typed::Grouping::None, "10.00" },
        { English, 1234567.125, 2, typed::Grouping::AsLocale, "1,234,567.13" },
        { English, 1234567.125, 2, typed::Grouping::None, "1234567.13" },
        { English, 12.5, 0, typed::Grouping::None, "13" },
        { English, 1e20, 2, typed::Grouping::AsLocale, "100000000000000000000.00" },
        { German, 1234.565, 2, typed::Grouping::AsLocale, "1.234,57" },
        { German, -0.125, 2, typed::Grouping::None, "-0,13" },
    };
    // A half is judged on the decimal the double stands for, not on its binary value, so 1.005 and
    // 2.675, which are stored just below the half, still round up. A result of zero drops its
    // sign. AsLocale gives "1,234,567.13" where None gives "1234567.13".
    for (const auto &c : numbers)
        EXPECT_EQ(typed::formatFixed(c.value, c.decimals, c.grouping, c.locale), QString::fromUtf8(c.text)) << c.value;
    // A value that is not finite formats as an empty string; this call leaves grouping and locale
    // at their defaults.
    EXPECT_EQ(typed::formatFixed(std::numeric_limits<double>::infinity(), 2), QString());

    const struct
    {
        QLocale locale;
        Money amount;
        int decimals;
        const char *text;
    } amounts[] = {
        { English, Money::fromUnits(6250), 2, "0.63" },
        { English, Money::fromUnits(-1250), 2, "-0.13" },
        { English, Money::fromUnits(-49), 2, "0.00" },
        { English, Money::fromUnits(20005), 3, "2.001" },
        { English, Money::fromUnits(12345), 4, "1.2345" },
        { German, Money::fromUnits(12345000), 2, "1234,50" },
        { English, Money::highest(), 2, "922337203685477.58" },
        { English, Money::lowest(), 2, "-922337203685477.58" },
    };
    // Money rounds from its exact units: -49 units (-0.0049) gives "0.00" with no sign, 20005
    // units gives "2.001" at three decimals, and both limits round to two decimals without
    // overflow.
    for (const auto &c : amounts)
        EXPECT_EQ(typed::formatFixed(c.amount, c.decimals, typed::Grouping::None, c.locale), QString::fromUtf8(c.text))
            << c.amount.toString().toStdString();
    // 1250 units is 0.125, so the half cent goes up to 13 cents, and -1250 units goes to -13
    // cents; 1249 units stays at 12 cents.
    EXPECT_EQ(Money::fromUnits(1250).roundedToCentsAwayFromZero(), Money::fromCents(13));
    EXPECT_EQ(Money::fromUnits(-1250).roundedToCentsAwayFromZero(), Money::fromCents(-13));
    EXPECT_EQ(Money::fromUnits(1249).roundedToCentsAwayFromZero(), Money::fromCents(12));
}

TEST(TypedValues, TwoDigitYearsAreTheNearestYearEndingInThem)
{
    // A two-digit year becomes the year nearest to today that ends in those digits. In 2025, "74"
    // is 2074, 49 years ahead. "75" is 50 years off either way, and the tie goes to the past,
    // 1975.
    const QDate today(2025, 6, 15);
    const struct
    {
        QLocale locale;
        QString text;
        QDate expected;
    } cases[] = {
        { English, QStringLiteral("1/5/24"), QDate(2024, 1, 5) },
        { English, QStringLiteral("01/05/24"), QDate(2024, 1, 5) },
        { English, QStringLiteral("1/5/75"), QDate(1975, 1, 5) },
        { English, QStringLiteral("1/5/74"), QDate(2074, 1, 5) },
        { English, QStringLiteral("2/29/00"), QDate(2000, 2, 29) },
        { English, QStringLiteral("1/5/2024"), QDate(2024, 1, 5) },
        { English, QStringLiteral("1/5/1924"), QDate(1924, 1, 5) },
        { English, QStringLiteral("2025-03-04"), QDate(2025, 3, 4) },
        { English, QStringLiteral("9999-12-31"), QDate(9999, 12, 31) },
        { German, QStringLiteral("1.5.24"), QDate(2024, 5, 1) },
        { German, QStringLiteral("01.05.2024"), QDate(2024, 5, 1) },
        // Outside the years both engines hold, or no date at all.
        { English, QStringLiteral("1/5/-100"), QDate() },
        { English, QStringLiteral("0000-01-01"), QDate() },
        { English, QStringLiteral("-0001-01-01"), QDate() },
        { English, QStringLiteral("10000-01-01"), QDate() },
        { English, QStringLiteral("1/5/0000"), QDate() },
        { English, QStringLiteral("2/30/24"), QDate() },
        { English, QStringLiteral("13/5/24"), QDate() },
        { English, withNul("1/5/24", ""), QDate() },
        { English, QStringLiteral("soon"), QDate() },
    };
    // Four-digit years are taken as typed, and ISO year-month-day text is read in either locale.
    // Years below 1 or above 9999, impossible days or months, a NUL and plain words all give an
    // invalid QDate.
    for (const auto &c : cases)
        EXPECT_EQ(typed::parseDate(c.text, today, c.locale), c.expected) << name(c.locale, c.text);
    // The window moves with today.
    EXPECT_EQ(typed::parseDate(QStringLiteral("1/5/24"), QDate(1990, 1, 1), English), QDate(2024, 1, 5));
    // In 1960, 2024 is 64 years away and 1924 only 36, so the same text now gives 1924.
    EXPECT_EQ(typed::parseDate(QStringLiteral("1/5/24"), QDate(1960, 1, 1), English), QDate(1924, 1, 5));
}

// A date box reads a whole typed date in its own format, as parseDate reads the locale's.
TEST(TypedValues, DatesTypedInAGivenFormat)
{
    const QDate today(2025, 6, 15);
    const struct
    {
        const char *text;
        const char *format;
        // When firstYear is set, it starts a hundred-year span for two-digit years: with 1950,
        // "49" is 2049 and "50" is 1950. Without it, the nearest-year rule against today applies,
        // so "80" is 1980.
        std::optional<int> firstYear;
        QDate expected;
    } cases[] = {
        { "12/14/2026", "M/d/yy", std::nullopt, QDate(2026, 12, 14) },
        { "12/14/26", "M/d/yy", std::nullopt, QDate(2026, 12, 14) },
        { "1-5-27", "M/d/yy", std::nullopt, QDate(2027, 1, 5) },
        { "14.12.2026", "dd.MM.yyyy", std::nullopt, QDate(2026, 12, 14) },
        { "14/12/26", "dd/MM/yyyy", std::nullopt, QDate(2026, 12, 14) },
        { "2026-12-14", "dd.MM.yyyy", std::nullopt, QDate(2026, 12, 14) },
        { "13 Dec 2026", "d MMM yyyy", std::nullopt, QDate(2026, 12, 13) },
        // Two-digit years from a first year on.
        { "1/5/49", "MM/dd/yy", 1950, QDate(2049, 1, 5) },
        { "1/5/50", "MM/dd/yy", 1950, QDate(1950, 1, 5) },
        { "1/5/80", "MM/dd/yy", std::nullopt, QDate(1980, 1, 5) },
        // No date.
        { "12/14", "M/d/yy", std::nullopt, QDate() },
        { "14/12/2026", "M/d/yy", std::nullopt, QDate() },
        { "soon", "M/d/yy", std::nullopt, QDate() },
    };
    // The format is read loosely: hyphens stand in for slashes, four-digit and two-digit years
    // cross between the yy and yyyy formats, and ISO text is read under any format. A missing year
    // or a month of 14 still gives an invalid date. QLocale::c() reads the month name "Dec".
    for (const auto &c : cases)
        EXPECT_EQ(typed::parseDateInFormat(
                      QString::fromLatin1(c.text), QString::fromLatin1(c.format), today, c.firstYear, QLocale::c()),
            c.expected)
            << c.text << " as " << c.format;
}

} // namespace
