/*
 * Turns field values into page text and brings database values to their declared types.
 * formatValue picks a branch from the value's own type. Numbers use a pattern that numberPattern
 * parses once per thread, and formatNumber prints them with the locales from numberLocales. Dates
 * go through QLocale, and Booleans through a "yes;no" pair. normalizeValue runs on values read
 * from a database and converts text or numbers into dates, Booleans and numbers, so formatValue
 * takes the right branch; text it cannot convert comes back unchanged.
 */
#include "platform/report/ValueFormat.h"

#include "platform/numbers/DecimalRounding.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <optional>

namespace report {

namespace {

// A number format, split into the text around the digits and the decimal counts. valid stays false
// when the format holds no "#" or "0", and callers then fall back to the defaults.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    int fixedDecimals = 0;
    int optionalDecimals = 0;
    bool percent = false;
    bool valid = false;
};

NumberPattern parseNumberPattern(const QString &format)
{
    NumberPattern p;
    const QString digits = QStringLiteral("#0,.");
    int start = -1;
    // The digit body starts at the first "#" or "0" and runs on while the characters are "#", "0",
    // "," or ".". Example: "$#,##0.0#%" gives prefix "$", body "#,##0.0#" and suffix "%", with
    // grouping, one fixed and one optional decimal, and percent.
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('#') || format[i] == QLatin1Char('0')) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return p;
    int end = start;
    while (end < format.size() && digits.contains(format[end]))
        ++end;
    const QString body = format.mid(start, end - start);
    p.prefix = format.left(start);
    p.suffix = format.mid(end);
    p.grouping = body.contains(QLatin1Char(','));
    const int point = int(body.indexOf(QLatin1Char('.')));
    if (point >= 0) {
        const QString decimals = body.mid(point + 1);
        p.fixedDecimals = int(decimals.count(QLatin1Char('0')));
        p.optionalDecimals = int(decimals.count(QLatin1Char('#')));
    }
    p.percent = p.suffix.contains(QLatin1Char('%'));
    p.valid = true;
    return p;
}

// A format's pattern, parsed once per thread: a report formats thousands of values with the
// few formats of its elements.
const NumberPattern &numberPattern(const QString &format)
{
    // No entry is ever removed, so there is one entry for each distinct format used on the thread;
    // thread_local keeps threads from sharing the hash.
    thread_local QHash<QString, NumberPattern> parsed;
    auto it = parsed.constFind(format);
    if (it == parsed.constEnd())
        it = parsed.insert(format, parseNumberPattern(format));
    return *it;
}

// The user's locale with and without group separators, made again only when it changes.
struct NumberLocales
{
    QLocale base;
    QLocale grouped;
    QLocale ungrouped;
};

const NumberLocales &numberLocales()
{
    thread_local std::optional<NumberLocales> locales;
    const QLocale current;
    // The first call builds both variants, and so does any change of the default locale after
    // that.
    if (!locales || locales->base != current) {
        QLocale ungrouped = current;
        ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale grouped = current;
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        locales = NumberLocales { current, grouped, ungrouped };
    }
    return *locales;
}

QString formatNumber(double value, const NumberPattern &p)
{
    const NumberLocales &locales = numberLocales();
    const QLocale &locale = locales.base;
    // Percent scales before rounding, so 0.1234 with "0.0%" becomes 12.34 and is shown as "12.3%".
    if (p.percent)
        value *= 100.0;
    // All decimals are printed and the optional ones are trimmed afterwards; infinities and NaN
    // skip the decimal rounding.
    const int decimals = p.fixedDecimals + p.optionalDecimals;
    // Halves away from zero on the decimal itself, as every figure the program shows: 1.005 to
    // two decimals is 1.01, where scaling in binary sees 100.4999...
    double rounded = std::isfinite(value)
        ? std::fabs(QString::fromStdString(roundedDecimalText(value, decimals)).toDouble())
        : std::fabs(value);
    // The sign goes before the prefix, so -5 with "$0.00" reads "-$5.00". A negative value that
    // rounds to zero has no sign: -0.004 with "0.00" gives "0.00".
    const bool negative = value < 0 && rounded != 0;
    const QLocale &numberLocale = p.grouping ? locales.grouped : locales.ungrouped;
    QString text = numberLocale.toString(rounded, 'f', decimals);
    if (p.optionalDecimals > 0) {
        // Trailing zeros of the optional decimals go, and the point with them when no decimal stays.
        const QString point = locale.decimalPoint();
        // "0.0##" prints 2.5 as "2.500" and trims it down to the one fixed decimal, giving "2.5".
        // "0.##" prints 2 as "2.00", trims that to "2." and then drops the bare point, giving "2".
        const int pointAt = int(text.lastIndexOf(point));
        if (pointAt >= 0) {
            int keep = int(text.size());
            const int minimum = pointAt + 1 + p.fixedDecimals;
            while (keep > minimum && text[keep - 1] == QLatin1Char('0'))
                --keep;
            if (keep == pointAt + 1)
                keep = pointAt;
            text.truncate(keep);
        }
    }
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + text + p.suffix;
}

