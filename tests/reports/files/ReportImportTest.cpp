#include "reports/files/ReportImport.h"

#include "platform/db/SqlValues.h"
#include "platform/report/TemplateFormat.h"
#include "reports/files/ReportFileHeader.h"
#include "reports/files/ReportFiles.h"
#include "reports/store/ReportPassword.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/TimeZoneScope.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <barrier>
#include <cstring>
#include <thread>

using reporttest::ReportsTest;

namespace {

const QDateTime Now(QDate(2025, 3, 14), QTime(16, 45, 10));
const QDate DayZero(1899, 12, 30);
constexpr int InventoryReports = 1;
constexpr int PurchasingReports = 2;
constexpr int MyReports = 5;
constexpr int TalvenmarkReports = 6;

QByteArray templateText(const QString &name, const QString &sql = QStringLiteral(R"(SELECT "Item" FROM "Stock")"))
{
    report::ReportTemplate t = reporttest::stockReport();
    t.name = name;
    t.dataViews[0].sql = sql;
    return report::writeTemplate(t);
}

} // namespace

class ReportImportTest : public ReportsTest
{
protected:
    QTemporaryDir m_dir;

    // A report file as the export writes it.
    QString file(const QString &name, const ReportFileHeader &header, const QByteArray &templateBytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header.encode() + templateBytes);
        return path;
    }
    QString file(const QString &name, const QString &folder = {}, int factory = 0)
    {
        ReportFileHeader header;
        header.folderName = folder;
        header.factoryReport = factory;
        header.author = QStringLiteral("Imported");
        header.description = QStringLiteral("From a file");
        return file(name, header, templateText(QFileInfo(name).completeBaseName()));
    }
    ReportImportOutcome import(const QStringList &files, bool headerFolders, int folder, bool deleteFiles = false)
    {
        return ReportImport(db).ImportFiles(files, headerFolders, folder, deleteFiles, Now);
    }
    QStringList namesIn(int folder) const
    {
        QStringList names;
        for (int number : numbersIn(folder))
            names << record(number).Name;
        return names;
    }
    QList<int> numbersIn(int folder) const
    {
        QList<int> numbers;
        QSqlQuery q = db.exec(
            QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE "Folder Number" = ? ORDER BY "Number")"),
            { folder });
        while (q.next())
            numbers << q.value(0).toInt();
        return numbers;
    }
    int folderNumber(const QString &name) const
    {
        return db.scalar(QStringLiteral(R"(SELECT "Number" FROM "ReportFolderInventory" WHERE "Name" = ?)"), { name })
            .toInt();
    }
};

TEST_P(ReportImportTest, AnExportedReportComesBackWithItsFolderAndProperties)
{
    const int number = addReport(QStringLiteral("Stock: by/day"), PurchasingReports, reporttest::stockReport(), 0,
        EncodeReportPassword(QStringLiteral("secret")));
    ReportStore store(db);
    ReportRecord original = *store.find(number);
    original.Description = QStringLiteral("Stock à la carte – “daily”");
    original.Category = QStringLiteral("Management");
    original.DateModified = QDateTime(QDate(2025, 1, 31), QTime(23, 59, 58, 250));
    store.update(original);

    QString error;
    const QString written = WriteReportFile(
        original, store.folderName(original.FolderNumber), m_dir.filePath(SanitizeFileName(original.Name)), &error);
    ASSERT_EQ(written, m_dir.filePath(QStringLiteral("Stock  by day.rtm"))) << error.toStdString();

    const ReportImportOutcome outcome = import({ written }, true, TalvenmarkReports);
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_TRUE(outcome.skipped.isEmpty());
    const QList<int> numbers = numbersIn(PurchasingReports);
    ASSERT_EQ(numbers.size(), 2);
    const ReportRecord back = record(numbers.last());
    EXPECT_EQ(back.Name, QStringLiteral("Stock  by day"));
    EXPECT_EQ(back.ItemType, ReportRecord::Report);
    EXPECT_EQ(back.Author, original.Author);
    EXPECT_EQ(back.Version, original.Version);
    EXPECT_EQ(back.Category, original.Category);
    EXPECT_EQ(back.Description, original.Description);
    EXPECT_EQ(back.Password, original.Password);
    EXPECT_EQ(back.DateCreated, original.DateCreated);
    EXPECT_EQ(back.DateModified, original.DateModified);
    EXPECT_EQ(back.Template, original.Template);
    EXPECT_EQ(back.Size, QFileInfo(written).size());
    EXPECT_EQ(back.FactoryReport, 0);
    EXPECT_FALSE(back.Favorite);
}

