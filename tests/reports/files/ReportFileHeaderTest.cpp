#include "reports/files/ReportFileHeader.h"

#include "reports/files/ReportFiles.h"
#include "tests/support/TimeZoneScope.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Built by hand from the header's offset table (not by the program): folder "Purchasing
// Reports", author "Café Chef", version "1.2", category "Inventory", factory report 1,
// description "Costs in € per case – “weekly”" (Windows-1252 bytes 0x80, 0x96, 0x93, 0x94),
// password "X1y2", created 45000.5, modified 45718.75, every filler byte 0; then a template.
QByteArray golden()
{
    QFile file(QStringLiteral(TALVENMARK_SOURCE_DIR "/tests/fixtures/report-files/Golden.rtm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ReportFileHeader goldenHeader()
{
    ReportFileHeader header;
    header.folderName = QStringLiteral("Purchasing Reports");
    header.author = QStringLiteral("Café Chef");
    header.version = QStringLiteral("1.2");
    header.category = QStringLiteral("Inventory");
    header.factoryReport = 1;
    header.description = QStringLiteral("Costs in € per case – “weekly”");
    header.password = QStringLiteral("X1y2");
    header.dateCreated = QDateTime(QDate(2023, 3, 15), QTime(12, 0));
    header.dateModified = QDateTime(QDate(2025, 3, 2), QTime(18, 0));
    return header;
}

} // namespace

TEST(ReportFileHeader, ReadsAndWritesTheBytesOfTheOffsetTable)
{
    const QByteArray bytes = golden();
    ASSERT_EQ(bytes.size(), 524);
    ReportFileHeader read;
    ASSERT_TRUE(ReportFileHeader::decode(bytes, read));
    const ReportFileHeader expected = goldenHeader();
    EXPECT_EQ(read.folderName, expected.folderName);
    EXPECT_EQ(read.author, expected.author);
    EXPECT_EQ(read.version, expected.version);
    EXPECT_EQ(read.category, expected.category);
    EXPECT_EQ(read.factoryReport, expected.factoryReport);
    EXPECT_EQ(read.description, expected.description);
    EXPECT_EQ(read.password, expected.password);
    EXPECT_EQ(read.dateCreated, expected.dateCreated);
    EXPECT_EQ(read.dateModified, expected.dateModified);

    EXPECT_EQ(expected.encode().toHex().toStdString(), bytes.left(ReportFileHeader::Size).toHex().toStdString());
}

TEST(ReportFileHeader, FillerAndTheFormatByteAreIgnoredOnReading)
{
    QByteArray bytes = golden();
    bytes[0] = char(7);
    // Past each text's length, and the reserved bytes.
    for (const auto &[from, to] : { std::pair { 20, 51 }, std::pair { 62, 82 }, std::pair { 396, 400 } })
        for (int i = from; i <= to; ++i)
            bytes[i] = char(0xAA);
    ReportFileHeader read;
    ASSERT_TRUE(ReportFileHeader::decode(bytes, read));
    EXPECT_EQ(read.folderName, QStringLiteral("Purchasing Reports"));
    EXPECT_EQ(read.author, QStringLiteral("Café Chef"));
    EXPECT_EQ(read.dateCreated, goldenHeader().dateCreated);

    EXPECT_FALSE(ReportFileHeader::decode(bytes.left(416), read));
}

// Every text is cut to its field's capacity and nothing spills into the next field.
TEST(ReportFileHeader, TextsAreCutToTheirFieldsCapacity)
{
    const struct
    {
        const char *name;
        QString ReportFileHeader::*field;
        int capacity;
    } fields[] = {
        { "folder", &ReportFileHeader::folderName, 50 },
        { "author", &ReportFileHeader::author, 30 },
        { "version", &ReportFileHeader::version, 10 },
        { "category", &ReportFileHeader::category, 30 },
        { "description", &ReportFileHeader::description, 250 },
        { "password", &ReportFileHeader::password, 15 },
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        for (const int length : { f.capacity - 1, f.capacity, f.capacity + 1, f.capacity + 40 }) {
            ReportFileHeader header = goldenHeader();
            QString value;
            for (int i = 0; i < length; ++i)
                value += QChar(u'a' + i % 26);
            header.*f.field = value;
            ReportFileHeader read;
            ASSERT_TRUE(ReportFileHeader::decode(header.encode(), read));
            EXPECT_EQ(read.*f.field, value.left(f.capacity)) << length;
            // The fields around it are untouched.
            EXPECT_EQ(read.factoryReport, 1);
            EXPECT_EQ(read.dateModified, goldenHeader().dateModified);
            if (f.field != &ReportFileHeader::password) {
                EXPECT_EQ(read.password, QStringLiteral("X1y2"));
            }
        }
    }
}

TEST(ReportFileHeader, TextsTravelInWindows1252)
{
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        { QStringLiteral("Plain"), "Plain" },
        { QStringLiteral("Crème brûlée"),
            "Cr\xE8me br\xFBl\xE9"
            "e" },
        { QStringLiteral("€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ ‘’“”•–—˜™š›œžŸ"),
            "\x80 \x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E "
            "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F" },
        // What the code page does not have becomes a question mark.
        { QStringLiteral("Łódź 寿司"),
            "?\xF3"
            "d? ??" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toWindows1252(c.text).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.text.toStdString();
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(fromWindows1252(c.bytes), c.text);
        }
    }
}

TEST(ReportFileHeader, DatesAreDaysSinceTheEndOf1899)
{
    const struct
    {
        double days;
        QDateTime time;
    } cases[] = {
        { 0, QDateTime() },
        { 1, QDateTime(QDate(1899, 12, 31), QTime(0, 0)) },
        { 45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0)) },
        { 45718.25, QDateTime(QDate(2025, 3, 2), QTime(6, 0)) },
        // Before day zero the fraction still counts from midnight.
        { -1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0)) },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fromDayNumber(c.days), c.time) << c.days;
        EXPECT_DOUBLE_EQ(toDayNumber(c.time), c.days);
    }
    // To the millisecond, also where a double cannot hold the fraction exactly.
    const QDateTime precise(QDate(2025, 3, 2), QTime(23, 59, 59, 999));
    EXPECT_EQ(fromDayNumber(toDayNumber(precise)), precise);
}

