// Reading the controls' device documents and starting the workstation's card devices.
#include "tests/cards/CardTestSupport.h"

using namespace cardtest;

namespace {

class DeviceStartTest : public CardServicesTest
{
protected:
    // Gathers each entry's description in list order, entry 0 included, so a whole list can be
    // compared at once.
    QStringList descriptions(const TzvCardDeviceList &list) const
    {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Items(i)->Description;
        return names;
    }
};

// Two stripe devices, the first with two pad types, and lines the reader must skip.
const QString TwoDevices = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                          "<TStream>\n"
                                          "<NumSecureDevices>2</NumSecureDevices>\n"
                                          "<SecureDevice1>\n"
                                          "<Description1>Verifone Vx805 XPI - Mercury</Description1>\n"
                                          "<Interface1>USB</Interface1>\n"
                                          "<SecureDeviceID1>VX805_1</SecureDeviceID1>\n"
                                          "<NumPadTypes1>2</NumPadTypes1>\n"
                                          "<SecureDevice1PadType1>VX805</SecureDevice1PadType1>\n"
                                          "<SecureDevice1PadType2>VX805C</SecureDevice1PadType2>\n"
                                          "</SecureDevice1>\n"
                                          "<Note>not a device</Note>\n"
                                          "  <SecureDevice2>\n"
                                          "  <Description2>Back &amp; Bar Reader</Description2>\n"
                                          "  <Interface2>COM</Interface2>\n"
                                          "  <SecureDeviceID2>BAR_2</SecureDeviceID2>\n"
                                          "  <NumPadTypes2>1</NumPadTypes2>\n"
                                          "  <SecureDevice2PadType1>MSR</SecureDevice2PadType1>\n"
                                          "  </SecureDevice2>\n"
                                          "</TStream>\n");

// The list starts with a "None" entry whose ID and first pad type are "NONE". Each SecureDeviceN
// block then fills one entry; the stray Note line and the leading spaces are skipped, the &amp;
// entity is decoded, and a device with one pad type leaves PadType2 empty.
TEST_F(DeviceStartTest, DeviceDocumentsAreReadBlockByBlock)
{
    controls->setDevices(Control::Stripe, TwoDevices);
    ASSERT_TRUE(services().GetDevicesLists(true));
    const TzvCardDeviceList &list = services().PDCDeviceList();
    EXPECT_EQ(descriptions(list),
        (QStringList { QStringLiteral("None"), QStringLiteral("Verifone Vx805 XPI - Mercury"),
            QStringLiteral("Back & Bar Reader") }));
    EXPECT_EQ(list.Items(0)->SecureDeviceID, QStringLiteral("NONE"));
    EXPECT_EQ(list.Items(0)->PadType1, QStringLiteral("NONE"));
    EXPECT_EQ(list.Items(1)->DeviceInterface, QStringLiteral("USB"));
    EXPECT_EQ(list.Items(1)->SecureDeviceID, QStringLiteral("VX805_1"));
    EXPECT_EQ(list.Items(1)->PadType1, QStringLiteral("VX805"));
    EXPECT_EQ(list.Items(1)->PadType2, QStringLiteral("VX805C"));
    EXPECT_EQ(list.Items(2)->PadType1, QStringLiteral("MSR"));
    EXPECT_EQ(list.Items(2)->PadType2, QString());
    // The chip list comes from the harness's chip document: "None" plus "EMV Pad", which has no
    // pad type.
    EXPECT_EQ(
        descriptions(services().EMVDeviceList()), (QStringList { QStringLiteral("None"), QStringLiteral("EMV Pad") }));
    EXPECT_EQ(services().EMVDeviceList().Items(1)->PadType1, QString());

    // Passing false keeps only the stripe devices the card services know, so the first device
    // stays and the second is dropped.
    ASSERT_TRUE(services().GetDevicesLists(false));
    EXPECT_EQ(descriptions(services().PDCDeviceList()),
        (QStringList { QStringLiteral("None"), QStringLiteral("Verifone Vx805 XPI - Mercury") }))
        << "only the devices the card services know";
}