QString defaultNumber(double value, FieldType type)
{
    // Currency gets grouping and exactly two decimals; other numbers get no grouping and up to
    // four decimals, so 3.14159 shows "3.1416".
    if (type == FieldType::Currency)
        return formatNumber(value, numberPattern(QStringLiteral("#,##0.00")));
    return formatNumber(value, numberPattern(QStringLiteral("0.####")));
}

// "yyyy-MM-dd" read without the general date parser, which is slow for the many dates a report
// reads; any other text goes to the parser as before.
QDate isoDate(const QString &text)
{
    // Only the exact ten-character shape takes the fast path, and all ten of its other characters
    // must be digits. Parts that make no real date, such as month 13, give an invalid QDate
    // without falling back.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int parts[3] = { 0, 0, 0 };
        const int starts[3] = { 0, 5, 8 };
        const int lengths[3] = { 4, 2, 2 };
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p)
            for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9') {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (c - u'0');
            }
        if (digits)
            return QDate(parts[0], parts[1], parts[2]);
    }
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QDateTime parseDateTimeText(const QString &text)
{
    // The first form that parses wins, with milliseconds tried first; an invalid QDateTime means
    // no form matched.
    static const QString forms[] = { QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss") };
    for (const QString &form : forms) {
        const QDateTime dt = QDateTime::fromString(text, form);
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

QVariant normalizeValue(QVariant value, FieldType type)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (id == QMetaType::QString) {
            // Only the first ten characters are read, so a date-time text yields its date.
            const QDate d = isoDate(value.toString().left(10));
            return d.isValid() ? QVariant(d) : value;
        }
        return value;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return value.toDate().startOfDay();
        if (id == QMetaType::QString) {
            const QString text = value.toString();
            // A full date-time is tried first, then a bare date, which becomes the start of its
            // day.
            const QDateTime dt = parseDateTimeText(text);
            if (dt.isValid())
                return dt;
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            return d.isValid() ? QVariant(d.startOfDay()) : value;
        }
        return value;
    case FieldType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString) {
            // Only "t", "true" or "1" count as true, after trimming and lower-casing; "yes" is
            // false. Other types are true when their integer value is nonzero.
            const QString t = value.toString().trimmed().toLower();
            return t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("1");
        }
        return value.toLongLong() != 0;
    case FieldType::Integer:
        if (id == QMetaType::QString || id == QMetaType::Double) {
            bool ok = false;
            const qlonglong v = value.toLongLong(&ok);
            // A failed conversion, such as the text "1.5", keeps the original value rather than
            // giving zero.
            return ok ? QVariant(v) : value;
        }
        return value;
    case FieldType::Float:
    case FieldType::Currency:
        if (id == QMetaType::QString || id == QMetaType::LongLong || id == QMetaType::Int) {
            bool ok = false;
            double v = value.toDouble(&ok);
            if (!ok)
                return value;
            // Currency keeps four decimals: 12.345678 becomes 12.3457. A value that already
            // arrives as a double is returned unchanged.
            if (type == FieldType::Currency)
                v = std::round(v * 10000.0) / 10000.0;
            return v;
        }
        return value;
    default:
        return value;
    }
}

QString formatValue(const QVariant &value, const QString &format, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.metaType().id();
    // The branch follows the value's runtime type; the declared type only chooses a date-only
    // display and the currency default.
    switch (id) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return format.isEmpty() ? QLocale().toString(d, QLocale::ShortFormat) : QLocale().toString(d, format);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (format.isEmpty())
            return type == FieldType::Date ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                           : QLocale().toString(dt, QLocale::ShortFormat);
        return QLocale().toString(dt, format);
    }
    case QMetaType::Bool: {
        const QStringList words = format.split(QLatin1Char(';'));
        // "Paid;Open" shows "Paid" or "Open"; a format without exactly one ";" falls back to "Yes"
        // or "No".
        if (words.size() == 2)
            return value.toBool() ? words[0] : words[1];
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (!format.isEmpty()) {
            const NumberPattern &p = numberPattern(format);
            if (p.valid)
                return formatNumber(v, p);
        }
        // Integers outside currency fields print as plain digits, so a code keeps no separators.
        if (id != QMetaType::Double && id != QMetaType::Float && type != FieldType::Currency)
            return QString::number(value.toLongLong()); // numbers, codes: no group separators
        return defaultNumber(v, type);
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        if (format.isEmpty())
            return text;
        // A text holding a number or a date is shown through the format as that value.
        bool ok = false;
        const double number = text.toDouble(&ok);
        // Number text uses the format only when the format is a number pattern; otherwise the text
        // is tried as a date-time, then as a date, and is shown as it is when neither fits.
        if (ok && numberPattern(format).valid)
            return formatNumber(number, numberPattern(format));
        const QDateTime dt = parseDateTimeText(text);
        if (dt.isValid())
            return QLocale().toString(dt, format);
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return QLocale().toString(d, format);
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace report
