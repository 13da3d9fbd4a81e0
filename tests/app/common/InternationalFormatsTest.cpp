/*
 * Tests the program-wide international formats. ApplyInternationalFormats reads a QLocale and sets
 * globals such as PhoneStyle, PhoneNumberLength, NegativeCurrencyFormat and the date and time
 * format strings. DisplayDateTime, DisplayShortTime, DisplayShortDate and FormatDateTimeText then
 * format with those globals, and ResetInternationalFormats puts them back as they were before any
 * locale. Other cases check the translation both ways between Qt's format letters and the
 * program's, where Qt's minutes "mm" become "nn" and its months "M" become "m". Because the state
 * is shared, the fixture resets around every test and the table-driven tests also reset between
 * rows.
 */
#include "app/common/InternationalFormats.h"

#include <gtest/gtest.h>

namespace {

std::string str(const QString &text)
{
    // Converting to std::string lets gtest print both texts readably when a comparison fails.
    return text.toStdString();
}

// The formats are program-wide; each case starts from, and leaves, the state before any
// locale was applied.
class InternationalFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetInternationalFormats(); }
    void TearDown() override { ResetInternationalFormats(); }
};

// Nonzero seconds and milliseconds show whether a format drops or keeps them, and the 5th of March
// makes day-before-month order visible, as in 3/5 against 5/3.
const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 42));

} // namespace

TEST_F(InternationalFormatsTest, EnglishSpeakingTerritoriesGetTheirRows)
{
    struct Case
    {
        const char *locale;
        int phoneStyle;
        int phoneLength;
        int negativeCurrency; // -1: the locale's own
        const char *dateTime;
        const char *displayed;
    };
    // en_GB and en_IE keep the locale's own negative-currency form, while the other rows expect 1.
    const Case cases[] = {
        { "en_US", 0, 10, 1, "m/d/yyyy h:nn am/pm", "3/5/2024 2:07 pm" },
        { "en_GB", 1, 11, -1, "d/m/yyyy h:nn am/pm", "5/3/2024 2:07 pm" },
        { "en_AU", 2, 10, 1, "d/m/yyyy h:nn am/pm", "5/3/2024 2:07 pm" },
        { "en_CA", 0, 10, 1, "d/m/yyyy h:nn am/pm", "5/3/2024 2:07 pm" },
        { "fr_CA", 0, 10, 1, "d/m/yyyy h:nn am/pm", "5/3/2024 2:07 pm" },
        { "en_IE", 3, 10, -1, "d/m/yyyy h:nn am/pm", "5/3/2024 2:07 pm" },
    };
    for (const Case &c : cases) {
        // Without this reset a value set by the previous locale in the table could pass for this
        // one.
        ResetInternationalFormats();
        const QLocale locale(QString::fromLatin1(c.locale));
        ApplyInternationalFormats(locale);
        EXPECT_EQ(PhoneStyle, c.phoneStyle) << c.locale;
        EXPECT_EQ(PhoneNumberLength, c.phoneLength) << c.locale;
        // For the -1 rows the expected value is whatever NegativeCurrencyFormatOf gives for the
        // same locale.
        EXPECT_EQ(
            NegativeCurrencyFormat, c.negativeCurrency >= 0 ? c.negativeCurrency : NegativeCurrencyFormatOf(locale))
            << c.locale;
        EXPECT_EQ(str(DisplayDateTimeFormat), c.dateTime) << c.locale;
        EXPECT_EQ(str(ShortTimeFormat), "h:mm am/pm") << c.locale;
        EXPECT_EQ(str(TimeAMString), "am") << c.locale;
        EXPECT_EQ(str(TimePMString), "pm") << c.locale;
        // 14:07:09 shows as 2:07 pm with the seconds dropped, and the date follows the row's own
        // day and month order.
        EXPECT_EQ(str(DisplayDateTime(afternoon)), c.displayed) << c.locale;
        EXPECT_EQ(str(DisplayShortTime(afternoon)), "2:07 pm") << c.locale;
    }
}

