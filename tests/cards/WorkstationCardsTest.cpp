// The workstation's card settings, the device start and the employee-card read as the main
// window and the login window use them.
#include "cards/WorkstationCards.h"

#include "app/common/UserRegistry.h"
#include "tests/cards/CardTestSupport.h"

#include <QSettings>

using namespace cardtest;
using Elements = QList<QPair<QString, QString>>;

namespace {

class WorkstationCardsTest : public CardServicesTest
{
protected:
    // The registry file is cleared after each test, so stored settings do not leak into the next
    // one.
    void TearDown() override
    {
        QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
        CardServicesTest::TearDown();
    }

    void store(const char *name, const QVariant &value)
    {
        UserRegistry::writeValue(WorkstationCards::WorkstationKey, QString::fromLatin1(name), value);
    }

    // A workstation whose settings name the stripe reader and use it for employee cards.
    void storeReader(const QString &device = QStringLiteral("IDTech MSR Encrypted"),
        const QString &port = QStringLiteral("COM3"), const QString &lane = QStringLiteral("7"))
    {
        store("Credit Card Device", device);
        store("Credit Card Device Com Port", port);
        store("Lane ID", lane);
        store("Use Card Reader For Employee Cards", 1);
    }

    // The start as the main window runs it.
    bool start(WorkstationCards &cards)
    {
        // Mirrors the main window: nothing starts unless the employee-card reader is used. A
        // success answer is queued for the encrypted stripe device's start request.
        if (!cards.UseEmployeeCardReader())
            return false;
        if (cards.CreditCardDevice() == QLatin1String("IDTech MSR Encrypted"))
            controls->answer(Control::Stripe, Operation::Transaction, answer({ { "CmdStatus", "Success" } }));
        cards.InitializeCardDevices();
        // Clearing the requests leaves sent() holding only what the tests do after the start.
        controls->clearRequests();
        return cards.CardDevicesInitialized();
    }

    // The cards' callback reads this field on each call, so a test can switch the card-server
    // option between checks.
    bool useCardServer = true;
    int beeps = 0;
    // Declared after useCardServer and beeps, which its lambda and SetUp use through this.
    WorkstationCards cards { [this] { return useCardServer; } };

