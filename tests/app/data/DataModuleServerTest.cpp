// The data module against a real server root of each engine, found through discovery on
// loopback.
#include "app/data/DataModuleMain.h"
#include "app/discovery/ui/TformFindDatabaseServer.h"
#include "platform/db/ServerRegistry.h"
#include "server/DiscoveryResponder.h"
#include "server/Procedures.h"
#include "server/ServerSetup.h"
#include "talvenmark/Version.h"
#include "tests/app/discovery/DiscoveryTestSupport.h"
#include "tests/support/MessageScript.h"
#include "tests/support/OwnAddressesScope.h"
#include "tests/support/ServerRootTest.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace discoverytest;

namespace {

class DataModuleServerTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        // If the base setup stopped, there is no root to use, so nothing more is set up.
        if (testsupport::setUpStopped())
            return;
        init(true);
        registerApplication();
        m_responder = std::make_unique<server::DiscoveryResponder>(db::ServerConfig::load(root()));
        QString error;
        // Port 0 lets the responder take any free request port, read back later through
        // discoveryPort(), and it answers on m_answerPort.
        ASSERT_TRUE(m_responder->start(QHostAddress(QStringLiteral("127.0.0.1")), 0, m_answerPort, &error))
            << error.toStdString();
    }

    void TearDown() override
    {
        // The responder is destroyed before the base tears down the server root its configuration
        // came from.
        m_responder.reset();
        ServerRootTest::TearDown();
    }

    QString root() const { return rootPath(); }
    // A sibling of the root's folder: for a root at /t/root, "app" gives /t/app.
    QString folder(const QString &name) const { return QFileInfo(rootPath()).dir().filePath(name); }

    // The setup utility's session to this computer's server.
    std::unique_ptr<db::Session> setupSession() { return openSession(QStringLiteral("SUser")); }

    // The discovery over loopback: broadcasts to 127.0.0.1 on the ports of this test; the
    // search's wait for more answers is let elapse as soon as the answers are in.
    DiscoveryEnvironment discovery(quint16 requestPort)
    {
        DiscoveryEnvironment env;
        env.broadcastAddress = QStringLiteral("127.0.0.1");
        env.requestPort = requestPort;
        env.answerPort = m_answerPort;
        env.appFolder = folder(QStringLiteral("app"));
        // The timer the search makes is kept in m_timer so the deferred call below can fire it.
        env.makeTimer = [this] {
            auto fake = std::make_unique<FakeTimer>();
            m_timer = fake.get();
            return fake;
        };
        env.listAdapters = [] { return QStringList { "Ethernet\t192.0.2.10/255.255.255.0\t00-11-22-33-44-55" }; };
        // No test expects anything to be unregistered, so a call fails the test.
        env.unregisterApp = [](const QString &, int, const QString &) { ADD_FAILURE() << "nothing to unregister"; };
        env.dialogCreated = [this](TformFindDatabaseServer &dialog) {
            // Deferred until the dialog's own event loop runs. It waits up to 5 seconds for one
            // answer, then fires the timer to end the wait for more; if the search is still not
            // finished, it is aborted so the dialog cannot hang.
            QTimer::singleShot(0, [this, &dialog] {
                if (QTest::qWaitFor([&] { return dialog.discovery().responseCount() >= 1; }, 5000))
                    m_timer->fire();
                if (!dialog.discovery().finished())
                    dialog.discovery().abortConnection();
            });
        };
        return env;
    }

    DataModuleEnvironment environment(QStringList arguments = { "Inventory" })
    {
        DataModuleEnvironment env;
        const DiscoveryEnvironment found = discovery(m_responder->discoveryPort());
        // The discovery environment is captured by value so that each connect searches on this
        // fixture's ports.
        env.connect = [found](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                          bool &isLocal, QString &message) {
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, found);
        };
        // Returning true says the clock was set.
        env.setClock = [this](const QDateTime &time) {
            clockSetTo.append(time);
            return true;
        };
        // Returns startError, so an empty value means the installer started.
        env.startProgram = [this](const QString &program, const QStringList &arguments) {
            started.append({ program, arguments });
            return startError;
        };
        env.arguments = arguments;
        env.programFolder = folder(QStringLiteral("program"));
        env.programFile = folder(QStringLiteral("program/Inventory"));
        // Carries the running build, so a server offering that same build has nothing to install.
        env.versionText = QStringLiteral("4.5.0.%1").arg(talvenmark::version::Build);
        return env;
    }

    // Starts the data module, whose open must fail, and answers the boxes it showed.
    QList<QPair<Messages::Kind, QString>> boxesOfFailedOpen()
    {
        testsupport::MessageRecorder recorder;
        TDataModuleMain module(environment());
        const bool opened = module.OpenDatabase();
        // Stopped before the boxes are read, so later boxes are not counted.
        recorder.stop();
        EXPECT_FALSE(opened);
        return recorder.boxes();
    }

    void setOfferedBuild(int build)
    {
        // Changes, as the setup user, the build the Install database offers for Inventory.
        auto session = setupSession();
        session->openDatabase("Install").exec(
            R"(UPDATE "Installables" SET "Build Number" = ? WHERE "Program Name" = ?)", { build, "Inventory" });
    }

    quint16 responderPort() const { return m_responder->discoveryPort(); }
    quint16 answerPort() const { return m_answerPort; }

    QList<QDateTime> clockSetTo;
    QList<QPair<QString, QStringList>> started;
    QString startError;

