/*
 * Tests Money, an amount held as a 64-bit count of units with four decimals, so that 19.99 is
 * 199900 units and 12 is 120000. It also tests the Round5 and RoundToCents helpers. Money is
 * converted to and from double, text and QVariant. At the ends of the int64 range, conversion
 * clamps or reports failure, and arithmetic throws NumberRangeError instead of wrapping. The
 * MoneyStorage fixture stores amounts in a currency column and reads them back on each engine.
 */
#include "app/common/Money.h"

#include "app/common/NumberRangeError.h"
#include "app/common/RixCommon.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <optional>

TEST(Money, ConvertsAndRoundsExplicitly)
{
    struct Case
    {
        double in;
        const char *text;
    };
    // toString always writes four decimals, for example 0 as 0.0000 and 2.675 as 2.6750. A billion
    // plus 0.1234 checks that a large amount keeps its fourth decimal.
    const Case cases[] = {
        { 0.0, "0.0000" },
        { 12.34567, "12.3457" },
        { -12.34565, "-12.3457" },
        { 0.00005, "0.0001" },
        { 1e9 + 0.1234, "1000000000.1234" },
        { 2.675, "2.6750" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::fromDouble(c.in).toString().toStdString(), c.text) << c.in;
}

// A failed comparison in a test shows the amounts, not the bytes of the value.
TEST(Money, TestFailuresShowTheAmount)
{
    // gtest's printer shows the amount, so 4999996 units print as 499.9996, and an optional prints
    // its amount in parentheses.
    EXPECT_EQ(::testing::PrintToString(Money::fromUnits(4999996)), "499.9996");
    EXPECT_EQ(::testing::PrintToString(Money::fromCents(-150)), "-1.5000");
    EXPECT_EQ(::testing::PrintToString(std::optional<Money>(Money::fromCents(500))), "(5.0000)");
    // This comparison is meant to fail. EXPECT_NONFATAL_FAILURE passes only if the failure message
    // contains 499.9996.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Money::fromCents(50000), Money::fromUnits(4999996)), "499.9996");
}

TEST(Money, ParsesDecimalTextExactly)
{
    Money m;
    ASSERT_TRUE(Money::parse(QStringLiteral("19.99"), &m));
    EXPECT_EQ(m.units(), 199900);
    // A comma is accepted as the decimal separator, so -0,5 reads as -5000 units.
    ASSERT_TRUE(Money::parse(QStringLiteral("-0,5"), &m));
    EXPECT_EQ(m.units(), -5000);
    // With the third argument true, a fifth decimal is refused. Without it, the extra digit is
    // rounded away, as the range cases below show.
    EXPECT_FALSE(Money::parse(QStringLiteral("1.23456"), &m, true));
    EXPECT_FALSE(Money::parse(QStringLiteral("abc"), &m));
    EXPECT_FALSE(Money::parse(QString(), &m));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("7.1000"))).units(), 71000);
    // The double 7.1 and the text "7.1000" both give 71000 units.
    EXPECT_EQ(Money::fromVariant(QVariant(7.1)).units(), 71000);
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
}

// The whole 64-bit range reads and writes; one unit beyond it is refused, never wrapped.
TEST(Money, TextReadsBackAcrossTheWholeRange)
{
    const struct
    {
        const char *text;
        bool read;
        std::int64_t units;
    } cases[] = {
        { "922337203685470", true, 9223372036854700000 },
        { "922337203685477.5807", true, INT64_MAX },
        { "922337203685477.58074", true, INT64_MAX },
        { "-922337203685477.5808", true, INT64_MIN },
        { "922337203685477.58075", false, 0 },
        { "922337203685477.5808", false, 0 },
        { "-922337203685477.5809", false, 0 },
        { "922337203685478", false, 0 },
        { "99999999999999999999", false, 0 },
        { "00000000000000000000012.5", true, 125000 },
    };
    for (const auto &c : cases) {
        // m starts at -1 units so that a refused parse can be seen to leave it unchanged.
        Money m = Money::fromUnits(-1);
        EXPECT_EQ(Money::parse(QString::fromLatin1(c.text), &m), c.read) << c.text;
        EXPECT_EQ(m.units(), c.read ? c.units : -1) << c.text;
    }
    // Every amount toString writes, both ends of the range included, must parse back exactly in
    // the strict mode.
    for (const Money m : { Money::highest(), Money::lowest(), Money::fromUnits(INT64_MIN + 1), Money::fromUnits(-1),
             Money::fromUnits(0), Money::fromUnits(9223372036854700000) }) {
        Money back;
        ASSERT_TRUE(Money::parse(m.toString(), &back, true)) << m.toString().toStdString();
        EXPECT_EQ(back, m);
    }
    EXPECT_EQ(Money::lowest().toString(), QStringLiteral("-922337203685477.5808"));
}

