/*
 * Tests ProgramOptions, which reads and writes named text values in the "ProgramOptions" table.
 * The fixture can also plant raw rows, in the form another workstation or a damaged row might
 * leave them. Names are matched ignoring case, including accented letters. Typed getters turn the
 * stored text into a boolean, integer, Money or QDateTime, and throw ProgramOptionError when the
 * text does not parse. Writers store text that does not depend on the locale. Several tests run
 * under a German locale, where the decimal separator is a comma.
 */
#include "app/data/ProgramOptions.h"

#include "tests/app/AppTables.h"
#include "tests/support/LocaleScope.h"

#include <QLocale>

namespace {

class ProgramOptionsTest : public apptest::AppTablesTest
{
protected:
    // Inserts a row directly, bypassing ProgramOptions, so a test controls the exact stored text.
    void store(const QString &property, const QString &value)
    {
        db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES (?, ?))", { property, value });
    }
    // Plain SQL equality, so the property must be spelled as it was stored.
    QString stored(const QString &property) const
    {
        return db.scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = ?)", { property }).toString();
    }
    int rowCount() const { return db.scalar(R"(SELECT COUNT(*) FROM "ProgramOptions")").toInt(); }
};

using testsupport::LocaleScope;

TEST_P(ProgramOptionsTest, BooleanIsTrueOnlyForAStoredT)
{
    const struct
    {
        const char *stored;
        bool expected;
    } cases[] = { { "T", true }, { "t", true }, { "True", false }, { "Y", false }, { "1", false }, { "F", false },
        { "", false }, { " T", false } };
    ProgramOptions options(db);
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("Flag %1").arg(n++);
        store(name, QString::fromLatin1(c.stored));
        // The default is the opposite of the expected answer, which shows a present row decides
        // the result whatever its text.
        EXPECT_EQ(options.GetAppOptionBoolean(name, !c.expected), c.expected) << c.stored;
    }
    // A missing row returns the caller's default unchanged.
    EXPECT_TRUE(options.GetAppOptionBoolean(QStringLiteral("Missing"), true));
    EXPECT_FALSE(options.GetAppOptionBoolean(QStringLiteral("Missing"), false));
}

TEST_P(ProgramOptionsTest, WritingAppendsOnceThenEditsTheSameRowWhateverTheCase)
{
    ProgramOptions options(db);
    options.SetAppOptionBoolean(QStringLiteral("Received Default"), true);
    EXPECT_EQ(stored(QStringLiteral("Received Default")), QStringLiteral("T"));
    // A name differing only in case updates the existing row instead of appending a second one.
    options.SetAppOptionBoolean(QStringLiteral("RECEIVED DEFAULT"), false);
    options.SetAppOptionString(QStringLiteral("received default"), QStringLiteral("F"));
    EXPECT_EQ(rowCount(), 1);
    // The row keeps the spelling it was created with.
    EXPECT_EQ(stored(QStringLiteral("Received Default")), QStringLiteral("F"));
    EXPECT_FALSE(options.GetAppOptionBoolean(QStringLiteral("received DEFAULT"), true));
}

TEST_P(ProgramOptionsTest, CaseInsensitiveNamesIncludeAccentedLetters)
{
    ProgramOptions options(db);
    options.SetAppOptionString(QStringLiteral("Crème Option"), QStringLiteral("x"));
    // "È" and "è" compare equal, so case folding covers letters beyond ASCII.
    options.SetAppOptionString(QStringLiteral("CRÈME OPTION"), QStringLiteral("y"));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(options.GetAppOptionString(QStringLiteral("crème option")), QStringLiteral("y"));
}

