// The windows of report export and import: the import window, the Reports center's commands
// through the host, and the export's file dialogs (replaced by the test).
#include "platform/report/TemplateFormat.h"
#include "reports/files/ReportFileHeader.h"
#include "reports/files/ReportFiles.h"
#include "reports/files/ReportImport.h"
#include "reports/files/ui/ReportFileDialogs.h"
#include "reports/files/ui/TformReportImport.h"
#include "reports/host/ReportFileActions.h"
#include "reports/store/ReportStore.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

using reporttest::ReportsTest;

namespace {

constexpr int MyReports = 5;

} // namespace

class ReportFileWindowsTest : public ReportsTest
{
protected:
    QString file(const QString &name, const QString &sql = QStringLiteral(R"(SELECT "Item" FROM "Stock")"))
    {
        report::ReportTemplate t = reporttest::stockReport();
        t.dataViews[0].sql = sql;
        ReportFileHeader header;
        header.description = QStringLiteral("Stock");
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header.encode() + report::writeTemplate(t));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(ReportFileWindowsTest, ImportReportsSmoke)
{
    TformReportImport window(db);
    window.FFileList = { file(QStringLiteral("Weekly.rtm"),
                             QStringLiteral(R"(SELECT "Item" FROM "Stock" WHERE YEAR("Counted") > 0)")),
        file(QStringLiteral("Daily.rtm")), m_dir.filePath(QStringLiteral("Gone.rtm")),
        m_dir.filePath(QStringLiteral("Short.rtm")) };
    QFile shortFile(window.FFileList.last());
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("short");
    shortFile.close();
    window.FFolderNumber = MyReports;
    window.startImport();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Import Reports"));
    EXPECT_TRUE(window.findChild<QLabel *>()->text() == QStringLiteral("Importing reports. Please Wait....."));
    EXPECT_EQ(window.ProgressBar()->maximum(), 4);
    EXPECT_TRUE(window.TimerImport()->isActive());
    testsupport::saveScreen(&window, QStringLiteral("TformReportImport"));

    testsupport::MessageScript script;
    script.expectError(
        QStringLiteral("These files were not imported; they were left where they are:\n\n%1: it is shorter than a "
                       "report file's header (5 bytes)")
            .arg(QDir::toNativeSeparators(shortFile.fileName())));
    script.expectInformation(QStringLiteral("These files were no longer there when their turn came:\n\n%1")
                                 .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("Gone.rtm")))));
    script.expectInformation(fixSqlMessage(1));
    window.ImportFiles();
    EXPECT_TRUE(window.FImportedSomething);
    EXPECT_EQ(window.FBadReportCount, 1);
    EXPECT_EQ(window.ProgressBar()->value(), 4);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(reportCount(), 2);
}

// The Reports center imports through its host: the files the user chooses all go into the
// folder shown, a name already there with a suffix; with none chosen, or no folder, nothing
// happens.
TEST_P(ReportFileWindowsTest, TheReportsCentersImportPutsTheChosenFilesIntoTheFolderShown)
{
    QStringList chosen;
    int asked = 0;
    ReportFileDialogHooks hooks;
    hooks.chooseImportFiles = [&](QWidget *) {
        ++asked;
        return chosen;
    };
    reports.files = reportFileActions(hooks);
    auto host = makeHost();

    EXPECT_FALSE(host->ImportReports(MyReports));
    EXPECT_FALSE(host->ImportReports(0));
    EXPECT_EQ(asked, 1);

    chosen = { file(QStringLiteral("Weekly.rtm")), file(QStringLiteral("Daily.rtm")) };
    EXPECT_TRUE(host->ImportReports(MyReports));
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Folder Number" = ?)"),
                    { MyReports })
                  .toInt(),
        2);
    // The center's files stay where they are.
    EXPECT_TRUE(QFile::exists(chosen.first()));

    // The same files chosen again come in again, each name already in the folder with a suffix.
    EXPECT_TRUE(host->ImportReports(MyReports));
    QStringList names;
    for (const ReportListing &report : ReportStore(db).reportsInFolder(MyReports))
        names << report.Name;
    EXPECT_EQ(names, (QStringList { "Weekly", "Daily", "Weekly (1)", "Daily (1)" }));
}