    void SetUp() override
    {
        CardServicesTest::SetUp();
        cards.setBeep([this] { ++beeps; });
    }
};

TEST_F(WorkstationCardsTest, SettingsAreReadOnlyWithTheCardServerOption)
{
    storeReader();
    store("EMV Credit Card Device", QStringLiteral("EMV Pad"));
    store("EMV Compatible", 1);

    // With the option off, nothing is read from the registry and the start does nothing. The
    // message stays empty.
    useCardServer = false;
    EXPECT_FALSE(cards.UseEmployeeCardReader());
    EXPECT_EQ(cards.CreditCardDevice(), QString()) << "the registry is not read";
    cards.InitializeCardDevices();
    EXPECT_FALSE(cards.CardDevicesInitialized());
    EXPECT_EQ(cards.CardServicesMessage(), QString());

    useCardServer = true;
    EXPECT_TRUE(cards.UseEmployeeCardReader());
    EXPECT_EQ(cards.CreditCardDevice(), QStringLiteral("IDTech MSR Encrypted"));
    EXPECT_EQ(cards.EMVCreditCardDevice(), QStringLiteral("EMV Pad"));
    EXPECT_EQ(cards.CardDeviceComPort(), QStringLiteral("COM3"));
    EXPECT_EQ(cards.CardDeviceLaneID(), QStringLiteral("7"));
    EXPECT_TRUE(cards.EMVCompatible());
    // Reading the settings also hands the port and lane to the card services.
    EXPECT_EQ(services().ComPort(), QStringLiteral("COM3"));
    EXPECT_EQ(services().LaneID(), QStringLiteral("7"));
}

TEST_F(WorkstationCardsTest, TheReaderFlagDecides)
{
    const struct
    {
        QVariant flag; // invalid: never stored
        bool used;
    } cases[] = { { QVariant(), false }, { 0, false }, { 1, true }, { 2, true }, { QStringLiteral("x"), false } };
    for (const auto &c : cases) {
        QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
        // A new instance for each case, so values read in an earlier case are not kept.
        WorkstationCards fresh([] { return true; });
        store("Credit Card Device", QStringLiteral("IDTech MSR Encrypted"));
        if (c.flag.isValid())
            store("Use Card Reader For Employee Cards", c.flag);
        EXPECT_EQ(fresh.UseEmployeeCardReader(), c.used) << c.flag.toString().toStdString();
    }
}

TEST_F(WorkstationCardsTest, AMissingValueKeepsWhatWasRead)
{
    storeReader();
    ASSERT_TRUE(cards.UseEmployeeCardReader());
    // After the registry is cleared, a new read keeps the device and flag read earlier, and takes
    // only the lane 9 that was stored again.
    QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
    store("Lane ID", QStringLiteral("9"));
    cards.ReadWorkstationCardSettings();
    EXPECT_EQ(cards.CreditCardDevice(), QStringLiteral("IDTech MSR Encrypted"));
    EXPECT_EQ(cards.CardDeviceLaneID(), QStringLiteral("9"));
    EXPECT_TRUE(cards.UseCardReaderForEmployeeCards());
}

TEST_F(WorkstationCardsTest, TheChipDeviceIsUsedOnlyWhenCompatible)
{
    storeReader(QStringLiteral("None"));
    store("EMV Credit Card Device", QStringLiteral("EMV Pad"));
    store("EMV Compatible", 0);
    // With EMV Compatible set to 0, the pad is not handed to the services, and neither device is
    // in use.
    ASSERT_TRUE(start(cards));
    EXPECT_EQ(services().EMVDeviceName(), QString());
    EXPECT_EQ(cards.CardServicesMessage(), QStringLiteral("No PDCX device in use and No EMVX device in use"));

    store("EMV Compatible", 1);
    // A new instance reads the compatibility flag anew. With 1 stored, the pad starts.
    WorkstationCards compatible([] { return true; });
    ASSERT_TRUE(start(compatible));
    EXPECT_EQ(compatible.CardServicesMessage(), QStringLiteral("No PDCX device in use and EMVX is initialized"));
}

TEST_F(WorkstationCardsTest, OnceStartedTheLaneIsNoLongerHandedOver)
{
    storeReader();
    ASSERT_TRUE(start(cards));
    // A port changed after the start leaves the services on COM3.
    store("Credit Card Device Com Port", QStringLiteral("COM9"));
    EXPECT_TRUE(cards.UseEmployeeCardReader());
    EXPECT_EQ(services().ComPort(), QStringLiteral("COM3"));
}

TEST_F(WorkstationCardsTest, EmployeeCardRequests)
{
    const struct
    {
        const char *golden;
        const char *device;
        const char *port;
        const char *lane;
    } cases[] = {
        { "employee-card-device-com3-lane7", "IDTech MSR Encrypted", "COM3", "7" },
        { "employee-card-device-noport-nolane", "IDTech MSR Encrypted", "", "" },
        { "employee-card-nodevice-com3-lane7", "None", "COM3", "7" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        resetServices();
        storeReader(QString::fromLatin1(c.device), QString::fromLatin1(c.port), QString::fromLatin1(c.lane));
        WorkstationCards reader([] { return true; });
        ASSERT_TRUE(start(reader));
        controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "958" } }));
        QString number;
        EXPECT_TRUE(reader.ReadEmployeeCard(&number));
        EXPECT_EQ(number, QStringLiteral("958"));
        EXPECT_EQ(sent(), QStringList { golden(QString::fromLatin1(c.golden)) });
    }
}

// The card window as a test drives it: "Enter Card Number" is pressed while the device waits.
class ManualEntryWindow : public CardWindowPresenter, public CardWindow
{
public:
    bool manual = false;
    bool DoManualCard() const override { return manual; }
    void ResetManualCard() override { manual = false; }
    void SetInstructions(const QString &) override { }
    void HideButtons() override { }
    void HideManualCardButton() override { }
    void HideWindow() override { }
    void ShowCardWindow(TzvCardServices &services, TCardTransaction &T) override
    {
        services.SetOpenCardWindow(this);
        services.CardWindowTimer(*this, T);
        services.SetOpenCardWindow(nullptr);
    }
};

TEST_F(WorkstationCardsTest, EnterCardNumberRepeatsTheReadWithAPrompt)
{
    storeReader();
    ASSERT_TRUE(start(cards));
    auto window = std::make_shared<ManualEntryWindow>();
    TzvCardServices::setCardWindowPresenter(window);
    payment::ScriptedControls::Reply held;
    held.waitForCancel = true;
    // While the first read waits, the button is pressed and the request is cancelled. The
    // cancelled answer then leads to a second read with the prompt, and that read takes the next
    // queued answer with 4417.
    held.whileWaiting = [&] {
        window->manual = true;
        services().CancelRequest();
    };
    held.answer = answer({ { "CmdStatus", "Error" }, { "TextResponse", "Cancelled" } });
    controls->script(Control::Stripe, Operation::Transaction, held);
    controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "4417" } }));
    QString number;
    EXPECT_TRUE(cards.ReadEmployeeCard(&number));
    EXPECT_EQ(number, QStringLiteral("4417"));
    EXPECT_EQ(controls->cancels(), 1);
    EXPECT_EQ(sent(),
        (QStringList { golden(QStringLiteral("employee-card-device-com3-lane7")),
            golden(QStringLiteral("employee-card-device-com3-lane7-prompt")) }));
}

