#include "tests/app/mainwindow/MainWindowFixture.h"

#include "app/common/RixCommon.h"
#include "app/discovery/FindServer.h"
#include "app/login/CardReaderAccess.h"
#include "app/login/TformUserLogin.h"
#include "app/services/TdcApplicationServices.h"
#include "platform/fingerprint/FakeReader.h"
#include "server/Procedures.h"
#include "server/ServerSetup.h"
#include "talvenmark/Version.h"
#include "tests/support/TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

namespace mainwindowtest {

namespace {
QAtomicInt rootCounter;
}

void MainWindowTest::SetUp()
{
    if (!testsupport::engineAvailable(GetParam())) {
        if (testsupport::pgRequired())
            FAIL() << "PostgreSQL is required for this run: " << testsupport::pgCluster().why.toStdString();
        GTEST_SKIP() << "PostgreSQL not tested: " << testsupport::pgCluster().why.toStdString();
    }
    ASSERT_TRUE(dir.isValid());
    m_savedRoot = qgetenv("TALVENMARK_ROOT");
    const QString root = dir.filePath(QStringLiteral("root"));
    qputenv("TALVENMARK_ROOT", root.toUtf8());
    m_pgControl
        = QStringLiteral("mw%1_%2").arg(QCoreApplication::applicationPid()).arg(rootCounter.fetchAndAddRelaxed(1));
    server::installProcedures();
    server::InitOptions options;
    options.root = root;
    options.engine = GetParam();
    options.sample = true;
    if (GetParam() == db::Engine::Postgres) {
        options.pgAdmin = testsupport::pgCluster().admin;
        options.pgAdmin.database = m_pgControl;
    }
    server::initServerRoot(options);

    // This computer's server, as run-inventory sets it up.
    QDir().mkpath(dir.filePath(QStringLiteral("app")));
    QSettings ini(
        DiscoverySettingsFile(dir.filePath(QStringLiteral("app")), QStringLiteral("RIX")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Database/LocalServer"), 1);
    ini.sync();

    QFile::remove(markerFile());
    SetDefaultAreaCode(QString());
    TdcApplicationServices::FreeApplicationServices();
}

void MainWindowTest::TearDown()
{
    window.reset();
    delete DataModuleMain.data();
    TdcApplicationServices::FreeApplicationServices();
    QFile::remove(markerFile());
    SetDefaultAreaCode(QString());
    m_setupSession.reset();
    if (GetParam() == db::Engine::Postgres && testsupport::pgCluster().available) {
        try {
            const db::Database admin = db::Database::openPostgres(testsupport::pgCluster().admin);
            QSqlQuery names
                = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ? OR datname LIKE ?"),
                    { m_pgControl, m_pgControl + QStringLiteral(" %") });
            QStringList drop;
            while (names.next())
                drop << names.value(0).toString();
            for (const QString &name : drop)
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(name)));
        } catch (const db::DbError &) {
        }
    }
    if (!m_savedRoot.isNull())
        qputenv("TALVENMARK_ROOT", m_savedRoot);
}

db::Database MainWindowTest::sampleData()
{
    if (!m_setupSession) {
        m_setupSession = std::make_unique<db::Session>(QStringLiteral("TestSetup"));
        m_setupSession->address = QStringLiteral("127.0.0.1");
        m_setupSession->user = QStringLiteral("SUser");
        m_setupSession->password = QStringLiteral("quobrax");
        m_setupSession->open();
    }
    return m_setupSession->openDatabase(QString::fromLatin1(server::SampleDatabaseName));
}

void MainWindowTest::setOption(const QString &name, const QString &value)
{
    const db::Database data = sampleData();
    data.exec(R"(DELETE FROM "ProgramOptions" WHERE "Property" = ?)", { name });
    data.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES (?, ?))", { name, value });
}

QString MainWindowTest::option(const QString &name)
{
    return sampleData().scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = ?)", { name }).toString();
}

void MainWindowTest::denyOperation(int group, int operation)
{
    sampleData().exec(R"(INSERT INTO "Permissions" ("Group Number", "Operation") VALUES (?, ?))", { group, operation });
}

MainWindowEnvironment MainWindowTest::environment()
{
    MainWindowEnvironment env = MainWindowEnvironment::standard();
    const QString appFolder = dir.filePath(QStringLiteral("app"));
    const QString programFolder = dir.filePath(QStringLiteral("program"));
    env.openDatabase = [this, appFolder, programFolder] {
        if (openDatabase)
            return openDatabase();
        DataModuleEnvironment module;
        module.connect = [appFolder](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                             bool &isLocal, QString &message) {
            DiscoveryEnvironment discovery;
            // Never needed with a local server; should it ever be, loopback only.
            discovery.broadcastAddress = QStringLiteral("127.0.0.1");
            discovery.requestPort = 9;
            discovery.answerPort = 0;
            discovery.appFolder = appFolder;
            discovery.listAdapters = [] { return QStringList(); };
            discovery.unregisterApp
                = [](const QString &, int, const QString &) { ADD_FAILURE() << "nothing to unregister"; };
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, discovery);
        };
        module.setClock = [](const QDateTime &) {
            ADD_FAILURE() << "the clock of a workstation whose server is local is never set";
            return false;
        };
        module.startProgram = [](const QString &program, const QStringList &) {
            ADD_FAILURE() << "nothing to install: " << program.toStdString();
            return QString();
        };
        module.arguments = { QStringLiteral("Inventory"), QStringLiteral("sample") };
        module.programFolder = programFolder;
        module.programFile = programFolder + QStringLiteral("/Inventory");
        module.versionText = QString::fromLatin1(talvenmark::version::Text);
        DataModuleMain = new TDataModuleMain(module, &m_moduleOwner);
        return DataModuleMain->OpenDatabase();
    };
    env.showLogin = [this](QWidget *owner, bool pinMode, AppDataServices &data) {
        ++login.shown;
        EXPECT_TRUE(pinMode);
        NoCardReader cards;
        fingerprint::FakeReader reader;
        reader.captureAvailable = false;
        TformUserLogin form(
            data, pinMode, { QStringLiteral("Inventory"), QStringLiteral("sample") }, cards, reader, owner);
        form.show();
        if (login.whenShown)
            login.whenShown();
        if (login.cancel) {
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            return false;
        }
        QTest::keyClicks(form.edPassword, login.pin);
        QTest::mouseClick(form.btnLogin, Qt::LeftButton);
        return form.result() == QDialog::Accepted && form.LoginPressed();
    };
    env.openUrl = [this](const QUrl &url) {
        opened.append(url);
        return openSucceeds;
    };
    env.showImportProductSales = [this](QWidget *) { ++importsShown; };
    env.centerBuilders = builders;
    env.now = [] { return StartTime(); };
    return env;
}

TformMain &MainWindowTest::createMainWindow()
{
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
