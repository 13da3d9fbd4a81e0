/*
 * Checks GetReportPassValue over name=value entries. The first entry whose name matches, ignoring
 * case, wins, and its value is everything after the first '='. An empty, missing or valueless
 * lookup gives an empty string.
 */
#include "app/data/ReportPassValues.h"

#include <gtest/gtest.h>

TEST(ReportPassValues, FirstEntryByNameIgnoringCase)
{
    ReportPassValues values;
    EXPECT_EQ(values.GetReportPassValue(QStringLiteral("Store")), QString());
    values.entries() << QStringLiteral("=Nameless") << QStringLiteral("store=North=East")
                     << QStringLiteral("STORE=South") << QStringLiteral("Empty=");
    EXPECT_EQ(values.GetReportPassValue(QStringLiteral("Store")), QStringLiteral("North=East"));
    // An empty name does not pick up "=Nameless", whose name part is empty.
    EXPECT_EQ(values.GetReportPassValue(QString()), QString());
    EXPECT_EQ(values.GetReportPassValue(QStringLiteral("empty")), QString());
    EXPECT_EQ(values.GetReportPassValue(QStringLiteral("Missing")), QString());
}
