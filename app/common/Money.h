#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

// A money amount: a 64-bit count of ten-thousandths. Every conversion from a floating
// number says how it rounds; sums and differences are exact.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * 100); }
    // Rounds to four decimals, halves away from zero (the way the stored column rounds).
    static Money fromDouble(double amount);
    // Parses "123.45", "-0.5", "12"; a comma is taken as the decimal separator when there is
    // no point. Answers false for text that is not a number or has more than four decimals
    // (those are rounded, halves away from zero, when strict is false).
    static bool parse(const QString &text, Money *result, bool strict = false);
    // Reads a stored value: a REAL rounded to four decimals or NUMERIC text; NULL is zero.
    static Money fromVariant(const QVariant &value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    // "1234.5000": four decimals, a point, no grouping, whatever the user's locale.
    QString toString() const;
    // The value to bind for a money column: exact decimal text both engines store as a number.
    QVariant toVariant() const { return toString(); }

    // Two decimals, halves to the even neighbour (12.345 gives 12.34, 12.355 gives 12.36).
    Money roundedToCents() const;
    // The amount times a factor, rounded to four decimals, halves away from zero.
    Money multipliedBy(double factor) const;
    // The amount divided by a divisor, rounded to four decimals; zero when the divisor is zero.
    Money dividedBy(double divisor) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money other) const { return Money(m_units + other.m_units); }
    constexpr Money operator-(Money other) const { return Money(m_units - other.m_units); }
    constexpr Money &operator+=(Money other)
    {
        m_units += other.m_units;
        return *this;
    }
    constexpr Money &operator-=(Money other)
    {
        m_units -= other.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t units)
        : m_units(units)
    {
    }
    std::int64_t m_units = 0;
};
