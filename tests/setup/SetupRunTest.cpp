#include "inventory/sample/SampleInventory.h"
#include "platform/db/Catalog.h"
#include "platform/db/DatabaseBackup.h"
#include "platform/db/DiskSpace.h"
#include "platform/db/ServerRegistry.h"
#include "platform/db/ServerRoot.h"
#include "programs/tablewright/TablewrightRun.h"
#include "reports/files/FactoryReportFiles.h"
#include "reports/files/ReportFileHeader.h"
#include "reports/files/ReportImport.h"
#include "server/Procedures.h"
#include "server/ServerRestore.h"
#include "setup/InventoryTables.h"
#include "setup/TablesTurn.h"
#include "tests/setup/AnsweringTransport.h"
#include "tests/setup/OlderLayout.h"
#include "tests/setup/SetupRunFixture.h"
#include "tests/support/SqliteDiskFull.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <latch>
#include <optional>
#include <thread>

using namespace setuptest;

namespace {

bool contains(const QStringList &log, const QString &start)
{
    return std::any_of(log.begin(), log.end(), [&](const QString &line) { return line.startsWith(start); });
}

QStringList inventoryTablesIn(const db::Database &database)
{
    QStringList found;
    for (const setup::InventoryTable &table : setup::InventoryTables())
        if (database.tableExists(table.layout.name))
            found << table.layout.name;
    return found;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SetupRunTest : public SetupRunFixture
{
};

TEST_P(SetupRunTest, ARunRegistersSetsUpCreatesTheTablesAndImportsTheWaitingReports)
{
    const QStringList factory = writeFactoryReportFiles(waitingFolder(), QDateTime(QDate(2025, 3, 2), QTime(9, 0)));
    ASSERT_EQ(factory.size(), 8);
    writeFile(waitingFolder() + QStringLiteral("/Broken.rtm"), "not a report");

    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer()) << run.log().join(u'\n').toStdString();
    QString error;
    // The file that could not be imported makes the run fail, after everything else was done.
    EXPECT_FALSE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data"), &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    const QStringList &log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("RIX was registered.")));
    EXPECT_TRUE(log.contains(QStringLiteral("The inventory tables are ready in \"Data\".")));
    EXPECT_TRUE(log.contains(QStringLiteral("8 reports were imported")));
    EXPECT_TRUE(contains(log,
        QStringLiteral("Not imported, left in place: ")
            + QDir::toNativeSeparators(waitingFolder() + QStringLiteral("/Broken.rtm"))));
    EXPECT_TRUE(warnings.isEmpty());

    // The data are the application's "RIX Data", with the inventory tables.
    auto session = openSession(QStringLiteral("SUser"));
    const auto mapped = db::ServerRegistry(session->controlDatabase()).findDatabase(QStringLiteral("RIX Data"));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->folder, QStringLiteral("Data"));
    EXPECT_EQ(mapped->dataName, QStringLiteral("Inventory Data"));
    EXPECT_EQ(inventoryTablesIn(session->openDatabase(QStringLiteral("RIX Data"))).size(), 12);

    // The reports are in the store, each in the folder its file names; the imported files are
    // gone, the broken one stays.
    const db::Database system = folderDatabase(QStringLiteral("System Data"));
    EXPECT_EQ(column(system,
                  QStringLiteral(R"(SELECT f."Name" FROM "ReportItemInventory" AS r JOIN "ReportFolderInventory" AS f )"
                                 R"(ON f."Number" = r."Folder Number" WHERE r."Name" = ? AND r."Factory Report" > 0)"),
                  { QStringLiteral("Purchase Order") }),
        QStringList { QStringLiteral("Purchasing Reports") });
    EXPECT_EQ(system.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Factory Report" > 0)"))
                  .toInt(),
        8);
    EXPECT_EQ(QDir(waitingFolder()).entryList(QDir::Files), QStringList { QStringLiteral("Broken.rtm") });
}

