#include "platform/report/ValueFormat.h"

#include "tests/support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

// Number patterns round the decimal the value stands for, halves away from zero, as every other
// figure of the program: a report and a window never disagree on a cent.
TEST(ValueFormat, NumberPatternsRoundHalvesAwayFromZero)
{
    const testsupport::LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        double value;
        const char *format;
        const char *expected;
    };
    const Case cases[] = {
        { 1.005, "0.00", "1.01" },
        { 2.675, "$#,##0.00", "$2.68" },
        { 0.125, "0.00", "0.13" },
        { -1.005, "0.00", "-1.01" },
        { -0.004, "0.00", "0.00" },
        { 1234.5, "#,##0", "1,235" },
        { 0.0005, "0.0%", "0.1%" },
        { 1.5, "#,##0.##", "1.5" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::formatValue(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.expected))
            << c.value << " " << c.format;
}

} // namespace
