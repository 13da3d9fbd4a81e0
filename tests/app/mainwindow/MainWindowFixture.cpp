/*
 * Prepares each main-window test on a server root and connects the window to it. SetUp marks the
 * scratch application folder's discovery settings as using a local server, then clears the
 * start-up marker, the default area code and the application services; TearDown clears the same
 * things again, freeing the window before the data module. environment() builds the
 * MainWindowEnvironment the window runs in: a connection through a data module owned by the
 * fixture, a scripted login, a recording browser and a fixed start time, with hooks that must
 * never run reporting test failures. The sample-data helpers share one setup-user session, opened
 * on first use and dropped at tear down.
 */
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "app/common/RixCommon.h"
#include "app/discovery/ui/FindDatabaseServer.h"
#include "app/login/CardReaderAccess.h"
#include "app/login/ui/TformUserLogin.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/fingerprint/FakeReader.h"
#include "server/Procedures.h"
#include "server/ServerSetup.h"
#include "talvenmark/Version.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace mainwindowtest {

void MainWindowTest::SetUp()
{
    ServerRootTest::SetUp();
    // Stops here when the base set-up has stopped the test, so nothing below runs against a server
    // root that is not there.
    if (testsupport::setUpStopped())
        return;
    init(true);

    // This computer's server, as run-inventory sets it up.
    QDir().mkpath(scratchPath(QStringLiteral("app")));
    // The discovery settings file of the scratch "app" folder, the same folder the connection hook
    // hands to discovery.
    QSettings ini(
        DiscoverySettingsFile(scratchPath(QStringLiteral("app")), QStringLiteral("RIX")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Database/LocalServer"), 1);
    // Written out now, so the file holds LocalServer=1 before any window's discovery reads it.
    ini.sync();

    // Each test starts without a marker, with an empty default area code and with no application
    // services left over from an earlier test.
    QFile::remove(markerFile());
    SetDefaultAreaCode(QString());
    TdcApplicationServices::FreeApplicationServices();
}

void MainWindowTest::TearDown()
{
    // The window goes first, while the data module it was connected through still exists.
    window.reset();
    // Deletes the module made by environment()'s connection hook; deleting a null pointer does
    // nothing when no module was made.
    delete DataModuleMain.data();
    TdcApplicationServices::FreeApplicationServices();
    QFile::remove(markerFile());
    SetDefaultAreaCode(QString());
    // The setup session is dropped before the server root it talks to is torn down.
    m_setupSession.reset();
    ServerRootTest::TearDown();
}

db::Database MainWindowTest::sampleData()
{
    // Opened once per test as the setup user and reused by every helper below.
    if (!m_setupSession)
        m_setupSession = openSession(QStringLiteral("SUser"));
    return m_setupSession->openDatabase(QString::fromLatin1(server::SampleDatabaseName));
}

void MainWindowTest::setOption(const QString &name, const QString &value)
{
    const db::Database data = sampleData();
    // Delete then insert, so the property ends with exactly one row whatever was there before.
    data.exec(R"(DELETE FROM "ProgramOptions" WHERE "Property" = ?)", { name });
    data.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES (?, ?))", { name, value });
}

QString MainWindowTest::option(const QString &name)
{
    // A missing row yields an invalid value, which reads as an empty string; tests rely on that to
    // tell "never set".
    return sampleData().scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = ?)", { name }).toString();
}

void MainWindowTest::denyOperation(int group, int operation)
{
    // Adds one "Permissions" row for the group and operation; a test that uses it deletes the row
    // itself afterwards.
    sampleData().exec(R"(INSERT INTO "Permissions" ("Group Number", "Operation") VALUES (?, ?))", { group, operation });
}