TEST_P(SetupRunTest, ASecondRunFindsTheApplicationRegisteredAndChangesNoTable)
{
    {
        setup::SetupRun first(services());
        ASSERT_TRUE(first.ConnectLocalServer());
        ASSERT_TRUE(first.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")))
            << first.log().join(u'\n').toStdString();
    }
    const QString before = snapshot(folderDatabase(QStringLiteral("Data")));
    setup::SetupRun again(services());
    ASSERT_TRUE(again.ConnectLocalServer());
    ASSERT_TRUE(again.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")));
    EXPECT_TRUE(again.log().contains(QStringLiteral("Application is already registered")));
    // An empty report import folder adds no line.
    EXPECT_FALSE(contains(again.log(), QStringLiteral("0 reports")));
    EXPECT_FALSE(again.conversion().backupDone());
    EXPECT_EQ(snapshot(folderDatabase(QStringLiteral("Data"))).toStdString(), before.toStdString());
}

// A waiting file that an earlier run imported but could not delete is taken for imported by
// every later run, which says so and does not fail on it.
TEST_P(SetupRunTest, AFileImportedBeforeThatCannotBeDeletedFailsNoLaterRun)
{
    // A user's report file, made from a factory report's.
    const QDateTime now(QDate(2025, 3, 2), QTime(9, 0));
    const QStringList factory = writeFactoryReportFiles(scratchPath(QStringLiteral("factory")), now);
    ASSERT_FALSE(factory.isEmpty());
    QFile factoryFile(factory.first());
    ASSERT_TRUE(factoryFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = factoryFile.readAll();
    ReportFileHeader header;
    ASSERT_TRUE(ReportFileHeader::decode(bytes, header));
    header.factoryReport = 0;
    header.folderName = QStringLiteral("Bar Reports");
    const QString waiting = waitingFolder() + QStringLiteral("/Weekly.rtm");
    QDir().mkpath(waitingFolder());
    writeFile(waiting, header.encode() + bytes.mid(ReportFileHeader::Size));
    const QString shown = QDir::toNativeSeparators(waiting);

    // The program's import, with files that cannot be deleted.
    setup::SetupServices services = this->services();
    services.importReports = [](const QStringList &files, const db::Database &systemDatabase, int folder) {
        ReportImport import(systemDatabase);
        import.setFileRemover([](const QString &) { return false; });
    return describeWaitingReportsImport(import.ImportFiles(files, true, folder, true, QDateTime::currentDateTime()));
};
{
    setup::SetupRun first(services);
    ASSERT_TRUE(first.ConnectLocalServer());
    // The report is written and the file stays: that run fails, saying so.
    EXPECT_FALSE(first.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")));
    EXPECT_TRUE(first.log().contains(QStringLiteral("1 reports were imported")));
    EXPECT_TRUE(first.log().contains(QStringLiteral("Imported but not deleted: ") + shown))
        << first.log().join(u'\n').toStdString();
}
for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    setup::SetupRun later(services);
    ASSERT_TRUE(later.ConnectLocalServer());
    EXPECT_TRUE(later.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")))
        << later.log().join(u'\n').toStdString();
    EXPECT_TRUE(
        later.log().contains(QStringLiteral("Not imported again, already imported; it could not be deleted: ") + shown))
        << later.log().join(u'\n').toStdString();
    EXPECT_FALSE(contains(later.log(), QStringLiteral("Imported but not deleted")));
    EXPECT_FALSE(contains(later.log(), QStringLiteral("1 reports were imported")));
}
EXPECT_TRUE(QFile::exists(waiting));
const db::Database system = folderDatabase(QStringLiteral("System Data"));
EXPECT_EQ(system
              .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Name" = ?)"),
                  { QStringLiteral("Weekly") })
              .toInt(),
    1);
}

TEST_P(SetupRunTest, AnOlderDataFolderIsBackedUpOnceBeforeItIsConvertedAndTheBackupRestoresIt)
{
    const db::Database data = folderDatabase(QStringLiteral("Data"), true);
    makeOlderInstallation(data);
    const QString older = snapshot(data);

    setup::SetupServices services = this->services();
    services.now = [] { return QDateTime(QDate(2025, 3, 2), QTime(14, 30, 5)); };
    setup::SetupRun run(services);
    ASSERT_TRUE(run.ConnectLocalServer());
    ASSERT_TRUE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")))
        << run.log().join(u'\n').toStdString();

    const QString file = backupFolder() + QStringLiteral("/Inventory Data 2025-0302 143005.dbz");
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList { QFileInfo(file).fileName() });
    EXPECT_TRUE(run.log().contains(QStringLiteral("The data were backed up into %1 before the conversion.").arg(file)));
    EXPECT_NE(snapshot(data), older);

    db::restoreDatabase(file, data);
    EXPECT_EQ(snapshot(data).toStdString(), older.toStdString());
}

// The backup the setup utility makes of the sample data before it converts them (the sample
// restaurant's stock, recipes and a month of register sales: far more than a pipe holds at once)
// is put back whole by the server's restore, into the folder it was taken of.
TEST_P(SetupRunTest, TheBackupOfTheSampleDataBeforeAConversionIsPutBackWhole)
{
    server::InitOptions options = initOptions(true);
    options.sampleInventory = sample::provisionSampleInventory;
    server::initServerRoot(options);
    const db::Database sampleData = folderDatabase(QStringLiteral("Sample Data"));
    // The inventory table of an older version: without a field the conversion adds.
    sampleData.exec(QStringLiteral(R"(ALTER TABLE "Inventory" DROP COLUMN "LU Code")"));
    const QString older = snapshot(sampleData);

    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    // The server keeps the sample data for itself and does not set them up as the application's:
    // the run says so, and converts the tables in the folder all the same.
    run.CreateDatabase(QStringLiteral("Sample"), QStringLiteral("Sample Data"));
    ASSERT_TRUE(run.conversion().backupDone()) << run.log().join(u'\n').toStdString();
    const QString file = run.conversion().backupFile();
    EXPECT_GT(QFileInfo(file).size(), 64 * 1024);
    ASSERT_NE(snapshot(sampleData), older);

    QString done;
    try {
        done = server::restoreServerBackup(rootPath(), file);
    } catch (const db::DbError &error) {
        FAIL() << error.message().toStdString();
    }
    EXPECT_TRUE(done.contains(QStringLiteral("was put back into \"RIX Sample\" (folder \"Sample Data\")")))
        << done.toStdString();
    EXPECT_EQ(snapshot(sampleData).toStdString(), older.toStdString());
}

// Two installs started at once on the same data, each a setup run of its own: both succeed, and
// the data are what one run after the other makes of them.
TEST_P(SetupRunTest, TwoRunsAtOnceEndAsOneAfterTheOther)
{
    const auto logOf = [](const setup::SetupRun &run) { return run.log().join(u'\n').toStdString(); };
    for (int i = 0; i < 2; ++i) {
        setup::SetupRun run(services());
        ASSERT_TRUE(run.ConnectLocalServer());
        ASSERT_TRUE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("One After The Other")))
            << logOf(run);
    }
    const QString oneAfterTheOther = snapshot(folderDatabase(QStringLiteral("One After The Other")));

    for (int round = 0; round < 8; ++round) {
        const QString path = QStringLiteral("At Once %1").arg(round);
        SCOPED_TRACE(path.toStdString());
        // The server is found here, where the discovery's window may open; the runs go on at once.
        std::unique_ptr<setup::SetupRun> runs[2];
        for (std::unique_ptr<setup::SetupRun> &run : runs) {
            run = std::make_unique<setup::SetupRun>(services());
            ASSERT_TRUE(run->ConnectLocalServer());
        }
        std::latch start(2);
        bool results[2] = { false, false };
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                start.arrive_and_wait();
                results[i] = runs[i]->CreateDatabase(QStringLiteral("Inventory Data"), path);
            });
        for (std::thread &thread : threads)
            thread.join();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(results[i]) << logOf(*runs[i]);
        EXPECT_EQ(snapshot(folderDatabase(path)).toStdString(), oneAfterTheOther.toStdString());
    }
}