namespace {

// A day number in a file, the moment it reads as (no date where the day is not given), and the
// day number that moment is written back as.
struct DayNumberTrip
{
    const char *name;
    double days;
    QDate day;
    QTime time;
    double written;
};

constexpr double HalfAMillisecond = 0.5 / 86400000.0;
const QDate DayZero(1899, 12, 30);

const DayNumberTrip DayNumberTrips[] = {
    { "Zero", 0, {}, {}, 0 },
    { "TinyAboveZero", 1e-300, {}, {}, 0 },
    { "TinyBelowZero", -1e-300, {}, {}, 0 },
    { "SmallestDouble", 5e-324, {}, {}, 0 },
    { "NegativeZero", -0.0, {}, {}, 0 },
    { "JustUnderHalfAMillisecond", HalfAMillisecond * 0.99, {}, {}, 0 },
    { "JustUnderHalfAMillisecondBelowZero", -HalfAMillisecond * 0.99, {}, {}, 0 },
    { "OneMillisecond", 2 * HalfAMillisecond, DayZero, QTime(0, 0, 0, 1), 2 * HalfAMillisecond },
    { "NoonOfDayZero", 0.5, DayZero, QTime(12, 0), 0.5 },
    // Before day zero the fraction counts from midnight too: -0.5 and 0.5 are the same moment.
    { "NoonOfDayZeroFromBelow", -0.5, DayZero, QTime(12, 0), 0.5 },
    { "TheDayAfter", 1, QDate(1899, 12, 31), QTime(0, 0), 1 },
    { "AlmostADayBelowZero", -1 + HalfAMillisecond * 0.5, QDate(1899, 12, 29), QTime(0, 0), -1 },
    { "BeforeDayZero", -1.25, QDate(1899, 12, 29), QTime(6, 0), -1.25 },
    { "AnAfternoon", 45718.75, QDate(2025, 3, 2), QTime(18, 0), 45718.75 },
    { "NotANumber", std::nan(""), {}, {}, 0 },
    { "Infinite", HUGE_VAL, {}, {}, 0 },
    { "OutOfRange", 3.0e6 + 1, {}, {}, 0 },
};

void PrintTo(const DayNumberTrip &trip, std::ostream *out)
{
    *out << trip.name;
}

class DayNumberRoundTrip : public ::testing::TestWithParam<DayNumberTrip>
{
};

} // namespace

