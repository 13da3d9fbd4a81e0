// The setup utility's windows on a server root of their own: "Create New Database" with its
// log, "Backup Data" and the conversion's progress window.
#include "programs/tablewright/TablewrightRun.h"
#include "reports/files/FactoryReportFiles.h"
#include "setup/InventoryTables.h"
#include "setup/ui/TformBackupData.h"
#include "setup/ui/TformConvertData.h"
#include "setup/ui/TformCreateData.h"
#include "tests/setup/OlderLayout.h"
#include "tests/setup/SetupRunFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace setuptest;

namespace {

// Counts how many of the inventory table layouts have a table of that name in the database, adding
// one for each one found. A creation that stopped part way therefore shows as a count below the
// full number.
int inventoryTablesIn(const db::Database &database)
{
    int found = 0;
    for (const setup::InventoryTable &table : setup::InventoryTables())
        found += database.tableExists(table.layout.name) ? 1 : 0;
    return found;
}

} // namespace

// Adds nothing to SetupRunFixture, which supplies the server root, the services, the waiting and
// backup folders and folderDatabase. The macro at the end of the file instantiates the fixture for
// the engines, and the damaged-data test uses engine() to choose between the SQLite and PostgreSQL
// paths.
class SetupWindowsTest : public SetupRunFixture
{
};

// The window run does what the silent one does, showing its windows: it registers the
// application, creates the tables and imports the waiting reports in the import window.
TEST_P(SetupWindowsTest, CreateNewDatabaseSmoke)
{
    // The report files are written before the run starts, so there are eight waiting to be
    // imported. The log line and the count of factory reports checked later both depend on these
    // eight files.
    ASSERT_EQ(writeFactoryReportFiles(waitingFolder(), QDateTime::currentDateTime()).size(), 8);
    // The services start as the standard set, but the connection is taken from the fixture. That
    // way the run connects to this test's own server root.
    setup::SetupServices services = standardSetupServices(false);
    services.connect = this->services().connect;
    setup::SetupRun run(services);
    // The connection has to succeed before the window is built, because the window works through
    // this run.
    ASSERT_TRUE(run.ConnectLocalServer());
    // With no arguments this is the normal installation, so the name box is read-only and the
    // folder box shows "Data".
    TformCreateData window(run, setup::parseSetupArguments({}));
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Create New Database"));
    EXPECT_EQ(window.height(), TformCreateData::CollapsedHeight);
    // The data name of a normal installation is fixed; the folder may be changed.
    EXPECT_EQ(window.edDataName()->text(), QStringLiteral("Inventory Data"));
    EXPECT_TRUE(window.edDataName()->isReadOnly());
    EXPECT_EQ(window.edDataPath()->text(), QStringLiteral("Data"));
    EXPECT_FALSE(window.edDataPath()->isReadOnly());
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(window.btnViewLog()->isVisible());
    testsupport::saveScreen(&window, QStringLiteral("TformCreateData"));

    // The click does the whole creation before it returns. The checks straight after it find the
    // finished log and tables without waiting for anything.
    QTest::mouseClick(window.btnCreateData(), Qt::LeftButton);
    // After a creation the window cannot create again: the create button is hidden, "Cancel"
    // becomes "Close" and the folder box is locked.
    EXPECT_FALSE(window.btnCreateData()->isVisible());
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(window.edDataPath()->isReadOnly());
    ASSERT_TRUE(window.btnViewLog()->isVisible());
    // The log stays hidden until it is asked for. Showing it hides its own button and grows the
    // window from CollapsedHeight to ExpandedHeight.
    QTest::mouseClick(window.btnViewLog(), Qt::LeftButton);
    EXPECT_TRUE(window.memoLog()->isVisible());
    EXPECT_FALSE(window.btnViewLog()->isVisible());
    EXPECT_EQ(window.height(), TformCreateData::ExpandedHeight);
    // Each line is matched as a substring. So "8 reports were imported" matches however that log
    // line goes on.
    for (const char *line :
        { "RIX was registered.", "The inventory tables are ready in \"Data\".", "8 reports were imported" })
        EXPECT_TRUE(window.memoLog()->toPlainText().contains(QString::fromUtf8(line))) << line;
    // The tables are counted in the "Data" folder's database, but the imported reports are counted
    // in "System Data". There, only rows with a positive "Factory Report" count, and eight are
    // expected, one per file written above.
    EXPECT_EQ(inventoryTablesIn(folderDatabase(QStringLiteral("Data"))), 12);
    EXPECT_EQ(folderDatabase(QStringLiteral("System Data"))
                  .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Factory Report" > 0)"))
                  .toInt(),
        8);
    testsupport::saveScreen(&window, QStringLiteral("TformCreateData-log"));
}