// In every case, reading must fail and set an error with the fixed prefix. InitializeDevices must
// then fail with that same error as its message.
TEST_F(DeviceStartTest, AMalformedDeviceDocumentIsAFailureWithAReason)
{
    const struct
    {
        const char *why;
        QString document;
    } cases[] = {
        { "no count", QStringLiteral("<TStream>\n<SecureDevice1>\n</TStream>\n") },
        { "a count that is no number", QStringLiteral("<NumSecureDevices>two</NumSecureDevices>\n") },
        { "more devices announced than held",
            QStringLiteral("<NumSecureDevices>3</NumSecureDevices>\n<SecureDevice1>\n<Description1>A</Description1>\n"
                           "<Interface1>USB</Interface1>\n<SecureDeviceID1>A1</SecureDeviceID1>\n"
                           "<NumPadTypes1>1</NumPadTypes1>\n<SecureDevice1PadType1>P</SecureDevice1PadType1>\n") },
        { "a block cut short",
            QStringLiteral(
                "<NumSecureDevices>1</NumSecureDevices>\n<SecureDevice1>\n<Description1>A</Description1>\n") },
        { "a second pad type announced but missing",
            QStringLiteral("<NumSecureDevices>1</NumSecureDevices>\n<SecureDevice1>\n<Description1>A</Description1>\n"
                           "<Interface1>USB</Interface1>\n<SecureDeviceID1>A1</SecureDeviceID1>\n"
                           "<NumPadTypes1>2</NumPadTypes1>\n<SecureDevice1PadType1>P</SecureDevice1PadType1>\n") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        controls->setDevices(Control::Stripe, c.document);
        EXPECT_FALSE(services().GetDevicesLists(true));
        EXPECT_TRUE(services().DeviceListError().startsWith(QStringLiteral("The card device list could not be read")));
        QString message;
        EXPECT_FALSE(services().InitializeDevices(message));
        EXPECT_EQ(message, services().DeviceListError());
    }
}

TEST_F(DeviceStartTest, TheStartReportsTheDeviceStatus)
{
    // The plain success answer to the start request.
    const QString success = answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } });
    const struct
    {
        const char *stripe;
        const char *chip;
        QString startAnswer; // empty: no start request is sent
        const char *message;
        const char *stripeID;
    } cases[] = {
        { "IDTech MSR Encrypted", "", success, "Success", "MSR_1" },
        { "IDTech MSR Encrypted", "",
            answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Error") },
                { QStringLiteral("TextResponse"), QStringLiteral("Device not found") },
                { QStringLiteral("DSIXReturnCode"), QStringLiteral("003327") } }),
            "Error: MSR Device is not initialized. Device not found (003327)", "MSR_1" },
        { "Counter Pad", "",
            answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Error") },
                { QStringLiteral("TextResponse"), QStringLiteral("Port busy") },
                { QStringLiteral("DSIXReturnCode"), QStringLiteral("004101") } }),
            "Error: Port busy (004101)", "PAD_2" },
        { "Counter Pad", "Missing Pad", success, "Success", "PAD_2" },
        { "IDTech MSR Encrypted", "EMV Pad", {}, "PDCX is initialized and EMVX is initialized", "MSR_1" },
        { "None", "EMV Pad", {}, "No PDCX device in use and EMVX is initialized", "NONE" },
        { "None", "", {}, "No PDCX device in use and No EMVX device in use", "NONE" },
        { "idtech msr encrypted", "emv pad", {}, "No PDCX device in use and No EMVX device in use", "NONE" },
        { "", "", {}, "No PDCX device in use and No EMVX device in use", "NONE" },
    };
    // A start request goes out only when a stripe device is named and no chip device starts. An
    // error answer is reported with its text and return code, and the harness's MSR device adds
    // the "MSR Device is not initialized" prefix. An unknown chip name counts as no chip device.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stripe + std::string(" / ") + c.chip);
        // New services for each case, so device names and queued answers don't carry over from the
        // last one.
        resetServices();
        services().SetComPort(QStringLiteral("COM3"));
        services().SetPDCDeviceName(QString::fromLatin1(c.stripe));
        services().SetEMVDeviceName(QString::fromLatin1(c.chip));
        if (!c.startAnswer.isEmpty())
            controls->answer(Control::Stripe, Operation::Transaction, c.startAnswer);
        QString message;
        EXPECT_TRUE(services().InitializeDevices(message));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(services().PDCSecureDeviceID(), QString::fromLatin1(c.stripeID));
        // When a chip device starts, no request is sent and the message joins both statuses. Names
        // match exactly, so lower-case names count as none, as does an empty name; a stripe device
        // of none gives the ID "NONE".
        EXPECT_EQ(sent().size(), c.startAnswer.isEmpty() ? 0 : 1);
    }
}