// What a day number reads as is what it is written back as, and reading that again gives the
// same moment: a value that rounds to no time at day zero is no date both ways.
TEST_P(DayNumberRoundTrip, AReadDateIsWrittenBackAsTheSameDate)
{
    const DayNumberTrip &trip = GetParam();
    const QDateTime expected = trip.day.isValid() ? QDateTime(trip.day, trip.time) : QDateTime();
    const QDateTime read = fromDayNumber(trip.days);
    EXPECT_EQ(read.isValid(), expected.isValid());
    EXPECT_EQ(read, expected);
    const double written = toDayNumber(read);
    EXPECT_DOUBLE_EQ(written, trip.written);
    EXPECT_EQ(fromDayNumber(written), read);

    // The same through a whole header: the date of a file read and written back reads the same.
    QByteArray bytes = ReportFileHeader().encode();
    quint64 raw = 0;
    std::memcpy(&raw, &trip.days, sizeof raw);
    qToLittleEndian(raw, bytes.data() + 401);
    ReportFileHeader decoded;
    ASSERT_TRUE(ReportFileHeader::decode(bytes, decoded));
    EXPECT_EQ(decoded.dateCreated.isValid(), expected.isValid());
    ReportFileHeader again;
    ASSERT_TRUE(ReportFileHeader::decode(decoded.encode(), again));
    EXPECT_EQ(again.dateCreated.isValid(), decoded.dateCreated.isValid());
    EXPECT_EQ(again.dateCreated, decoded.dateCreated);
}

INSTANTIATE_TEST_SUITE_P(Days, DayNumberRoundTrip, ::testing::ValuesIn(DayNumberTrips),
    [](const ::testing::TestParamInfo<DayNumberTrip> &info) { return std::string(info.param.name); });

// A file's dates are local times. One the clocks skip when they are put forward reads as the
// moment it would have been before they changed, and is written back as that moment; every
// other reads as written, in the hour the clocks go through twice too.
TEST(ReportFileHeader, ATimeTheClocksSkipReadsAsTheMomentItWouldHaveBeen)
{
    const testsupport::TimeZoneScope zone(testsupport::SummerTimeZone);
    const auto dayNumber = [](const QDate &date, const QTime &time) {
        return double(QDate(1899, 12, 30).daysTo(date)) + double(time.msecsSinceStartOfDay()) / 86400000.0;
    };
    const struct
    {
        const char *name;
        QDate date;
        QTime written;
        QTime read;
    } cases[] = {
        { "before the clocks go forward", QDate(2025, 3, 30), QTime(2, 59, 59, 999), QTime(2, 59, 59, 999) },
        { "skipped", QDate(2025, 3, 30), QTime(3, 0), QTime(4, 0) },
        { "skipped, to the millisecond", QDate(2025, 3, 30), QTime(3, 59, 59, 999), QTime(4, 59, 59, 999) },
        { "after the clocks went forward", QDate(2025, 3, 30), QTime(4, 0), QTime(4, 0) },
        { "in the hour gone through twice", QDate(2025, 10, 26), QTime(3, 30), QTime(3, 30) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime read = fromDayNumber(dayNumber(c.date, c.written));
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.date(), c.date);
        EXPECT_EQ(read.time(), c.read);
        EXPECT_DOUBLE_EQ(toDayNumber(read), dayNumber(c.date, c.read));
    }
}

