#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <iosfwd>

// A money amount: a 64-bit count of ten-thousandths. Every conversion from a floating
// number says how it rounds; sums and differences are exact.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * 100); }
    // The amounts a Money holds: -922337203685477.5808 to 922337203685477.5807.
    static constexpr Money lowest() { return Money(INT64_MIN); }
    static constexpr Money highest() { return Money(INT64_MAX); }
    // Whether an amount, rounded to four decimals, lies in that range (NaN and infinity do not).
    static bool fits(double amount);
    // Rounds to four decimals, halves away from zero (the way the stored column rounds).
    // An amount beyond the range gives the nearest end of it, NaN gives zero: callers that
    // take numbers from outside check fits() first.
    static Money fromDouble(double amount);
    // Parses "123.45", "-0.5", "12"; a comma is taken as the decimal separator when there is
    // no point. Answers false for text that is not a number, lies beyond the range or has more
    // than four decimals (those are rounded, halves away from zero, when strict is false).
    // Whatever toString() writes reads back.
    static bool parse(const QString &text, Money *result, bool strict = false);
    // Reads a stored value: a REAL rounded to four decimals, an integer or NUMERIC text; NULL is
    // zero. A value that is no number or lies beyond the range reads as zero, with ok false.
    static Money fromVariant(const QVariant &value, bool *ok = nullptr);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    // "1234.5000": four decimals, a point, no grouping, whatever the user's locale.
    QString toString() const;
    // The value to bind for a money column: exact decimal text both engines store as a number.
    QVariant toVariant() const { return toString(); }
    // Whether the amount, stored in a money column, reads back as an amount. Both engines give a
    // stored amount back as the nearest double (SQLite's column keeps one; PostgreSQL's keeps the
    // amount exactly, but its driver hands it over as one), which for amounts within about 0.06
    // of the ends of the range lies beyond them (922337203685477.58 reads back as
    // 922337203685477.625). Writers of amounts that come from outside refuse one that does not,
    // instead of storing a value nobody can read.
    bool readsBack() const;

    // Two decimals, halves to the even neighbour (12.345 gives 12.34, 12.355 gives 12.36).
    Money roundedToCents() const;
    // Two decimals, halves away from zero (12.345 gives 12.35): the cents a figure shown with
    // two decimals reads (typed::formatFixed).
    Money roundedToCentsAwayFromZero() const;
    // The amount times a factor, rounded to four decimals, halves away from zero.
    Money multipliedBy(double factor) const;
    // The amount divided by a divisor, rounded to four decimals; zero when the divisor is zero.
    Money dividedBy(double divisor) const;

    constexpr bool isZero() const { return m_units == 0; }
    // Sums and differences are exact; one beyond the range throws NumberRangeError instead of
    // wrapping around to the other end.
    constexpr Money operator-() const
    {
        if (m_units == INT64_MIN)
            throwBeyondRange();
        return Money(-m_units);
    }
    constexpr Money operator+(Money other) const { return Money(added(m_units, other.m_units)); }
    constexpr Money operator-(Money other) const { return Money(subtracted(m_units, other.m_units)); }
    constexpr Money &operator+=(Money other)
    {
        m_units = added(m_units, other.m_units);
        return *this;
    }
    constexpr Money &operator-=(Money other)
    {
        m_units = subtracted(m_units, other.m_units);
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t units)
        : m_units(units)
    {
    }
    [[noreturn]] static void throwBeyondRange();
    static constexpr std::int64_t added(std::int64_t a, std::int64_t b)
    {
        if ((b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b))
            throwBeyondRange();
        return a + b;
    }
    static constexpr std::int64_t subtracted(std::int64_t a, std::int64_t b)
    {
        if ((b < 0 && a > INT64_MAX + b) || (b > 0 && a < INT64_MIN + b))
            throwBeyondRange();
        return a - b;
    }
    std::int64_t m_units = 0;
};

// An amount as toString() writes it ("499.9996"): how a failed comparison in a test shows it,
// the test framework finding the function by this name. Nothing of the framework is needed here.
void PrintTo(const Money &amount, std::ostream *out);
