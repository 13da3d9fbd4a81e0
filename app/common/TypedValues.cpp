/*
 * Turns what the user types into numbers, amounts, dates and times, and turns values back into the
 * locale's text. Each number parser first brings the text to a plain form (digits with an optional
 * sign, point and exponent), either as typed or by rewriting the locale's form, then reads it in
 * the C locale or through Money::parse, reporting any Problem through an optional pointer. Dates
 * try ISO text, then a numeric short format with a sliding century for short years, then the
 * locale's own reading, and keep only years from FirstYear to LastYear. The formatters round as
 * decimal text and localize the digits one by one.
 */
#include "app/common/TypedValues.h"

#include "platform/numbers/DecimalRounding.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <string>

namespace typed {

namespace {

// Writes the problem only when the caller passed somewhere to put it.
void report(Problem *problem, Problem what)
{
    if (problem)
        *problem = what;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "-12.5", "+3", ".5", "7.", "1e3", "-2.5E-4"; integers only: "-12", "+3".
bool isPlainNumber(const QString &text, bool integerOnly)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i]))
        ++i, ++digits;
    // With integerOnly the text must end right after its digits, so "7.", "1.5" and "1e3" are
    // refused.
    if (integerOnly)
        return digits > 0 && i == n;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text[i]))
            ++i, ++digits;
    }
    // At least one digit is needed before or after the point: "." and "-" alone are no number,
    // while ".5" and "7." are.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isAsciiDigit(text[i]))
            ++i, ++exponentDigits;
        // An exponent mark needs digits after it, so "1e" and "2E-" are refused.
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, such as the comma in "1,000", sends the text on to the locale's reading.
    return i == n;
}

// The locale's form of a number rewritten in the plain form, character by character, once
// the locale has accepted it (which checks where its group separators stand).
QString plainFromLocaleForm(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // Text the locale does not take, or that it reads as infinity or NaN, has no plain form.
    if (!ok || !std::isfinite(value))
        return {};
    // Each locale token maps to its plain counterpart, and the group separator maps to nothing: in
    // a German locale "1.234,5" becomes "1234.5".
    const struct
    {
        QString token;
        QString plain;
    } tokens[] = {
        { locale.decimalPoint(), QStringLiteral(".") },
        { locale.groupSeparator(), QString() },
        { locale.negativeSign(), QStringLiteral("-") },
        { locale.positiveSign(), QStringLiteral("+") },
        { locale.exponential(), QStringLiteral("e") },
    };
    QString plain;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // Any Unicode decimal digit, not only ASCII, is written as its ASCII digit.
        if (c.isDigit() && c.digitValue() >= 0) {
            plain += QChar(u'0' + c.digitValue());
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto &t : tokens) {
            // Tokens can be longer than one character, so the text ahead is compared whole; the
            // exponent mark matches in either case.
            if (!t.token.isEmpty() && QStringView(text).mid(i).startsWith(t.token, Qt::CaseInsensitive)) {
                plain += t.plain;
                i += t.token.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // An ASCII sign that differs from the locale's own sign is kept as it stands.
            if (c != QLatin1Char('-') && c != QLatin1Char('+'))
                return {}; // "nan", "inf" and whatever else the locale reads
            plain += c;
            ++i;
        }
    }
    return plain;
}

// The plain form of a text, or empty with the problem.
QString plainText(const QString &text, bool integerOnly, const QLocale &locale, Problem *problem)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        report(problem, Problem::Empty);
        return {};
    }
    // The plain form is tried first, so "1.5" reads as one and a half even in a locale whose
    // decimal separator is a comma.
    if (isPlainNumber(trimmed, integerOnly))
        return trimmed;
    const QString plain = plainFromLocaleForm(trimmed, locale);
    // The rewrite is checked again because the locale accepts shapes the caller may not: with
    // integerOnly, "1,5" in a German locale becomes "1.5" and is refused here.
    if (plain.isEmpty() || !isPlainNumber(plain, integerOnly)) {
        report(problem, Problem::NotANumber);
        return {};
    }
    return plain;
}

} // namespace

