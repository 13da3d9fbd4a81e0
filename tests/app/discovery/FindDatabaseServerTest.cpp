/*
 * Runs FindDatabaseServer and ConnectToDatabaseServer end to end over real loopback UDP, with
 * every outside dependency supplied through a DiscoveryEnvironment that the fixture builds.
 * Requests go to the LoopbackResponder, answers come back on a free port, and the timer is a
 * FakeTimer that the test fires by hand. The search blocks in its own event loop, so each test
 * puts its steps in script; dialogCreated queues the script to run inside that loop, where it
 * waits for answers, clicks the dialog and fires the timer. Results are checked through the
 * returned FoundServer, the INI file and trace log in a temporary folder, the recorded unregister
 * calls and scripted message boxes.
 */
#include "app/discovery/ui/FindDatabaseServer.h"

#include "app/discovery/ui/TformFindDatabaseServer.h"
#include "platform/db/Session.h"
#include "tests/app/discovery/DiscoveryTestSupport.h"
#include "tests/support/MessageScript.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

using namespace discoverytest;

namespace {

// The change question, with %1 as the last server name kept in the INI file and %2 as the newly
// found name.
const QString ServerChangeQuestion
    = "Normally this application should connect to server \"%1\" which is not found\n(or was not selected). A new "
      "server called \"%2\" is found (or was selected).\n\nIF you have changed the data server and this is expected "
      "then select \"Yes\". If this is not expected then answer \"No\".\r\n\r\nDo you want to connect to the new "
      "server?";

// Runs FindDatabaseServer over loopback against a test responder, with a timer the test
// makes elapse from inside the search's event loop.
class FindServerTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // Must stay declared before responder. Members are initialised in declaration order, and the
    // responder's constructor takes this port.
    quint16 answerPort = freeUdpPort();
    LoopbackResponder responder { answerPort };
    // Set by makeTimer whenever the search creates its timer, so it points at the latest
    // FakeTimer.
    FakeTimer *timer = nullptr;
    TformFindDatabaseServer *dialog = nullptr;
    // Becomes true if the dialog is visible at any discovery change, so a test can tell that a
    // search ended without ever showing it.
    bool dialogShown = false;
    // A single adapter by default, so the adapter page is not shown. The fields are name,
    // address/mask and hardware address, separated by tabs.
    QStringList adapters = { "Ethernet\t192.0.2.10/255.255.255.0\t00-11-22-33-44-55" };
    QList<std::tuple<QString, int, QString>> unregistered;
    // Steps to run inside the search's event loop; when left empty, the search runs without test
    // input.
    std::function<void()> script;

    DiscoveryEnvironment environment()
    {
        DiscoveryEnvironment env;
        // Broadcasting to loopback delivers the request to the responder's socket.
        env.broadcastAddress = "127.0.0.1";
        env.requestPort = responder.requestPort();
        env.answerPort = answerPort;
        env.appFolder = folder.path();
        env.makeTimer = [this] {
            auto fake = std::make_unique<FakeTimer>();
            timer = fake.get();
            return fake;
        };
        env.listAdapters = [this] { return adapters; };
        env.unregisterApp = [this](const QString &address, int port, const QString &code) {
            unregistered.append({ address, port, code });
        };
        env.dialogCreated = [this](TformFindDatabaseServer &created) {
            dialog = &created;
            QObject::connect(&created.discovery(), &ServerDiscovery::changed, &created,
                [this] { dialogShown = dialogShown || dialog->isVisible(); });
            // The zero-delay timer defers the script until the search's own event loop runs it. If
            // the script stops early, for example at a failed ASSERT, the abort ends that loop so
            // that find() returns instead of hanging.
            if (script) {
                QTimer::singleShot(0, [this] {
                    script();
                    // A script that failed half-way must not leave the search running.
                    if (!dialog->discovery().finished())
                        dialog->discovery().abortConnection();
                });
            }
        };
        return env;
    }

    FoundServer find(bool setupMode = false, QString serverName = {})
    {
        return FindDatabaseServer("RIX", setupMode, serverName, environment());
    }

