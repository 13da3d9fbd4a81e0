#include "app/common/RixCommon.h"

#include "app/common/InternationalFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

// The phone style, its length and the area code are program-wide; every case starts from
// the state before any locale or option was applied and leaves it so.
class RixCommonState : public ::testing::Test
{
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll()
    {
        ResetInternationalFormats();
        SetDefaultAreaCode(QString());
    }
};

} // namespace

TEST(RixCommon, DigitsOnlyFiltersOnlyTheFirstCharacters)
{
    struct Case
    {
        const char *in;
        int n;
        const char *out;
    };
    const Case cases[] = {
        { "a1b2c3", 3, "12c3" },
        { "a1b2c3", 0, "123" },
        { "a1b2c3", -1, "123" },
        { "a1b2c3", 99, "123" },
        { "a1b2c3", 6, "123" },
        { "12-34", 3, "1234" },
        { "", 4, "" },
        { "(404) 555-0199", 10, "4045550199" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(DigitsOnly(QString::fromUtf8(c.in), c.n)), c.out) << c.in << " n=" << c.n;
    // Digits of other scripts are not "0" to "9".
    EXPECT_EQ(str(DigitsOnly(QStringLiteral(u"\u0661\u0662"
                                            "3"),
                  0)),
        "3");
}

TEST(RixCommon, AlnumUpperKeepsAsciiLettersAndDigitsOnly)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        { "", "" },
        { "abc xyz 09", "ABCXYZ09" },
        { "Crème Brûlée", "CRMEBRLE" },
        { "café-12ß", "CAF12" },
        { "\xef\xac\x81sh", "SH" },
        { "O'Brien & Sons, Inc.", "OBRIENSONSINC" },
        { "Ärger Öl Übel", "RGERLBEL" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(AlnumUpper(QString::fromUtf8(c.in))), c.out) << c.in;
}

TEST(RixCommon, DoubleQuotesDoublesEverySingleQuote)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[]
        = { { "", "" }, { "none", "none" }, { "O'Brien", "O''Brien" }, { "''", "''''" }, { "'a'b'", "''a''b''" } };
    for (const Case &c : cases)
        EXPECT_EQ(str(DoubleQuotes(QString::fromUtf8(c.in))), c.out) << c.in;
}

TEST(RixCommon, GetAppPathIsAFolderUnderTheDataHomeCreatedOnDemand)
{
    const QString folderName = QDir(QCoreApplication::applicationDirPath()).dirName();
    const QString expected = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + folderName);
    QDir(expected).removeRecursively();
    ASSERT_FALSE(QDir(expected).exists());

    const QString path = GetAppPath();
    EXPECT_EQ(str(path), str(expected));
    EXPECT_FALSE(path.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(path).exists());
    EXPECT_EQ(str(GetAppPath()), str(path));
}

TEST_F(RixCommonState, DefaultAreaCodeKeepsAtMostThreeCharacters)
{
    SetDefaultAreaCode(QStringLiteral("40412"));
    EXPECT_EQ(str(DefaultAreaCode), "404");
    SetDefaultAreaCode(QStringLiteral("61"));
    EXPECT_EQ(str(DefaultAreaCode), "61");
}

TEST_F(RixCommonState, FormatPhoneLaysOutEachStyle)
{
    struct Case
    {
        int style;
        int length;
        const char *areaBefore;
        const char *in;
        const char *out;
        const char *areaAfter;
    };
    const Case cases[] = {
        // Style 0: North American numbers.
        { 0, 0, "", "", "", "" },
        { 0, 0, "", "Call 555.0199", "Call 555.0199", "" },
        { 0, 0, "617", "404-555-0199 ext", "404-555-0199 ext", "617" },
        { 0, 0, "", "12", "12", "" },
        { 0, 0, "", "1-2-3", "123", "" },
        { 0, 0, "", "555.0188", "() 555-0188", "" },
        { 0, 0, "617", "5550188", "(617) 555-0188", "617" },
        { 0, 0, "617", "555-01", "(617) 555-01", "617" },
        { 0, 0, "", "404.555.0199", "(404) 555-0199", "404" },
        { 0, 0, "617", "404.555.0199", "(404) 555-0199", "617" },
        { 0, 10, "", "404-555-0199 #12", "(404) 555-0199  #12", "404" },
        { 0, 10, "", "(404) 555-0199", "(404) 555-0199", "404" },
        { 0, 10, "", "40455501991234", "(404) 555-0199 1234", "404" },
        // Style 1: United Kingdom.
        { 1, 11, "", "020 7946 0958", "02079 460958", "" },
        { 1, 11, "", "01632 960001", "01632 960001", "" },
        // Style 2: Australia, ten digits with the area code.
        { 2, 10, "", "02 9374 4000", "(02)9374-4000", "" },
        { 2, 10, "", "9374 4000", "9374-4000", "" },
        // Style 3: Ireland, ten digits with a three-digit area code, nine with a two-digit one.
        { 3, 10, "", "021 234 5678", "(021)234-5678", "" },
        { 3, 10, "", "01 234 5678", "(01)234-5678", "" },
        { 3, 10, "", "234 5678", "234-5678", "" },
        { 3, 10, "", "Ring 234 5678", "Ring 234 5678", "" },
    };
    for (const Case &c : cases) {
        PhoneStyle = c.style;
        PhoneNumberLength = c.length;
        SetDefaultAreaCode(QString::fromLatin1(c.areaBefore));
        EXPECT_EQ(str(FormatPhone(QString::fromLatin1(c.in))), c.out) << "style " << c.style << ": " << c.in;
        EXPECT_EQ(str(DefaultAreaCode), c.areaAfter) << "style " << c.style << ": " << c.in;
    }
}