// Each case sets whether each control is available and whether it fails to start. A missing or
// failing stripe control makes InitializeDevices return false with an empty message. A missing or
// failing chip control still lets the stripe start succeed, and no case ends with a chip device.
TEST_F(DeviceStartTest, ControlsThatAreMissingOrFailToStart)
{
    const struct
    {
        const char *why;
        bool stripeAvailable, stripeFails, chipAvailable, chipFails;
        bool started;
        const char *message;
    } cases[] = {
        { "no payment controls", false, false, false, false, false, "" },
        { "the stripe control fails to start", true, true, true, false, false, "" },
        { "no chip control", true, false, false, false, true, "Success" },
        { "a chip control that fails to start", true, false, true, true, true, "Success" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        resetServices();
        controls->setAvailable(Control::Stripe, c.stripeAvailable);
        controls->setFailsToStart(Control::Stripe, c.stripeFails);
        controls->setAvailable(Control::Chip, c.chipAvailable);
        controls->setFailsToStart(Control::Chip, c.chipFails);
        services().SetPDCDeviceName(QStringLiteral("IDTech MSR Encrypted"));
        services().SetEMVDeviceName(QStringLiteral("EMV Pad"));
        controls->answer(Control::Stripe, Operation::Transaction,
            answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
        QString message;
        EXPECT_EQ(services().InitializeDevices(message), c.started);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_FALSE(services().HaveEMVDevice());
    }
    // After these starts, the controls hold a response timeout of 60 and a connect timeout of 10.
    EXPECT_EQ(controls->responseTimeout(), 60);
    EXPECT_EQ(controls->connectTimeout(), 10);
}

TEST_F(DeviceStartTest, RequestsWithoutControlsOrMerchantFailWithTheirMessage)
{
    // With the stripe control unavailable, the sale still returns true but fails with the control
    // message.
    controls->setAvailable(Control::Stripe, false);
    TCardTransaction T;
    T.SetActionCode(cacSale);
    T.SetMerchantNumber(QStringLiteral("494901"));
    EXPECT_TRUE(services().ProcessCardTransaction(T));
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("Cannot initialize Card ActiveX. "));

    // After a reset, a sale without a merchant fails with "Failed" as its request result, and
    // nothing is sent.
    resetServices();
    TCardTransaction noMerchant;
    noMerchant.SetActionCode(cacSale);
    EXPECT_TRUE(services().ProcessCardTransaction(noMerchant));
    EXPECT_EQ(noMerchant.ResponseMessage(), QStringLiteral("Merchant Number has not been set up"));
    EXPECT_EQ(noMerchant.RequestResult(), QStringLiteral("Failed"));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DeviceStartTest, ObjectAndProcessorRules)
{
    // Only the single shared instance from CardService may exist; constructing another one throws.
    EXPECT_THROW(TzvCardServices(), ECardServices);
    EXPECT_EQ(&TzvCardServices::CardService(), &services());
    EXPECT_EQ(services().ShowDialogs(), 1);
    EXPECT_TRUE(services().AskOKAmount());
    EXPECT_EQ(services().EMVDefaultResetCount(), -1);
    ASSERT_EQ(services().ProcessorList().Count(), 2);
    EXPECT_EQ(services().ProcessorList().FindItemByName(QStringLiteral("Vital Plus"))->ProcessorType,
        QStringLiteral("Terminal"));

    // Each processor fixes the connection type, the token type and the default chip reset count.
    // Setting the processor after SetCardServerType(stTest) leaves the server type live.
    const struct
    {
        TzvProcessor processor;
        TzvConnectionType connection;
        TzvTokenType token;
        int resetCount;
    } cases[] = {
        { prNone, cpNone, ttNone, -1 },
        { prWorldPay, cpNETePay, ttMercury, -1 },
        { prBrisel, cpNETePay, ttDatacap, 1 },
        { prOther, cpNETePay, ttDatacap, -1 },
    };
    for (const auto &c : cases) {
        resetServices();
        services().SetCardServerType(stTest);
        services().SetProcessor(c.processor);
        EXPECT_EQ(services().ConnectionType(), c.connection);
        EXPECT_EQ(services().TokenType(), c.token);
        EXPECT_EQ(services().EMVDefaultResetCount(), c.resetCount);
        EXPECT_EQ(services().CardServerType(), stLive);
    }

    DirectServerHosts hosts;
    hosts.liveCredit = QStringList { QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12") };
    hosts.liveGift = QStringList { QStringLiteral("127.0.0.13"), QStringLiteral("127.0.0.14") };
    hosts.testCredit = QStringList { QStringLiteral("127.0.0.21"), QStringLiteral("127.0.0.22") };
    hosts.testGift = QStringList { QStringLiteral("127.0.0.23"), QStringLiteral("127.0.0.24") };
    hosts.standInCredit = QStringLiteral("127.0.0.31");
    TzvCardServices::setDirectServerHosts(hosts);
    services().SetServerList(QStringLiteral("kept"));
    services().SetCardServerType(stTest);
    // With a connection that is not direct, changing the server type leaves the server list as it
    // was.
    EXPECT_EQ(services().ServerList(), QStringLiteral("kept")) << "only a direct connection sets the lists";
    services().SetConnectionType(cpMercuryDirect);
    services().SetCardServerType(stTestStandIn);
    EXPECT_EQ(services().ServerList(), QStringLiteral("127.0.0.31"));
    EXPECT_EQ(services().GiftServerList(), QStringLiteral("127.0.0.23;127.0.0.24"));
    services().SetCardServerType(stLive);
    EXPECT_EQ(services().ServerList(), QStringLiteral("127.0.0.11;127.0.0.12"));
    // Clears the static hosts so later tests don't inherit them.
    TzvCardServices::setDirectServerHosts({});
}

// Under the default processor, a bar tab start returns false before any request is sent.
TEST_F(DeviceStartTest, BarTabsNeedTheirProcessor)
{
    TCardTransaction T;
    T.SetActionCode(cacBarTabStart);
    T.SetMerchantNumber(QStringLiteral("494901"));
    EXPECT_FALSE(services().ProcessCardTransaction(T));
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("Bar Tabs are not suppored by this processor"));
    EXPECT_TRUE(controls->requests().isEmpty());
}

} // namespace