// A user report takes its file's name, made unique in its folder and cut to fit the name
// field with its suffix; reports of other folders do not count.
TEST_P(ReportImportTest, ImportedNamesAreUniqueInTheirFolderAndFitTheNameField)
{
    const QString sixty(60, u'n');
    const QString longer = sixty + QStringLiteral("xyzab");
    const struct
    {
        const char *name;
        QStringList existing;
        QString file;
        QString expected;
    } cases[] = {
        { "free", {}, QStringLiteral("Sales"), QStringLiteral("Sales") },
        { "taken", { "Sales" }, QStringLiteral("Sales"), QStringLiteral("Sales (1)") },
        { "taken in another case", { "SALES", "sales (1)" }, QStringLiteral("Sales"), QStringLiteral("Sales (2)") },
        { "a number is not read", { "Sales (1)" }, QStringLiteral("Sales (1)"), QStringLiteral("Sales (1) (1)") },
        { "too long", {}, longer, sixty },
        { "too long and taken", { sixty }, longer, QString(56, u'n') + QStringLiteral(" (1)") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory")"));
        for (const QString &name : c.existing)
            addReport(name, MyReports, reporttest::stockReport());
        addReport(c.file.left(60), InventoryReports, reporttest::stockReport());
        ASSERT_EQ(import({ file(c.file + QStringLiteral(".rtm")) }, false, MyReports).imported, 1);
        EXPECT_EQ(namesIn(MyReports).last(), c.expected);
    }
}

TEST_P(ReportImportTest, EachReportGoesIntoTheFolderItsFileNamesOrTheOneGiven)
{
    const struct
    {
        const char *name;
        bool headerFolders;
        QString folder;
        QString expected;
    } cases[] = {
        { "an existing folder", true, QStringLiteral("Purchasing Reports"), QStringLiteral("Purchasing Reports") },
        { "a folder to make", true, QStringLiteral("Bar Reports"), QStringLiteral("Bar Reports") },
        { "the made folder again", true, QStringLiteral("Bar Reports"), QStringLiteral("Bar Reports") },
        { "no folder named", true, QString(), QStringLiteral("Talvenmark Reports") },
        // From the Reports center every file goes into the folder shown.
        { "the folder shown", false, QStringLiteral("Purchasing Reports"), QStringLiteral("Talvenmark Reports") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case: the same file again would be no new report.
        ASSERT_EQ(import({ file(QString::fromLatin1(c.name) + QStringLiteral(".rtm"), c.folder) }, c.headerFolders,
                      TalvenmarkReports)
                      .imported,
            1);
        const ReportRecord last
            = record(db.scalar(QStringLiteral(R"(SELECT MAX("Number") FROM "ReportItemInventory")")).toInt());
        EXPECT_EQ(ReportStore(db).folderName(last.FolderNumber), c.expected);
    }
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportFolderInventory" WHERE "Name" = ?)"),
                    { QStringLiteral("Bar Reports") })
                  .toInt(),
        1);
    const ReportFolder made = *ReportStore(db).folder(folderNumber(QStringLiteral("Bar Reports")));
    EXPECT_EQ(made.ParentNumber, 0);
}