TEST_F(InternationalFormatsTest, OtherLocalesKeepTheirOwnFormatsAndGetOnlyTheDesignators)
{
    struct Case
    {
        const char *locale;
        const char *shortTime;
        const char *displayed;
    };
    // German is the case a check of the language's sub-number alone would give the US rows.
    const Case cases[] = {
        { "de_DE", "hh:nn", "05.03.24 14:07" },
        { "ja_JP", "h:nn", "2024/03/05 14:07" },
        { "ar_EG", "h:nn am/pm", "5\u200f/3\u200f/2024 2:07 pm" },
        { "C", "hh:nn:ss", "5 Mar 2024 14:07:09" },
    };
    for (const Case &c : cases) {
        ResetInternationalFormats();
        ApplyInternationalFormats(QLocale(QString::fromLatin1(c.locale)));
        // These locales get no phone style or length and an empty DisplayDateTimeFormat, yet still
        // get the lower-case am and pm designators.
        EXPECT_EQ(PhoneStyle, 0) << c.locale;
        EXPECT_EQ(PhoneNumberLength, 0) << c.locale;
        EXPECT_EQ(str(DisplayDateTimeFormat), "") << c.locale;
        // The short time comes from the locale's own form translated to the program's letters, for
        // example "hh:nn" for de_DE.
        EXPECT_EQ(str(ShortTimeFormat), c.shortTime) << c.locale;
        EXPECT_EQ(str(TimeAMString), "am") << c.locale;
        EXPECT_EQ(str(TimePMString), "pm") << c.locale;
        // Digits stay 0 to 9 whatever the locale writes.
        EXPECT_EQ(str(DisplayDateTime(afternoon)), c.displayed) << c.locale;
    }
    ResetInternationalFormats();
    ApplyInternationalFormats(QLocale(QStringLiteral("de_DE")));
    // The loop above does not check this value for any locale, so German is checked on its own
    // here.
    EXPECT_EQ(NegativeCurrencyFormat, 8);
}

TEST_F(InternationalFormatsTest, NegativeCurrencyFormatFollowsTheLocale)
{
    struct Case
    {
        const char *locale;
        int format;
    };
    // Qt writes negative amounts of several English locales in the accounting form "($1)".
    const Case cases[] = { { "en_US", 0 }, { "de_DE", 8 }, { "nl_NL", 14 }, { "fr_FR", 15 }, { "sv_SE", 8 },
        { "ar_EG", 8 }, { "C", 5 } };
    // No locale is applied first. The function is asked directly, so the globals play no part.
    for (const Case &c : cases)
        EXPECT_EQ(NegativeCurrencyFormatOf(QLocale(QString::fromLatin1(c.locale))), c.format) << c.locale;
}

