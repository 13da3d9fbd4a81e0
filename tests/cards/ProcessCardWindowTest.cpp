// The card window in front of its request: what it shows, its buttons while the device waits,
// and the dimmed backdrop around it.
#include "cards/ui/TformProcessCard.h"
#include "tests/cards/CardTestSupport.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace cardtest;

namespace {

// Fixture for the card window. Each test starts the devices it needs, then drives a real
// TformProcessCard against a scripted stripe control. configureLane runs in SetUp, so every
// request goes out on the configured lane.
class ProcessCardWindowTest : public CardServicesTest
{
protected:
    void SetUp() override
    {
        CardServicesTest::SetUp();
        configureLane();
    }

    // A prepaid stripe read with "EMPLOYEECARD" as merchant, invoice and cashier. Tests change
    // only its action code.
    TCardTransaction employeeRead()
    {
        TCardTransaction T;
        T.SetActionCode(cacGetPrepaidStripe);
        T.SetMerchantNumber(QStringLiteral("EMPLOYEECARD"));
        T.SetInvoiceNumber(QStringLiteral("EMPLOYEECARD"));
        T.SetCashier(QStringLiteral("EMPLOYEECARD"));
        return T;
    }

    // Opens the window for the record without a modal loop and waits until it has closed.
    void runWindow(TformProcessCard &window, TCardTransaction &T)
    {
        // The window is shown without a modal loop, so the test keeps control and waits up to 5000
        // ms for the window to hide. The services' pointer to the window is cleared afterwards,
        // because the window is a local that the caller destroys.
        window.SetCardTrans(&T);
        services().SetOpenCardWindow(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
        services().SetOpenCardWindow(nullptr);
    }

    // The device waits for a swipe until the request is cancelled; meanwhile the user acts.
    void holdUntilCancelled(std::function<void()> user)
    {
        // waitForCancel keeps the scripted control waiting until a cancel arrives. Only then does
        // it give the cancelled error below. The user's actions run while it waits.
        payment::ScriptedControls::Reply held;
        held.waitForCancel = true;
        held.whileWaiting = std::move(user);
        held.answer = answer({ { "CmdStatus", "Error" }, { "TextResponse", "Cancelled by user" },
            { "ResponseOrigin", "Client" }, { "DSIXReturnCode", "000000" } });
        controls->script(Control::Stripe, Operation::Transaction, held);
    }
};

// For each device setup and action, checks the window's instructions, which buttons it shows, and
// its size. The chip cases hide both buttons. Without a stripe device, manual entry is hidden.
// Big-button mode makes Cancel 48 high instead of 25 and gives the window a dark grey background.
TEST_F(ProcessCardWindowTest, SmokeTheWindowInEachOfItsStates)
{
    const struct
    {
        const char *screen;
        const char *stripe;
        const char *chip;
        TCCActionCode action;
        bool bigButtons;
        const char *instructions;
        bool cancel, manual;
    } cases[] = {
        { "card-window-swipe", "IDTech MSR Encrypted", "", cacGetPrepaidStripe, false, "Swipe the card now...", true,
            true },
        { "card-window-no-device", "None", "", cacGetPrepaidStripe, false, "Processing... please wait.", true, false },
        { "card-window-chip", "None", "EMV Pad", cacSale, false, "Follow instructions on device.", false, false },
        { "card-window-chip-batch", "None", "EMV Pad", cacBatchSettle, false, "Closing Batch... please wait.", false,
            false },
        { "card-window-big-buttons", "IDTech MSR Encrypted", "", cacGetPrepaidStripe, true, "Swipe the card now...",
            true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        // Resetting the services drops the lane from SetUp, so configureLane runs again before the
        // devices start.
        resetServices();
        configureLane();
        ASSERT_TRUE(startDevices(QString::fromLatin1(c.stripe), QString::fromLatin1(c.chip)));
        services().SetBigButtonMode(c.bigButtons);
        TCardTransaction T = employeeRead();
        T.SetActionCode(c.action);
        // The services choose the control for this action before the window is built, so the
        // window shows the state for that device.
        services().ChooseCardControl(T);
        TformProcessCard window(services());
        window.SetCardTrans(&T);
        // With the send timer's signals blocked, no request is ever sent. The window stays in its
        // first state for the screenshot and the checks.
        window.TimerSend->blockSignals(true);
        window.show();
        testsupport::saveScreen(&window, QString::fromLatin1(c.screen));
        EXPECT_EQ(window.labInstructions->text(), QString::fromLatin1(c.instructions));
        EXPECT_EQ(window.btnCancel->isVisible(), c.cancel);
        EXPECT_EQ(window.btnManualCard->isVisible(), c.manual);
        EXPECT_EQ(window.width(), 420);
        EXPECT_EQ(window.height(), 145);
        EXPECT_EQ(window.btnCancel->height(), c.bigButtons ? 48 : 25);
        EXPECT_EQ(window.palette().color(QPalette::Window) == QColor(70, 70, 70), c.bigButtons);
        EXPECT_EQ(window.btnCancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(window.btnManualCard->text(), QStringLiteral("Enter Card Number"));
    }
}

TEST_F(ProcessCardWindowTest, CancelWhileTheDeviceWaits)
{
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    TCardTransaction T = employeeRead();
    TformProcessCard window(services());
    holdUntilCancelled([&] {
        EXPECT_EQ(window.labInstructions->text(), QStringLiteral("Swipe the card now..."));
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    runWindow(window, T);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // The one request stays the held read. Pressing Cancel sends exactly one cancel to the
    // control, which ends that read with the cancelled error.
    EXPECT_EQ(controls->cancels(), 1);
    EXPECT_EQ(sent().size(), 1);
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("Cancelled by user\r(Message Origin: Client)"));
}

TEST_F(ProcessCardWindowTest, EscapeAndClosingActAsCancel)
{
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    // Escape and closing the window run in turn on fresh windows. Each is counted as one cancel,
    // so two are expected after the loop.
    for (const bool escape : { true, false }) {
        TCardTransaction T = employeeRead();
        TformProcessCard window(services());
        holdUntilCancelled([&] {
            if (escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
        });
        runWindow(window, T);
        EXPECT_FALSE(T.ResponseGood()) << escape;
        EXPECT_TRUE(T.ResponseMessage().startsWith(QStringLiteral("Cancelled by user"))) << escape;
    }
    EXPECT_EQ(controls->cancels(), 2);
}

TEST_F(ProcessCardWindowTest, EnterCardNumberWhileTheDeviceWaitsPromptsForIt)
{
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    TCardTransaction T = employeeRead();
    TformProcessCard window(services());
    // The manual press ends the held first read. The queued approval answers the second, prompted
    // request, so the window is accepted with the account number "4417" and hides the manual
    // button.
    holdUntilCancelled([&] { QTest::mouseClick(window.btnManualCard, Qt::LeftButton); });
    controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "4417" } }));
    runWindow(window, T);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(T.ResponseGood());
    EXPECT_EQ(T.CardNumber(), QStringLiteral("4417"));
    EXPECT_TRUE(window.btnManualCard->isHidden());
    const QStringList requests = sent();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains(QStringLiteral("<AcctNo>SecureDevice</AcctNo>")));
    EXPECT_TRUE(requests[1].contains(QStringLiteral("<AcctNo>Prompt</AcctNo>")));
}

TEST_F(ProcessCardWindowTest, WithoutADeviceTheNumberIsPromptedOnce)
{
    ASSERT_TRUE(startDevices(QStringLiteral("None")));
    TCardTransaction T = employeeRead();
    TformProcessCard window(services());
    // Without a stripe device, the first request already prompts for the number, so the manual
    // button is hidden. Calling its handler directly checks that a second request is still not
    // sent.
    holdUntilCancelled([&] {
        EXPECT_EQ(window.labInstructions->text(), QStringLiteral("Processing... please wait."));
        EXPECT_TRUE(window.btnCancel->isVisible());
        EXPECT_FALSE(window.btnManualCard->isVisible());
        // Even a press the window no longer offers asks for no second request.
        window.btnManualCardClick();
    });
    runWindow(window, T);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent().first().contains(QStringLiteral("<AcctNo>Prompt</AcctNo>")));
}