// A factory report brings the one supplied before up to date, keeping what the user set on it;
// it never replaces a user's report of its name, nor a report of another item type.
TEST_P(ReportImportTest, AFactoryReportUpdatesOnlyTheFactoryReportOfItsNameAndType)
{
    const int factory = addReport(QStringLiteral("Purchase Order"), PurchasingReports, reporttest::stockReport(), 1,
        EncodeReportPassword(QStringLiteral("pw")));
    const int users = addReport(QStringLiteral("Count Sheet"), InventoryReports, reporttest::stockReport());
    const ReportRecord usersBefore = record(users);

    ReportFileHeader header;
    header.folderName = QStringLiteral("Purchasing Reports");
    header.factoryReport = 1;
    header.author = QStringLiteral("Talvenmark");
    header.version = QStringLiteral("2");
    header.category = QStringLiteral("Inventory");
    header.description = QStringLiteral("The order form");
    header.password = EncodeReportPassword(QStringLiteral("other"));
    header.dateCreated = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    header.dateModified = QDateTime(QDate(2025, 2, 1), QTime(8, 0));
    const QByteArray newTemplate = templateText(QStringLiteral("Purchase Order v2"));
    ReportFileHeader countHeader = header;
    countHeader.folderName = QStringLiteral("Inventory Reports");
    const ReportImportOutcome outcome = import({ file(QStringLiteral("Purchase Order.rtm"), header, newTemplate),
                                                   file(QStringLiteral("Count Sheet.rtm"), countHeader, newTemplate),
                                                   file(QStringLiteral("Purchase Order.ctm"), header, newTemplate) },
        true, TalvenmarkReports);
    EXPECT_EQ(outcome.imported, 3);

    const ReportRecord updated = record(factory);
    EXPECT_EQ(updated.Template, newTemplate);
    EXPECT_EQ(updated.Version, QStringLiteral("2"));
    EXPECT_EQ(updated.Description, QStringLiteral("The order form"));
    EXPECT_EQ(updated.DateModified, header.dateModified);
    EXPECT_EQ(updated.Name, QStringLiteral("Purchase Order"));
    EXPECT_EQ(updated.Password, EncodeReportPassword(QStringLiteral("pw")));
    EXPECT_TRUE(updated.Favorite);

    const ReportRecord usersAfter = record(users);
    EXPECT_EQ(usersAfter.Template, usersBefore.Template);
    EXPECT_EQ(usersAfter.FactoryReport, 0);
    EXPECT_EQ(namesIn(InventoryReports), (QStringList { "Count Sheet", "Count Sheet (1)" }));
    EXPECT_EQ(record(numbersIn(InventoryReports).last()).FactoryReport, 1);
    // The code module of the same name is a report of its own.
    EXPECT_EQ(namesIn(PurchasingReports), (QStringList { "Purchase Order", "Purchase Order (1)" }));
    EXPECT_EQ(record(numbersIn(PurchasingReports).last()).ItemType, ReportRecord::CodeModule);
}

TEST_P(ReportImportTest, ReportsWhoseSqlNeedsCorrectingAreMarkedInTheirDescription)
{
    ReportFileHeader header;
    header.description = QString(250, u'd');
    const ReportImportOutcome outcome
        = import({ file(QStringLiteral("Old.rtm"), header,
                       templateText(QStringLiteral("Old"), QStringLiteral("SELECT IIF(1, 2, 3) AS \"Item\""))),
                     file(QStringLiteral("Fine.rtm")) },
            false, MyReports);
    EXPECT_EQ(outcome.imported, 2);
    EXPECT_EQ(outcome.needFixing, 1);
    const QList<int> numbers = numbersIn(MyReports);
    EXPECT_EQ(record(numbers.at(0)).Description, QStringLiteral("FIX SQL- ") + QString(241, u'd'));
    EXPECT_EQ(record(numbers.at(1)).Description, QStringLiteral("From a file"));
    EXPECT_EQ(fixSqlMessage(1),
        QStringLiteral("The were at least 1 reports that need to have their SQL statements corrected.\n"
                       "To identify these reports, look for \"FIX SQL\" in the report description."));
}