TEST_F(WorkstationCardsTest, TheCardNumberIsTheDigitsOfTheRead)
{
    const struct
    {
        Elements answer;
        bool read;
        const char *number;
        const char *message;
        int beeps;
    } cases[] = {
        { { { "PrePaidTrack2", ";1234567890=4912" } }, true, "1234567890", "Approved  AP", 0 },
        { { { "AcctNo", "1234567890123456789012345678901234567890" } }, true, "123456789012345678901234567890",
            "Approved  AP", 0 },
        { { { "AcctNo", "A7" } }, false, "", "Card number could not be read, please swipe the card again.", 1 },
        { { { "PrePaidTrack2", "=4912" } }, false, "", "Card number could not be read, please swipe the card again.",
            1 },
        { { { "AcctNo", "9-5-8" } }, true, "958", "Approved  AP", 0 },
    };
    for (const auto &c : cases) {
        WorkstationCards reader([] { return true; });
        beeps = 0;
        reader.setBeep([this] { ++beeps; });
        controls->answer(Control::Stripe, Operation::Transaction, approved(c.answer));
        // The bool overload reports success, and the number is read back through CardNumberRead.
        EXPECT_EQ(reader.ReadEmployeeCard(true), c.read) << c.number;
        EXPECT_EQ(reader.CardNumberRead(), QString::fromLatin1(c.number));
        EXPECT_EQ(reader.CardServicesMessage(), QString::fromLatin1(c.message));
        EXPECT_EQ(beeps, c.beeps) << c.number;
    }
}

TEST_F(WorkstationCardsTest, ASecondSwipeOfALongCardBeepsOnce)
{
    for (int read = 1; read <= 3; ++read) {
        controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "1234567890" } }));
        EXPECT_TRUE(cards.ReadEmployeeCard(true));
        // The first read of the 10-digit card does not beep. The second read beeps once, and the
        // third adds no beep.
        EXPECT_EQ(beeps, read >= 2 ? 1 : 0) << read;
    }
    EXPECT_EQ(cards.LastCardSwipe(), QStringLiteral("1234567890"));
}

TEST_F(WorkstationCardsTest, AFailedReadSaysWhyAndWhetherItWasCancelled)
{
    const struct
    {
        const char *text;
        bool cancelled;
    } cases[] = { { "Cancelled by user", true }, { "Transaction cancelled", false }, { "Timeout", false } };
    for (const auto &c : cases) {
        controls->answer(Control::Stripe, Operation::Transaction,
            answer({ { "CmdStatus", "Error" }, { "TextResponse", QString::fromLatin1(c.text) },
                { "ResponseOrigin", "Client" }, { "DSIXReturnCode", "000000" } }));
        QString number = QStringLiteral("unchanged");
        EXPECT_FALSE(cards.ReadEmployeeCard(&number));
        // A failed read leaves the caller's string untouched.
        EXPECT_EQ(number, QStringLiteral("unchanged"));
        EXPECT_EQ(
            cards.CardServicesMessage(), QString::fromLatin1(c.text) + QStringLiteral("\r(Message Origin: Client)"));
        EXPECT_EQ(cards.CardReadCancelled(), c.cancelled) << c.text;
    }
}

// A gift number read with the WorldPay gift processor set is used in place of the answered number
// for the next gift request only. The second request takes the number from its own answer.
TEST_F(WorkstationCardsTest, TheGiftNumberOfAReadIsUsedOnce)
{
    services().SetGiftProcessor(gpWorldPay);
    controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "6012345678901234" } }));
    ASSERT_TRUE(cards.ReadEmployeeCard(true));
    for (int i = 0; i < 2; ++i) {
        controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "XXXX9999" } }));
        TCardTransaction gift;
        gift.SetActionCode(cacGiftBalance);
        services().ProcessCardTransaction(gift);
        EXPECT_EQ(gift.CardNumber(), i == 0 ? QStringLiteral("6012345678901234") : QStringLiteral("XXXX9999"));
    }
}

} // namespace
