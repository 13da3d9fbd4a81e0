/*
 * Tests how ServerDiscovery reads server answers, decides which ones to take, paces its
 * broadcasts, reports failure and drives its dialog's pages. Each test builds a search over a
 * FakeTransport and a FakeTimer and sends a broadcast. It then injects answers with deliver() and
 * advances time with fire(). Finally it checks the server list, the timer's interval and whether
 * it is active, the packets sent, the trace and the view state. The last test wraps the same kind
 * of search in TformFindDatabaseServer and saves a screenshot of each page.
 */
#include "app/discovery/ServerDiscovery.h"

#include "app/discovery/ui/TformFindDatabaseServer.h"
#include "tests/app/discovery/DiscoveryTestSupport.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace discoverytest;

namespace {

// Bundles a ServerDiscovery with the fake transport and timer it owns, so a test can deliver
// answers and fire the timer after ownership has moved into the search.
struct Search
{
    FakeTransport *transport = nullptr;
    FakeTimer *timer = nullptr;
    std::unique_ptr<ServerDiscovery> discovery;

    explicit Search(bool setupMode)
    {
        auto t = std::make_unique<FakeTransport>();
        auto c = std::make_unique<FakeTimer>();
        // The raw pointers must be taken before the moves below, because after std::move the
        // unique_ptrs are empty; they stay valid as long as discovery lives.
        transport = t.get();
        timer = c.get();
        discovery = std::make_unique<ServerDiscovery>(QStringLiteral("RIX"), setupMode, std::move(t), std::move(c));
    }
};

} // namespace

// An entry is the sender, an '=', then the answer; the fields are read only after the '=', which
// is why IPv6 colons do not confuse them. As the NOPORTS case shows, an answer without the
// backtick-and-ports part yields no name either, and both ports are 0.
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
        // An IPv6 sender has colons of its own: the answer's fields come after the address.
        { "fe80::1%eth0=dbsFound :POS1`22007~22008", { "fe80::1%eth0", "POS1", 22007, 22008, "" } },
        { "::1=dbsFoundA:POS2`23007~23008#4.5", { "::1", "POS2", 23007, 23008, "4.5" } },
        { "::1=dbsFound", { "::1", "", 0, 0, "" } },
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

// An empty application name drops both the colon and the name from the request.
TEST(ServerDiscovery, RequestNamesTheApplication)
{
    EXPECT_EQ(ServerDiscovery::requestPayload("RIX"), QByteArray("Helloooo quaymind:RIX"));
    EXPECT_EQ(ServerDiscovery::requestPayload(""), QByteArray("Helloooo quaymind"));
}

// The character after "dbsFound" is a flag: a space or 'A' is taken in normal mode, but 'X' is
// taken only in setup mode. A misspelled prefix or unrelated text is counted as a response but
// never listed.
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
        // responseCount counts every answer, taken or not.
        EXPECT_EQ(search.discovery->responseCount(), 1);
        // Only a "dbsFound" answer shortens the wait for more answers.
        EXPECT_EQ(search.timer->interval, c.answer.startsWith("dbsFound") ? 750 : 10000) << c.answer.toStdString();
        // In every case the timer stays armed; only its interval differs.
        EXPECT_TRUE(search.timer->active);
    }
}

// The prefix marks an answer, but only a named server with ports 1 to 65535 is offered;
// the others are traced as ignored and the search goes on as if they had not come.
TEST(ServerDiscovery, TakesOnlyNamedServersWithUsablePorts)
{
    struct Case
    {
        QString answer;
        QString sender;
        bool taken;
    };
    const QList<Case> cases = {
        { "dbsFound :POS1`22007~22008", "127.0.0.2", true },
        { "dbsFound :POS1`1~65535", "127.0.0.2", true },
        { "dbsFound :POS1`22007~22008", "::1", true },
        { "dbsFound", "127.0.0.2", false },
        { "dbsFound :`22007~22008", "127.0.0.2", false },
        { "dbsFound :POS1`-1~22008", "127.0.0.2", false },
        { "dbsFound :POS1`70000~22008", "127.0.0.2", false },
        { "dbsFound :POS1`22007~0", "127.0.0.2", false },
        { "dbsFound :POS1`22007~65536", "127.0.0.2", false },
        { "dbsFound :POS1`port~22008", "127.0.0.2", false },
        { "dbsFound :POS1", "::1", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + " from " + c.sender.toStdString());
        Search search(false);
        search.discovery->sendBroadcast();
        search.transport->deliver(c.answer, c.sender);
        EXPECT_EQ(search.discovery->serverList().size(), c.taken ? 1 : 0);
        EXPECT_EQ(search.timer->interval, 750);
        // The trace numbers ignored answers by arrival, so the first answer is "Response 1".
        EXPECT_EQ(search.discovery->traceLog().last().contains("Response 1 ignored"), !c.taken);
        if (!c.taken) {
            // Nothing to connect to: the search broadcasts again when the wait is over.
            ASSERT_TRUE(search.timer->fire());
            EXPECT_EQ(search.transport->sent.size(), 2);
            // serverIndex stays -1 when no server was chosen, unlike the -2 seen when several
            // servers match the default name.
            EXPECT_EQ(search.discovery->serverIndex(), -1);
        }
    }
}

