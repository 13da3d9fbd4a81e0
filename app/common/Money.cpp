#include "app/common/Money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Rounds a decimal text's value to a whole count of 1/10000, halves away from zero,
// by reading the digits themselves so that no binary fraction gets in the way.
bool unitsFromDecimalText(const std::string &text, std::int64_t *units, bool *exact)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t whole = 0;
    bool anyDigit = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (whole > (INT64_MAX / Money::Scale - 9) / 10)
            return false;
        whole = whole * 10 + (text[i++] - '0');
        anyDigit = true;
    }
    std::int64_t fraction = 0;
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
        return false;
    for (int d = std::min(fractionDigits, 4); d < 4; ++d)
        fraction *= 10;
    std::int64_t value = whole * Money::Scale + fraction + (roundUp ? 1 : 0);
    *units = negative ? -value : value;
    return true;
}

} // namespace

Money Money::fromDouble(double amount)
{
    if (!std::isfinite(amount))
        return Money();
    // Print with enough digits to hold the shortest decimal that reads back as this double,
    // then round that decimal: 0.00005 stays a half, as the user typed it.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    if (result.ec != std::errc())
        return Money(std::llround(amount * Scale));
    std::int64_t units = 0;
    bool exact = true;
    if (!unitsFromDecimalText(std::string(buffer, result.ptr), &units, &exact))
        return Money(std::llround(amount * Scale));
    return Money(units);
}

bool Money::parse(const QString &text, Money *result, bool strict)
{
    QString cleaned = text.trimmed();
    if (!cleaned.contains(QLatin1Char('.')) && cleaned.count(QLatin1Char(',')) == 1)
        cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    std::int64_t units = 0;
    bool exact = true;
    if (!unitsFromDecimalText(cleaned.toStdString(), &units, &exact))
        return false;
    if (strict && !exact)
        return false;
    if (result)
        *result = Money(units);
    return true;
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        Money parsed;
        if (parse(value.toString(), &parsed))
            return parsed;
        return Money();
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * Scale);
    default:
        return fromDouble(value.toDouble());
    }
}

QString Money::toString() const
{
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    const QString text = QStringLiteral("%1.%2").arg(magnitude / Scale).arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

Money Money::roundedToCents() const
{
    const std::int64_t step = 100; // one cent in units
    std::int64_t quotient = m_units / step;
    const std::int64_t remainder = m_units % step;
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > step || (twice == step && (quotient % 2 != 0)))
        quotient += m_units < 0 ? -1 : 1;
    return Money(quotient * step);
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