TEST_P(ProgramOptionsTest, IntegerReadsZeroForNothingAndRaisesForText)
{
    ProgramOptions options(db);
    // A missing row and an empty value both read as zero.
    EXPECT_EQ(options.GetAppOptionInteger(QStringLiteral("Use Business Day")), 0);
    store(QStringLiteral("Empty"), QString());
    EXPECT_EQ(options.GetAppOptionInteger(QStringLiteral("Empty")), 0);
    store(QStringLiteral("Words"), QStringLiteral("twelve"));
    // Text that is not a number throws instead of reading as zero.
    EXPECT_THROW(options.GetAppOptionInteger(QStringLiteral("Words")), ProgramOptionError);
    // The loop includes the largest int, which must survive the write and the read through a name
    // in a different case.
    for (int value : { 0, 1, -7, 2147483647 }) {
        options.SetAppOptionInteger(QStringLiteral("Number"), value);
        EXPECT_EQ(stored(QStringLiteral("Number")), QString::number(value));
        EXPECT_EQ(options.GetAppOptionInteger(QStringLiteral("NUMBER")), value);
    }
}

TEST_P(ProgramOptionsTest, CurrencyIsWrittenWithAPointInAnyLocale)
{
    const LocaleScope german(QLocale::German, QLocale::Germany);
    ProgramOptions options(db);
    const struct
    {
        qint64 units;
        const char *text;
    } cases[] = { { 125000, "12.5" }, { 1, "0.0001" }, { -32500, "-3.25" }, { 12345678912, "1234567.8912" }, { 0, "0" },
        { 70000, "7" } };
    for (const auto &c : cases) {
        options.SetAppOptionCurrency(QStringLiteral("Amount"), Money::fromUnits(c.units));
        EXPECT_EQ(stored(QStringLiteral("Amount")), QString::fromLatin1(c.text));
        EXPECT_EQ(options.GetAppOptionCurrency(QStringLiteral("Amount")), Money::fromUnits(c.units)) << c.text;
    }
}

TEST_P(ProgramOptionsTest, CurrencyReadsRowsOtherWorkstationsWrote)
{
    const LocaleScope german(QLocale::German, QLocale::Germany);
    ProgramOptions options(db);
    const struct
    {
        const char *stored;
        qint64 units;
    } cases[] = { { "12,5", 125000 }, { "1.234,5", 12345000 }, { "12.34565", 123457 }, { "-0,25", -2500 }, { "", 0 },
        { "1E3", 10000000 } };
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("Amount %1").arg(n++);
        store(name, QString::fromLatin1(c.stored));
        EXPECT_EQ(options.GetAppOptionCurrency(name).units(), c.units) << c.stored;
    }
    EXPECT_TRUE(options.GetAppOptionCurrency(QStringLiteral("Missing")).isZero());
    store(QStringLiteral("Bad"), QStringLiteral("12 dollars"));
    // Trailing words make the text unparsable, which throws.
    EXPECT_THROW(options.GetAppOptionCurrency(QStringLiteral("Bad")), ProgramOptionError);
}