// traceText gives CR, LF and tab letter escapes and doubles a backslash. Other control characters,
// including DEL and U+0085, become \x and two hex digits. Printable non-ASCII characters pass
// through unchanged.
TEST(ServerDiscovery, TraceLinesEscapeWhatCouldBreakThem)
{
    struct Case
    {
        QString text;
        QString traced;
    };
    const QList<Case> cases = {
        { "dbsFound :POS1`22007~22008", "dbsFound :POS1`22007~22008" },
        { "a\r\nb\tc", "a\\r\\nb\\tc" },
        { "back\\slash", "back\\\\slash" },
        { QStringLiteral("nul") + QChar(0) + QChar(0x1b) + QChar(0x7f) + QChar(0x85), "nul\\x00\\x1b\\x7f\\x85" },
        { "Caf\u00e9 \u00bd", "Caf\u00e9 \u00bd" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ServerDiscovery::traceText(c.text), c.traced) << c.text.toStdString();

    // An answer carrying a line break stays one line of the trace file.
    QTemporaryDir folder;
    Search search(false);
    search.discovery->setTraceFile(folder.filePath("SDTraceLog.txt"));
    search.discovery->sendBroadcast();
    search.transport->deliver("dbsFound :POS1`22007~22008#4.5\r\n9:00  00:000 - Forged<<", "127.0.0.2");
    search.discovery->evaluateResponses();
    QFile trace(folder.filePath("SDTraceLog.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(trace.readAll()).split('\n', Qt::SkipEmptyParts);
    // The response is the third traced line. It holds the escaped answer, then "<>" and the
    // sender, then "<<", so a forged line cannot start inside the file.
    ASSERT_EQ(lines.size(), 5) << lines.join("|").toStdString();
    EXPECT_TRUE(
        lines[2].endsWith(" - Response 1: dbsFound :POS1`22007~22008#4.5\\r\\n9:00  00:000 - Forged<<<>127.0.0.2<<"))
        << lines[2].toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains('\r')) << line.toStdString();
}

// MessageScript expects exactly this message text. Even after a failed send, the attempt is
// recorded and the 10000 ms wait is armed, so the next retry still happens.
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

// One first broadcast plus ten timer-driven retries make eleven, and each retry raises the meter
// by 10, so it reads 100 after the tenth. The eleventh firing sends nothing more and ends the
// search. finished() stays false because no server was taken.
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
    // Search Again sends at once, so the count goes from 11 to 12 and the meter restarts at 10.
    EXPECT_EQ(search.transport->sent.size(), 12);
    EXPECT_EQ(search.discovery->view().meter, 10);
    EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::Searching);
}

// Stopping sends nothing further and jumps to the server list. It shows the message at once,
// whereas messageVisible stays false during the timed retries.
TEST(ServerDiscovery, StopSearchingGivesUpAtOnce)
{
    Search search(false);
    search.discovery->sendBroadcast();
    search.discovery->stopSearching();
    EXPECT_EQ(search.transport->sent.size(), 1);
    EXPECT_EQ(search.discovery->view().page, ServerDiscovery::Page::ServerList);
    EXPECT_TRUE(search.discovery->messageVisible());
}

// With Database/ServerName set to POS1, the first matching answer is chosen as index 0. A second
// match from another sender turns the index to -2, and a third leaves it at -2 rather than picking
// one.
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

// The dialog stays hidden until a page is shown, and each page must become the stacked widget's
// current widget. Two taken answers leave the choice open, so evaluateResponses returns false and
// the list page appears, titled "Select Data Server". Each list item reads as two backslashes, the
// name, two spaces, a dash and the sender.
TEST(TformFindDatabaseServer, SmokeRendersEachPage)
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
