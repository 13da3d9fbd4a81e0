// The stored form of report passwords.
#include "reports/store/ReportPassword.h"

#include "reports/host/ReportProperties.h"

#include <gtest/gtest.h>

TEST(ReportPassword, MatchesInAnyCaseAndKeepsItsLength)
{
    // Below four characters the encoding gives an empty string, which stands for no password; an
    // empty input gives the same.
    EXPECT_EQ(EncodeReportPassword(QStringLiteral("abc")), QString()) << "fewer than 4 characters: no password";
    EXPECT_EQ(EncodeReportPassword(QString()), QString());
    const QString stored = EncodeReportPassword(QStringLiteral("kitchen9"));
    // The stored form keeps the typed length, 8 for "kitchen9", yet is not the upper-cased text,
    // while every casing of the same letters still matches it.
    EXPECT_EQ(stored.size(), 8);
    EXPECT_NE(stored, QStringLiteral("KITCHEN9")) << "never kept as typed";
    for (const char *typed : { "kitchen9", "KITCHEN9", "KiTcHeN9" })
        EXPECT_TRUE(reportPasswordMatches(QString::fromLatin1(typed), stored)) << typed;
    for (const char *typed : { "kitchen", "kitchen99", "", "abc" })
        EXPECT_FALSE(reportPasswordMatches(QString::fromLatin1(typed), stored)) << typed;
    // An empty stored value matches nothing, not even an empty entry.
    EXPECT_FALSE(reportPasswordMatches(QString(), QString())) << "no password matches nothing typed";
    EXPECT_NE(EncodeReportPassword(QStringLiteral("abcd")), EncodeReportPassword(QStringLiteral("abce")));

    // The properties take a typed password only in its stored form.
    ReportProperties properties;
    properties.setPasswordTyped(QStringLiteral("kitchen9"));
    EXPECT_EQ(properties.Password, stored);
    // Two characters fall under the four-character minimum, so the stored password becomes empty
    // and hasPassword reports none.
    properties.setPasswordTyped(QStringLiteral("ab"));
    EXPECT_FALSE(properties.hasPassword());
}