// The setup utility's import of its waiting files says which of them an earlier run imported
// (and could not delete): their reports are not made again, and the files are deleted now.
TEST_P(ReportFileWindowsTest, TheSetupUtilitysImportSaysWhichWaitingFilesWereImportedBefore)
{
    const QString waiting = file(QStringLiteral("\uFEFFWeekly.rtm"));
    ReportImport earlier(db);
    earlier.setFileRemover([](const QString &) { return false; });
    ASSERT_EQ(
        earlier.ImportFiles({ waiting }, true, MyReports, true, QDateTime(QDate(2025, 3, 14), QTime(9, 0))).imported,
        1);

    TformReportImport window(db);
    window.FFileList = { waiting, file(QStringLiteral("Daily.rtm")) };
    window.FUseDefaultFolder = true;
    window.FFolderNumber = MyReports;
    window.FDeleteFilesAfterImport = true;
    testsupport::MessageScript script;
    script.expectInformation(QStringLiteral("These files were imported before; their reports are already there:\n\n%1")
                                 .arg(QDir::toNativeSeparators(waiting)));
    window.ImportFiles();
    EXPECT_TRUE(window.FImportedSomething);
    EXPECT_EQ(reportCount(), 2);
    EXPECT_FALSE(QFile::exists(waiting));
}

TEST_P(ReportFileWindowsTest, TheExportWritesOneReportOrSeveralWithoutOneReplacingAnother)
{
    const int weekly = addReport(QStringLiteral("Weekly: stock"), MyReports, reporttest::stockReport());
    const int other = addReport(QStringLiteral("Weekly: stock"), 1, reporttest::stockReport());
    QStringList proposed;
    QString chosenFile;
    QString chosenFolder;
    ReportFileDialogHooks hooks;
    hooks.chooseExportFile = [&](QWidget *, const QString &name) {
        proposed << name;
        return chosenFile;
    };
    hooks.chooseExportFolder = [&](QWidget *) { return chosenFolder; };
    reports.files = reportFileActions(hooks);
    auto host = makeHost();

    // One report: the dialog proposes its sanitized name; the item type's extension is forced.
    chosenFile = m_dir.filePath(QStringLiteral("mine.ctm"));
    host->ExportReports(weekly, {});
    EXPECT_EQ(proposed, QStringList { QStringLiteral("Weekly  stock") });
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("mine.rtm"))));
    EXPECT_FALSE(QFile::exists(chosenFile));

    // Several: each into the folder, the second of the same name beside the first; a number no
    // longer in the store is left out.
    chosenFolder = m_dir.filePath(QStringLiteral("several"));
    QDir().mkpath(chosenFolder);
    host->ExportReports(weekly, { QString::number(weekly), QString::number(other), QStringLiteral("999") });
    EXPECT_EQ(QDir(chosenFolder).entryList(QDir::Files),
        (QStringList { QStringLiteral("Weekly  stock (1).rtm"), QStringLiteral("Weekly  stock.rtm") }));
    ReportFileHeader header;
    QFile second(chosenFolder + QStringLiteral("/Weekly  stock (1).rtm"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ReportFileHeader::decode(second.readAll(), header));
    EXPECT_EQ(header.folderName, QStringLiteral("Inventory Reports"));

    // A file that cannot be written says so.
    chosenFile = m_dir.filePath(QStringLiteral("no such folder/mine"));
    testsupport::MessageScript script;
    script.expectPlain(QStringLiteral("File \"%1\" cannot be saved")
                           .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("no such folder/mine.rtm")))));
    host->ExportReports(weekly, {});
}

TALVENMARK_ON_BOTH_ENGINES(ReportFileWindowsTest);