QString plainNumberText(const QString &text, const QLocale &locale)
{
    // Empty for text that is no number; no problem is reported.
    return plainText(text, false, locale, nullptr);
}

std::optional<double> parseNumber(const QString &text, Problem *problem, const QLocale &locale)
{
    // The problem is reset first, so a caller's earlier value does not survive a success.
    report(problem, Problem::None);
    const QString plain = plainText(text, false, locale, problem);
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // A text with digits that a double cannot hold, such as "1e400", counts as out of range rather
    // than as no number.
    if (!ok || !std::isfinite(value)) {
        report(problem, Problem::OutOfRange);
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> parseInteger(const QString &text, Problem *problem, const QLocale &locale)
{
    report(problem, Problem::None);
    const QString plain = plainText(text, true, locale, problem);
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A value beyond qint64, such as 9223372036854775808, fails here and is reported as out of
    // range.
    const qint64 value = QLocale::c().toLongLong(plain, &ok);
    if (!ok) {
        report(problem, Problem::OutOfRange);
        return std::nullopt;
    }
    return value;
}

std::optional<Money> parseMoney(const QString &text, Problem *problem, const QLocale &locale)
{
    report(problem, Problem::None);
    const QString plain = plainText(text, false, locale, problem);
    if (plain.isEmpty())
        return std::nullopt;
    // Without an exponent the decimal text goes straight to Money::parse and keeps every digit
    // instead of passing through a double; since strict is false, more than four decimals are
    // rounded there.
    if (!plain.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // A plain decimal that Money cannot read lies beyond its range.
        Money amount;
        if (Money::parse(plain, &amount))
            return amount;
        report(problem, Problem::OutOfRange);
        return std::nullopt;
    }
    // With an exponent, as in "1.5e3", the value goes through a double and Money::fits, then
    // rounds to four decimals, halves away from zero.
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !Money::fits(value)) {
        report(problem, Problem::OutOfRange);
        return std::nullopt;
    }
    return Money::fromDouble(value);
}

QString formatNumber(double value, int maxDecimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    QLocale plainLocale = locale;
    plainLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plainLocale.toString(value, 'f', maxDecimals);
    const QString point = plainLocale.decimalPoint();
    // Zeros are trimmed only behind a point, so "100" keeps its own: 2.5 with two decimals shows
    // "2.5", 2.0 shows "2", and -0.001 becomes "-0", which the next step turns into "0".
    if (maxDecimals > 0 && text.contains(point)) {
        const QString zero = plainLocale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A value that rounds to nothing shows no sign.
    if (text == plainLocale.negativeSign() + plainLocale.zeroDigit())
        text = plainLocale.zeroDigit();
    return text;
}

QString formatMoney(Money amount, const QLocale &locale)
{
    QLocale plainLocale = locale;
    plainLocale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString plain = amount.toString(); // "-1234.5000"
    // Whole cents show two decimals, anything finer all four: 12.5 shows "12.50", and 12.3456
    // shows "12.3456".
    const bool cents = amount.units() % 100 == 0;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const bool negative = plain.startsWith(QLatin1Char('-'));
    // The sign is taken off before the digits are localized and put back as the locale's negative
    // sign.
    const QString whole = plain.mid(negative ? 1 : 0, point - (negative ? 1 : 0));
    const QString fraction = plain.mid(point + 1, cents ? 2 : 4);
    const auto localDigits = [&plainLocale](const QString &digits) {
        QString local;
        for (const QChar c : digits)
            local += plainLocale.toString(c.digitValue());
        return local;
    };
    return (negative ? plainLocale.negativeSign() : QString()) + localDigits(whole) + plainLocale.decimalPoint()
        + localDigits(fraction);
}

namespace {

// A plain figure ("-1234.50", digits around an optional point) in the locale's form.
QString localFigure(const std::string &plain, Grouping grouping, const QLocale &locale)
{
    QLocale shown = locale;
    // Grouping::None drops the separators the locale would otherwise put into the whole part.
    if (grouping == Grouping::None)
        shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    const bool negative = !plain.empty() && plain.front() == '-';
    const std::string digits = negative ? plain.substr(1) : plain;
    const std::string::size_type point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    const auto localDigits = [&shown](const std::string &ascii) {
        QString local;
        for (const char c : ascii)
            local += shown.toString(c - '0');
        return local;
    };
    QString text;
    // Up to 19 digits the locale groups them itself; a longer whole part (only a double beyond
    // 1e19 has one) shows its digits ungrouped.
    if (whole.size() <= 19)
        text = shown.toString(qulonglong(std::stoull(whole)));
    else
        text = localDigits(whole);
    // The fraction is localized digit by digit and never grouped.
    if (point != std::string::npos)
        text += shown.decimalPoint() + localDigits(digits.substr(point + 1));
    return negative ? shown.negativeSign() + text : text;
}

} // namespace

QString formatFixed(double value, int decimals, Grouping grouping, const QLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    // Rounded as decimal text, halves away from zero, so 2.675 shows "2.68" with two decimals
    // although its double lies just below 2.675.
    return localFigure(roundedDecimalText(value, decimals), grouping, locale);
}

QString formatFixed(Money amount, int decimals, Grouping grouping, const QLocale &locale)
{
    // Four decimals are exact: the amount's own text is its decimal.
    return localFigure(roundedDecimalText(amount.toString().toStdString(), decimals), grouping, locale);
}

namespace {

// The day, month and year positions of a short date format made of numbers only ("M/d/yy",
// "dd.MM.yyyy"); empty for formats with names in them. The year typed decides its own width.
struct NumericDateFormat
{
    QList<QChar> order; // 'd', 'M', 'y'
};

std::optional<NumericDateFormat> numericDateFormat(const QString &format)
{
    NumericDateFormat parsed;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        // Counts the run of one letter: "dd" is one field, while "MMM" is a month name.
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
            if (run > 2)
                return std::nullopt; // a day or month name
            parsed.order.append(c);
        } else if (c == QLatin1Char('y')) {
            parsed.order.append(c);
        } else if (c.isLetter()) {
            return std::nullopt;
        }
        i += run;
    }
    // There must be exactly one day, one month and one year field, so "d/M" or "d/M/d/yy" is not
    // numeric.
    if (parsed.order.size() != 3 || !parsed.order.contains(QLatin1Char('d')) || !parsed.order.contains(QLatin1Char('M'))
        || !parsed.order.contains(QLatin1Char('y')))
        return std::nullopt;
    return parsed;
}

// The year nearest to today that ends in the two digits typed, or from `firstYear` on.
int slidingYear(int twoDigits, const QDate &today, std::optional<int> firstYear)
{
    // Without firstYear the window starts fifty years before today, and an invalid today means the
    // system date: in 2024 the lowest year is 1974, so "73" gives 2073 and "74" gives 1974.
    const int lowest = firstYear ? *firstYear : (today.isValid() ? today.year() : QDate::currentDate().year()) - 50;
    int year = lowest - lowest % 100 + twoDigits;
    if (year < lowest)
        year += 100;
    return year;
}

// Three numbers in the format's order, separated by one character each (blanks aside):
// "1/5/24", "1.5.2024", "01-05-24".
QDate numericDate(
    const QString &text, const NumericDateFormat &format, const QDate &today, std::optional<int> firstYear)
{
    // Each field is one to four digits, and the separator is any single character that is neither
    // a letter, a digit, an underscore nor a blank; a trailing point is allowed, as in
    // "1.5.2024.".
    static const QRegularExpression shape(
        QStringLiteral(R"(^([0-9]{1,4})\s*[^\w\s]\s*([0-9]{1,4})\s*[^\w\s]\s*([0-9]{1,4})\.?$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return {};
    int day = 0, month = 0, year = 0;
    for (int field = 0; field < 3; ++field) {
        const QString digits = match.captured(field + 1);
        const int value = digits.toInt();
        switch (format.order[field].unicode()) {
        case 'd':
            // Day and month take at most two digits, while the year decides its own width: two
            // digits or fewer slide, so "24" gives 2024, and longer ones are taken as written.
            if (digits.size() > 2)
                return {};
            day = value;
            break;
        case 'M':
            if (digits.size() > 2)
                return {};
            month = value;
            break;
        default:
            year = digits.size() <= 2 ? slidingYear(value, today, firstYear) : value;
            break;
        }
    }
    // QDate checks the combination: a day 31 in April gives an invalid date, which the caller
    // refuses.
    return QDate(year, month, day);
}

bool inDateRange(const QDate &date)
{
    return date.isValid() && date.year() >= FirstYear && date.year() <= LastYear;
}

} // namespace

QDate parseDate(const QString &text, const QDate &today, const QLocale &locale)
{
    // The locale's short format decides the order of the fields; with no firstYear, short years
    // slide around today.
    return parseDateInFormat(text, locale.dateFormat(QLocale::ShortFormat), today, std::nullopt, locale);
}

QDate parseDateInFormat(
    const QString &text, const QString &format, const QDate &today, std::optional<int> firstYear, const QLocale &locale)
{
    const QString t = text.trimmed();
    // Empty text, or text with a NUL character, never parses.
    if (t.isEmpty() || t.contains(QChar(0)))
        return {};
    // ISO text such as "2024-01-05" is accepted in every locale and is tried first.
    QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid()) {
        if (const auto numeric = numericDateFormat(format)) {
            date = numericDate(t, *numeric, today, firstYear);
        } else {
            // A format with names in it ("d MMM yyyy"): as the locale reads it.
            date = locale.toDate(t, format);
            // Without "yyyy" the locale picks the century itself, so only the last two digits of
            // its year are kept and slid like a typed short year.
            if (date.isValid() && !format.contains(QStringLiteral("yyyy")))
                date = QDate(slidingYear(date.year() % 100, today, firstYear), date.month(), date.day());
        }
    }
    // A date outside the year range is answered as invalid, the same as text that does not parse.
    return inDateRange(date) ? date : QDate();
}

QTime parseTime(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QChar(0)))
        return {};
    // Twenty-four-hour forms come first, then twelve-hour forms with or without a space and with
    // AM/PM in either case; whatever none of them reads goes to the locale's short format.
    for (const QString &format : { QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"), QStringLiteral("h:mm AP"),
             QStringLiteral("h:mmAP"), QStringLiteral("h:mm ap"), QStringLiteral("h:mmap") }) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    return locale.toTime(t, QLocale::ShortFormat);
}

std::optional<double> parseCellNumber(
    const QString &text, bool money, const QString &what, QString *refusal, const QLocale &locale)
{
    if (refusal)
        refusal->clear();
    // An empty cell counts as zero and is never refused.
    if (text.trimmed().isEmpty())
        return 0.0;
    std::optional<double> value;
    if (money) {
        // A money cell goes through parseMoney, so it keeps Money's range and its four-decimal
        // rounding before it becomes a double.
        if (const std::optional<Money> amount = parseMoney(text, nullptr, locale))
            value = amount->toDouble();
    } else {
        value = parseNumber(text, nullptr, locale);
    }
    QString problem;
    if (!value)
        problem = QStringLiteral("%1 must be a number.").arg(what);
    else if (*value < 0)
        problem = QStringLiteral("%1 can not be negative.").arg(what);
    if (problem.isEmpty())
        return value;
    // The refusal was cleared at the start and is filled only on failure, so it stays empty on
    // success.
    if (refusal)
        *refusal = problem;
    return std::nullopt;
}

} // namespace typed
