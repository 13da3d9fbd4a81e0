// Logging in with an employee card, end to end: the workstation's settings, the device start,
// the card window, the payment controls (scripted, or the simulated reader a user types
// into) and the login check of the sample staff.
#include "app/common/UserRegistry.h"
#include "app/data/AppDataServices.h"
#include "app/login/ui/TformUserLogin.h"
#include "cards/WorkstationCards.h"
#include "cards/ui/TformProcessCard.h"
#include "platform/fingerprint/FakeReader.h"
#include "platform/payment/ui/SimulatedCardReaderWindow.h"
#include "server/provisioning/AppDatabase.h"
#include "tests/cards/CardTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace cardtest;

namespace {

// Fixture for the employee-card login on each database engine. It builds the sample database and
// data services, writes the workstation's card settings into the user registry, and makes a
// WorkstationCards whose card-server switch is read from the app options whenever it is asked. The
// fingerprint reader is handed to each login window, and every beep the cards object makes is
// counted.
class EmployeeCardLoginTest : public CardServicesEngineTest
{
protected:
    void SetUp() override
    {
        // When the engine's database is not valid, the rest of the setup is skipped. TearDown
        // checks the same condition, so it never resets members that were never made.
        CardServicesEngineTest::SetUp();
        if (!db.isValid())
            return;
        // Installed before any login window opens, so that a card request shows a
        // TformProcessCard. The swipe check below finds that window as the active modal widget.
        installCardWindow();
        server::provisionAppDatabase(db, true);
        // Gives JM the template "finger-jm". The fingerprint test touches the fake reader with
        // that same value, so the touch matches JM and no one else.
        db.exec(R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)",
            { QByteArray("finger-jm"), QStringLiteral("JM") });
        // The clock is pinned to Now, so anything the services stamp with the time comes out the
        // same on every run.
        data = std::make_unique<AppDataServices>(db, [] { return Now; });
        // The sample register works with a card server.
        EXPECT_TRUE(data->options().GetAppOptionBoolean(QStringLiteral("Use Card Server"), false));
        // These three registry values are what WorkstationCards reads: the stripe device and its
        // port, and the switch that lets the card reader take employee cards. Without the last one
        // the employee-card button has nothing to drive.
        const QString key = WorkstationCards::WorkstationKey;
        UserRegistry::writeValue(key, QStringLiteral("Credit Card Device"), QStringLiteral("IDTech MSR Encrypted"));
        UserRegistry::writeValue(key, QStringLiteral("Credit Card Device Com Port"), QStringLiteral("COM3"));
        UserRegistry::writeValue(key, QStringLiteral("Use Card Reader For Employee Cards"), 1);
        // The lambda reads the option on every call, so it uses data. That is why TearDown resets
        // cards before data.
        cards = std::make_unique<WorkstationCards>(
            [this] { return data->options().GetAppOptionBoolean(QStringLiteral("Use Card Server"), false); });
        cards->setBeep([this] { ++beeps; });
    }
    void TearDown() override
    {
        if (db.isValid()) {
            // Wipes the INI file behind UserRegistry, so the device settings written in SetUp do
            // not carry over into the next test.
            QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
            cards.reset();
            data.reset();
        }
        CardServicesEngineTest::TearDown();
    }

    // The login window as the program opens it, after the devices started.
    std::unique_ptr<TformUserLogin> openLogin()
    {
        // Queues the "Success" answer for the device start that constructing the login window
        // triggers. clearRequests then drops that start request, so sent() in each test holds only
        // what the test itself caused.
        controls->answer(Control::Stripe, Operation::Transaction, answer({ { "CmdStatus", "Success" } }));
        auto window = std::make_unique<TformUserLogin>(
            *data, true, QStringList { QStringLiteral("Inventory"), QStringLiteral("sample") }, *cards, reader);
        controls->clearRequests();
        return window;
    }
    // Counts audit rows whose description contains "denied". A count of zero shows that no login
    // check ran at all.
    int refusals() const
    {
        return db.scalar(R"(SELECT COUNT(*) FROM "Audit" WHERE "Description" LIKE ?)", { QStringLiteral("%denied%") })
            .toInt();
    }