private:
    // Picked when the fixture is built, before SetUp starts the responder with it.
    quint16 m_answerPort = freeUdpPort();
    std::unique_ptr<server::DiscoveryResponder> m_responder;
    FakeTimer *m_timer = nullptr;
};

} // namespace

TEST_P(DataModuleServerTest, ConnectsThroughDiscoveryOpensBothDatabasesAndReadsTheServerTime)
{
    TDataModuleMain module(environment());
    ASSERT_TRUE(module.OpenDatabase()) << module.ServerName.toStdString();
    EXPECT_EQ(module.ServerName, db::localComputerName());
    EXPECT_TRUE(module.ServerIsLocal());
    EXPECT_EQ(module.DataAlias, "RIX Data");
    EXPECT_EQ(module.session().engine(), GetParam());
    EXPECT_EQ(module.session().user, "RIX User");
    EXPECT_TRUE(module.GetAppDatabase().tableExists("ProgramOptions"));
    EXPECT_TRUE(module.GetAppDatabase().tableExists("Audit"));
    EXPECT_TRUE(module.GetSystemDatabase().isValid());
    // The server time must fall within 5 seconds either side of the local clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const QDateTime serverTime = module.GetServerDateTime();
    EXPECT_GE(serverTime, before);
    EXPECT_LE(serverTime, QDateTime::currentDateTime().addSecs(5));
    // The server is this computer: its clock is ours already.
    EXPECT_TRUE(clockSetTo.isEmpty());
    // The server offers this very build: nothing to install.
    EXPECT_TRUE(started.isEmpty());
}

// The same road against the server program itself, as a workstation meets it.
TEST_P(DataModuleServerTest, ConnectsToTheRunningServerProgramThroughDiscovery)
{
    // The server program runs as its own process, with its own discovery port but this fixture's
    // answer port, so the answers reach the search.
    const quint16 discoveryPort = freeUdpPort();
    QProcess serve;
    serve.setProcessChannelMode(QProcess::MergedChannels);
    serve.start(QStringLiteral(TALVENMARK_PROGRAM_DIR "/quaymind"),
        { "serve", "--root", root(), "--discovery-port", QString::number(discoveryPort), "--answer-port",
            QString::number(answerPort()) });
    ASSERT_TRUE(serve.waitForStarted());
    // The program's first output is taken as the sign that it listens.
    ASSERT_TRUE(serve.waitForReadyRead(10000)) << "the server says when it listens";

    DataModuleEnvironment env = environment();
    const DiscoveryEnvironment found = discovery(discoveryPort);
    env.connect = [found](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                      bool &isLocal, QString &message) {
        return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, found);
    };
    TDataModuleMain module(env);
    EXPECT_TRUE(module.OpenDatabase()) << module.ServerName.toStdString();
    EXPECT_EQ(module.ServerName, db::localComputerName());
    EXPECT_EQ(module.session().engine(), GetParam());
    EXPECT_TRUE(module.GetServerDateTime().isValid());

    // A terminate request must end the program with a normal exit.
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
}

TEST_P(DataModuleServerTest, TheSampleArgumentOpensTheSampleData)
{
    TDataModuleMain module(environment({ "Inventory", "SAMPLE" }));
    ASSERT_TRUE(module.OpenDatabase()) << module.ServerName.toStdString();
    EXPECT_EQ(module.DataAlias, "RIX Sample");
}

TEST_P(DataModuleServerTest, AMissingAuditTableIsNamed)
{
    setupSession()->openDatabase("RIX Data").exec(R"(DROP TABLE "Audit")");
    const auto boxes = boxesOfFailedOpen();
    // Two boxes: first the plain one naming the table, then the connection error carrying the
    // reason.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].first, Messages::Kind::Plain);
    EXPECT_EQ(boxes[0].second, "Database error when attempting to open Audit table.");
    EXPECT_EQ(boxes[1].first, Messages::Kind::Error);
    EXPECT_TRUE(boxes[1].second.startsWith("Data connection error: \n"));
    EXPECT_TRUE(boxes[1].second.contains("Audit")) << boxes[1].second.toStdString();
    EXPECT_TRUE(boxes[1].second.endsWith("\nCheck database server log for more information."));
}