TEST_F(ProcessCardWindowTest, CancelBeforeTheTimerSendsNothing)
{
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    TCardTransaction T = employeeRead();
    TformProcessCard window(services());
    window.SetCardTrans(&T);
    window.show();
    ASSERT_TRUE(window.TimerSend->isActive());
    // The request waits for this 50 ms timer. A cancel before it fires must keep anything from
    // being sent, and the 120 ms wait gives a still-running timer time to fire.
    EXPECT_EQ(window.TimerSend->interval(), 50);
    QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    QTest::qWait(120);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_EQ(T.ResponseMessage(), TformProcessCard::CancelledBeforeStart);
}

// installCardWindow makes ProcessCardTransaction open the window itself. While the read waits, a
// visible "CardBackdrop" top-level widget at opacity 60/255 (about 0.235) must be present, and the
// window must be registered as open.
TEST_F(ProcessCardWindowTest, TheLauncherShowsTheBackdropAndRemovesBoth)
{
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    installCardWindow();
    bool backdropSeen = false;
    payment::ScriptedControls::Reply reply;
    reply.answer = approved({ { "AcctNo", "958" } });
    reply.whileWaiting = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("CardBackdrop") && w->isVisible()) {
                backdropSeen = true;
                EXPECT_NEAR(w->windowOpacity(), 60.0 / 255.0, 0.01);
            }
        EXPECT_NE(services().OpenCardWindow(), nullptr);
    };
    controls->script(Control::Stripe, Operation::Transaction, reply);
    TCardTransaction T = employeeRead();
    EXPECT_TRUE(services().ProcessCardTransaction(T));
    EXPECT_TRUE(T.ResponseGood());
    EXPECT_TRUE(backdropSeen);
    EXPECT_EQ(services().OpenCardWindow(), nullptr);
    // topLevelWidgets also lists hidden windows, so this check needs the backdrop to be gone, not
    // merely hidden.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("CardBackdrop"));
}

} // namespace
