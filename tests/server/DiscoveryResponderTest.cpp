/*
 * Tests the UDP discovery responder against a provisioned server root. SetUp binds an asking
 * socket and the responder to loopback ports the system picks, and tells the responder to answer
 * on the asker's port. ask() sends one datagram and polls for a reply, returning an empty array on
 * timeout. A reply is "dbsFound", a registration flag, then after ':' the computer name, main
 * port, admin port and version, split by '`', '~' and '#'. The flag changes from 'X' to '1' once
 * RegApp registers the code in the request.
 */
#include "server/DiscoveryResponder.h"

#include "platform/db/ServerRegistry.h"
#include "talvenmark/Version.h"
#include "tests/support/ServerRootTest.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

namespace {

class DiscoveryResponderTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        // When the base setup has stopped, nothing more is set up.
        if (testsupport::setUpStopped())
            return;
        init();
        // The configuration is loaded after init() so that the root's written settings are what
        // the responder and expected() use.
        config = db::ServerConfig::load(rootPath());
        // The asking program listens on a loopback port of its own; the responder on another.
        ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
        responder = std::make_unique<server::DiscoveryResponder>(config);
        QString error;
        // Port 0 lets the system choose the responder's port, which ask() reads back through
        // discoveryPort(); the third argument is the port answers go to.
        ASSERT_TRUE(responder->start(QHostAddress::LocalHost, 0, asker.localPort(), &error)) << error.toStdString();
    }

    // Sends one datagram to the responder and waits for an answer on the asker's port.
    QByteArray ask(const QByteArray &request, int waitMs = 3000)
    {
        asker.writeDatagram(request, QHostAddress::LocalHost, responder->discoveryPort());
        QElapsedTimer timer;
        timer.start();
        // The responder runs on this thread, so processEvents must run for it to read and answer;
        // waitForReadyRead then waits up to 10 ms for the reply.
        while (timer.elapsed() < waitMs) {
            if (asker.hasPendingDatagrams())
                return asker.receiveDatagram().data();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            asker.waitForReadyRead(10);
        }
        return {};
    }

    QByteArray expected(char flag) const
    {
        return QByteArrayLiteral("dbsFound") + flag + ':' + db::localComputerName().toLatin1() + '`'
            + QByteArray::number(config.mainPort) + '~' + QByteArray::number(config.adminPort) + '#'
            + QByteArray(talvenmark::version::Text);
    }

    db::ServerConfig config;
    QUdpSocket asker;
    std::unique_ptr<server::DiscoveryResponder> responder;
};

TEST_P(DiscoveryResponderTest, AnswersWithTheRegistrationFlag)
{
    // Before RegApp the code "RIX" is not registered, so the flag is 'X'.
    EXPECT_EQ(ask("Helloooo quaymind:RIX"), expected('X'));

    auto session = openSession(QStringLiteral("SUser"));
    auto &params = session->remoteParams();
    params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
    session->callProcedure(QStringLiteral("RegApp"));
    ASSERT_EQ(params.value(QStringLiteral("Result")).toInt(), 1);

    EXPECT_EQ(ask("Helloooo quaymind:RIX"), expected('1'));
    // The flag is '1' only for the code that was registered, and a request with no ':' code gets
    // 'X'.
    EXPECT_EQ(ask("Helloooo quaymind:ABC"), expected('X')) << "another application is not registered";
    EXPECT_EQ(ask("Helloooo quaymind"), expected('X')) << "a request without a code";
}

TEST_P(DiscoveryResponderTest, MainPortIsTheEnginesPort)
{
    // With Postgres the main port is the test cluster's port; otherwise it is 22007, and the admin
    // port is 22008 either way.
    const int port = engine() == db::Engine::Postgres ? testsupport::pgCluster().admin.port : 22007;
    EXPECT_EQ(config.mainPort, port);
    EXPECT_EQ(config.adminPort, 22008);
}

TEST_P(DiscoveryResponderTest, OtherDatagramsGetNoAnswer)
{
    // Each datagram only comes close to a request, and each gets the short 300 ms wait before it
    // counts as unanswered.
    for (const QByteArray &other : { QByteArrayLiteral("hello"), QByteArrayLiteral("Helloooo quaymin"),
             QByteArrayLiteral("dbsFound1:X`1~2"), QByteArrayLiteral("Helloooo quaymindRIX") })
        EXPECT_TRUE(ask(other, 300).isEmpty()) << other.toStdString();
    // The responder still answers afterwards.
    EXPECT_EQ(ask("Helloooo quaymind:RIX"), expected('X'));
}

TALVENMARK_ON_BOTH_ENGINES(DiscoveryResponderTest);

} // namespace