    std::unique_ptr<AppDataServices> data;
    std::unique_ptr<WorkstationCards> cards;
    // Fake fingerprint reader, handed to every login window. Tests trigger a finger with touch().
    fingerprint::FakeReader reader;
    // Reset by tests that compare how many times the cards object beeped during one action.
    int beeps = 0;
};

// Swipes a card whose track the sample data ties to JM. The login is expected to be accepted and
// to send exactly one device request.
TEST_P(EmployeeCardLoginTest, SmokeACardSwipeLogsTheSampleUserIn)
{
    auto login = openLogin();
    ASSERT_TRUE(cards->CardDevicesInitialized());
    EXPECT_EQ(cards->CardServicesMessage(), QStringLiteral("Success"));
    login->show();
    EXPECT_TRUE(login->btnEmployeeCard->isVisible());
    EXPECT_EQ(login->height(), 260);
    testsupport::saveScreen(login.get(), QStringLiteral("login-employee-card-") + db::engineName(engine()));

    payment::ScriptedControls::Reply swipe;
    swipe.answer = approved({ { "PrePaidTrack2", ";958=4912?" } });
    // whileWaiting runs while the scripted stripe control holds its answer back. At that moment
    // the card window is the active modal widget, still showing its swipe prompt.
    swipe.whileWaiting = [] {
        auto *window = qobject_cast<TformProcessCard *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->labInstructions->text(), QStringLiteral("Swipe the card now..."));
    };
    controls->script(Control::Stripe, Operation::Transaction, swipe);
    QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_TRUE(login->LoginPressed());
    EXPECT_EQ(data->user().UserID, QStringLiteral("JM"));
    EXPECT_EQ(sent().size(), 1);
    // The expected request is the stored golden text with its lane-ID line removed. It is the only
    // request after openLogin cleared the device start.
    EXPECT_EQ(sent().first(),
        golden(QStringLiteral("employee-card-device-com3-lane7")).remove(QStringLiteral("<LaneID>7</LaneID>\r\n")));
}

// Neither failed read may reach the login check: no user is set and no "denied" audit row appears.
TEST_P(EmployeeCardLoginTest, AFailedReadShowsWhyAndTriesNoPin)
{
    // Each case has the stripe answer, the text the login window must then show, and the expected
    // number of beeps. The device error shows its text plus its origin and gives no beep. An
    // approved answer whose account number cannot be used gives the "swipe again" prompt and one
    // beep.
    const struct
    {
        QString answer;
        const char *instructions;
        int beeps;
    } cases[] = {
        { answer({ { "CmdStatus", "Error" }, { "TextResponse", "Cancelled by user" }, { "ResponseOrigin", "Client" },
              { "DSIXReturnCode", "000000" } }),
            "Cancelled by user\r(Message Origin: Client)", 0 },
        { approved({ { "AcctNo", "X7" } }), "Card number could not be read, please swipe the card again.", 1 },
    };
    // Each case opens a fresh window, because openLogin queues its own start answer and clears the
    // requests. The read answer is queued after that, and the beep count is zeroed only once the
    // start has run.
    for (const auto &c : cases) {
        auto login = openLogin();
        controls->answer(Control::Stripe, Operation::Transaction, c.answer);
        beeps = 0;
        QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
        EXPECT_EQ(login->labInstructions->text(), QString::fromLatin1(c.instructions));
        EXPECT_FALSE(login->LoginPressed());
        EXPECT_EQ(data->user().UserID, QString());
        EXPECT_EQ(refusals(), 0) << "no login was tried";
        EXPECT_EQ(beeps, c.beeps);
    }
}

// The finger touch is made while the card read is waiting. The card's holder, AK, must win, and
// JM's "Last Login" must stay null, which proves no fingerprint login happened.
TEST_P(EmployeeCardLoginTest, AFingerprintDuringTheCardReadIsIgnored)
{
    auto login = openLogin();
    ASSERT_TRUE(login->FingerprintActive());
    payment::ScriptedControls::Reply swipe;
    swipe.answer = approved({ { "AcctNo", "4417" } });
    swipe.whileWaiting = [this] { reader.touch("finger-jm"); };
    controls->script(Control::Stripe, Operation::Transaction, swipe);
    QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
    EXPECT_EQ(data->user().UserID, QStringLiteral("AK")) << "the card's holder, not the finger's";
    EXPECT_TRUE(db.scalar(R"(SELECT "Last Login" FROM "Staff" WHERE "Code" = ?)", { QStringLiteral("JM") }).isNull())
        << "the finger was never logged in";
}