    // Opens the INI file that DiscoverySettingsFile names for the temporary app folder and the app
    // code the tests pass. Values seeded here are therefore the ones discovery reads, and values
    // read here are the ones it writes.
    void setIni(const QString &key, const QVariant &value)
    {
        QSettings ini(DiscoverySettingsFile(folder.path(), "RIX"), QSettings::IniFormat);
        ini.setValue(key, value);
    }
    QVariant ini(const QString &key)
    {
        QSettings ini(DiscoverySettingsFile(folder.path(), "RIX"), QSettings::IniFormat);
        return ini.value(key);
    }

    // Waits for the answers of the last broadcast and lets the wait for more elapse.
    void answersArrive(int count)
    {
        // After the first answer the search waits 750 ms for more; firing the fake timer ends that
        // wait at once. Identical datagrams each count towards responseCount.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->discovery().responseCount() >= count; }, 5000))
            << "answers seen: " << dialog->discovery().responseCount();
        EXPECT_EQ(timer->interval, 750);
        timer->fire();
    }

    // Matches the prefix "\\name  - ", so that lineOf("POS1") does not stop at a "\\POS10  - ..."
    // line. Returns -1 when no line matches.
    int lineOf(const QString &name)
    {
        for (int i = 0; i < dialog->lbServers->count(); ++i)
            if (dialog->lbServers->item(i)->text().startsWith("\\\\" + name + "  - "))
                return i;
        return -1;
    }
    // Clicks the centre of the item's rectangle in the viewport, as a user would, so that the
    // list's own selection handling runs.
    void clickLine(const QString &name)
    {
        const int line = lineOf(name);
        ASSERT_GE(line, 0) << name.toStdString();
        QListWidgetItem *item = dialog->lbServers->item(line);
        QTest::mouseClick(
            dialog->lbServers->viewport(), Qt::LeftButton, {}, dialog->lbServers->visualItemRect(item).center());
    }
};

} // namespace

// A single server answering ends the search after the 750 ms wait, without showing the dialog. Its
// name is remembered as LastServerName, and no address or adapter is stored.
TEST_F(FindServerTest, OneServerIsTakenWithoutShowingTheDialog)
{
    responder.addAnswer("127.0.0.2", answerText("POS1", 22107, 22108, ' ', "4.5.0.46"));
    script = [this] { answersArrive(1); };
    const FoundServer found = find();

    EXPECT_EQ(found.name, "POS1");
    EXPECT_EQ(found.address, "127.0.0.2");
    EXPECT_EQ(found.mainPort, 22107);
    EXPECT_EQ(found.adminPort, 22108);
    EXPECT_EQ(found.version, "4.5.0.46");
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(responder.requests.size(), 1);
    EXPECT_EQ(responder.requests.first(), QByteArray("Helloooo quaymind:RIX"));
    EXPECT_EQ(ini("Database/LastServerName").toString(), "POS1");
    EXPECT_FALSE(ini("Database/ServerIP").isValid());
    EXPECT_FALSE(ini("Network/Adapter").isValid());
    EXPECT_TRUE(unregistered.isEmpty());

    // Each trace line holds a time stamp, the text and a closing <<. The regular expression strips
    // both, so the texts can be compared in order.
    QFile trace(folder.filePath("SDTraceLog.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(trace.readAll()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression stamp("^\\d{1,2}:\\d\\d  \\d\\d:\\d\\d\\d - (.*)<<$");
    QStringList texts;
    for (const QString &line : lines) {
        const auto match = stamp.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        texts.append(match.captured(1));
    }
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 5),
        QStringList({ "Send broadcast", "Broadcast sent", "Response 1: dbsFound :POS1`22107~22108#4.5.0.46<>127.0.0.2",
            "No more responses", "" }));
}