// A run that finds another run's turn at the data waits for it before it looks at the data: the
// other may have the data file made and still empty, which is no damage, and then fills it.
TEST_P(SetupRunTest, ARunLooksAtTheDataOnlyOnceAnotherRunsTurnAtThemHasEnded)
{
    if (engine() != db::Engine::Sqlite)
        GTEST_SKIP() << "a PostgreSQL database is made whole by the server's provisioning, under its own lock";
    const QString file = db::ServerConfig::load(rootPath()).sqliteFile(QStringLiteral("Made At Once"));
    std::optional<setup::TablesTurn> otherRun(std::in_place, file);
    {
        QFile empty(file);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    std::atomic<bool> finished = false;
    bool result = false;
    std::thread waiting([&] {
        result = run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Made At Once"));
        finished = true;
    });
    // Time for a run that does not wait to find the file empty.
    for (QDeadlineTimer pause(2000); !finished && !pause.hasExpired();)
        QThread::msleep(20);
    // The other run makes the data a database, as opening it does, and its turn ends.
    db::Database::openSqlite(file);
    otherRun.reset();
    waiting.join();
    EXPECT_TRUE(result) << run.log().join(u'\n').toStdString();
    EXPECT_FALSE(db::Catalog(folderDatabase(QStringLiteral("Made At Once"))).tables().isEmpty());
}

// SQLite keeps what a statement needs on the side (the journal of a statement that may have to
// be undone, a sort too large for memory) in files of the temporary folder, which may lie on a
// small disk of its own. The conversion of a restaurant's data needs no room there.
TEST_P(SetupRunTest, AConversionNeedsNoRoomInTheTemporaryFolder)
{
    if (engine() != db::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL keeps its temporary files on the server, not in this program's temporary folder";
    const db::Database data = folderDatabase(QStringLiteral("Data"), true);
    makeOlderInstallation(data);
    // Years of rows: each table of the older installation doubled until it holds thousands.
    for (const char *table : { "Inventory", "InventoryReceipts", "Recipe", "PurchaseOrderItems", "Sales",
             "InventoryReductions", "InventoryTransactions" }) {
        QStringList fields;
        for (const db::FieldInfo &field : db::Catalog(data).fields(QString::fromLatin1(table)))
            if (field.type != db::FieldType::AutoInc)
                fields << db::quoteIdent(field.name);
        for (int i = 0; i < 12; ++i)
            data.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1")
                          .arg(db::quoteIdent(QString::fromLatin1(table)), fields.join(QStringLiteral(", "))));
    }
    const QString older = snapshot(data);

    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    {
        const auto full = testsupport::SqliteDiskFull::temporaryFolder();
        EXPECT_TRUE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")))
            << run.log().join(u'\n').toStdString();
        EXPECT_EQ(testsupport::SqliteDiskFull::writesRefused(), 0);
    }
    EXPECT_TRUE(run.conversion().backupDone());
    EXPECT_NE(snapshot(data), older);
}

// A conversion that fails part way says the cause in plain words, naming the disk where it is the
// data's disk that is full, and the log keeps the database engine's own account of it, with the
// statement and the database: on SQLite the data's disk without room (the backup's has room), on
// PostgreSQL a table of an older version that another database user owns, which the setup user
// may read and back up but not change.
TEST_P(SetupRunTest, AConversionThatFailsIsLoggedWithTheEnginesOwnAccount)
{
    const db::Database data = folderDatabase(QStringLiteral("Data"), true);
    makeOlderInstallation(data);
    const QString dataFolder = rootPath() + QStringLiteral("/Data");
    std::optional<testsupport::SqliteDiskFull> full;
    QString cause;
    QString engineWords;
    if (engine() == db::Engine::Sqlite) {
        full.emplace(testsupport::SqliteDiskFull::folder(dataFolder));
        // The backup goes to another disk, which has room.
        db::setFreeDiskSpaceProbe(
            [dataFolder](const QString &path) { return path.startsWith(dataFolder) ? qint64(12 * 1024) : qint64(-1); });
        cause = QStringLiteral("The disk holding %1 is full (12 KB free).").arg(QDir::toNativeSeparators(dataFolder));
        engineWords = QStringLiteral("database or disk is full");
    } else {
        db::PgAddress address = testsupport::pgCluster().admin;
        address.database = db::ServerConfig::load(rootPath()).pgDatabase(QStringLiteral("Data"));
        const db::Database admin = db::Database::openPostgres(address);
        admin.exec(QStringLiteral(R"(ALTER TABLE "Sales" OWNER TO CURRENT_USER)"));
        admin.exec(QStringLiteral(R"(GRANT SELECT ON ALL TABLES IN SCHEMA public TO "SUser")"));
        admin.exec(QStringLiteral(R"(GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO "SUser")"));
        cause = db::plainErrorText(QStringLiteral("42501"));
        engineWords = QStringLiteral("must be owner of table Sales");
    }
    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    QString error;
    EXPECT_FALSE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data"), &error));
    full.reset();
    db::setFreeDiskSpaceProbe({});
    EXPECT_EQ(error.toStdString(),
        QStringLiteral("The inventory tables could not be created or converted: %1").arg(cause).toStdString());
    EXPECT_EQ(run.log().last(), error);
    EXPECT_TRUE(std::any_of(run.log().begin(), run.log().end(), [&](const QString &line) {
        return line.contains(engineWords) && line.contains(data.databaseName());
    })) << run.log().join(u'\n').toStdString();
    EXPECT_TRUE(run.conversion().backupDone());
}

// Data already in the folder are checked before anything is done: damaged or empty data are
// neither backed up nor converted, the application is not registered and the data stay as they
// are.
TEST_P(SetupRunTest, DamagedOrEmptyDataStopTheRunBeforeAnythingIsChanged)
{
    auto session = openSession(QStringLiteral("SUser"));
    const db::ServerConfig config = session->serverConfig();
    const QString file = config.sqliteFile(QStringLiteral("Data"));
    makeOlderInstallation(folderDatabase(QStringLiteral("Data"), true));
    db::Database admin;
    if (engine() == db::Engine::Postgres) {
        db::PgAddress address = testsupport::pgCluster().admin;
        address.database = config.pgDatabase(QStringLiteral("Data"));
        admin = db::Database::openPostgres(address);
    }
    QByteArray sound;
    if (QFile bytes(file); bytes.open(QIODevice::ReadOnly))
        sound = bytes.readAll();
    const auto rewrite = [&](const QByteArray &bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    const struct
    {
        const char *name;
        db::Engine engine;
        std::function<void()> damage;
    } cases[] = {
        { "one damaged page", db::Engine::Sqlite,
            [&] {
                rewrite(sound);
                damageSqliteTable(file, QStringLiteral("Inventory"));
            } },
        { "an empty file", db::Engine::Sqlite, [&] { rewrite({}); } },
        { "no database at all", db::Engine::Sqlite, [&] { rewrite("This is a text that no database begins with."); } },
        { "a table the dump cannot read", db::Engine::Postgres,
            [&] { admin.exec(QStringLiteral(R"(CREATE TABLE "Locked Away" ("Value" INTEGER))")); } },
    };
    const auto state
        = [&] { return engine() == db::Engine::Sqlite ? QString::fromLatin1(fileDigest(file)) : snapshot(admin); };
    for (const auto &c : cases) {
        if (c.engine != engine())
            continue;
        SCOPED_TRACE(c.name);
        c.damage();
        const QString before = state();
        setup::SetupRun run(services());
        ASSERT_TRUE(run.ConnectLocalServer());
        QString error;
        EXPECT_FALSE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data"), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Nothing was changed"))) << error.toStdString();
        EXPECT_EQ(run.log().last(), error);
        EXPECT_FALSE(db::ServerRegistry(session->controlDatabase()).isRegistered(QStringLiteral("RIX")));
        EXPECT_EQ(state().toStdString(), before.toStdString());
        EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty());
    }
}