TEST_F(RixCommonState, FormatPhoneTakesTheAreaCodeFromTheFirstFullNumber)
{
    EXPECT_EQ(str(FormatPhone(QStringLiteral("555.0188"))), "() 555-0188");
    EXPECT_EQ(str(FormatPhone(QStringLiteral("404.555.0199"))), "(404) 555-0199");
    EXPECT_EQ(str(DefaultAreaCode), "404");
    EXPECT_EQ(str(FormatPhone(QStringLiteral("555.0188"))), "(404) 555-0188");
    // A later full number with another area code keeps its own and leaves the default alone.
    EXPECT_EQ(str(FormatPhone(QStringLiteral("212 555 0100"))), "(212) 555-0100");
    EXPECT_EQ(str(FormatPhone(QStringLiteral("5550177"))), "(404) 555-0177");
}

namespace {

// The conversion table as it is written down: the factor that turns a quantity in the row's
// unit into the column's unit, to four decimals. "†" marks cells left to be computed.
const char *const volumeUnits[]
    = { "tbsp", "tsp", "c", "pt", "qt", "fl oz", "gal", "L", "mL", "imp fl oz", "imp pt", "imp qt", "imp gal" };
const char *const volumeTable[] = {
    "1 | 3 | 0.0625 | 0.0313 | 0.0156 | 0.5 | 0.0039 | 0.0148 | 14.7868 | 0.5204 | 0.026 | 0.013 | 0.0033",
    "0.3333 | 1 | 0.0208 | 0.0104 | 0.0052 | 0.1667 | 0.0013 | 0.0049 | 4.9289 | 0.1735 | 0.0087 | 0.0043 | 0.0012",
    "16 | 48 | 1 | 0.5 | 0.25 | 8 | 0.0625 | 0.2366 | 236.5882 | 8.3267 | 0.4163 | 0.2082 | 0.052",
    "32 | 96 | 2 | 1 | 0.5 | 16 | 0.125 | 0.4732 | 473.1765 | 16.6535 | 0.8327 | 0.4163 | 0.1041",
    "64 | 192 | 4 | 2 | 1 | 32 | 0.25 | 0.9464 | 946.353 | 33.307 | 1.6653 | 0.8327 | 0.2082",
    "2 | 6 | 0.125 | 0.0625 | 0.0313 | 1 | 0.0078 | 0.0296 | 29.5735 | 1.0408 | 0.052 | 0.026 | 0.0065",
    "256 | 768 | 16 | 8 | 4 | 128 | 1 | 3.7854 | † | 133.2278 | 6.6614 | 3.3307 | 0.8327",
    "67.628 | 202.8841 | 4.2268 | 2.1134 | 1.0567 | 33.814 | 0.2642 | 1 | 1000 | 35.1951 | † | 0.8799 | 0.22",
    "0.0676 | 0.2029 | 0.0042 | 0.0021 | 0.0011 | 0.0338 | 0.0003 | 0.001 | 1 | 0.0352 | † | 0.0009 | 0.0002",
    "1.9215 | 5.7646 | 0.1201 | 0.06 | 0.03 | 0.9608 | 0.0075 | 0.0284 | 28.4131 | 1 | 0.05 | 0.025 | 0.0063",
    "38.4304 | 115.2912 | 2.4019 | 1.2001 | 0.6005 | 19.2152 | 0.1501 | 0.5683 | 568.2615 | 20 | 1 | 0.5 | 0.125",
    "76.8608 | 230.5825 | 4.8038 | 2.4019 | 1.2001 | 38.4304 | 0.3002 | 1.1365 | 1136.523 | 40 | 2 | 1 | 0.25",
    "307.4433 | 922.3299 | 19.2152 | 9.6076 | 4.8038 | 153.7216 | 1.2001 | 4.5461 | 4546.0919 | 160 | 8 | 4 | 1",
};

using UnitPair = std::pair<std::string, std::string>;

// The cells computed from the definitions (US gallon 3.785411784 L, imperial 4.54609 L).
const std::map<UnitPair, double> computedCells
    = { { { "gal", "mL" }, 3785.4118 }, { { "L", "imp pt" }, 1.7598 }, { { "mL", "imp pt" }, 0.0018 } };

// Cells written wrongly, with the value from the definitions to four decimals: the imperial
// tsp, tbsp and mL cells follow an older, slightly larger imperial gallon (4.54609188 L, so imp
// gal to mL reads 4546.0919 where it is 4546.09), the "1.2001" cells are a slip for 1.2009
// (1.20095), qt and imp qt to mL are cut to three decimals, and tsp to imp gal and gal to
// imp fl oz are off in the last digit.
const std::map<UnitPair, double> misprints = {
    { { "tsp", "imp gal" }, 0.0011 },
    { { "qt", "mL" }, 946.3529 },
    { { "gal", "imp fl oz" }, 133.2279 },
    { { "imp pt", "pt" }, 1.2009 },
    { { "imp pt", "mL" }, 568.2613 },
    { { "imp qt", "tsp" }, 230.5824 },
    { { "imp qt", "qt" }, 1.2009 },
    { { "imp qt", "mL" }, 1136.5225 },
    { { "imp gal", "tbsp" }, 307.4432 },
    { { "imp gal", "tsp" }, 922.3295 },
    { { "imp gal", "gal" }, 1.2009 },
    { { "imp gal", "mL" }, 4546.09 },
};

double roundedTo4(double value)
{
    return std::round(value * 1e4) / 1e4;
}

} // namespace