// With no answers, each broadcast is followed by a 10-second wait. After 11 of them the list page
// shows the checklist, with the list, Close and the IP panel hidden. Abort then returns an empty
// address and nothing is stored.
TEST_F(FindServerTest, NoServerAfterElevenBroadcastsShowsWhatToCheck)
{
    testsupport::MessageScript boxes;
    script = [this] {
        for (int broadcast = 1; broadcast <= 11; ++broadcast) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return responder.requests.size() >= broadcast; }, 5000));
            EXPECT_EQ(timer->interval, 10000);
            timer->fire();
            if (broadcast == 1) {
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(dialog->pages->currentWidget(), dialog->tsSearching);
                EXPECT_EQ(dialog->meterRetry->value(), 10);
            }
        }
        EXPECT_EQ(responder.requests.size(), 11);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), "Data Server Discovery");
        EXPECT_EQ(dialog->pages->currentWidget(), dialog->tsServerList);
        EXPECT_EQ(dialog->labMessage1->text(), "A Database Server cannot be found on this network.");
        EXPECT_EQ(dialog->labMessage2->text(),
            "To correct this problem:\r\n1. Make sure this computer is connected to a network with a database "
            "server\r\n2. Make sure the database server computer is running\r\n3. Make sure this computer's "
            "firewall is not blocking communication with the database server computer (port 22009, UDP)");
        EXPECT_FALSE(dialog->lbServers->isVisible());
        EXPECT_FALSE(dialog->btnClose->isVisible());
        EXPECT_FALSE(dialog->panelServerIP->isVisible());
        QTest::mouseClick(dialog->btnAbort, Qt::LeftButton);
    };
    const FoundServer found = find();
    EXPECT_TRUE(found.address.isEmpty());
    EXPECT_FALSE(ini("Database/LastServerName").isValid());
}

// stopSearching ends the search at once and shows the list page; a double click on the first
// message reveals the address box. The typed address is used as both name and address, with the
// default ports 22007 and 22008.
TEST_F(FindServerTest, ATypedAddressIsUsedWhenNoServerAnswers)
{
    script = [this] {
        dialog->discovery().stopSearching();
        ASSERT_EQ(dialog->pages->currentWidget(), dialog->tsServerList);
        QTest::mouseDClick(dialog->labMessage1, Qt::LeftButton);
        EXPECT_TRUE(dialog->panelServerIP->isVisible());
        EXPECT_TRUE(dialog->btnClose->isVisible());
        QTest::keyClicks(dialog->edComputerIP, "127.0.0.7");
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    };
    const FoundServer found = find();
    EXPECT_EQ(found.address, "127.0.0.7");
    EXPECT_EQ(found.name, "127.0.0.7");
    EXPECT_EQ(found.mainPort, 22007);
    EXPECT_EQ(found.adminPort, 22008);
    // The name begins with "127", so the address is not kept for next time.
    EXPECT_FALSE(ini("Database/ServerIP").isValid());
}

// Both datagrams count as responses, but a repeated answer from the same address adds no second
// server. The one server is therefore taken without the dialog.
TEST_F(FindServerTest, TheSameAnswerTwiceCountsOnce)
{
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    script = [this] { answersArrive(2); };
    const FoundServer found = find();
    EXPECT_EQ(found.name, "POS1");
    EXPECT_FALSE(dialogShown);
}

// Close with nothing selected raises the warning and keeps the search going. Choosing POS2 then
// returns it with its own ports.
TEST_F(FindServerTest, SeveralServersLetTheUserChoose)
{
    testsupport::MessageScript boxes;
    boxes.expectWarning("A computer (database server) must be selected to continue.");
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    responder.addAnswer("127.0.0.3", answerText("POS2", 23007, 23008));
    script = [this] {
        answersArrive(2);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), "Select Data Server");
        EXPECT_EQ(dialog->labMessage1->text(), "Multiple databases for this program found.");
        EXPECT_EQ(dialog->labMessage2->text(),
            "There is more than one computer with data for this program. Select the correct computer below that "
            "is your database server. The servers not selected will have their data connection removed. (The "
            "data will not be deleted.)");
        EXPECT_EQ(dialog->lbServers->count(), 2);
        EXPECT_GE(lineOf("POS1"), 0);
        EXPECT_EQ(dialog->lbServers->item(lineOf("POS2"))->text(), "\\\\POS2  - 127.0.0.3");
        EXPECT_TRUE(dialog->btnClose->isVisible());
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton); // nothing chosen yet
        EXPECT_FALSE(dialog->discovery().finished());
        clickLine("POS2");
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    };
    const FoundServer found = find();
    EXPECT_EQ(found.name, "POS2");
    EXPECT_EQ(found.address, "127.0.0.3");
    EXPECT_EQ(found.mainPort, 23007);
    EXPECT_EQ(ini("Database/LastServerName").toString(), "POS2");
    EXPECT_TRUE(unregistered.isEmpty()); // nothing was expected, so nothing is cleared
}