// The server that ends the check's connection while it reads the data (as a restart of the
// server does) leaves nothing known about the data: the run says that the connection was lost,
// not that the data cannot be used, and changes nothing. The check is held at a table that
// another connection keeps locked, and its server process is ended while it waits there.
TEST_P(SetupRunTest, AConnectionLostWhileTheDataAreCheckedIsSaidAsTheLostConnection)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite's check reads the file in this program, with no connection to lose";
    auto session = openSession(QStringLiteral("SUser"));
    makeOlderInstallation(folderDatabase(QStringLiteral("Data"), true));
    db::PgAddress address = testsupport::pgCluster().admin;
    address.database = session->serverConfig().pgDatabase(QStringLiteral("Data"));
    const db::Database admin = db::Database::openPostgres(address);
    const QString before = snapshot(admin);

    std::atomic<bool> ended { false };
    std::thread administrator([&ended, database = address.database] {
        const db::Database watcher = db::Database::openPostgres(testsupport::pgCluster().admin);
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const QVariant checking = watcher.scalar(
                QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? AND application_name = 'pg_dump' "
                               "AND wait_event_type = 'Lock'"),
                { database });
            if (checking.isValid()) {
                ended = watcher.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), { checking }).toBool();
                return;
            }
            QThread::msleep(10);
        }
    });
    QString error;
    bool created = true;
    {
        db::Transaction locking(admin);
        admin.exec(QStringLiteral(R"(LOCK TABLE "Inventory" IN ACCESS EXCLUSIVE MODE)"));
        setup::SetupRun run(services());
        EXPECT_TRUE(run.ConnectLocalServer());
        created = run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data"), &error);
        administrator.join();
        EXPECT_EQ(run.log().last(), error);
    }
    ASSERT_TRUE(ended) << "the check never waited at the locked table";
    EXPECT_FALSE(created);
    EXPECT_EQ(error.toStdString(), db::connectionLostText().toStdString());
    EXPECT_FALSE(db::ServerRegistry(session->controlDatabase()).isRegistered(QStringLiteral("RIX")));
    EXPECT_EQ(snapshot(admin).toStdString(), before.toStdString());
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty());
}