MainWindowEnvironment MainWindowTest::environment()
{
    MainWindowEnvironment env = MainWindowEnvironment::standard();
    const QString appFolder = scratchPath(QStringLiteral("app"));
    const QString programFolder = scratchPath(QStringLiteral("program"));
    // A test's own openDatabase replaces the whole connection, and then no data module is made.
    env.openDatabase = [this, appFolder, programFolder] {
        if (openDatabase)
            return openDatabase();
        DataModuleEnvironment module;
        module.connect = [appFolder](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                             bool &isLocal, QString &message) {
            DiscoveryEnvironment discovery;
            // Never needed with a local server; should it ever be, loopback only.
            discovery.broadcastAddress = QStringLiteral("127.0.0.1");
            // Only the addresses are set here; the listed adapters are empty and unregistering
            // counts as a test failure.
            discovery.requestPort = 9;
            discovery.answerPort = 0;
            discovery.appFolder = appFolder;
            discovery.listAdapters = [] { return QStringList(); };
            discovery.unregisterApp
                = [](const QString &, int, const QString &) { ADD_FAILURE() << "nothing to unregister"; };
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, discovery);
        };
        // Each hook below that must not run for a workstation with a local server adds a failure
        // and answers a refusal.
        module.setClock = [](const QDateTime &) {
            ADD_FAILURE() << "the clock of a workstation whose server is local is never set";
            return false;
        };
        module.startProgram = [](const QString &program, const QStringList &) {
            ADD_FAILURE() << "nothing to install: " << program.toStdString();
            return QString();
        };
        // The command line, program folder and file the module sees, as if started from the
        // scratch "program" folder.
        module.arguments = { QStringLiteral("Inventory"), QStringLiteral("sample") };
        module.programFolder = programFolder;
        module.programFile = programFolder + QStringLiteral("/Inventory");
        module.versionText = QString::fromLatin1(talvenmark::version::Text);
        // Parented to m_moduleOwner, so at the latest it goes with the fixture; TearDown deletes
        // it sooner.
        DataModuleMain = new TDataModuleMain(module, &m_moduleOwner);
        return DataModuleMain->OpenDatabase();
    };
    // The scripted login: counts each showing, expects PIN mode, and uses a fake reader with no
    // capture. whenShown runs before anything is typed; with cancel set it presses Cancel and
    // answers false, otherwise it types the PIN and presses Login.
    env.showLogin = [this](QWidget *owner, bool pinMode, AppDataServices &data, const LoginDevices &devices) {
        ++login.shown;
        EXPECT_TRUE(pinMode);
        fingerprint::FakeReader reader;
        reader.captureAvailable = false;
        TformUserLogin form(
            data, pinMode, { QStringLiteral("Inventory"), QStringLiteral("sample") }, *devices.cards, reader, owner);
        form.show();
        if (login.whenShown)
            login.whenShown();
        if (login.cancel) {
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            return false;
        }
        QTest::keyClicks(form.edPassword, login.pin);
        QTest::mouseClick(form.btnLogin, Qt::LeftButton);
        // Both are needed: the dialog must have been accepted and the Login button must have been
        // pressed.
        return form.result() == QDialog::Accepted && form.LoginPressed();
    };
    // Records each address and answers openSucceeds, so a test can make launching the browser
    // fail.
    env.openUrl = [this](const QUrl &url) {
        opened.append(url);
        return openSucceeds;
    };
    env.showImportProductSales = [this](QWidget *) { ++importsShown; };
    env.centerBuilders = builders;
    env.devices.cards = cards;
    // A fixed time, so the date labels and the marker are predictable: 9:05:07.042 is written as
    // "9:05  07:042".
    env.now = [] { return StartTime(); };
    return env;
}

TformMain &MainWindowTest::createMainWindow()
{
    // The new window is constructed before the one already held is destroyed, which is why looping
    // tests call window.reset() first.
    window = std::make_unique<TformMain>(environment());
    return *window;
}

QString MainWindowTest::markerFile() const
{
    return QDir(GetAppPath()).filePath(QStringLiteral("InventoryStartUp.txt"));
}

void MainWindowTest::writeMarker(const QString &text)
{
    QFile file(markerFile());
    // Truncated, so the file holds only the given text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString MainWindowTest::readMarker() const
{
    QFile file(markerFile());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    return QString::fromUtf8(file.readAll());
}

} // namespace mainwindowtest