TEST_P(DataModuleServerTest, AMissingDatabaseIsNamedWithItsReason)
{
    // Removing the database's row from ServerDatabases makes the server know no "RIX Data".
    setupSession()->controlDatabase().exec(R"(DELETE FROM "ServerDatabases" WHERE "Name" = ?)", { "RIX Data" });
    const auto boxes = boxesOfFailedOpen();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].second, "Database error when attempting to open RIX Data table.");
    EXPECT_TRUE(boxes[1].second.contains("has no database \"RIX Data\"")) << boxes[1].second.toStdString();
}

TEST_P(DataModuleServerTest, AServerThatCannotBeReachedEndsTheStartWithTheReason)
{
    // The server still answers the search, but its databases cannot be reached: PostgreSQL
    // is not where the configuration says, or the SQLite root has gone.
    QString reason;
    if (GetParam() == db::Engine::Postgres) {
        db::ServerConfig config = db::ServerConfig::load(root());
        config.pgPort = int(freeUdpPort()); // nothing listens there
        config.save();
        reason = "Cannot connect";
    } else {
        const QString gone = root() + "-gone";
        // Pointing the root variable at a path that does not exist; the message must name that
        // path in native separators.
        qputenv("TALVENMARK_ROOT", gone.toUtf8());
        reason = QDir::toNativeSeparators(gone);
    }
    const auto boxes = boxesOfFailedOpen();
    // Only the error box: the failure comes before any table is opened.
    ASSERT_EQ(boxes.size(), 1);
    const QString text = boxes[0].second;
    EXPECT_EQ(boxes[0].first, Messages::Kind::Error);
    EXPECT_TRUE(text.startsWith("Data connection error: \n")) << text.toStdString();
    EXPECT_TRUE(text.contains(reason)) << text.toStdString();
}

// The server program runs but its database engine does not: its answer to the search cannot say
// whether the application is registered, the workstation takes it, and the start ends saying what
// answered and what did not.
TEST_P(DataModuleServerTest, AServerWhoseDatabaseIsDownIsFoundAndTheStartSaysWhatIsDown)
{
    db::ServerConfig config = db::ServerConfig::load(root());
    if (GetParam() == db::Engine::Postgres) {
        QTcpServer probe;
        // Port 0 gets a free TCP port from the system, which is closed again straight away.
        ASSERT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        config.pgPort = probe.serverPort();
        probe.close(); // nothing listens there now
        config.save();
    } else {
        QFile registry(config.controlSqliteFile());
        // 4096 bytes of 'x' replace the SQLite control file, which then does not read as a
        // database.
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(registry.write(QByteArray(4096, 'x')), 4096);
    }
    // This responder is built from the broken configuration and still answers the search.
    server::DiscoveryResponder down(config);
    QString error;
    ASSERT_TRUE(down.start(QHostAddress(QStringLiteral("127.0.0.1")), 0, answerPort(), &error)) << error.toStdString();
    DataModuleEnvironment env = environment();
    const DiscoveryEnvironment found = discovery(down.discoveryPort());
    env.connect = [found](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                      bool &isLocal, QString &message) {
        return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, found);
    };
    testsupport::MessageRecorder recorder;
    TDataModuleMain module(env);
    EXPECT_FALSE(module.OpenDatabase());
    recorder.stop();
    const auto boxes = recorder.boxes();
    ASSERT_EQ(boxes.size(), 1);
    const QString text = boxes[0].second;
    EXPECT_EQ(boxes[0].first, Messages::Kind::Error);
    // The server did answer, so the message must not say it cannot be found.
    EXPECT_FALSE(text.contains("cannot be found")) << text.toStdString();
    if (GetParam() == db::Engine::Postgres) {
        EXPECT_TRUE(text.startsWith("Data connection error: \nThe database server program at 127.0.0.1 answered, but "
                                    "its database (PostgreSQL) did not. Start PostgreSQL on that computer"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:%1").arg(config.pgPort))) << "the engine's words are kept";
    } else {
        EXPECT_FALSE(text.contains("PostgreSQL")) << text.toStdString();
        EXPECT_TRUE(text.contains("not a database")) << text.toStdString();
    }
}

TEST_P(DataModuleServerTest, ARefusedUserEndsTheStartWithTheReason)
{
    // SQLite refuses the user once its row is gone; PostgreSQL is made to refuse through the
    // control database's connect right.
    if (GetParam() == db::Engine::Sqlite) {
        setupSession()->controlDatabase().exec(R"(DELETE FROM "Users" WHERE "User Name" = ?)", { "RIX User" });
    } else {
        // Roles belong to the whole cluster; this server's own control database refuses instead.
        db::PgAddress admin = testsupport::pgCluster().admin;
        db::Database::openPostgres(admin).exec(
            QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC, %2")
                .arg(db::quoteIdent(db::ServerConfig::load(root()).pgControlDatabase), db::quoteIdent("RIX User")));
    }
    const auto boxes = boxesOfFailedOpen();
    ASSERT_EQ(boxes.size(), 1);
    // The refusal names the user that was refused.
    EXPECT_TRUE(boxes[0].second.contains("RIX User")) << boxes[0].second.toStdString();
}

TEST_P(DataModuleServerTest, ANewerBuildStartsTheInstallerAndEnds)
{
    setOfferedBuild(talvenmark::version::Build + 1);
    TDataModuleMain module(environment());
    // The start ends, returning false, once the installer is started with "u" and the program
    // file.
    EXPECT_FALSE(module.OpenDatabase());
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].first.endsWith("/program/Lanternrig.exe")) << started[0].first.toStdString();
    ASSERT_EQ(started[0].second.size(), 2);
    EXPECT_EQ(started[0].second[0], "u");
    EXPECT_TRUE(started[0].second[1].endsWith("program/Inventory"));
}

