#include "app/common/Money.h"

#include "app/common/NumberRangeError.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {

enum class DecimalRead { Ok, NotANumber, OutOfRange };

// Rounds a decimal text's value to a whole count of 1/10000, halves away from zero,
// by reading the digits themselves so that no binary fraction gets in the way.
DecimalRead unitsFromDecimalText(const std::string &text, std::int64_t *units, bool *exact)
{
    // Whole amounts up to this many units of one still fit, with up to 0.9999 more.
    constexpr std::uint64_t MaxWhole = std::uint64_t(INT64_MAX) / Money::Scale;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::uint64_t whole = 0;
    bool anyDigit = false;
    bool tooLarge = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        const int digit = text[i++] - '0';
        anyDigit = true;
        if (tooLarge || whole > (MaxWhole - digit) / 10)
            tooLarge = true;
        else
            whole = whole * 10 + digit;
    }
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    *exact = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            const int digit = text[i++] - '0';
            anyDigit = true;
            if (fractionDigits < 4) {
                fraction = fraction * 10 + digit;
                ++fractionDigits;
            } else {
                if (fractionDigits == 4)
                    roundUp = digit >= 5;
                if (digit != 0)
                    *exact = false;
                ++fractionDigits;
            }
        }
    }
    if (!anyDigit || i != text.size())
        return DecimalRead::NotANumber;
    if (tooLarge)
        return DecimalRead::OutOfRange;
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    // At most MaxWhole * 10000 + 10000, far below 2^64.
    const std::uint64_t magnitude = whole * Money::Scale + fraction + (roundUp ? 1 : 0);
    // The negative end of the range is one unit further out than the positive one.
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    if (magnitude > limit)
        return DecimalRead::OutOfRange;
    *units = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return DecimalRead::Ok;
}

// 2^63: amounts whose count of units reaches it in magnitude do not fit.
constexpr double UnitsLimit = 9223372036854775808.0;

} // namespace

bool Money::fits(double amount)
{
    if (!std::isfinite(amount))
        return false;
    // Decided on the rounded decimal, the way fromDouble() rounds: 922337203685477.58075 is
    // too large although its double is not.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    if (result.ec != std::errc())
        return false;
    std::int64_t units = 0;
    bool exact = true;
    return unitsFromDecimalText(std::string(buffer, result.ptr), &units, &exact) == DecimalRead::Ok;
}

Money Money::fromDouble(double amount)
{
    if (std::isnan(amount))
        return Money();
    // Print with enough digits to hold the shortest decimal that reads back as this double,
    // then round that decimal: 0.00005 stays a half, as the user typed it.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    std::int64_t units = 0;
    bool exact = true;
    if (result.ec == std::errc()
        && unitsFromDecimalText(std::string(buffer, result.ptr), &units, &exact) == DecimalRead::Ok)
        return Money(units);
    // Beyond the range (or infinite): the nearest end, never a wrapped value.
    if (std::fabs(amount) * Scale < UnitsLimit)
        return Money(std::llround(amount * Scale));
    return amount < 0 ? lowest() : highest();
}

bool Money::parse(const QString &text, Money *result, bool strict)
{
    QString cleaned = text.trimmed();
    if (!cleaned.contains(QLatin1Char('.')) && cleaned.count(QLatin1Char(',')) == 1)
        cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    std::int64_t units = 0;
    bool exact = true;
    if (unitsFromDecimalText(cleaned.toStdString(), &units, &exact) != DecimalRead::Ok)
        return false;
    if (strict && !exact)
        return false;
    if (result)
        *result = Money(units);
    return true;
}

Money Money::fromVariant(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (value.isNull() || !value.isValid())
        return Money();
    Money amount;
    bool read = true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        read = parse(value.toString(), &amount);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong whole = value.toLongLong();
        read = whole <= INT64_MAX / Scale && whole >= INT64_MIN / Scale;
        if (read)
            amount = Money(whole * Scale);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        read = whole <= qulonglong(INT64_MAX / Scale);
        if (read)
            amount = Money(qlonglong(whole) * Scale);
        break;
    }
    default: {
        const double number = value.toDouble(&read);
        read = read && fits(number);
        if (read)
            amount = fromDouble(number);
        break;
    }
    }
    if (ok)
        *ok = read;
    return read ? amount : Money();
}

bool Money::readsBack() const
{
    // The bound text as the engine reads it: the nearest double (an integer when it is whole,
    // which reads back the same), and that double as fromVariant() reads it.
    bool isNumber = false;
    const double stored = toString().toDouble(&isNumber);
    return isNumber && fits(stored);
}

QString Money::toString() const
{
    // The magnitude as unsigned: the lowest amount has no positive counterpart in int64.
    const std::uint64_t magnitude = m_units < 0 ? 0 - std::uint64_t(m_units) : std::uint64_t(m_units);
    const QString text = QStringLiteral("%1.%2")
                             .arg(qulonglong(magnitude / Scale))
                             .arg(qulonglong(magnitude % Scale), 4, 10, QLatin1Char('0'));
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

void Money::throwBeyondRange()
{
    throw NumberRangeError(QStringLiteral("The amount lies beyond what a money amount can hold (%1 to %2).")
                               .arg(lowest().toString(), highest().toString()));
}

namespace {

std::int64_t centsOf(std::int64_t units, bool halvesToEven)
{
    const std::int64_t step = 100; // one cent in units
    std::int64_t quotient = units / step;
    const std::int64_t remainder = units % step;
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > step || (twice == step && (!halvesToEven || quotient % 2 != 0)))
        quotient += units < 0 ? -1 : 1;
    return quotient;
}

} // namespace

Money Money::roundedToCents() const
{
    return Money(centsOf(m_units, true) * 100);
}

Money Money::roundedToCentsAwayFromZero() const
{
    return Money(centsOf(m_units, false) * 100);
}

Money Money::multipliedBy(double factor) const
{
    return fromDouble(toDouble() * factor);
}

Money Money::dividedBy(double divisor) const
{
    if (divisor == 0.0)
        return Money();
    return fromDouble(toDouble() / divisor);
}

void PrintTo(const Money &amount, std::ostream *out)
{
    *out << amount.toString().toStdString();
}