// In setup mode the X-flagged server is listed next to the plain one, with the setup wording, and
// no INI value is written.
TEST_F(FindServerTest, SetupModeTakesFlaggedServersAndSaysSo)
{
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    responder.addAnswer("127.0.0.3", answerText("POS2", 22007, 22008, 'X'));
    script = [this] {
        answersArrive(2);
        EXPECT_EQ(dialog->labMessage1->text(), "Multiple Database Servers Found.");
        EXPECT_EQ(dialog->labMessage2->text(),
            "There is more than one computer running the Database Server. Only one computer can be used as the "
            "Database Server for this program. Select the correct computer below that should be used as your "
            "database server.");
        clickLine("POS2");
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    };
    const FoundServer found = find(true);
    EXPECT_EQ(found.name, "POS2");
    // Setup mode keeps no settings of its own.
    EXPECT_FALSE(ini("Database/LastServerName").isValid());
}

// Outside setup mode the flagged answer is not offered, which leaves POS1 as the only server; it
// is taken without the dialog.
TEST_F(FindServerTest, AFlaggedServerIsNotOfferedToTheProgram)
{
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    responder.addAnswer("127.0.0.3", answerText("POS2", 22007, 22008, 'X'));
    script = [this] { answersArrive(2); };
    const FoundServer found = find();
    EXPECT_EQ(found.name, "POS1");
    EXPECT_FALSE(dialogShown);
}

// One row of the default-name table. chosen is the expected result, or empty when no single server
// matches and the user must choose.
struct DefaultCase
{
    const char *name;
    const char *defaultName;
    QList<QPair<QString, QString>> servers; // address, name
    const char *chosen; // empty: the user has to choose
};

class DefaultServerTest : public FindServerTest, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(DefaultServerTest, TheDefaultNameMustMatchExactlyAndOnce)
{
    const DefaultCase &c = GetParam();
    // ServerName and LastServerName get the same value, so the change question is not asked.
    setIni("Database/ServerName", c.defaultName);
    setIni("Database/LastServerName", c.defaultName);
    for (const auto &[address, name] : c.servers)
        responder.addAnswer(address, answerText(name));
    bool userHadToChoose = false;
    script = [&] {
        answersArrive(int(c.servers.size()));
        // If the search has not finished on its own, the dialog is waiting for a choice. Abort
        // then makes found.name empty, which matches an empty chosen.
        if (!dialog->discovery().finished()) {
            userHadToChoose = true;
            QTest::mouseClick(dialog->btnAbort, Qt::LeftButton);
        }
    };
    const FoundServer found = find();
    EXPECT_EQ(userHadToChoose, QString(c.chosen).isEmpty());
    EXPECT_EQ(found.name, QString(c.chosen));
}

