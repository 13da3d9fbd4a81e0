#include "tests/support/OwnAddressesScope.h"
#include "tests/support/ServerRootTest.h"

#include <QDir>
#include <QSettings>
#include <QTcpServer>
#include <QThread>

namespace {

class SessionTest : public testsupport::ServerRootTest
{
};

TEST_P(SessionTest, AServerOnThisComputerTakesTheEngineFromTheServerRoot)
{
    init();
    // This computer's own network address, as the test hands it in: a server here answers a
    // broadcast from it. Nothing is sent to it: a session to this computer reads the root.
    const testsupport::OwnAddressesScope own({ QHostAddress(QStringLiteral("192.0.2.20")) });
    const struct
    {
        QString address;
        bool thisComputer; // what the discovery found out by the server's name
    } cases[] = {
        { QStringLiteral("127.0.0.1"), false },
        { QStringLiteral("LocalHost"), false },
        { db::localComputerName(), false },
        { QStringLiteral("192.0.2.20"), false },
        { QStringLiteral("198.51.100.7"), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        db::Session session;
        session.address = c.address;
        session.thisComputer = c.thisComputer;
        session.user = QStringLiteral("RIX User");
        session.password = QStringLiteral("quobrax");
        // Should this ever fail, the session would connect to the address: stop before.
        ASSERT_TRUE(c.thisComputer || db::isLocalAddress(c.address));
        session.open();
        EXPECT_TRUE(session.isActive());
        EXPECT_EQ(session.engine(), engine());
        EXPECT_EQ(session.openDatabase(QStringLiteral("RIX Data")).engine(), engine());
        session.close();
        EXPECT_FALSE(session.isActive());
    }
}

TEST_P(SessionTest, DatabaseNamesAreFoundRegardlessOfCase)
{
    init();
    auto session = openSession();
    EXPECT_TRUE(
        session->openDatabase(QStringLiteral("rix system data")).tableExists(QStringLiteral("MDFieldInventory")));
}

TEST_P(SessionTest, WrongPasswordIsRefusedNamingTheUser)
{
    init();
    const QString message
        = testsupport::dbErrorOf([&] { openSession(QStringLiteral("RIX User"), QStringLiteral("wrong")); });
    EXPECT_TRUE(message.contains(QStringLiteral("RIX User"))) << message.toStdString();
    EXPECT_FALSE(
        testsupport::dbErrorOf([&] { openSession(QStringLiteral("Nobody"), QStringLiteral("quobrax")); }).isEmpty());
}

TEST_P(SessionTest, ServerThatIsNotThereIsReportedWithItsPlace)
{
    if (engine() == db::Engine::Sqlite) {
        // No server set up in the root.
        const QString message = testsupport::dbErrorOf([&] { openSession(); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(rootPath()))) << message.toStdString();
        return;
    }
    init();
    // A loopback port nobody listens on: take one, then free it.
    int closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    {
        QSettings ini(db::ServerConfig::iniPath(rootPath()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("PostgreSQL/Port"), closedPort);
    }
    const QString message = testsupport::dbErrorOf([&] { openSession(); });
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1:%1").arg(closedPort))) << message.toStdString();
}

TEST_P(SessionTest, MissingServerDatabaseIsNamed)
{
    init();
    auto session = openSession();
    QString message = testsupport::dbErrorOf([&] { session->openDatabase(QStringLiteral("RIX Sample")); });
    EXPECT_TRUE(message.contains(QStringLiteral("\"RIX Sample\""))) << message.toStdString();

    // Registered, but its storage is gone.
    auto setup = openSession(QStringLiteral("SUser"));
    setup->controlDatabase().exec(R"(INSERT INTO "ServerDatabases" ("Name", "Folder") VALUES ('RIX Old', 'Old Data'))");
    message = testsupport::dbErrorOf([&] { session->openDatabase(QStringLiteral("RIX Old")); });
    EXPECT_TRUE(message.contains(QStringLiteral("\"RIX Old\""))) << message.toStdString();
}

TEST_P(SessionTest, InactiveSessionRefusesWork)
{
    db::Session session;
    EXPECT_THROW(session.openDatabase(QStringLiteral("RIX Data")), db::DbError);
    EXPECT_THROW(session.callProcedure(QStringLiteral("GetDateTime")), db::DbError);
    EXPECT_THROW(session.open(), db::DbError); // no address
}

// The session holds no connection of its own: with a database open a workstation holds one
// connection to the server, on which the server's clock is read too; the registry is connected
// only while a call needs it. (PostgreSQL counts its connections; SQLite has files.)
TEST_P(SessionTest, ADatabaseOpenHoldsOneConnection)
{
    init();
    const bool pg = engine() == db::Engine::Postgres;
    const QString control = db::ServerConfig::load(rootPath()).pgControlDatabase;
    // The connections to this root's databases once the count has settled (a backend leaves
    // the list a moment after its client lets it go).
    auto expectConnections = [&](int expected, const char *when) {
        if (!pg)
            return;
        const db::Database admin = db::Database::openPostgres(testsupport::pgCluster().admin);
        int count = -1;
        for (int attempt = 0; attempt < 100 && count != expected; ++attempt) {
            if (attempt > 0)
                QThread::msleep(50);
            count = admin
                        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? OR "
                                               "starts_with(datname, ?)"),
                            { control, control + QLatin1Char(' ') })
                        .toInt();
        }
        EXPECT_EQ(count, expected) << when;
    };
    auto session = openSession();
    expectConnections(0, "the session open");
    {
        const db::Database data = session->openDatabase(QStringLiteral("RIX Data"));
        expectConnections(1, "a database open");
        session->callProcedure(QStringLiteral("GetDateTime"));
        EXPECT_TRUE(session->remoteParams().value(QStringLiteral("Result")).toDateTime().isValid());
        expectConnections(1, "the clock read");
        EXPECT_TRUE(data.tableExists(QStringLiteral("ProgramOptions")));
    }
    expectConnections(0, "the database let go");
    // With no database open the clock is read on a connection that goes with the call.
    session->remoteParams().clear();
    session->callProcedure(QStringLiteral("GetDateTime"));
    EXPECT_TRUE(session->remoteParams().value(QStringLiteral("Result")).toDateTime().isValid());
    expectConnections(0, "the clock read without a database");
}

TALVENMARK_ON_BOTH_ENGINES(SessionTest);

} // namespace
