// What the server program answers a workstation's search, by what its registry says, and what the
// search does with each answer: the server's responder and the windowless search talk over
// loopback on ports of this test.
#include "app/discovery/DiscoveryTransport.h"
#include "app/discovery/ServerDiscovery.h"
#include "platform/db/ServerRoot.h"
#include "server/DiscoveryResponder.h"
#include "tests/app/discovery/DiscoveryTestSupport.h"
#include "tests/support/ServerRootTest.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace discoverytest;

namespace {

// A TCP port on loopback where nothing listens: PostgreSQL stopped.
int closedTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        throw std::runtime_error("no free loopback TCP port");
    return probe.serverPort();
}

class RegistryAnswerTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        init();
    }

    // The server's configuration with a registry its responder cannot read: on PostgreSQL the
    // engine does not take connections at the configured port; on SQLite the registry file is no
    // database.
    db::ServerConfig unreadableRegistry() const
    {
        db::ServerConfig config = db::ServerConfig::load(rootPath());
        if (engine() == db::Engine::Postgres) {
            config.pgPort = closedTcpPort();
        } else {
            config.root = scratchPath(QStringLiteral("broken root"));
            QDir().mkpath(config.root);
            QFile registry(config.controlSqliteFile());
            if (!registry.open(QIODevice::WriteOnly) || registry.write(QByteArray(4096, 'x')) != 4096)
                throw std::runtime_error("cannot write the broken registry");
        }
        return config;
    }
};

} // namespace

TEST_P(RegistryAnswerTest, TheSearchTakesEveryServerThatCannotSayItIsNotRegistered)
{
    const struct
    {
        const char *name;
        std::function<db::ServerConfig()> server; // the server's state, as its responder reads it
        char flag;
        bool taken; // the search closes on this server; else it says none can be found
    } rows[] = {
        { "not registered", [this] { return db::ServerConfig::load(rootPath()); }, 'X', false },
        { "registered",
            [this] {
                registerApplication();
                return db::ServerConfig::load(rootPath());
            },
            '1', true },
        { "registry unreadable", [this] { return unreadableRegistry(); }, '?', true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const quint16 answerPort = freeUdpPort();
        const db::ServerConfig config = row.server();
        server::DiscoveryResponder responder(config);
        QString error;
        ASSERT_TRUE(responder.start(QHostAddress(QStringLiteral("127.0.0.1")), 0, answerPort, &error))
            << error.toStdString();

        auto transport = std::make_unique<UdpDiscoveryTransport>(
            QStringLiteral("127.0.0.1"), responder.discoveryPort(), answerPort);
        QStringList answers;
        QObject::connect(transport.get(), &DiscoveryTransport::answerReceived,
            [&answers](const QString &answer, const QString &) { answers.append(answer); });
        auto timer = std::make_unique<FakeTimer>();
        FakeTimer *clock = timer.get();
        ServerDiscovery search(QStringLiteral("RIX"), false, std::move(transport), std::move(timer));
        search.sendBroadcast();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 20000)) << "the server answers";
        EXPECT_TRUE(answers.first().startsWith(QStringLiteral("dbsFound%1:").arg(QLatin1Char(row.flag))))
            << answers.first().toStdString();

        // The search's waits elapse, each broadcast's answer in or not, until it ends.
        for (int elapsed = 0; elapsed < 20 && clock->fire(); ++elapsed) { }
        EXPECT_EQ(search.finished(), row.taken);
        if (row.taken) {
            ASSERT_EQ(search.serverIndex(), 0);
            const ServerEntry chosen = ServerEntry::parse(search.serverList().at(0));
            EXPECT_EQ(chosen.address, QStringLiteral("127.0.0.1"));
            EXPECT_EQ(chosen.mainPort, config.mainPort);
            EXPECT_FALSE(search.view().visible) << "a single server is taken without showing the dialog";
        } else {
            EXPECT_TRUE(search.view().visible);
            EXPECT_EQ(search.view().page, ServerDiscovery::Page::ServerList);
            EXPECT_EQ(search.view().message1, QStringLiteral("A Database Server cannot be found on this network."));
            EXPECT_EQ(search.broadcastsSent(), 11);
        }
    }
}

TALVENMARK_ON_BOTH_ENGINES(RegistryAnswerTest);