TEST(ReportFileNames, ReportNamesBecomeFileNamesWithTheirItemTypesExtension)
{
    EXPECT_EQ(SanitizeFileName(QStringLiteral("a/b:c")), QStringLiteral("a b c"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("\\/:*?\"<>|x")), QStringLiteral("         x"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("Cost (weekly) & more.")), QStringLiteral("Cost (weekly) & more."));

    const struct
    {
        const char *path;
        int itemType;
        const char *written;
    } cases[] = {
        { "/x/a b c", 1, "/x/a b c.rtm" },
        { "/x/a b c", 2, "/x/a b c.ctm" },
        { "/x/a b c", 3, "/x/a b c.dtm" },
        { "/x/a b c", 4, "/x/a b c" },
        { "/x/a.RTM", 1, "/x/a.RTM" },
        // A report saved as a code module would come back as one.
        { "/x/a.ctm", 1, "/x/a.rtm" },
        { "/x/a.rtm", 3, "/x/a.dtm" },
        { "/x/a.txt", 1, "/x/a.txt.rtm" },
        { "rtm", 1, "rtm.rtm" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportFilePath(QString::fromUtf8(c.path), c.itemType), QString::fromUtf8(c.written)) << c.path;

    const struct
    {
        const char *file;
        int itemType;
    } types[] = { { "a.rtm", 1 }, { "a.CTM", 2 }, { "a.dtm", 3 }, { "a.txt", 1 }, { "dtm", 1 } };
    for (const auto &t : types)
        EXPECT_EQ(itemTypeFromFileName(QString::fromUtf8(t.file)), t.itemType) << t.file;
}

TEST(ReportFileNames, SeveralReportsOfOneNameEachGetAFileOfTheirOwn)
{
    const auto record = [](const char *name, int itemType) {
        ReportRecord r;
        r.Name = QString::fromUtf8(name);
        r.ItemType = itemType;
        return r;
    };
    const QStringList paths = exportFilePaths(QStringLiteral("/out"),
        { record("Sales", 1), record("sales", 1), record("Sales", 2), record("Sales/Day", 1), record("Sales", 1) });
    EXPECT_EQ(paths,
        (QStringList {
            "/out/Sales.rtm", "/out/sales (1).rtm", "/out/Sales.ctm", "/out/Sales Day.rtm", "/out/Sales (2).rtm" }));
}

TEST(ReportFileTemplates, OtherEnginesNamesAreReplacedAndTheirSqlIsMarked)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QByteArray stored;
        bool needsFixing;
    } cases[] = {
        { "clean", R"j({"sql":"SELECT \"Name\" FROM \"Vendor\""})j", R"j({"sql":"SELECT \"Name\" FROM \"Vendor\""})j",
            false },
        { "names", R"j({"a":"daADS","b":"DTADVANTAGE","c":"dAaDs1"})j",
            R"j({"a":"daDBISAM","b":"dtDBISAM","c":"daDBISAM1"})j", false },
        { "marker", R"j({"sql":"SELECT IIF(x, 1, 2) FROM t"})j", R"j({"sql":"SELECT IIF(x, 1, 2) FROM t"})j", true },
        { "marker in lower case", R"j({"sql":"select year(d) from t"})j", R"j({"sql":"select year(d) from t"})j",
            true },
        { "SQL_ prefix", R"j({"sql":"SELECT SQL_TSI_DAY"})j", R"j({"sql":"SELECT SQL_TSI_DAY"})j", true },
        // A word that only ends like a marker is one: the search does not look at word bounds.
        { "inside a word", R"j({"sql":"SELECT MYYEAR(d)"})j", R"j({"sql":"SELECT MYYEAR(d)"})j", true },
        { "without a bracket", R"j({"text":"Year total"})j", R"j({"text":"Year total"})j", false },
    };
    for (const auto &c : cases) {
        const ImportedTemplate fixed = fixImportedTemplate(c.text);
        EXPECT_EQ(fixed.bytes.toStdString(), c.stored.toStdString()) << c.name;
        EXPECT_EQ(fixed.needsFixing, c.needsFixing) << c.name;
    }
    for (const QString &marker : sqlFixMarkers())
        EXPECT_TRUE(fixImportedTemplate(QStringLiteral("x %1 y").arg(marker.toLower()).toUtf8()).needsFixing)
            << marker.toStdString();
    EXPECT_EQ(sqlFixMarkers().size(), 23);
}