// A file that cannot become a report is skipped, said and left where it is; the others are
// imported (and deleted, when asked) as usual.
TEST_P(ReportImportTest, BadFilesAreSkippedAndKeptWhileTheOthersAreImported)
{
    for (const bool deleteFiles : { false, true }) {
        SCOPED_TRACE(deleteFiles ? "deleting" : "keeping");
        QFile shortFile(m_dir.filePath(QStringLiteral("Short.rtm")));
        ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
        shortFile.write(QByteArray(100, 'x'));
        shortFile.close();
        // Another file of the same name each time: a report of its own.
        ReportFileHeader good;
        good.description = deleteFiles ? QStringLiteral("Deleted after") : QStringLiteral("Kept");
        const QStringList files { shortFile.fileName(),
            file(QStringLiteral("Garbage.rtm"), ReportFileHeader(), QByteArray("this is no template")),
            m_dir.filePath(QStringLiteral("Missing.rtm")),
            file(QStringLiteral("Good.rtm"), good, templateText(QStringLiteral("Good"))),
            file(QStringLiteral("Module.ctm"), ReportFileHeader(), QByteArray("\xff\xfe\x00", 3)) };
        const ReportImportOutcome outcome = import(files, false, MyReports, deleteFiles);
        EXPECT_EQ(outcome.imported, 1);
        ASSERT_EQ(outcome.skipped.size(), 3);
        EXPECT_TRUE(outcome.skipped.at(0).contains(QStringLiteral("shorter than a report file's header (100 bytes)")));
        EXPECT_TRUE(outcome.skipped.at(1).contains(QStringLiteral("its template cannot be read")));
        EXPECT_TRUE(outcome.skipped.at(2).contains(QStringLiteral("holds no readable template")));
        // A listed file that is no longer there has nothing left to import.
        EXPECT_EQ(outcome.gone, QStringList { QDir::toNativeSeparators(files.at(2)) });
        EXPECT_TRUE(QFile::exists(files.at(0)) && QFile::exists(files.at(1)) && QFile::exists(files.at(4)));
        EXPECT_EQ(QFile::exists(files.at(3)), !deleteFiles);
    }
    EXPECT_EQ(namesIn(MyReports), (QStringList { "Good", "Good (1)" }));
}

// A run that stops after a report is written but before its file is deleted (here: the delete
// fails) leaves the file for the next run, which must not make the report again.
TEST_P(ReportImportTest, AFileIsImportedOnceWhateverBecomesOfItsDelete)
{
    const QString path = file(QStringLiteral("Weekly.rtm"), QStringLiteral("Bar Reports"));
    const QString shown = QDir::toNativeSeparators(path);
    ReportImport failingDelete(db);
    failingDelete.setFileRemover([](const QString &) { return false; });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ReportImportOutcome outcome = failingDelete.ImportFiles({ path }, true, TalvenmarkReports, true, Now);
        EXPECT_EQ(outcome.imported, run == 1 ? 1 : 0);
        EXPECT_EQ(outcome.alreadyImported, run == 1 ? QStringList() : QStringList { shown });
        EXPECT_EQ(outcome.notDeleted, QStringList { shown });
        EXPECT_TRUE(outcome.skipped.isEmpty());
        EXPECT_TRUE(QFile::exists(path));
    }
    const ReportImportOutcome last = import({ path }, true, TalvenmarkReports, true);
    EXPECT_EQ(last.imported, 0);
    EXPECT_EQ(last.alreadyImported, QStringList { shown });
    EXPECT_TRUE(last.notDeleted.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(namesIn(folderNumber(QStringLiteral("Bar Reports"))), QStringList { "Weekly" });
    EXPECT_EQ(reportCount(), 1);

    // Another file of that name is another report, and so is the same file in another folder.
    ReportFileHeader other;
    other.folderName = QStringLiteral("Bar Reports");
    other.description = QStringLiteral("Another week");
    import(
        { file(QStringLiteral("Weekly.rtm"), other, templateText(QStringLiteral("Weekly"))) }, true, TalvenmarkReports);
    const QString again = file(QStringLiteral("Weekly.rtm"), QStringLiteral("Bar Reports"));
    EXPECT_EQ(import({ again }, false, MyReports).imported, 1);
    EXPECT_EQ(namesIn(folderNumber(QStringLiteral("Bar Reports"))), (QStringList { "Weekly", "Weekly (1)" }));
    EXPECT_EQ(namesIn(MyReports), QStringList { "Weekly" });
}

