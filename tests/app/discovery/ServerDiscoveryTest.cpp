#include "app/discovery/ServerDiscovery.h"

#include "app/discovery/ui/TformFindDatabaseServer.h"
#include "tests/app/discovery/DiscoveryTestSupport.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace discoverytest;

namespace {

struct Search
{
    FakeTransport *transport = nullptr;
    FakeTimer *timer = nullptr;
    std::unique_ptr<ServerDiscovery> discovery;

    explicit Search(bool setupMode)
    {
        auto t = std::make_unique<FakeTransport>();
        auto c = std::make_unique<FakeTimer>();
        transport = t.get();
        timer = c.get();
        discovery = std::make_unique<ServerDiscovery>(QStringLiteral("RIX"), setupMode, std::move(t), std::move(c));
    }
};

} // namespace

TEST(ServerEntry, ParsesAddressNamePortsAndVersion)
{
    struct Case
    {
        QString entry;
        ServerEntry expected;
    };
    const QList<Case> cases = {
        { "192.0.2.5=dbsFound :POS1`22007~22008", { "192.0.2.5", "POS1", 22007, 22008, "" } },
        { "192.0.2.5=dbsFoundA:BACK-OFFICE`23007~23008#4.5.0.46",
            { "192.0.2.5", "BACK-OFFICE", 23007, 23008, "4.5.0.46" } },
        { "192.0.2.6=dbsFound", { "192.0.2.6", "", 0, 0, "" } },
        { "192.0.2.7=dbsFound :NOPORTS", { "192.0.2.7", "", 0, 0, "" } },
    };
    for (const Case &c : cases) {
        const ServerEntry parsed = ServerEntry::parse(c.entry);
        EXPECT_EQ(parsed.address, c.expected.address) << c.entry.toStdString();
        EXPECT_EQ(parsed.name, c.expected.name) << c.entry.toStdString();
        EXPECT_EQ(parsed.mainPort, c.expected.mainPort) << c.entry.toStdString();
        EXPECT_EQ(parsed.adminPort, c.expected.adminPort) << c.entry.toStdString();
        EXPECT_EQ(parsed.version, c.expected.version) << c.entry.toStdString();
    }
}

TEST(ServerDiscovery, RequestNamesTheApplication)
{
    EXPECT_EQ(ServerDiscovery::requestPayload("RIX"), QByteArray("Helloooo quaymind:RIX"));
    EXPECT_EQ(ServerDiscovery::requestPayload(""), QByteArray("Helloooo quaymind"));
}

TEST(ServerDiscovery, TakesAnswersByTheirFlagAndMode)
{
    struct Case
    {
        QString answer;
        bool setupMode;
        bool taken;
    };
    const QList<Case> cases = {
        { "dbsFound :POS1`22007~22008", false, true },
        { "dbsFoundA:POS1`22007~22008", false, true },
        { "dbsFoundX:POS1`22007~22008", false, false },
        { "dbsFoundX:POS1`22007~22008", true, true },
        { "dbsFounX:POS1`22007~22008", true, false },
        { "hello", false, false },
    };
    for (const Case &c : cases) {
        Search search(c.setupMode);
        search.discovery->sendBroadcast();
        search.transport->deliver(c.answer, "127.0.0.2");
        EXPECT_EQ(search.discovery->serverList().size(), c.taken ? 1 : 0) << c.answer.toStdString();
        EXPECT_EQ(search.discovery->responseCount(), 1);
        // Only a "dbsFound" answer shortens the wait for more answers.
        EXPECT_EQ(search.timer->interval, c.answer.startsWith("dbsFound") ? 750 : 10000) << c.answer.toStdString();
        EXPECT_TRUE(search.timer->active);
    }
}

TEST(ServerDiscovery, ASendFailureIsReportedAndTheSearchGoesOn)
{
    Search search(false);
    search.transport->sendError = "Network unreachable";
    testsupport::MessageScript script;
    script.expectPlain("The server discovery message could not be sent. This computer must be connect to a network to "
                       "run it in network mode.\r(:)");
    search.discovery->sendBroadcast();
    EXPECT_TRUE(search.timer->active);
    EXPECT_EQ(search.timer->interval, 10000);
    EXPECT_EQ(search.transport->sent.size(), 1);
}