// Matching ignores case (pos1 finds POS1) but needs the whole name (POS1 does not match POS10).
// Two servers with the matching name leave the choice to the user.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultServerTest,
    ::testing::Values(
        DefaultCase { "ExactAmongLonger", "POS1", { { "127.0.0.2", "POS10" }, { "127.0.0.3", "POS1" } }, "POS1" },
        DefaultCase { "OtherCase", "pos1", { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS10" } }, "POS1" },
        DefaultCase { "OnlyLongerNames", "POS1", { { "127.0.0.2", "POS10" }, { "127.0.0.3", "POS11" } }, "" },
        DefaultCase { "TwoMatches", "POS1", { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS1" } }, "" }),
    [](const ::testing::TestParamInfo<DefaultCase> &info) { return std::string(info.param.name); });

TEST_F(FindServerTest, LocalServerSkipsTheSearch)
{
    setIni("Database/LocalServer", 1);
    const FoundServer found = find();
    EXPECT_EQ(found.address, "127.0.0.1");
    EXPECT_EQ(found.mainPort, 22007);
    EXPECT_EQ(found.adminPort, 22008);
    EXPECT_TRUE(responder.requests.isEmpty());
    EXPECT_FALSE(ini("Database/ServerIP").isValid());
}

// A stored ServerIP is returned without a broadcast and left unchanged in the INI.
TEST_F(FindServerTest, AStoredServerAddressSkipsTheSearch)
{
    setIni("Database/ServerIP", "127.0.0.9");
    const FoundServer found = find();
    EXPECT_EQ(found.address, "127.0.0.9");
    EXPECT_EQ(found.mainPort, 22007);
    EXPECT_TRUE(responder.requests.isEmpty());
    EXPECT_EQ(ini("Database/ServerIP").toString(), "127.0.0.9");
}

// Passing LocalHost as the server name skips the broadcast and yields 127.0.0.1.
TEST_F(FindServerTest, LocalHostByNameSkipsTheSearch)
{
    QString name = "LocalHost";
    const FoundServer found = FindDatabaseServer("RIX", false, name, environment());
    EXPECT_EQ(found.address, "127.0.0.1");
    EXPECT_TRUE(responder.requests.isEmpty());
}

// A found server whose name differs from LastServerName raises the change question. No gives an
// empty address and keeps OLDPOS; Yes takes the new server and stores its name. The INI is reset
// to OLDPOS at the start of each pass.
TEST_F(FindServerTest, AChangedServerIsKeptOnlyWhenTheUserSaysYes)
{
    for (const bool yes : { false, true }) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        setIni("Database/LastServerName", "OLDPOS");
        responder.addAnswer("127.0.0.2", answerText("NEWPOS"));
        testsupport::MessageScript boxes;
        boxes.expectConfirm(ServerChangeQuestion.arg("OLDPOS", "NEWPOS"), yes);
        script = [this] { answersArrive(1); };
        const FoundServer found = find();
        EXPECT_EQ(found.address, yes ? "127.0.0.2" : "");
        EXPECT_EQ(ini("Database/LastServerName").toString(), yes ? "NEWPOS" : "OLDPOS");
        // Asked again at the next start after a No.
    }
}

TEST_F(FindServerTest, TheAnswerNoEndsTheConnect)
{
    setIni("Database/LastServerName", "OLDPOS");
    responder.addAnswer("127.0.0.2", answerText("NEWPOS"));
    testsupport::MessageScript boxes;
    boxes.expectConfirm(ServerChangeQuestion.arg("OLDPOS", "NEWPOS"), false);
    script = [this] { answersArrive(1); };
    // After a No, ConnectToDatabaseServer fails with the no-server message and the session is
    // never opened.
    db::Session session;
    QString name;
    bool isLocal = false;
    QString message;
    EXPECT_FALSE(ConnectToDatabaseServer("RIX", false, name, session, isLocal, message, environment()));
    EXPECT_EQ(message, "No Data Servers were selected.");
    EXPECT_FALSE(session.isActive());
}

// One row of the unregister table: the INI settings to seed, the answering servers, the line to
// click when the user must choose, and the addresses whose registration must be removed, in order.
struct UnregisterCase
{
    const char *name;
    QList<QPair<QString, QString>> settings;
    QList<QPair<QString, QString>> servers; // address, name
    const char *pick; // the line the user clicks, when the user has to choose
    int question; // -1 none, 0 answered No, 1 answered Yes
    QStringList unregisteredAt;
};

class UnregisterTest : public FindServerTest, public ::testing::WithParamInterface<UnregisterCase>
{
};

TEST_P(UnregisterTest, OnlyTheServersNotChosenAreCleared)
{
    const UnregisterCase &c = GetParam();
    for (const auto &[key, value] : c.settings)
        setIni(key, value);
    for (const auto &[address, name] : c.servers)
        responder.addAnswer(address, answerText(name, 22100 + address.section('.', 3).toInt()));
    testsupport::MessageScript boxes;
    // The question compares the last server, POS2, with the picked one, and is expected only when
    // question is 0 or 1.
    if (c.question >= 0)
        boxes.expectConfirm(ServerChangeQuestion.arg("POS2", c.pick), c.question == 1);
    script = [&] {
        answersArrive(int(c.servers.size()));
        if (!dialog->discovery().finished()) {
            clickLine(c.pick);
            QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
        }
    };
    find();
    QStringList at;
    for (const auto &[address, port, code] : unregistered) {
        at.append(address);
        EXPECT_EQ(port, 22100 + address.section('.', 3).toInt());
        EXPECT_EQ(code, "RIX");
    }
    EXPECT_EQ(at, c.unregisteredAt);
}

// With POS1 as the default, only POS10 is cleared. The server carrying the fixed name in
// FixedServerIsKept is not cleared, and nothing is cleared when ClearAppRegistries is 0 or when no
// server was expected. After the change question only Yes clears the other server, and with a
// single server there is none to clear.
INSTANTIATE_TEST_SUITE_P(Cases, UnregisterTest,
    ::testing::Values(UnregisterCase { "DefaultChosen", { { "Database/ServerName", "POS1" } },
                          { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS10" } }, "", -1, { "127.0.0.3" } },
        UnregisterCase { "FixedServerIsKept", { { "Database/ServerName", "POS1" } },
            { { "127.0.0.2", "POS1" }, { "127.0.0.3", "quaymind" } }, "", -1, {} },
        UnregisterCase { "ClearingSwitchedOff",
            { { "Database/ServerName", "POS1" }, { "Database/ClearAppRegistries", "0" } },
            { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS10" } }, "", -1, {} },
        UnregisterCase { "NothingExpected", {}, { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS2" } }, "POS1", -1, {} },
        UnregisterCase { "ChangeAccepted", { { "Database/LastServerName", "POS2" } },
            { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS2" } }, "POS1", 1, { "127.0.0.3" } },
        UnregisterCase { "ChangeRefused", { { "Database/LastServerName", "POS2" } },
            { { "127.0.0.2", "POS1" }, { "127.0.0.3", "POS2" } }, "POS1", 0, {} },
        UnregisterCase {
            "OneServer", { { "Database/LastServerName", "POS2" } }, { { "127.0.0.2", "POS1" } }, "POS1", 1, {} }),
    [](const ::testing::TestParamInfo<UnregisterCase> &info) { return std::string(info.param.name); });

// With two adapters, the adapter page appears before any broadcast. Selecting a line enables
// Continue and fills the name, address and hardware labels. The chosen hardware address is saved
// as Network/Adapter, and the search then goes on.
TEST_F(FindServerTest, TwoAdaptersAskWhichOneToUseAndRememberIt)
{
    adapters = { "Wireless\t192.0.2.10/255.255.255.0\tAA-AA-AA-AA-AA-AA",
        "Loopback test adapter\t127.0.0.1/255.0.0.0\tBB-BB-BB-BB-BB-BB" };
    responder.addAnswer("127.0.0.2", answerText("POS1"));
    script = [this] {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->pages->currentWidget(), dialog->tsAdapter);
        EXPECT_FALSE(dialog->btnContinue->isEnabled());
        EXPECT_TRUE(responder.requests.isEmpty());
        dialog->lbAdapters->setCurrentRow(1);
        EXPECT_EQ(dialog->labName->text(), "Loopback test adapter");
        EXPECT_EQ(dialog->labIP->text(), "127.0.0.1/255.0.0.0");
        EXPECT_EQ(dialog->labMAC->text(), "BB-BB-BB-BB-BB-BB");
        ASSERT_TRUE(dialog->btnContinue->isEnabled());
        QTest::mouseClick(dialog->btnContinue, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        answersArrive(1);
    };
    const FoundServer found = find();
    EXPECT_EQ(found.name, "POS1");
    EXPECT_EQ(ini("Network/Adapter").toString(), "BB-BB-BB-BB-BB-BB");
}

TEST(LocalComputerName, AddsTheClientNameInARemoteSession)
{
    // The three variables are saved here and restored at the end so that other tests see the
    // environment unchanged; a null saved value means the variable was unset.
    const QByteArray savedSsh = qgetenv("SSH_CONNECTION");
    const QByteArray savedXrdp = qgetenv("XRDP_SESSION");
    const QByteArray savedClient = qgetenv("CLIENTNAME");
    qunsetenv("SSH_CONNECTION");
    qunsetenv("XRDP_SESSION");
    qputenv("CLIENTNAME", "FRONTDESK");
    // With neither SSH_CONNECTION nor XRDP_SESSION set, the client name is not appended, and the
    // local name is at most 15 characters.
    const QString local = GetLocalComputerName();
    EXPECT_FALSE(local.isEmpty());
    EXPECT_LE(local.size(), 15);
    EXPECT_FALSE(local.endsWith("FRONTDESK"));
    // In an XRDP session the client name is appended to the local name.
    qputenv("XRDP_SESSION", "1");
    EXPECT_EQ(GetLocalComputerName(), local + "FRONTDESK");
    auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("SSH_CONNECTION", savedSsh);
    restore("XRDP_SESSION", savedXrdp);
    restore("CLIENTNAME", savedClient);
}

TEST(NetworkAdapters, ListsDescriptionAddressesAndHardwareAddress)
{
    // The adapters that can broadcast, as this computer's interfaces tell them.
    QStringList broadcasting;
    // Builds the expected list from Qt on its own: every non-loopback interface with at least one
    // IPv4 address, by its readable name.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                broadcasting << interface.humanReadableName();
                break;
            }
    }
    // Skipped rather than failed when the machine has nothing but loopback to compare.
    if (broadcasting.isEmpty())
        GTEST_SKIP() << "this computer has no adapter with an IPv4 address besides loopback";

    QStringList lines;
    ListNetworkAdapters(lines);
    QStringList described;
    for (const QString &line : lines) {
        // Each line holds name, addresses and hardware address separated by exactly two tabs, and
        // no address field begins with 127.
        EXPECT_EQ(line.count('\t'), 2) << line.toStdString();
        EXPECT_FALSE(line.section('\t', 1, 1).isEmpty()) << line.toStdString();
        EXPECT_FALSE(line.section('\t', 1, 1).startsWith("127.")) << line.toStdString();
        described << line.section('\t', 0, 0);
    }
    EXPECT_EQ(described, broadcasting);
}

TEST(NetworkAdapters, OnlyAdaptersWithAnIpv4AddressCanBroadcast)
{
    // lo is flagged as loopback, eth0 has two IPv4 addresses, and ifb0 and wg0 have none.
    const QList<NetworkAdapter> adapters = {
        { "lo", true, { { "127.0.0.1", "255.0.0.0" } }, "00:00:00:00:00:00" },
        { "eth0", false, { { "192.0.2.10", "255.255.255.0" }, { "192.0.2.11", "255.255.255.0" } },
            "52:54:00:12:34:56" },
        // An interface that is up without any address, as a traffic-shaping one often is.
        { "ifb0", false, {}, "6e:3a:11:22:33:44" },
        { "wg0", false, {}, "" },
    };
    // Only eth0 is listed: the loopback and address-less adapters are left out, and its two
    // address/mask pairs are joined with nothing between them.
    EXPECT_EQ(networkAdapterLines(adapters),
        QStringList { "eth0\t192.0.2.10/255.255.255.0192.0.2.11/255.255.255.0\t52:54:00:12:34:56" });
}
