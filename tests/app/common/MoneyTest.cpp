#include "app/common/Money.h"

#include "app/common/RixCommon.h"

#include <gtest/gtest.h>

TEST(Money, ConvertsAndRoundsExplicitly)
{
    struct Case
    {
        double in;
        const char *text;
    };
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

TEST(Money, ParsesDecimalTextExactly)
{
    Money m;
    ASSERT_TRUE(Money::parse(QStringLiteral("19.99"), &m));
    EXPECT_EQ(m.units(), 199900);
    ASSERT_TRUE(Money::parse(QStringLiteral("-0,5"), &m));
    EXPECT_EQ(m.units(), -5000);
    EXPECT_FALSE(Money::parse(QStringLiteral("1.23456"), &m, true));
    EXPECT_FALSE(Money::parse(QStringLiteral("abc"), &m));
    EXPECT_FALSE(Money::parse(QString(), &m));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("7.1000"))).units(), 71000);
    EXPECT_EQ(Money::fromVariant(QVariant(7.1)).units(), 71000);
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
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
    const Case cases[] = { { 0.1 + 0.2, 0.3 }, { 1.000005, 1.00001 }, { -1.000005, -1.00001 }, { 1e-17, 0.0 },
        { -1e-17, 0.0 }, { 2.5, 2.5 }, { 123456.123454, 123456.12345 }, { 0.333333333, 0.33333 } };
    for (const Case &c : cases)
        EXPECT_EQ(Round5(c.in), c.out) << c.in;
    EXPECT_FALSE(std::signbit(Round5(-1e-9)));
}