// What the user typed for the data is checked before anything is done: a name must be able to
// name the backup file, and the data stay in a folder of their own below the server's.
TEST_P(SetupRunTest, ADataNameOrPathThatCannotBeUsedStopsTheRunBeforeAnythingIsDone)
{
    const struct
    {
        const char *name;
        const char *path;
    } cases[] = {
        { "Inventory/Data", "Data" },
        { "Data: 2025", "Data" },
        { "Inventory Data", ".." },
        { "Inventory Data", "../Elsewhere" },
        { "Inventory Data", "Data/../../Elsewhere" },
        { "Inventory Data", "/tmp/Elsewhere" },
        { "Inventory Data", "d:\\Elsewhere" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.path);
        setup::SetupRun run(services());
        ASSERT_TRUE(run.ConnectLocalServer());
        QString error;
        EXPECT_FALSE(run.CreateDatabase(QString::fromUtf8(c.name), QString::fromUtf8(c.path), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(run.log().last(), error);
        EXPECT_FALSE(contains(run.log(), QStringLiteral("RIX was registered.")));
    }
    auto session = openSession(QStringLiteral("SUser"));
    EXPECT_FALSE(db::ServerRegistry(session->controlDatabase()).isRegistered(QStringLiteral("RIX")));
    EXPECT_FALSE(QDir(rootPath() + QStringLiteral("/../Elsewhere")).exists());
    EXPECT_FALSE(QDir(QStringLiteral("/tmp/Elsewhere")).exists());
}

// The registration's answer decides its log line and whether the data are set up; the tables
// are created in every case. Each call is given a parameter list of its own.
TEST_P(SetupRunTest, TheRegistrationsAnswerDecidesTheLogAndTheTablesAreCreatedInEveryCase)
{
    const struct
    {
        const char *name;
        QVariant answer; // invalid: the call fails
        const char *line;
        bool setUp;
    } cases[] = {
        { "failed", 0, "Remote call to register application RIX failed", false },
        { "registered", 1, "RIX was registered.", true },
        { "no registry", 2, "Cannot create applicaton registry", false },
        { "already", 3, "Application is already registered", true },
        { "unknown", 9, "Registering the application RIX gave the unknown answer \"9\".", false },
        { "error", QVariant(), "The server is unwell.", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> calls;
        db::Session::setProcedureHandler([&](db::Session &session, const QString &name, db::RemoteParams &params) {
            QStringList names { name };
            for (const db::RemoteParams::Param &param : params.all())
                names << param.name;
            calls << names;
            if (name == u"RegApp" && !c.answer.isValid())
                throw db::DbError(QStringLiteral("The server is unwell."));
            server::runProcedure(session, name, params);
            if (name == u"RegApp")
                params.find(QStringLiteral("Result"))->value = c.answer;
        });
        setup::SetupRun run(services());
        ASSERT_TRUE(run.ConnectLocalServer());
        EXPECT_EQ(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Data")), c.setUp);
        server::installProcedures();

        EXPECT_TRUE(run.log().contains(QString::fromUtf8(c.line))) << run.log().join(u'\n').toStdString();
        QList<QStringList> expected { { "RegApp", "Code", "Description", "Root Directory", "Backup Directory",
            "System Data Directory", "Sample Data Directory" } };
        if (c.setUp)
            expected << QStringList { "SetupDB", "Code", "Description", "DataName", "Directory" };
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(inventoryTablesIn(folderDatabase(QStringLiteral("Data"))).size(), 12);
    }
}

TEST_P(SetupRunTest, ADataSetUpTheServerRefusesIsLogged)
{
    // "Backup" is the server's own folder: the server does not give it to the data.
    setup::SetupRun run(services());
    ASSERT_TRUE(run.ConnectLocalServer());
    EXPECT_FALSE(run.CreateDatabase(QStringLiteral("Inventory Data"), QStringLiteral("Backup")));
    EXPECT_TRUE(run.log().contains(QStringLiteral("RIX was registered.")));
    EXPECT_TRUE(run.log().contains(
        QStringLiteral("The server did not set up the data \"Inventory Data\" in the folder \"Backup\".")));
}

// The setup utility works only on the database server's own computer, whichever server
// answered the discovery.
TEST_P(SetupRunTest, OnlyAServerOnThisComputerIsTaken)
{
    const struct
    {
        const char *name;
        QString server;
        bool taken;
    } cases[] = {
        { "another computer", QStringLiteral("BACKOFFICE"), false },
        { "this computer", GetLocalComputerName(), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        DiscoveryEnvironment environment = discovery();
        environment.appFolder = scratchPath(QStringLiteral("searching %1").arg(QString::fromUtf8(c.name)));
        QDir().mkpath(environment.appFolder);
        const QString answer = QStringLiteral("dbsFound :%1`22007~22008").arg(c.server);
        environment.makeTransport
            = [answer] { return std::make_unique<AnsweringTransport>(answer, QStringLiteral("127.0.0.2")); };
        setup::SetupServices services = this->services();
        services.connect = [environment](const QString &appCode, bool setupMode, QString &serverName,
                               db::Session &session, bool &isLocal, QString &message) {
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, environment);
        };
        setup::SetupRun run(services);
        EXPECT_EQ(run.ConnectLocalServer(), c.taken);
        const QStringList refused { QString::fromLatin1(setup::SetupRun::SameComputerText) };
        EXPECT_EQ(warnings, c.taken ? QStringList() : refused);
        EXPECT_EQ(run.log().contains(refused.first()), !c.taken);
        EXPECT_EQ(run.session().isActive(), c.taken);
    }
}

TALVENMARK_ON_BOTH_ENGINES(SetupRunTest);