TEST(Money, AmountsBeyondTheRangeAreNeverWrapped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double amount;
        bool fits;
        Money converted;
    } cases[] = {
        { 1e15, false, Money::highest() },
        { -1e15, false, Money::lowest() },
        { 1e300, false, Money::highest() },
        { inf, false, Money::highest() },
        { -inf, false, Money::lowest() },
        { nan, false, Money() },
        { 922337203685477.0, true, Money::fromUnits(9223372036854770000) },
        { -922337203685477.0, true, Money::fromUnits(-9223372036854770000) },
        { 1e-300, true, Money() },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::fits(c.amount), c.fits) << c.amount;
        EXPECT_EQ(Money::fromDouble(c.amount), c.converted) << c.amount;
    }
    // A product past the range returns highest rather than throwing.
    EXPECT_EQ(Money::fromUnits(100).multipliedBy(1e300), Money::highest());

    // A stored value beyond the range reads as zero and says so, whatever its type.
    const struct
    {
        QVariant stored;
        bool ok;
        std::int64_t units;
    } stored[] = {
        { QVariant(QStringLiteral("1e15")), false, 0 },
        { QVariant(QStringLiteral("99999999999999999999")), false, 0 },
        { QVariant(1e15), false, 0 },
        { QVariant(nan), false, 0 },
        { QVariant(qlonglong(1000000000000000)), false, 0 },
        { QVariant(qulonglong(UINT64_MAX)), false, 0 },
        { QVariant(qlonglong(922337203685477)), true, 9223372036854770000 },
        { QVariant(QStringLiteral("922337203685477.5807")), true, INT64_MAX },
        { QVariant(12), true, 120000 },
        { QVariant(7.1), true, 71000 },
        { QVariant(), true, 0 },
    };
    for (const auto &c : stored) {
        // ok starts as the opposite of the expected answer, so the check proves fromVariant wrote
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(Money::fromVariant(c.stored, &ok).units(), c.units) << c.stored.toString().toStdString();
        EXPECT_EQ(ok, c.ok) << c.stored.toString().toStdString();
    }
}

TEST(Money, RoundToCentsGoesToTheEvenNeighbour)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[]
        = { { "12.345", "12.3400" }, { "12.355", "12.3600" }, { "0.125", "0.1200" }, { "0.135", "0.1400" },
              { "-0.125", "-0.1200" }, { "-0.135", "-0.1400" }, { "1.2351", "1.2400" }, { "5", "5.0000" } };
    for (const Case &c : cases) {
        Money m;
        ASSERT_TRUE(Money::parse(QString::fromLatin1(c.in), &m));
        EXPECT_EQ(RoundToCents(m).toString().toStdString(), c.out) << c.in;
    }
}

TEST(Round5, RoundsToFiveDecimalsInDecimal)
{
    struct Case
    {
        double in;
        double out;
    };
    // Rounding at the fifth decimal is done on the decimal value, so 0.1 + 0.2 gives exactly 0.3.
    // Tiny negatives such as -1e-17 give zero, and the signbit check below proves it is +0.0.
    const Case cases[] = { { 0.1 + 0.2, 0.3 }, { 1.000005, 1.00001 }, { -1.000005, -1.00001 }, { 1e-17, 0.0 },
        { -1e-17, 0.0 }, { 2.5, 2.5 }, { 123456.123454, 123456.12345 }, { 0.333333333, 0.33333 } };
    for (const Case &c : cases)
        EXPECT_EQ(Round5(c.in), c.out) << c.in;
    EXPECT_FALSE(std::signbit(Round5(-1e-9)));
}