// A file is taken for one imported before only when every field it carries is as the store
// holds it. A changed file (here the same name with one field changed) comes in as a report of
// its own beside the first, which keeps its fields; it is deleted once its report is written.
TEST_P(ReportImportTest, OnlyAFileWhoseEveryFieldIsAsStoredIsTakenForOneImportedBefore)
{
    ReportFileHeader original;
    original.folderName = QStringLiteral("Bar Reports");
    original.author = QStringLiteral("Dana");
    original.version = QStringLiteral("1");
    original.category = QStringLiteral("Inventory");
    original.description = QStringLiteral("Stock by week");
    original.dateCreated = QDateTime(QDate(2025, 1, 6), QTime(9, 0));
    original.dateModified = QDateTime(QDate(2025, 2, 3), QTime(17, 30, 0, 125));
    const QByteArray originalTemplate = templateText(QStringLiteral("Weekly"));
    const struct
    {
        const char *name;
        std::function<void(ReportFileHeader &header, QByteArray &templateBytes)> change;
    } cases[] = {
        { "the same file", [](ReportFileHeader &, QByteArray &) {} },
        { "another author", [](ReportFileHeader &h, QByteArray &) { h.author = QStringLiteral("Robin"); } },
        { "another version", [](ReportFileHeader &h, QByteArray &) { h.version = QStringLiteral("2"); } },
        { "another category", [](ReportFileHeader &h, QByteArray &) { h.category = QStringLiteral("Management"); } },
        { "a password",
            [](ReportFileHeader &h, QByteArray &) { h.password = EncodeReportPassword(QStringLiteral("secret")); } },
        { "author, version, category and password",
            [](ReportFileHeader &h, QByteArray &) {
                h.author = QStringLiteral("Robin");
                h.version = QStringLiteral("2");
                h.category = QStringLiteral("Management");
                h.password = EncodeReportPassword(QStringLiteral("secret"));
            } },
        { "another description",
            [](ReportFileHeader &h, QByteArray &) { h.description = QStringLiteral("Stock by month"); } },
        { "created a millisecond later",
            [](ReportFileHeader &h, QByteArray &) { h.dateCreated = h.dateCreated.addMSecs(1); } },
        { "modified a millisecond later",
            [](ReportFileHeader &h, QByteArray &) { h.dateModified = h.dateModified.addMSecs(1); } },
        { "another template of the same size",
            [](ReportFileHeader &, QByteArray &t) { t = templateText(QStringLiteral("Weeklz")); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory")"));
        ASSERT_EQ(
            import({ file(QStringLiteral("Weekly.rtm"), original, originalTemplate) }, true, TalvenmarkReports, true)
                .imported,
            1);
        const int bar = folderNumber(QStringLiteral("Bar Reports"));
        const ReportRecord first = record(numbersIn(bar).first());

        ReportFileHeader header = original;
        QByteArray templateBytes = originalTemplate;
        c.change(header, templateBytes);
        const QString path = file(QStringLiteral("Weekly.rtm"), header, templateBytes);
        const ReportImportOutcome outcome = import({ path }, true, TalvenmarkReports, true);
        const bool same = QLatin1String(c.name) == QLatin1String("the same file");
        EXPECT_EQ(outcome.imported, same ? 0 : 1);
        EXPECT_EQ(outcome.alreadyImported, same ? QStringList { QDir::toNativeSeparators(path) } : QStringList());
        EXPECT_TRUE(outcome.notDeleted.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(namesIn(bar), same ? QStringList { "Weekly" } : (QStringList { "Weekly", "Weekly (1)" }));

        // The report imported first keeps what its file said.
        const ReportRecord kept = record(first.Number);
        EXPECT_EQ(kept.Author, original.author);
        EXPECT_EQ(kept.Version, original.version);
        EXPECT_EQ(kept.Category, original.category);
        EXPECT_EQ(kept.Password, original.password);
        EXPECT_EQ(kept.Description, original.description);
        EXPECT_EQ(kept.DateCreated, original.dateCreated);
        EXPECT_EQ(kept.DateModified, original.dateModified);
        EXPECT_EQ(kept.Template, originalTemplate);
        if (same)
            continue;
        const ReportRecord copy = record(numbersIn(bar).last());
        EXPECT_EQ(copy.Author, header.author);
        EXPECT_EQ(copy.Version, header.version);
        EXPECT_EQ(copy.Category, header.category);
        EXPECT_EQ(copy.Password, header.password);
        EXPECT_EQ(copy.Description, header.description);
        EXPECT_EQ(copy.DateCreated, header.dateCreated);
        EXPECT_EQ(copy.DateModified, header.dateModified);
        EXPECT_EQ(copy.Template, templateBytes);

        // That file too is known when it comes again.
        const QString again = file(QStringLiteral("Weekly.rtm"), header, templateBytes);
        EXPECT_EQ(import({ again }, true, TalvenmarkReports, true).alreadyImported,
            QStringList { QDir::toNativeSeparators(again) });
        EXPECT_EQ(reportCount(), 2);
    }
}

// The setup utility's import of a waiting file whose delete fails, run twice (two installs),
// makes one report whatever the file's name and dates, also those the store keeps altered: a
// byte-order mark at the start of a name, a name cut to fit the name field (between whole
// characters, its suffix included), a date the store's fields cannot hold (kept as no date), a
// time the clocks skip or go through twice.
TEST_P(ReportImportTest, AWaitingFileIsImportedOnceWhateverItsNameAndDates)
{
    const testsupport::TimeZoneScope zone(testsupport::SummerTimeZone);
    const QString finland = QStringLiteral("\U0001F1EB\U0001F1EE");
    const QString smile = QStringLiteral("\U0001F600");
    const QString n55(55, u'n');
    const QString thai57(57, u'\u0E01');
    const QString thai58(58, u'\u0E01');
    const QString n58(58, u'n');
    const QString n59(59, u'n');
    const QDateTime ordinary(QDate(2025, 2, 3), QTime(17, 30, 0, 125));
    // The day number a file gives a local date and time.
    const auto day = [](const QDate &date, const QTime &time) {
        return double(DayZero.daysTo(date)) + double(time.msecsSinceStartOfDay()) / 86400000.0;
    };
    const struct
    {
        const char *name;
        QStringList existing;
        QString file;
        QString stored; // the name the store gives back; not checked where empty
        double created; // the file's day number of its creation
        QString storedCreated; // the date and time the store gives back; empty for no date
    } cases[] = {
        { "a plain name", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"), 0, "" },
        { "a byte-order mark first", {}, QStringLiteral("\uFEFFWeekly"), {}, 0, "" },
        { "a byte-order mark first and the name taken", { "Weekly" }, QStringLiteral("\uFEFFWeekly"), {}, 0, "" },
        { "a carriage return and a line feed inside", {}, QStringLiteral("Week\r\nly"), QStringLiteral("Week\r\nly"), 0,
            "" },
        { "a line feed at the end", {}, QStringLiteral("Weekly\n"), QStringLiteral("Weekly\n"), 0, "" },
        { "the name taken", { "Weekly" }, QStringLiteral("Weekly"), QStringLiteral("Weekly (1)"), 0, "" },
        { "a pair across the end", {}, n59 + smile + QStringLiteral("x"), n59, 0, "" },
        { "a pair across the end of a suffixed name", { n55 + smile + QStringLiteral("abc") },
            n55 + smile + QStringLiteral("abc"), n55 + QStringLiteral(" (1)"), 0, "" },
        { "a pair that fits", {}, n58 + smile + QStringLiteral("x"), n58 + smile, 0, "" },
        { "an accent across the end", {}, n59 + QStringLiteral("e\u0301z"), n59, 0, "" },
        // Thai throughout: Qt's boundary finder calls every code unit of such a run a boundary.
        { "a flag in Thai cut inside a pair", {}, thai58 + QStringLiteral("(") + finland + QStringLiteral("\u0E01"),
            thai58 + QStringLiteral("("), 0, "" },
        { "a flag in Thai cut between its indicators", {},
            thai57 + QStringLiteral("(") + finland + QStringLiteral("\u0E01"), thai57 + QStringLiteral("("), 0, "" },
        { "an ordinary date", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
            day(ordinary.date(), ordinary.time()), "2025-02-03 17:30:00.125" },
        { "a date in the year 10000", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
            day(QDate(10000, 1, 1), QTime(12, 0)), "" },
        { "a date before the year 1", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
            day(QDate(-1, 6, 1), QTime(12, 0)), "" },
        { "a time the clocks skip", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
            day(QDate(2025, 3, 30), QTime(3, 30)), "2025-03-30 04:30:00.000" },
        { "a time the clocks go through twice", {}, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
            day(QDate(2025, 10, 26), QTime(3, 30)), "2025-10-26 03:30:00.000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory")"));
        for (const QString &name : c.existing)
            addReport(name, TalvenmarkReports, reporttest::stockReport());
        ReportFileHeader header;
        header.author = QStringLiteral("Dana");
        header.dateModified = ordinary;
        QByteArray bytes = header.encode();
        // The creation date's place in the header, written as any day number may be.
        quint64 raw = 0;
        std::memcpy(&raw, &c.created, sizeof raw);
        qToLittleEndian(raw, bytes.data() + 401);
        const QString path = m_dir.filePath(c.file + QStringLiteral(".rtm"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes + templateText(QStringLiteral("Weekly")));
        out.close();

        ReportImport install(db);
        install.setFileRemover([](const QString &) { return false; });
        const ReportImportOutcome first = install.ImportFiles({ path }, true, TalvenmarkReports, true, Now);
        ASSERT_EQ(first.imported, 1) << first.skipped.join(u'\n').toStdString();
        const ReportImportOutcome second = install.ImportFiles({ path }, true, TalvenmarkReports, true, Now);
        EXPECT_EQ(second.imported, 0);
        EXPECT_EQ(second.alreadyImported, QStringList { QDir::toNativeSeparators(path) });
        EXPECT_EQ(reportCount(), c.existing.size() + 1);

        const ReportRecord stored = record(numbersIn(TalvenmarkReports).last());
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(stored.Name, c.stored);
        }
        EXPECT_FALSE(stored.Name.contains(QChar::ReplacementCharacter));
        EXPECT_EQ(stored.DateCreated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), c.storedCreated);
        EXPECT_EQ(stored.DateModified, ordinary);
    }
}

// The Reports center's import brings in every file it is given, also one it imported before:
// a name already in the folder comes in with a suffix.
TEST_P(ReportImportTest, TheReportsCentersImportGivesANameInTheFolderASuffix)
{
    const QString path = file(QStringLiteral("Weekly.rtm"));
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const ReportImportOutcome outcome = import({ path }, false, MyReports);
        EXPECT_EQ(outcome.imported, 1);
        EXPECT_TRUE(outcome.alreadyImported.isEmpty());
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_EQ(namesIn(MyReports), (QStringList { "Weekly", "Weekly (1)", "Weekly (2)" }));
}

// Two imports of the same waiting files at once (two installs on one server) end as one after
// the other would: each file's report once, no name twice in a folder, one folder of a name,
// every file gone, and neither import failing on a file the other took.
TEST_P(ReportImportTest, TwoImportsOfTheSameFilesAtOnceEndAsOneAfterTheOther)
{
    addReport(QStringLiteral("Count Sheet"), InventoryReports, reporttest::stockReport());
    QStringList files;
    for (int week = 1; week <= 8; ++week)
        files << file(QStringLiteral("Week %1.rtm").arg(week), QStringLiteral("Bar Reports"));
    files << file(QStringLiteral("Count Sheet.rtm"), QStringLiteral("Inventory Reports"))
          << file(QStringLiteral("Waste.rtm"), QStringLiteral("Inventory Reports")) << file(QStringLiteral("Daily.rtm"))
          << file(QStringLiteral("Monthly.rtm"));

    // Both imports begin each file together, so that they meet on every one of them.
    std::barrier together(2);
    testsupport::ScratchDatabase &scratch = this->scratch();
    ReportImportOutcome outcomes[2];
    std::string errors[2];
    const auto work = [&](int i) {
        try {
            ReportImport own(scratch.open());
            outcomes[i]
                = own.ImportFiles(files, true, TalvenmarkReports, true, Now, [&](int) { together.arrive_and_wait(); });
        } catch (const std::exception &e) {
            errors[i] = e.what();
            together.arrive_and_drop();
        }
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    ASSERT_EQ(errors[0], "");
    ASSERT_EQ(errors[1], "");

    EXPECT_EQ(outcomes[0].imported + outcomes[1].imported, files.size());
    for (const ReportImportOutcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.skipped.isEmpty()) << outcome.skipped.join(u'\n').toStdString();
        EXPECT_TRUE(outcome.notDeleted.isEmpty()) << outcome.notDeleted.join(u'\n').toStdString();
        EXPECT_EQ(outcome.imported + outcome.alreadyImported.size() + outcome.gone.size(), files.size());
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    // What one import after the other leaves.
    const auto sorted = [](QStringList names) {
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportFolderInventory" WHERE "Name" = ?)"),
                    { QStringLiteral("Bar Reports") })
                  .toInt(),
        1);
    EXPECT_EQ(sorted(namesIn(folderNumber(QStringLiteral("Bar Reports")))),
        "Week 1, Week 2, Week 3, Week 4, Week 5, Week 6, Week 7, Week 8");
    EXPECT_EQ(sorted(namesIn(InventoryReports)), "Count Sheet, Count Sheet (1), Waste");
    EXPECT_EQ(sorted(namesIn(TalvenmarkReports)), "Daily, Monthly");
    EXPECT_EQ(reportCount(), files.size() + 1);
}