TEST(ConvertVolume, MatchesTheTableToFourDecimals)
{
    for (int row = 0; row < 13; ++row) {
        const QStringList cells = QString::fromUtf8(volumeTable[row]).split(QLatin1Char('|'));
        ASSERT_EQ(cells.size(), 13) << volumeUnits[row];
        for (int column = 0; column < 13; ++column) {
            const UnitPair pair { volumeUnits[row], volumeUnits[column] };
            const double ours = roundedTo4(
                ConvertVolume(QString::fromLatin1(volumeUnits[row]), QString::fromLatin1(volumeUnits[column]), 1.0));
            const QString cell = cells[column].trimmed();
            double expected = 0;
            if (cell == QStringLiteral("†")) {
                ASSERT_TRUE(computedCells.count(pair)) << pair.first << " -> " << pair.second;
                expected = computedCells.at(pair);
            } else if (misprints.count(pair)) {
                EXPECT_GT(std::abs(cell.toDouble() - ours), 5e-5)
                    << "no longer a misprint: " << pair.first << " -> " << pair.second;
                expected = misprints.at(pair);
            } else {
                expected = cell.toDouble();
            }
            EXPECT_NEAR(ours, expected, 1e-9) << pair.first << " -> " << pair.second;
        }
    }
}

TEST(ConvertVolume, UsesExactFactorsNotTheirFourDecimalForms)
{
    struct Case
    {
        const char *from;
        const char *to;
        double quantity;
        double out;
    };
    const Case cases[] = {
        { "c", "qt", 2, 0.5 },
        { "pt", "qt", 1, 0.5 },
        { "tsp", "tbsp", 3, 1 },
        { "gal", "tsp", 1, 768 },
        { "imp gal", "imp fl oz", 1, 160 },
        { "L", "mL", 1.5, 1500 },
        { "mL", "L", 250, 0.25 },
        { "Cup", "qt", 2, 2 },
        { "c", "Cup", 2, 2 },
        { "ml", "L", 5, 5 },
        { "l", "mL", 5, 5 },
        { "GAL", "qt", 1, 1 },
        { "", "qt", 7, 7 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ConvertVolume(QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.quantity), c.out)
            << c.quantity << " " << c.from << " -> " << c.to;

    // 1000 mL is 0.264172 US gallons, not the 0.3 a four-decimal factor of 0.0003 would give.
    EXPECT_NEAR(ConvertVolume(QStringLiteral("mL"), QStringLiteral("gal"), 1000), 0.26417205, 1e-8);
    EXPECT_NEAR(ConvertVolume(QStringLiteral("imp gal"), QStringLiteral("gal"), 1), 1.20094992550485, 1e-12);
    EXPECT_NEAR(ConvertVolume(QStringLiteral("gal"), QStringLiteral("L"), 1), 3.785411784, 1e-12);
    // There and back gives the quantity again.
    for (const char *from : volumeUnits) {
        for (const char *to : volumeUnits) {
            const QString f = QString::fromLatin1(from), t = QString::fromLatin1(to);
            EXPECT_NEAR(ConvertVolume(t, f, ConvertVolume(f, t, 12.5)), 12.5, 1e-12) << from << " <-> " << to;
        }
    }
}