TEST_P(DataModuleServerTest, AnInstallerThatCannotStartIsReportedAndTheProgramGoesOn)
{
    setOfferedBuild(talvenmark::version::Build + 1);
    startError = "No such file or directory";
    testsupport::MessageScript boxes;
    boxes.expectError("A newer version of this software is available to be automatically installed, \r\nbut the "
                      "installation (Lanternrig.exe) program could not be run.\r\n(No such file or directory)\r\n\r\n"
                      "This program will continue to run now without updating.");
    TDataModuleMain module(environment());
    // An installer that cannot be run is reported with its reason in the error box, and the open
    // still succeeds.
    EXPECT_TRUE(module.OpenDatabase());
    EXPECT_EQ(started.size(), 1);
}

TEST_P(DataModuleServerTest, AnOlderOrMissingOfferStartsNothing)
{
    // The same build and one build older are both offered; neither starts anything.
    for (const int offered : { talvenmark::version::Build, talvenmark::version::Build - 1 }) {
        setOfferedBuild(offered);
        TDataModuleMain module(environment());
        EXPECT_TRUE(module.OpenDatabase()) << offered;
    }
    // With no Installables table there is no offer at all, and the open still succeeds; started
    // being empty covers all three opens.
    setupSession()->openDatabase("Install").exec(R"(DROP TABLE "Installables")");
    TDataModuleMain module(environment());
    EXPECT_TRUE(module.OpenDatabase());
    EXPECT_TRUE(started.isEmpty());
}

TEST_P(DataModuleServerTest, AnotherComputersServerSetsTheClock)
{
    // A server answering under another computer's name (from a loopback address, so the
    // session still reaches this test's root).
    const quint16 answerPort = freeUdpPort();
    LoopbackResponder other(answerPort);
    const db::ServerConfig config = db::ServerConfig::load(root());
    other.addAnswer("127.0.0.2", answerText("BACKOFFICE", config.mainPort, config.adminPort, QLatin1Char('1')));
    DataModuleEnvironment env = environment();
    DiscoveryEnvironment found = discovery(other.requestPort());
    // The search must listen where that responder sends, not on the fixture's answer port.
    found.answerPort = answerPort;
    env.connect = [found](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                      bool &isLocal, QString &message) {
        return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, found);
    };
    TDataModuleMain module(env);
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(module.OpenDatabase()) << module.ServerName.toStdString();
    EXPECT_EQ(module.ServerName, "BACKOFFICE");
    EXPECT_FALSE(module.ServerIsLocal());
    ASSERT_EQ(clockSetTo.size(), 1);
    // A whole second, as the clock is set to the next whole second after the server time.
    EXPECT_EQ(clockSetTo[0].time().msec(), 0);
    EXPECT_GE(clockSetTo[0], before.addSecs(-5));
    // The upper bound is 6 seconds because rounding up can add almost a second to the 5 allowed
    // for.
    EXPECT_LE(clockSetTo[0], QDateTime::currentDateTime().addSecs(6));
}