// The card service is freed and the simulated reader's controls are installed before openLogin, so
// the device start that openLogin triggers runs against the simulator.
TEST_P(EmployeeCardLoginTest, TheSimulatedReaderTakesATypedCard)
{
    auto entry = std::make_shared<payment::WindowCardEntry>();
    TzvCardServices::FreeCardService();
    payment::installControls(std::make_shared<payment::SimulatedCardReader>(entry));
    auto login = openLogin();
    ASSERT_TRUE(cards->CardDevicesInitialized());
    EXPECT_EQ(cards->CardServicesMessage(), QStringLiteral("Success"));

    // The user answers the simulated reader's window once it is up.
    bool typed = false;
    // The click below blocks inside the card window's modal loop, so the typing has to come from a
    // timer that fires inside that loop. typed makes it act only once. The local reader here is
    // the simulator window, not the fingerprint member.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        payment::SimulatedCardReaderWindow *reader = entry->window();
        if (!reader || !reader->isVisible() || typed)
            return;
        typed = true;
        EXPECT_EQ(reader->windowTitle(), QStringLiteral("Card Reader Simulator"));
        // Types the track into the simulator's card field. Return then submits it as the swiped
        // card.
        QTest::keyClicks(reader->edCard, QStringLiteral(";958=2512?"));
        QTest::keyClick(reader->edCard, Qt::Key_Return);
    });
    poll.start();
    QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(typed);
    EXPECT_EQ(data->user().UserID, QStringLiteral("JM"));
}

// Once the simulator's window exists, the poll presses Cancel on the card window, not on the
// simulator. The read must then count as cancelled, show the cancel text with its origin, and
// leave no simulator window open.
TEST_P(EmployeeCardLoginTest, TheSimulatedReaderCanBeCancelledFromTheCardWindow)
{
    auto entry = std::make_shared<payment::WindowCardEntry>();
    TzvCardServices::FreeCardService();
    payment::installControls(std::make_shared<payment::SimulatedCardReader>(entry));
    auto login = openLogin();
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!entry->window() || cancelled)
            return;
        cancelled = true;
        auto *window = qobject_cast<TformProcessCard *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(cards->CardReadCancelled());
    EXPECT_EQ(login->labInstructions->text(), QStringLiteral("Cancelled by the user.\r(Message Origin: Client)"));
    EXPECT_EQ(entry->window(), nullptr);
}

// Nobody swipes: the simulated reader gives up when the request's swipe time runs out (its
// second lasts five milliseconds here), and the login window says so.
TEST_P(EmployeeCardLoginTest, TheSimulatedReaderGivesUpWhenNoCardComes)
{
    // Each simulated second lasts 5 ms here. The 20-second swipe time in the expected message
    // therefore runs out after about 20 × 5 = 100 ms.
    auto entry = std::make_shared<payment::WindowCardEntry>();
    TzvCardServices::FreeCardService();
    payment::installControls(std::make_shared<payment::SimulatedCardReader>(entry, std::chrono::milliseconds(5)));
    auto login = openLogin();
    QTest::mouseClick(login->btnEmployeeCard, Qt::LeftButton);
    EXPECT_EQ(login->labInstructions->text(),
        QStringLiteral("No card was read within 20 seconds.\r(Message Origin: Client)"));
    // A timeout is not a cancel, so CardReadCancelled stays false even though the window closed.
    EXPECT_FALSE(cards->CardReadCancelled());
    EXPECT_EQ(entry->window(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the card window closed";
}

// Instantiates the parameterised tests above for both database engines. engine() names the current
// one, for example in the screenshot file name.
TALVENMARK_ON_BOTH_ENGINES(EmployeeCardLoginTest);

} // namespace
