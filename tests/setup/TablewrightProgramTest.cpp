// The programs themselves, as an installation runs them: "quaymind init" makes the server root
// with the factory reports waiting as report files, "Tablewright install" sets the data up and
// imports them, without a window and without a screen.
#include "platform/db/ServerRegistry.h"
#include "setup/InventoryTables.h"
#include "tests/setup/OlderLayout.h"
#include "tests/support/ServerRootTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

using namespace setuptest;

namespace {

// code stays -1 when the program does not finish in time or does not exit normally. output holds
// the program's standard output and error merged together.
struct Ran
{
    int code = -1;
    QString output;
};

} // namespace

class TablewrightProgramTest : public testsupport::ServerRootTest
{
protected:
    QString dataHome() const { return scratchPath(QStringLiteral("data home")); }
    // The log is read from under the data home the runs are given. Each test therefore sees only
    // its own log.
    QString logFile() const { return dataHome() + QStringLiteral("/Talvenmark/Tablewright.log"); }

    Ran run(const QString &program, const QStringList &arguments, const QString &root)
    {
        // The root, the data home and the config home all point into the test's scratch space. The
        // display variables are removed so the programs run as they would on a server without a
        // screen.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALVENMARK_ROOT"), root);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratchPath(QStringLiteral("config home")));
        // As on a server without a screen.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TALVENMARK_PROGRAM_DIR "/") + program, arguments);
        Ran ran;
        // On a timeout of two minutes, the Ran is returned untouched, with code -1 and empty
        // output.
        if (!process.waitForFinished(120000))
            return ran;
        ran.output = QString::fromUtf8(process.readAll());
        // A crash also gives -1, so code is a real exit code only after a normal exit.
        ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return ran;
    }

    // The init program always gets the root. On PostgreSQL it also gets the engine, a connection
    // string built from the test cluster's admin address, and a workstation count.
    Ran quaymindInit()
    {
        QStringList arguments { QStringLiteral("init"), QStringLiteral("--root"), rootPath() };
        if (engine() == db::Engine::Postgres) {
            const db::PgAddress admin = initOptions(false).pgAdmin;
            arguments << QStringLiteral("--engine") << QStringLiteral("postgresql") << QStringLiteral("--pg")
                      << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                             .arg(admin.host)
                             .arg(admin.port)
                             .arg(admin.user, admin.database);
            // A small installation, which the test cluster allows as it is.
            arguments << QStringLiteral("--workstations") << QStringLiteral("10");
        }
        return run(QStringLiteral("quaymind"), arguments, rootPath());
    }

    // Writes LocalServer=1 into the settings file under the data home. It has to run before the
    // install run, which is given that same data home.
    void useTheLocalServer()
    {
        QDir().mkpath(dataHome() + QStringLiteral("/Talvenmark"));
        QSettings ini(dataHome() + QStringLiteral("/Talvenmark/RIXDS.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Database/LocalServer"), 1);
    }

    // Init leaves the report files here as eight "*.rtm" files, and a successful install empties
    // the folder.
    QString waitingFolder() const { return rootPath() + QStringLiteral("/Report Import"); }
};

TEST_P(TablewrightProgramTest, AnInstallationIsMadeByQuaymindInitAndASilentTablewrightRun)
{
    const Ran init = quaymindInit();
    ASSERT_EQ(init.code, 0) << init.output.toStdString();
    EXPECT_EQ(QDir(waitingFolder()).entryList({ QStringLiteral("*.rtm") }, QDir::Files).size(), 8);
    useTheLocalServer();

    const Ran install = run(QStringLiteral("Tablewright"), { QStringLiteral("install") }, rootPath());
    ASSERT_EQ(install.code, 0) << install.output.toStdString();
    for (const char *line : { "Tablewright: RIX was registered.",
             "Tablewright: The inventory tables are ready in \"Data\".", "Tablewright: 8 reports were imported" })
        EXPECT_TRUE(install.output.contains(QString::fromUtf8(line))) << line << "\n" << install.output.toStdString();
    EXPECT_TRUE(QDir(waitingFolder()).entryList(QDir::Files).isEmpty());

    auto session = openSession(QStringLiteral("SUser"));
    const db::Database data = session->openDatabase(QStringLiteral("RIX Data"));
    for (const setup::InventoryTable &table : setup::InventoryTables())
        EXPECT_TRUE(data.tableExists(table.layout.name)) << table.layout.name.toStdString();
    // The factory reports quaymind put into the store were brought up to date, not doubled.
    const db::Database system = session->openDatabase(QStringLiteral("RIX System Data"));
    EXPECT_EQ(
        column(system, QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Factory Report" > 0)")),
        QStringList { QStringLiteral("8") });

    QFile log(logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("RIX was registered."))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Done."))) << logged.toStdString();

    // A second install on the same root still ends with 0 and says the application is already
    // registered.
    const Ran again = run(QStringLiteral("Tablewright"), { QStringLiteral("install") }, rootPath());
    EXPECT_EQ(again.code, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("Tablewright: Application is already registered")));
}

TEST_P(TablewrightProgramTest, ASilentRunThatFailsSaysWhyAndEndsWithAnError)
{
    useTheLocalServer();
    // Pointing the root at a scratch folder with no server makes the install end with 1 and give
    // the reason.
    const Ran noServer = run(
        QStringLiteral("Tablewright"), { QStringLiteral("install") }, scratchPath(QStringLiteral("no server here")));
    EXPECT_EQ(noServer.code, 1);
    EXPECT_TRUE(noServer.output.contains(QStringLiteral("Tablewright: No database server is set up")))
        << noServer.output.toStdString();

    ASSERT_EQ(quaymindInit().code, 0);
    // A five-byte file among the waiting reports cannot be imported. The run still imports the
    // other eight, leaves the broken file in place, and ends with exit code 1.
    QFile broken(waitingFolder() + QStringLiteral("/Broken.rtm"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("short");
    broken.close();
    const Ran install = run(QStringLiteral("Tablewright"),
        { QStringLiteral("install"), QStringLiteral("-n"), QStringLiteral("Inventory Data"), QStringLiteral("Data") },
        rootPath());
    EXPECT_EQ(install.code, 1);
    EXPECT_TRUE(install.output.contains(QStringLiteral("Tablewright: Not imported, left in place: ")))
        << install.output.toStdString();
    EXPECT_TRUE(install.output.contains(QStringLiteral("Tablewright: 8 reports were imported")));
    EXPECT_TRUE(QFile::exists(broken.fileName()));
    QFile log(logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Ended with errors (exit code 1)."));
}

TALVENMARK_ON_BOTH_ENGINES(TablewrightProgramTest);