// What cannot be created is said in an error box, and the window stays as it was so the user
// can correct it.
TEST_P(SetupWindowsTest, CreateNewDatabaseSaysWhatIsMissingOrWrongAndStaysOpen)
{
    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    // The "-n" option with an empty name makes the name box editable and leaves it blank. The
    // first click is then refused for the blank name.
    TformCreateData window(
        run, setup::parseSetupArguments({ QStringLiteral("install"), QStringLiteral("-n"), QString() }));
    window.show();
    EXPECT_FALSE(window.edDataName()->isReadOnly());
    {
        // Each script lives only for its own block. This ties its expected error box to the single
        // click inside that block.
        testsupport::MessageScript script;
        script.expectError(QStringLiteral("The Data Name and Data Path cannot be blank!"));
        QTest::mouseClick(window.btnCreateData(), Qt::LeftButton);
    }
    window.edDataName()->setText(QStringLiteral("Store 2"));
    // The path is not blank, but its ".." leads out of the server's folder, so the second click is
    // refused for a different reason.
    window.edDataPath()->setText(QStringLiteral("../Store 2"));
    {
        testsupport::MessageScript script;
        script.expectError(QStringLiteral("The data path \"../Store 2\" must name a folder below the server's folder: "
                                          "it cannot be an absolute path or lead out of it."));
        QTest::mouseClick(window.btnCreateData(), Qt::LeftButton);
    }
    // After both refusals the window is still in the state it had before creating, with the
    // button, caption and folder box unchanged.
    EXPECT_TRUE(window.btnCreateData()->isVisible());
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(window.edDataPath()->isReadOnly());
}

// In the window run a failed backup is a question before the first change; "No" leaves the
// data as they were and says why.
TEST_P(SetupWindowsTest, WithoutABackupTheUserIsAskedBeforeTheFirstChange)
{
    const db::Database data = folderDatabase(QStringLiteral("Data"), true);
    // The older-layout tables make a conversion necessary, and a conversion needs a backup first.
    // The snapshot is taken before anything runs so the data can be compared afterwards.
    makeOlderInstallation(data);
    const QString older = snapshot(data);
    setup::SetupServices services = standardSetupServices(false);
    const setup::SetupServices local = this->services();
    services.connect = local.connect;
    // This backup always fails, and its reason, "The disk is full.", shows up both in the question
    // and in the error that follows.
    services.backup = [](const QString &, const db::Database &, const QString &) {
        return setup::ConversionBackupResult { false, QString(), QStringLiteral("The disk is full.") };
    };
    setup::SetupRun run(services);
    ASSERT_TRUE(run.ConnectLocalServer());
    TformCreateData window(run, setup::parseSetupArguments({}));
    window.show();
    {
        testsupport::MessageScript script;
        // The question is answered false, meaning "No". The error box that follows says the run
        // stopped before the first change.
        script.expectConfirm(QStringLiteral("No backup of the data could be made before they are converted:\n\n"
                                            "The disk is full.\n\nDo you want to convert the data without a backup?"),
            false);
        script.expectError(QStringLiteral("The inventory tables could not be created or converted: The conversion was "
                                          "stopped before the first change, since no backup could be made: The disk is "
                                          "full."));
        QTest::mouseClick(window.btnCreateData(), Qt::LeftButton);
    }
    EXPECT_TRUE(window.btnCreateData()->isVisible());
    // Both snapshots are converted to std::string so that gtest can print them if they differ.
    EXPECT_EQ(snapshot(data).toStdString(), older.toStdString());
}