// Rounding the decimal itself: right however large the quantity, and unchanged where the old
// binary step was already right.
TEST(Round5, RoundsRightAtEverySize)
{
    struct Case
    {
        double in;
        double out;
    };
    const Case cases[] = {
        { 34876357883.377495, 34876357883.3775 },
        { -34876357883.377495, -34876357883.3775 },
        { 39999999999.999985, 39999999999.99999 },
        { 56771626680.733635, 56771626680.73364 },
        { 9.999995, 10.0 },
        { 99999.999995, 100000.0 },
        { 2.675, 2.675 },
        { 0.125, 0.125 },
        { 1e15 + 0.25, 1e15 + 0.25 },
        { 1.7976931348623157e308, 1.7976931348623157e308 },
        { 4.9406564584124654e-324, 0.0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Round5(c.in), c.out) << std::setprecision(17) << c.in;
}

TEST(Round5, RefusesWhatNoQuantityCanBe)
{
    // Infinity and NaN throw NumberRangeError instead of returning a value.
    for (const double value : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() })
        EXPECT_THROW(Round5(value), NumberRangeError) << value;
}

// A sum or difference beyond the range is refused, never wrapped to the other end.
TEST(Money, SumsAndDifferencesBeyondTheRangeAreRefused)
{
    const Money unit = Money::fromUnits(1);
    EXPECT_THROW(Money::highest() + unit, NumberRangeError);
    EXPECT_THROW(Money::lowest() - unit, NumberRangeError);
    EXPECT_THROW(unit - Money::lowest(), NumberRangeError);
    EXPECT_THROW(-Money::lowest(), NumberRangeError);
    // 900e12 + 30e12 = 930e12, above the highest amount of about 922.3e12, so the += throws and
    // total keeps its value. Subtracting -30e12 below is the same sum.
    Money total = Money::fromDouble(900000000000000.0);
    EXPECT_THROW(total += Money::fromDouble(30000000000000.0), NumberRangeError);
    EXPECT_EQ(total, Money::fromDouble(900000000000000.0)) << "a refused sum leaves the amount as it was";
    EXPECT_THROW(total -= Money::fromDouble(-30000000000000.0), NumberRangeError);
    // INT64_MAX + INT64_MIN is -1 unit, which lies inside the range.
    EXPECT_EQ(Money::highest() + Money::lowest(), -unit);
    // Evaluated left to right, lowest + highest is -1 unit, and subtracting lowest from that gives
    // highest, so no step leaves the range.
    EXPECT_EQ(Money::lowest() + Money::highest() - Money::lowest(), Money::highest());
    EXPECT_EQ(-Money::highest(), Money::lowest() + unit);
}

namespace {

// Amounts stored in a money column and read back, on each engine.
class MoneyStorage : public testsupport::TableTest
{
protected:
    // Each test gets a table "Amounts" with the one currency column "Amount".
    MoneyStorage()
        : TableTest({ QStringLiteral("Amounts"), { db::layout::currency(QStringLiteral("Amount")) } })
    {
    }
};

} // namespace

// What readsBack() answers is what the engines give back: an amount it calls safe reads back as an
// amount, one it refuses as none. Both hand a stored amount over as the nearest double, whose
// steps near the ends of the range are an eighth.
TEST_P(MoneyStorage, AnAmountReadsBackWhereTheCheckSaysSo)
{
    // 922337203685477 whole units, the largest whole amount in range.
    const Money whole = Money::fromUnits(922337203685477LL * Money::Scale);
    const struct
    {
        const char *name;
        Money amount;
        bool readsBack;
    } cases[] = {
        { "a plain amount", Money::fromUnits(123456), true },
        { "the whole amount next to the end", whole, true },
        { "read as .5", whole + Money::fromCents(56), true },
        { "read as .625", whole + Money::fromCents(57), false },
        { "the day's sum of 922337203685477 and 0.58", whole + Money::fromCents(58), false },
        { "the highest", Money::highest(), false },
        { "the lowest", Money::lowest(), false },
        { "read as -.5", -whole - Money::fromCents(56), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.amount.readsBack(), c.readsBack);
        // The table is emptied each time so that scalar returns only this case's row.
        db.exec(QStringLiteral(R"(DELETE FROM "Amounts")"));
        db.exec(QStringLiteral(R"(INSERT INTO "Amounts" ("Amount") VALUES (?))"), { c.amount.toVariant() });
        bool read = false;
        // Only the flag is compared with readsBack(), not the amount read.
        Money::fromVariant(db.scalar(QStringLiteral(R"(SELECT "Amount" FROM "Amounts")")), &read);
        EXPECT_EQ(read, c.readsBack);
    }
}

TALVENMARK_ON_BOTH_ENGINES(MoneyStorage);