// A server on this computer answers the broadcast from the computer's own network address, not
// from loopback. The answer comes through a transport that sends nothing: the address is never
// reached, the session must find the server root.
TEST_P(DataModuleServerTest, AServerOnThisComputerIsReachedWhateverAddressItAnswersFrom)
{
    const db::ServerConfig config = db::ServerConfig::load(root());
    const struct
    {
        const char *name;
        QString server; // the server's name in its answer
        QString sender;
        QList<QHostAddress> ownAddresses;
    } cases[] = {
        // Discovery knows the server by this computer's name.
        { "by name", db::localComputerName(), QStringLiteral("198.51.100.7"), {} },
        // The answer comes from an address of this computer's own interfaces.
        { "by address", QStringLiteral("BACKOFFICE"), QStringLiteral("192.0.2.44"),
            { QHostAddress(QStringLiteral("192.0.2.44")) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For its lifetime this scope sets the addresses counted as this computer's own; it is
        // empty in the "by name" case.
        const testsupport::OwnAddressesScope own(c.ownAddresses);
        DiscoveryEnvironment found = discovery(responderPort());
        // A first start of a workstation each time: no server remembered.
        found.appFolder = folder(QStringLiteral("app %1").arg(QString::fromLatin1(c.name)));
        FakeTransport *transport = nullptr;
        // The transport the search makes is kept so that the deferred call can deliver the answer
        // through it.
        found.makeTransport = [&transport] {
            auto fake = std::make_unique<FakeTransport>();
            transport = fake.get();
            return fake;
        };
        const QString answer = QString::fromLatin1(answerText(c.server, config.mainPort, config.adminPort));
        const QString sender = c.sender;
        found.dialogCreated = [&transport, answer, sender](TformFindDatabaseServer &dialog) {
            QTimer::singleShot(0, [&transport, &dialog, answer, sender] {
                // The answer arrives as if from sender. The close timer is then made to elapse so
                // the search takes what it has, and an abort follows if it still has not finished.
                transport->deliver(answer, sender);
                if (!dialog.discovery().finished())
                    dialog.discovery().closeTimerElapsed();
                if (!dialog.discovery().finished())
                    dialog.discovery().abortConnection();
            });
        };
        DataModuleEnvironment env = environment();
        env.connect = [found](const QString &appCode, bool setupMode, QString &serverName, db::Session &session,
                          bool &isLocal, QString &message) {
            return ConnectToDatabaseServer(appCode, setupMode, serverName, session, isLocal, message, found);
        };
        TDataModuleMain module(env);
        ASSERT_TRUE(module.OpenDatabase()) << module.ServerName.toStdString();
        EXPECT_EQ(module.ServerName, c.server);
        // The session keeps the sender's address, though it is never reached; the server root is
        // found on this computer.
        EXPECT_EQ(module.session().address, c.sender);
        EXPECT_EQ(module.session().engine(), GetParam());
        EXPECT_TRUE(module.GetAppDatabase().tableExists("ProgramOptions"));
    }
}

TEST_P(DataModuleServerTest, TheSetupUtilityConnectsAsTheSetupUser)
{
    // In setup mode the server on this computer is the default one.
    db::Session session(QStringLiteral("SetupSession"));
    // These are filled by ConnectToDatabaseServer.
    QString serverName;
    bool isLocal = false;
    QString message;
    ASSERT_TRUE(ConnectToDatabaseServer("RIX", true, serverName, session, isLocal, message, discovery(responderPort())))
        << message.toStdString();
    EXPECT_EQ(message, "Connected to " + db::localComputerName());
    EXPECT_TRUE(isLocal);
    EXPECT_EQ(session.user, "SUser");
    EXPECT_EQ(session.password, "quobrax");
    EXPECT_EQ(session.encryptionPassword, "wahtukel37");
    EXPECT_FALSE(session.encrypted);
    // A positive interval means the session pings the server.
    EXPECT_GT(session.pingInterval, 0);
    EXPECT_TRUE(session.isActive());
}

TEST_P(DataModuleServerTest, UnregisteringRemovesTheRegistrationAndKeepsTheData)
{
    const db::ServerConfig config = db::ServerConfig::load(root());
    // Unregistering through the server's main port on loopback removes RIX from the registry,
    // while the RIX Data tables stay.
    UnregisterAppAtServer("127.0.0.1", config.mainPort, "RIX");
    auto session = setupSession();
    EXPECT_FALSE(db::ServerRegistry(session->controlDatabase()).isRegistered("RIX"));
    EXPECT_TRUE(session->openDatabase("RIX Data").tableExists("ProgramOptions"));
}

TALVENMARK_ON_BOTH_ENGINES(DataModuleServerTest);