// An import waits for another that holds the store no longer than the busy limit; then the
// file is skipped, saying why, and stays for the next run.
TEST_P(ReportImportTest, AnImportWaitsForAnotherNoLongerThanTheBusyLimit)
{
    const QString path = file(QStringLiteral("Weekly.rtm"), QStringLiteral("Bar Reports"));
    db::Database other = openAnother();
    db::Transaction holding(other);
    // What another import holds while it works on a file: on SQLite the write lock its
    // transaction began with, on PostgreSQL the imports' lock.
    if (other.isPostgres())
        other.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { ReportImport::AdvisoryLockClass });

    db::Database own = openAnother();
    // SQLite's writers wait the connection's busy time-out, here as short as the limit.
    if (!own.isPostgres())
        own.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    ReportImport import(own);
    import.setBusyLimit(std::chrono::seconds(2));
    QElapsedTimer waited;
    waited.start();
    const ReportImportOutcome outcome = import.ImportFiles({ path }, true, TalvenmarkReports, true, Now);
    EXPECT_GE(waited.elapsed(), 1500);
    EXPECT_EQ(outcome.imported, 0);
    ASSERT_EQ(outcome.skipped.size(), 1);
    if (own.isPostgres()) {
        EXPECT_TRUE(outcome.skipped.first().endsWith(
            QStringLiteral(": another import kept the report store busy for 2 seconds")))
            << outcome.skipped.first().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path));
    holding.commit();
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(folderNumber(QStringLiteral("Bar Reports")), 0);

    EXPECT_EQ(import.ImportFiles({ path }, true, TalvenmarkReports, true, Now).imported, 1);
    EXPECT_FALSE(QFile::exists(path));
}