// Damaged data in the folder are refused in an error box before anything is changed; the window
// stays as it was.
TEST_P(SetupWindowsTest, DamagedDataAreRefusedAndTheWindowStaysOpen)
{
    makeOlderInstallation(folderDatabase(QStringLiteral("Data"), true));
    auto session = openSession(QStringLiteral("SUser"));
    // The two engines make the data unusable in different ways. SQLite gets a damaged "Inventory"
    // table in its file. PostgreSQL gets an extra table, created through the cluster's admin
    // address in the folder's database.
    if (engine() == db::Engine::Sqlite) {
        damageSqliteTable(session->serverConfig().sqliteFile(QStringLiteral("Data")), QStringLiteral("Inventory"));
    } else {
        db::PgAddress address = testsupport::pgCluster().admin;
        address.database = session->serverConfig().pgDatabase(QStringLiteral("Data"));
        db::Database::openPostgres(address).exec(QStringLiteral(R"(CREATE TABLE "Locked Away" ("Value" INTEGER))"));
    }
    setup::SetupServices services = standardSetupServices(false);
    services.connect = this->services().connect;
    setup::SetupRun run(services);
    ASSERT_TRUE(run.ConnectLocalServer());
    TformCreateData window(run, setup::parseSetupArguments({}));
    window.show();
    // Unlike a MessageScript, the recorder answers nothing and only keeps every box shown during
    // the click. It is stopped before its contents are checked.
    testsupport::MessageRecorder boxes;
    QTest::mouseClick(window.btnCreateData(), Qt::LeftButton);
    boxes.stop();
    ASSERT_EQ(boxes.kinds(), QList<Messages::Kind> { Messages::Kind::Error });
    // Only the start of the text is fixed, because the reason after the colon differs between the
    // engines.
    EXPECT_TRUE(boxes.boxes().first().second.startsWith(
        QStringLiteral("Nothing was changed, since the data in \"Data\" cannot be used as they are: ")))
        << boxes.boxes().first().second.toStdString();
    EXPECT_TRUE(window.btnCreateData()->isVisible());
    EXPECT_FALSE(window.edDataPath()->isReadOnly());
}

// The window's fields are set directly before it is shown. TimerStartTimer is then called by hand
// instead of waiting the one-second interval, so the backup finishes before the next line.
TEST_P(SetupWindowsTest, BackupDataSmoke)
{
    const db::Database data = folderDatabase(QStringLiteral("Data"));
    TformBackupData window;
    window.FDataName = QStringLiteral("Inventory Data");
    window.FDataPath = data;
    window.FBackupFolder = backupFolder();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Backup Data"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("labNotice"))->text(),
        QString::fromLatin1(TformBackupData::NoticeText));
    EXPECT_EQ(window.TimerStart()->interval(), 1000);
    testsupport::saveScreen(&window, QStringLiteral("TformBackupData"));

    window.TimerStartTimer();
    ASSERT_TRUE(window.FBackupResult.made) << window.FBackupResult.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(window.FBackupResult.file));
    // The file is named after the data name followed by a space, and it sits in the backup folder.
    EXPECT_TRUE(window.FBackupResult.file.startsWith(backupFolder() + QStringLiteral("/Inventory Data ")));
}

TEST_P(SetupWindowsTest, ConvertDataSmoke)
{
    // A non-empty step text brings up the progress window. Its pointer is not kept, so the test
    // finds it among the top-level widgets, and the last match wins.
    ShowConversionStep(nullptr, QStringLiteral("Converting Inventory"));
    TformConvertData *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TformConvertData *>(top))
            window = found;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Converting data file.  Please wait..."));
    EXPECT_EQ(window->labCurrentAction()->text(), QStringLiteral("Converting Inventory"));
    testsupport::saveScreen(window, QStringLiteral("TformConvertData"));
    // An empty step text hides the window. The loop then checks that no progress window is still
    // visible.
    ShowConversionStep(nullptr, QString());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TformConvertData *>(top) && top->isVisible());
}

TALVENMARK_ON_BOTH_ENGINES(SetupWindowsTest);