TEST_F(InternationalFormatsTest, QtFormatsBecomeTheProgramsFormatLetters)
{
    struct Case
    {
        const char *qt;
        const char *ours;
    };
    // "H" becomes "h", minutes "mm" become "nn", and "AP" or "a" become "am/pm". A zone letter "t"
    // is dropped along with its space. Quoted text moves to double quotes and takes its
    // surrounding spaces with it, so "HH 'h' mm" gives hh" h "nn. A doubled '' inside a quote
    // becomes one apostrophe.
    const Case cases[] = {
        { "HH:mm", "hh:nn" },
        { "h:mm AP", "h:nn am/pm" },
        { "h:mm:ss a t", "h:nn:ss am/pm" },
        { "dd.MM.yy", "dd.mm.yy" },
        { "M/d/yy", "m/d/yy" },
        { "yyyy-MM-dd", "yyyy-mm-dd" },
        { "HH 'h' mm", "hh\" h \"nn" },
        { "d MMM yyyy", "d mmm yyyy" },
        { "dddd, d MMMM", "dddd, d mmmm" },
        { "HH:mm:ss.zzz", "hh:nn:ss.zzz" },
        { "h 'o''clock'", "h\" o'clock\"" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(FormatFromQtFormat(QString::fromLatin1(c.qt))), c.ours) << c.qt;
}

TEST_F(InternationalFormatsTest, DateFormatsGoBackToQtLettersForDateBoxes)
{
    struct Case
    {
        const char *ours;
        const char *qt;
    };
    // This is the reverse translation. Month "m" becomes "M" and double-quoted text becomes
    // single-quoted, with its spaces moved inside the quotes. An apostrophe inside such text is
    // doubled, so d "o'" m gives d' o'' 'M.
    const Case cases[] = {
        { "m/d/yy", "M/d/yy" },
        { "dd.mm.yyyy", "dd.MM.yyyy" },
        { "yyyy-mm-dd", "yyyy-MM-dd" },
        { "d mmm yyyy", "d MMM yyyy" },
        { "dddd, d mmmm yyyy", "dddd, d MMMM yyyy" },
        { "d\" de \"mmmm", "d' de 'MMMM" },
        { "d \"o'\" m", "d' o'' 'M" },
        { "yyyy. m. d.", "yyyy. M. d." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(QtDateFormat(QString::fromLatin1(c.ours))), c.qt) << c.ours;
}

// A date box shows a date exactly as the windows' texts and grids do, whatever the locale.
TEST_F(InternationalFormatsTest, ADateBoxAndATextShowTheSameShortDate)
{
    const QDate day(2026, 12, 13);
    // No reset is made between locales. Each one is applied over the previous one before the two
    // ways of formatting the short date are compared.
    for (const char *name : { "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ko_KR", "hu_HU", "C" }) {
        const QLocale locale { QString::fromLatin1(name) };
        ApplyInternationalFormats(locale);
        EXPECT_EQ(str(locale.toString(day, QtDateFormat(ShortDateFormat))), str(DisplayShortDate(day))) << name;
    }
    ApplyInternationalFormats(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(str(DisplayShortDate(day)), "12/13/26");
    // An invalid QDate displays as empty text.
    EXPECT_EQ(str(DisplayShortDate(QDate())), "");
}

TEST_F(InternationalFormatsTest, FormatsWithTheProgramsLetters)
{
    // A German locale is applied so that the day and month names in the dddd and mmm rows come out
    // as Dienstag and März.
    ApplyInternationalFormats(QLocale(QStringLiteral("de_DE")));
    struct Case
    {
        const char *format;
        QDateTime value;
        const char *out;
    };
    const QDate day(2024, 3, 5);
    // Midnight plus 5 minutes shows as 12:05 am and noon as 12:00 pm. "AM/PM" keeps the case it is
    // written in, and "a/p" gives one letter. Text in double or single quotes is copied literally.
    // An empty format or an invalid date gives empty text.
    const Case cases[] = {
        { "m/d/yyyy h:nn am/pm", afternoon, "3/5/2024 2:07 pm" },
        { "h:mm am/pm", QDateTime(day, QTime(0, 5)), "12:05 am" },
        { "h:mm am/pm", QDateTime(day, QTime(12, 0)), "12:00 pm" },
        { "h:mm AM/PM", afternoon, "2:07 PM" },
        { "h:mm a/p", QDateTime(day, QTime(9, 30)), "9:30 a" },
        { "hh:nn", QDateTime(day, QTime(9, 30)), "09:30" },
        { "hh:mm:ss.zzz", afternoon, "14:07:09.042" },
        { "yy-mm-dd", afternoon, "24-03-05" },
        { "\"at\" h 'h' n", afternoon, "at 14 h 7" },
        { "dddd d mmmm", afternoon, "Dienstag 5 März" },
        { "ddd d mmm", afternoon, "Di. 5 März" },
        { "", afternoon, "" },
        { "d/m/yyyy", QDateTime(), "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(FormatDateTimeText(QString::fromUtf8(c.format), c.value)), c.out) << c.format;
}

TEST_F(InternationalFormatsTest, ResetRestoresTheStateBeforeAnyLocale)
{
    // en_IE sets a phone style, a length and a DisplayDateTimeFormat, so the reset has all three
    // to undo.
    ApplyInternationalFormats(QLocale(QStringLiteral("en_IE")));
    ResetInternationalFormats();
    EXPECT_EQ(PhoneStyle, 0);
    EXPECT_EQ(PhoneNumberLength, 0);
    EXPECT_EQ(str(DisplayDateTimeFormat), "");
    EXPECT_EQ(str(DisplayShortTime(afternoon)), "14:07");
    EXPECT_EQ(str(DisplayDateTime(afternoon)), "2024-03-05 14:07");
}