TEST(ServerDiscovery, ElevenBroadcastsThenTheServerIsReportedMissing)
{
    Search search(false);
    search.discovery->sendBroadcast();
    for (int retry = 1; retry <= 10; ++retry) {
        ASSERT_TRUE(search.timer->fire());
        EXPECT_EQ(search.discovery->view().meter, retry * 10);
        EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::Searching);
        EXPECT_TRUE(search.discovery->view().visible);
        EXPECT_FALSE(search.discovery->messageVisible());
    }
    ASSERT_TRUE(search.timer->fire());
    EXPECT_EQ(search.transport->sent.size(), 11);
    EXPECT_FALSE(search.timer->active);
    EXPECT_FALSE(search.transport->listening);
    EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::ServerList);
    EXPECT_EQ(search.discovery->view().message1, "A Database Server cannot be found on this network.");
    EXPECT_FALSE(search.discovery->finished());

    // "Search Again" starts over with the meter at its first step.
    search.discovery->searchAgain();
    EXPECT_EQ(search.transport->sent.size(), 12);
    EXPECT_EQ(search.discovery->view().meter, 10);
    EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::Searching);
}

TEST(ServerDiscovery, StopSearchingGivesUpAtOnce)
{
    Search search(false);
    search.discovery->sendBroadcast();
    search.discovery->stopSearching();
    EXPECT_EQ(search.transport->sent.size(), 1);
    EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::ServerList);
    EXPECT_TRUE(search.discovery->messageVisible());
}

TEST(ServerDiscovery, ThreeDefaultMatchesStayAmbiguous)
{
    QTemporaryDir folder;
    QSettings ini(folder.filePath("RIXDS.ini"), QSettings::IniFormat);
    ini.setValue("Database/ServerName", "POS1");
    Search search(false);
    search.discovery->loadSettings(ini, {});
    search.discovery->sendBroadcast();
    search.transport->deliver("dbsFound :POS1`22007~22008", "127.0.0.2");
    EXPECT_EQ(search.discovery->serverIndex(), 0);
    search.transport->deliver("dbsFound :POS1`22007~22008", "127.0.0.3");
    EXPECT_EQ(search.discovery->serverIndex(), -2);
    search.transport->deliver("dbsFound :POS1`22007~22008", "127.0.0.4");
    EXPECT_EQ(search.discovery->serverIndex(), -2);
}

TEST(TformFindDatabaseServer, RendersEachPage)
{
    auto transport = std::make_unique<FakeTransport>();
    FakeTransport *fake = transport.get();
    TformFindDatabaseServer dialog(
        std::make_unique<ServerDiscovery>("RIX", false, std::move(transport), std::make_unique<FakeTimer>()));
    ServerDiscovery &search = dialog.discovery();
    search.setAdapters({ "Ethernet\t192.0.2.10/255.255.255.0\t00-11-22-33-44-55",
        "Wireless\t198.51.100.7/255.255.255.0\tAA-BB-CC-DD-EE-FF" });
    search.setSelectAdapterVisible(true);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Data Server Discovery");

    search.showPage(ServerDiscovery::Page::Adapter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pages->currentWidget(), dialog.tsAdapter);
    testsupport::saveScreen(&dialog, "FindDatabaseServer-Adapters");

    search.sendBroadcast();
    search.showPage(ServerDiscovery::Page::Searching);
    EXPECT_EQ(dialog.pages->currentWidget(), dialog.tsSearching);
    testsupport::saveScreen(&dialog, "FindDatabaseServer-Searching");

    fake->deliver("dbsFound1:POS1`22007~22008#4.5.0.46", "192.0.2.21");
    fake->deliver("dbsFound1:BACKOFFICE`22007~22008#4.5.0.46", "192.0.2.22");
    EXPECT_FALSE(search.evaluateResponses());
    EXPECT_EQ(dialog.windowTitle(), "Select Data Server");
    EXPECT_EQ(dialog.lbServers->count(), 2);
    EXPECT_EQ(dialog.lbServers->item(1)->text(), "\\\\BACKOFFICE  - 192.0.2.22");
    EXPECT_TRUE(dialog.btnSelectAdapter->isVisible());
    testsupport::saveScreen(&dialog, "FindDatabaseServer-ServerList");
}