// A stored text that is not wholly a number of the type, or too large for it, is an error the
// caller meets with its default, never a cut or wrapped value.
TEST_P(ProgramOptionsTest, NumbersBeyondTheirTypeOrWithTrailingCharactersAreErrors)
{
    ProgramOptions options(db);
    const struct
    {
        QString stored;
        bool integer; // else currency
    } bad[] = {
        { QStringLiteral("12") + QChar(0) + QStringLiteral("abc"), true },
        { QStringLiteral("12abc"), true },
        { QStringLiteral("2147483648"), true },
        { QStringLiteral("1e15"), false },
        { QStringLiteral("-1e15"), false },
        { QStringLiteral("99999999999999999999"), false },
        { QStringLiteral("922337203685477.5808"), false },
        { QStringLiteral("12") + QChar(0) + QStringLiteral("5"), false },
        { QStringLiteral("nan"), false },
    };
    int n = 0;
    for (const auto &c : bad) {
        const QString name = QStringLiteral("Bad %1").arg(n++);
        // PostgreSQL text holds no NUL: only SQLite can have such a row.
        if (engine() == db::Engine::Postgres && c.stored.contains(QChar(0)))
            continue;
        store(name, c.stored);
        if (c.integer)
            EXPECT_THROW(options.GetAppOptionInteger(name), ProgramOptionError) << n;
        else
            EXPECT_THROW(options.GetAppOptionCurrency(name), ProgramOptionError) << n;
    }
    // The exact largest Money text, one unit below the refused case, reads as Money::highest().
    store(QStringLiteral("Largest"), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(options.GetAppOptionCurrency(QStringLiteral("Largest")), Money::highest());
    // Integers tolerate surrounding spaces, unlike booleans.
    store(QStringLiteral("Padded"), QStringLiteral(" 12 "));
    EXPECT_EQ(options.GetAppOptionInteger(QStringLiteral("Padded")), 12);
}

TEST_P(ProgramOptionsTest, DateTimeIsTheDaySerial)
{
    const LocaleScope german(QLocale::German, QLocale::Germany);
    ProgramOptions options(db);
    // The value includes 250 ms, so the round trip must keep fractions of a second.
    const QDateTime when(QDate(2026, 2, 28), QTime(13, 5, 7, 250));
    options.SetAppOptionDateTime(QStringLiteral("Current Business Day"), when);
    // Even under the German locale the stored day serial uses a point, not a comma.
    EXPECT_FALSE(stored(QStringLiteral("Current Business Day")).contains(QLatin1Char(',')));
    EXPECT_EQ(options.GetAppOptionDateTime(QStringLiteral("current business day")), when);

    options.SetAppOptionDateTime(QStringLiteral("Day Only"), QDate(2023, 3, 15).startOfDay());
    // Day 0 is 1899-12-30, as the "0.75" case below shows, so 2023-03-15 is serial 45000.
    EXPECT_EQ(stored(QStringLiteral("Day Only")), QStringLiteral("45000"));
    options.SetAppOptionDateTime(QStringLiteral("Nothing"), QDateTime());
    // A null QDateTime is written as 0, and 0 reads back as null.
    EXPECT_EQ(stored(QStringLiteral("Nothing")), QStringLiteral("0"));
    EXPECT_TRUE(options.GetAppOptionDateTime(QStringLiteral("Nothing")).isNull());

    const struct
    {
        const char *stored;
        QDateTime expected;
    } cases[] = {
        { "45000.5", QDateTime(QDate(2023, 3, 15), QTime(12, 0)) },
        { "45000,75", QDateTime(QDate(2023, 3, 15), QTime(18, 0)) }, // another workstation's locale
        { "0.75", QDateTime(QDate(1899, 12, 30), QTime(18, 0)) }, // a time of day
        { "-1.25", QDateTime(QDate(1899, 12, 29), QTime(6, 0)) },
        // A time of day that rounds to midnight is the next day's start, before the epoch too.
        { "-0.9999999999", QDateTime(QDate(1899, 12, 31), QTime(0, 0)) },
        { "-1.9999999999", QDateTime(QDate(1899, 12, 30), QTime(0, 0)) },
        { "1.9999999999", QDateTime(QDate(1900, 1, 1), QTime(0, 0)) },
        { "", QDateTime() },
        { "yesterday", QDateTime() },
        { "0", QDateTime() },
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString name = QStringLiteral("When %1").arg(n++);
        store(name, QString::fromLatin1(c.stored));
        EXPECT_EQ(options.GetAppOptionDateTime(name), c.expected) << c.stored;
    }
    EXPECT_TRUE(options.GetAppOptionDateTime(QStringLiteral("Missing")).isNull());
}

TEST_P(ProgramOptionsTest, StringKeepsTheText)
{
    ProgramOptions options(db);
    EXPECT_EQ(options.GetAppOptionString(QStringLiteral("Default Area Code")), QString());
    // Quotes, a semicolon and SQL wildcard characters come back unchanged.
    const QString text = QStringLiteral("O'Brien \"quoted\"; 5%_");
    options.SetAppOptionString(QStringLiteral("Default Area Code"), text);
    EXPECT_EQ(options.GetAppOptionString(QStringLiteral("DEFAULT AREA CODE")), text);
}

// Instantiates the parameterised fixture once for each database engine the macro covers.
TALVENMARK_ON_BOTH_ENGINES(ProgramOptionsTest);

} // namespace