// A file named only by its extension has no name to give its report: it is refused and kept.
TEST_P(ReportImportTest, AFileNamedOnlyByItsExtensionIsRefusedAndKept)
{
    for (const char *name : { ".rtm", " .rtm" }) {
        SCOPED_TRACE(name);
        const QString path = file(QString::fromLatin1(name));
        const ReportImportOutcome outcome = import({ path }, true, MyReports, true);
        EXPECT_EQ(outcome.imported, 0);
        ASSERT_EQ(outcome.skipped.size(), 1);
        EXPECT_TRUE(outcome.skipped.first().endsWith(QStringLiteral(": it has no name to give its report")))
            << outcome.skipped.first().toStdString();
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_EQ(reportCount(), 0);
}

TEST_P(ReportImportTest, WithoutTheReportTablesNothingIsImported)
{
    const QString path = file(QStringLiteral("Good.rtm"));
    db.exec(QStringLiteral(R"(DROP TABLE "ReportItemInventory")"));
    const ReportImportOutcome outcome = import({ path }, true, TalvenmarkReports, true);
    EXPECT_FALSE(outcome.tablesOpened);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(outcome.imported, 0);
    EXPECT_TRUE(QFile::exists(path));
}

TALVENMARK_ON_BOTH_ENGINES(ReportImportTest);
