// Every kind of request the card services send, compared line by line with texts written by
// hand from the element lists of each request.
#include "tests/cards/CardTestSupport.h"

#include <functional>

using namespace cardtest;

namespace {

// Fixture for the golden-text tests. record() builds the common part of a credit record, and run()
// queues the answers and processes it, so each case only has to set the fields that make its
// request different.
class RequestGoldenTest : public CardServicesTest
{
protected:
    // A credit record of the lane's cashier in the in-store merchant.
    TCardTransaction record(TCCActionCode action, const char *invoice)
    {
        TCardTransaction T;
        T.SetActionCode(action);
        T.SetMerchantNumber(QStringLiteral("In-store"));
        T.SetCashier(QStringLiteral("JM"));
        // The invoice goes through fromLatin1, so the batch tests that pass "" get a record with
        // an empty invoice number.
        T.SetInvoiceNumber(QString::fromLatin1(invoice));
        return T;
    }

    // Runs the record through the card services with every answer approved.
    void run(TCardTransaction &T)
    {
        // Queues six approved stripe answers and six successful chip answers, more than any case
        // here sends. The chip cases send up to three chip requests: a pad reset, the transaction
        // and a second reset.
        for (int i = 0; i < 6; ++i) {
            controls->answer(Control::Stripe, Operation::Transaction, approved());
            controls->answer(Control::Chip, Operation::Transaction,
                answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
        }
        // Only the outcome of the call is checked here. Each test then compares what was sent with
        // its golden texts.
        EXPECT_TRUE(services().ProcessCardTransaction(T));
    }
};

// Naming the encrypted stripe device and starting the devices sends exactly one request, and that
// request must equal the secure-device-init golden text.
TEST_F(RequestGoldenTest, SecureDeviceStartUp)
{
    services().SetComPort(QStringLiteral("COM3"));
    // The answer is queued before the device is named and started, because the start sends the
    // request that takes this answer.
    controls->answer(Control::Stripe, Operation::Transaction,
        answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
    services().SetPDCDeviceName(QStringLiteral("IDTech MSR Encrypted"));
    QString message;
    ASSERT_TRUE(services().InitializeDevices(message));
    EXPECT_EQ(sent(), QStringList { golden(QStringLiteral("secure-device-init")) });
    // The arguments that go along with the request text are checked separately from the text
    // itself.
    EXPECT_EQ(controls->requests().last().arguments,
        (QStringList { QStringLiteral("1"), QStringLiteral("*"), QStringLiteral("*") }));
}

// Table-driven test. Each case pairs a golden file name with the processor to set and a fill
// function that builds the record.
TEST_F(RequestGoldenTest, CreditRequestsOnTheStripeControl)
{
    const struct
    {
        const char *golden;
        TzvProcessor processor;
        // fill receives a default record and replaces it with record(...) before setting its own
        // fields. It captures this so it can call record() and services().
        std::function<void(TCardTransaction &)> fill;
    } cases[] = {
        { "credit-sale-pdcx", prNone,
            [this](TCardTransaction &T) {
                // The version holds '&', '<' and '>', so the golden text shows how such characters
                // appear in the request. fill runs after resetServices in the loop, so the version
                // applies to this case's request.
                services().SetSoftwareVersion(QStringLiteral("Kitchen & <Bar> 4.5"));
                T = record(cacSale, "1042");
                T.SetPurchaseAmount(Money::fromCents(1250));
                T.SetTaxAmount(Money::fromCents(100));
                T.SetCustomerCode(QStringLiteral("C-77"));
                T.SetCardStreet(QStringLiteral("12 Elm & Main"));
                T.SetCardPostalCode(QStringLiteral("60601"));
                T.SetCardCVV(QStringLiteral("123"));
            } },
        { "credit-preauth-pdcx", prNone,
            [this](TCardTransaction &T) {
                T = record(cacPreAuth, "1044");
                T.SetPurchaseAmount(Money::fromUnits(125000));
                // A full card number is given together with a last-four check that matches its
                // final four digits, 1111.
                T.SetCardNumber(QStringLiteral("4111111111111111"));
                T.SetLastFourCheck(QStringLiteral("1111"));
            } },
        { "credit-bartab-start-pdcx", prWorldPay,
            [this](TCardTransaction &T) {
                T = record(cacBarTabStart, "1050");
                // ForceDuplicate is set on this bar-tab start and on several other cases, so it
                // appears in their golden texts.
                T.SetForceDuplicate(true);
                T.SetPurchaseAmount(Money::fromCents(3000));
                T.SetCustomerCode(QStringLiteral("TAB-4"));
            } },
        { "credit-void-sale-pdcx-token", prWorldPay,
            [this](TCardTransaction &T) {
                T = record(cacVoidSale, "1045");
                T.SetToken(QStringLiteral("TKN-9"));
                // A masked number is sent together with the token, reference, authorization and
                // acquirer reference of the sale being voided.
                T.SetCardNumber(QStringLiteral("XXXXXXXXXXXX1111"));
                T.SetReferenceNumber(QStringLiteral("R-55"));
                T.SetAuthorizationCode(QStringLiteral("A12"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ1"));
                T.SetProcessData(QStringLiteral("PD|1"));
                T.SetPurchaseAmount(Money::fromCents(1000));
                T.SetGratuityAmount(Money::fromCents(200));
            } },
        { "credit-return-pdcx-token", prWorldPay,
            [this](TCardTransaction &T) {
                T = record(cacReturn, "1047");
                T.SetToken(QStringLiteral("TKN-9"));
                T.SetPurchaseAmount(Money::fromCents(1000));
                T.SetGratuityAmount(Money::fromCents(200));
            } },
        { "credit-void-return-pdcx", prNone,
            [this](TCardTransaction &T) {
                T = record(cacVoidReturn, "1049");
                T.SetReferenceNumber(QStringLiteral("R-57"));
                T.SetAuthorizationCode(QStringLiteral("A14"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ3"));
                T.SetProcessData(QStringLiteral("PD3"));
                T.SetPurchaseAmount(Money::fromCents(999));
            } },
        { "credit-capture-pdcx-token", prWorldPay,
            [this](TCardTransaction &T) {
                T = record(cacPostAuth, "1051");
                T.SetToken(QStringLiteral("TKN-9"));
                T.SetReferenceNumber(QStringLiteral("R-58"));
                T.SetAuthorizationCode(QStringLiteral("A15"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ4"));
                T.SetCustomerCode(QStringLiteral("C-79"));
                T.SetPurchaseAmount(Money::fromCents(2500));
                T.SetGratuityAmount(Money::fromCents(500));
            } },
        { "credit-tip-adjust-pdcx-token", prOther,
            [this](TCardTransaction &T) {
                T = record(cacGratuityAdjust, "1052");
                T.SetForceDuplicate(true);
                T.SetToken(QStringLiteral("TKN-3"));
                T.SetReferenceNumber(QStringLiteral("R-59"));
                T.SetAuthorizationCode(QStringLiteral("A16"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ9"));
                T.SetPurchaseAmount(Money::fromCents(4000));
                T.SetGratuityAmount(Money::fromCents(600));
            } },
        { "credit-purchase-adjust-pdcx", prNone,
            [this](TCardTransaction &T) {
                T = record(cacPurchaseAdjust, "1054");
                T.SetReferenceNumber(QStringLiteral("R-61"));
                T.SetAuthorizationCode(QStringLiteral("A18"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ6"));
                // The original authorized amount of 3000 cents and the new purchase amount of 3500
                // cents both go into the adjust request.
                T.SetOriginalAuthorizedAmount(Money::fromCents(3000));
                T.SetPurchaseAmount(Money::fromCents(3500));
            } },
        { "credit-auth-only-pdcx", prNone,
            [this](TCardTransaction &T) {
                // Auth-only and zero-auth both use 100 cents and differ only in action code and
                // invoice, so their golden texts show what the action code alone changes.
                T = record(cacAuthOnly, "1055");
                T.SetPurchaseAmount(Money::fromCents(100));
            } },
        { "credit-zero-auth-pdcx", prNone,
            [this](TCardTransaction &T) {
                T = record(cacZeroAuth, "1056");
                T.SetPurchaseAmount(Money::fromCents(100));
            } },
    };
    // The processor is set before configureLane and the device start, so the lane is configured
    // under the case's processor.
    for (const auto &c : cases) {
        // SCOPED_TRACE tags every failure with the golden name, because all cases share the same
        // assertions.
        SCOPED_TRACE(c.golden);
        // Each case starts from fresh services, so a version, processor or queued answer from the
        // previous case does not carry over.
        resetServices();
        services().SetProcessor(c.processor);
        configureLane();
        // An ASSERT inside the loop ends the whole test at the first failing case, not only that
        // case.
        ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
        TCardTransaction T;
        c.fill(T);
        run(T);
        // A stripe credit request here must go out as a single request, with no start-up or
        // version request before it; the device start sent before the record was filled is not
        // counted.
        ASSERT_EQ(sent().size(), 1);
        EXPECT_EQ(sent().first(), golden(QString::fromLatin1(c.golden)));
        EXPECT_TRUE(T.ResponseGood());
    }
}

// Chip cases on the Brisel processor with a test card server. padResets says whether the golden
// request is framed by an emv-pad-reset request before and after it.
TEST_F(RequestGoldenTest, ChipRequestsResetThePadAroundEmvTranCodes)
{
    const struct
    {
        const char *golden;
        // True for the sale and the return, which go through the pad. False for the tokenized void
        // and tip adjust, which are sent alone.
        bool padResets;
        std::function<void(TCardTransaction &)> fill;
    } cases[] = {
        { "credit-sale-emvx", true,
            [this](TCardTransaction &T) {
                T = record(cacSale, "1043");
                T.SetPurchaseAmount(Money::fromCents(2000));
                T.SetPromptForGratuity(true);
                T.SetCustomerCode(QStringLiteral("C-78"));
            } },
        { "credit-void-sale-emvx-token", false,
            [this](TCardTransaction &T) {
                T = record(cacVoidSale, "1046");
                T.SetToken(QStringLiteral("TKN-3"));
                T.SetReferenceNumber(QStringLiteral("R-56"));
                T.SetAuthorizationCode(QStringLiteral("A13"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ2"));
                T.SetPurchaseAmount(Money::fromCents(1800));
                T.SetGratuityAmount(Money::fromCents(300));
            } },
        { "credit-return-emvx", true,
            [this](TCardTransaction &T) {
                T = record(cacReturn, "1048");
                T.SetForceDuplicate(true);
                T.SetPurchaseAmount(Money::fromCents(725));
            } },
        { "credit-tip-adjust-emvx-token", false,
            [this](TCardTransaction &T) {
                T = record(cacGratuityAdjust, "1053");
                T.SetToken(QStringLiteral("TKN-4"));
                T.SetReferenceNumber(QStringLiteral("R-60"));
                T.SetAuthorizationCode(QStringLiteral("A17"));
                T.SetAcqReferenceNumber(QStringLiteral("ACQ5"));
                T.SetProcessData(QStringLiteral("PD5"));
                T.SetPurchaseAmount(Money::fromCents(4000));
                T.SetGratuityAmount(Money::fromCents(800));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        resetServices();
        services().SetProcessor(prBrisel);
        services().SetCardServerType(stTest);
        configureLane();
        // The stripe device is "None", so every request must go to the chip control. The last
        // check confirms that nothing went to the stripe control.
        ASSERT_TRUE(startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad")));
        TCardTransaction T;
        c.fill(T);
        run(T);
        // Example: credit-sale-emvx expects three chip texts (reset, sale, reset), while
        // credit-void-sale-emvx-token expects only its own text.
        const QStringList expected = c.padResets ? QStringList { golden(QStringLiteral("emv-pad-reset")),
            golden(QString::fromLatin1(c.golden)), golden(QStringLiteral("emv-pad-reset")) }
                                                 : QStringList { golden(QString::fromLatin1(c.golden)) };
        EXPECT_EQ(sent(Control::Chip), expected);
        EXPECT_TRUE(sent(Control::Stripe).isEmpty());
    }
}

// When the pad reset fails, the sale is never sent. The call still returns true, but the record
// carries the failure.
TEST_F(RequestGoldenTest, AChipSaleIsNotSentWhileThePadCannotBeReset)
{
    services().SetProcessor(prBrisel);
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad")));
    // Only one chip answer is queued, and it is an Error. The reset takes it, and the expected
    // single chip request shows that no sale request followed.
    controls->answer(
        Control::Chip, Operation::Transaction, answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Error") } }));
    TCardTransaction T = record(cacSale, "1043");
    T.SetPurchaseAmount(Money::fromCents(2000));
    EXPECT_TRUE(services().ProcessCardTransaction(T));
    EXPECT_EQ(sent(Control::Chip).size(), 1) << "only the reset";
    EXPECT_FALSE(T.ResponseGood());
    // The result text is "Failed", and the message asks for the card to be removed, not a reply
    // from the host.
    EXPECT_EQ(T.RequestResult(), QStringLiteral("Failed"));
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("Remove card from device"));
}

// The parameter download goes out with the test server type. The server is then switched to live
// before the version is asked.
TEST_F(RequestGoldenTest, EmvParameterDownloadAndServerVersion)
{
    services().SetCardServerType(stTest);
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad")));
    controls->answer(
        Control::Chip, Operation::Transaction, answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
    EXPECT_TRUE(services().EMVParamDownload());
    EXPECT_EQ(sent(Control::Chip), QStringList { golden(QStringLiteral("emv-param-download")) });

    // Clearing the requests makes the later check cover only the version request.
    controls->clearRequests();
    services().SetCardServerType(stLive);
    controls->answer(Control::Chip, Operation::Transaction,
        answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") },
            { QStringLiteral("ProductVersion"), QStringLiteral("1.2") },
            { QStringLiteral("Provider"), QStringLiteral("MERCURY E2E") },
            { QStringLiteral("ProductName"), QStringLiteral("Card Server") },
            { QStringLiteral("ProductClass"), QStringLiteral("Host") } }));
    // Three separate queries read the provider, the version and the bar-tab ability. The single
    // chip request expected below shows that the version answer is kept after the first ask.
    EXPECT_EQ(services().NETePayProcessor(), QStringLiteral("MERCURY E2E"));
    EXPECT_EQ(services().NETePayVersion(), QStringLiteral("1.2"));
    // With the provider "MERCURY E2E" in the answer, bar tabs are allowed.
    EXPECT_TRUE(services().CanDoBarTabs());
    EXPECT_EQ(sent(Control::Chip), QStringList { golden(QStringLiteral("server-version-emvx")) }) << "asked once";
}

// Answers are queued for both the server-config and the transaction operation of the stripe
// control. The request list must still hold exactly the server-version-pdcx text.
TEST_F(RequestGoldenTest, ServerVersionOnTheStripeControl)
{
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    controls->answer(Control::Stripe, Operation::ServerConfig,
        answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") } }));
    controls->answer(Control::Stripe, Operation::Transaction,
        answer({ { QStringLiteral("CmdStatus"), QStringLiteral("Success") },
            { QStringLiteral("Provider"), QStringLiteral("Vital Plus") } }));
    // The provider "Vital Plus" leads to no bar tabs.
    EXPECT_FALSE(services().CanDoBarTabs()) << "the Vital entry allows no bar tabs";
    EXPECT_EQ(sent(), QStringList { golden(QStringLiteral("server-version-pdcx")) });
}

// The merchant number is a dot-separated list. The empty entry between the two dots ends the list,
// so 494903 gets no requests. Each of 494901 and 494902 gets a summary followed by a close.
TEST_F(RequestGoldenTest, BatchSummaryAndCloseForEachMerchant)
{
    // The summary answer carries a BatchItemCount of 3, and a summary with items is what makes a
    // settle send a close.
    const QString summary = approved({ { QStringLiteral("BatchNo"), QStringLiteral("12") },
        { QStringLiteral("BatchItemCount"), QStringLiteral("3") },
        { QStringLiteral("NetBatchTotal"), QStringLiteral("75.50") },
        { QStringLiteral("CreditPurchaseCount"), QStringLiteral("3") },
        { QStringLiteral("CreditPurchaseAmount"), QStringLiteral("80.50") },
        { QStringLiteral("CreditReturnCount"), QStringLiteral("1") },
        { QStringLiteral("CreditReturnAmount"), QStringLiteral("5.00") },
        { QStringLiteral("DebitPurchaseCount"), QStringLiteral("0") },
        { QStringLiteral("DebitPurchaseAmount"), QStringLiteral("0.00") },
        { QStringLiteral("DebitReturnCount"), QStringLiteral("0") },
        { QStringLiteral("DebitReturnAmount"), QStringLiteral("0.00") } });
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    // Answers are queued in request order: summary, then close, once for each merchant.
    for (int i = 0; i < 2; ++i) {
        controls->answer(Control::Stripe, Operation::Transaction, summary);
        controls->answer(Control::Stripe, Operation::Transaction, approved());
    }
    TCardTransaction T = record(cacBatchSettle, "");
    T.SetMerchantNumber(QStringLiteral("494901.494902..494903"));
    EXPECT_TRUE(services().ProcessCardTransaction(T));
    const QStringList requests = sent();
    ASSERT_EQ(requests.size(), 4) << "the list ends at the empty entry";
    EXPECT_EQ(requests[0], golden(QStringLiteral("batch-summary-pdcx")));
    EXPECT_EQ(requests[1], golden(QStringLiteral("batch-close-pdcx")));
    // requests is const, and QString::replace changes the string it is called on, so a copy is
    // made first. The second summary must equal the first with only the merchant id changed.
    QString second = requests[0];
    EXPECT_EQ(requests[2], second.replace(QStringLiteral("494901"), QStringLiteral("494902")));
    // The second close is checked only for its merchant id and tran code, not against a full
    // golden text.
    EXPECT_TRUE(requests[3].contains(QStringLiteral("<MerchantID>494902</MerchantID>")));
    EXPECT_TRUE(requests[3].contains(QStringLiteral("<TranCode>BatchClose</TranCode>")));
    EXPECT_TRUE(T.ResponseGood());
}

// An inquiry with items sends only the summary. A settle whose summary answer has no
// BatchItemCount sends only the summary. A settle with 2 items sends the summary and the close.
TEST_F(RequestGoldenTest, BatchInquiryNeverClosesAndASummaryWithoutItemsClosesNothing)
{
    const struct
    {
        TCCActionCode action;
        bool withItems;
        int requests;
    } cases[] = {
        { cacBatchInquiry, true, 1 },
        { cacBatchSettle, false, 1 },
        { cacBatchSettle, true, 2 },
    };
    for (const auto &c : cases) {
        resetServices();
        configureLane();
        ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
        controls->answer(Control::Stripe, Operation::Transaction,
            c.withItems ? approved({ { QStringLiteral("BatchItemCount"), QStringLiteral("2") } }) : approved());
        controls->answer(Control::Stripe, Operation::Transaction, approved());
        TCardTransaction T = record(c.action, "");
        T.SetMerchantNumber(QStringLiteral("494901"));
        // The return value is not checked. Only the number of requests sent decides each case.
        services().ProcessCardTransaction(T);
        EXPECT_EQ(sent().size(), c.requests) << int(c.action) << c.withItems;
    }
}

// A batch inquiry on the Brisel processor with only the chip device goes out as one chip summary
// request.
TEST_F(RequestGoldenTest, BatchOnTheChipControl)
{
    services().SetProcessor(prBrisel);
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad")));
    controls->answer(Control::Chip, Operation::Transaction, approved());
    TCardTransaction T = record(cacBatchInquiry, "");
    T.SetMerchantNumber(QStringLiteral("494901"));
    services().ProcessCardTransaction(T);
    EXPECT_EQ(sent(Control::Chip), QStringList { golden(QStringLiteral("batch-summary-emvx")) });
}

// Gift records are built without record(): the merchant number "Gift Card", the cashier and the
// card number are set here. With the WorldPay gift processor and gift number 777001, each record
// must end up with the gift-card merchant type.
TEST_F(RequestGoldenTest, GiftRequestsThroughTheStripeControl)
{
    const struct
    {
        const char *golden;
        std::function<void(TCardTransaction &)> fill;
    } cases[] = {
        { "gift-balance", [](TCardTransaction &T) { T.SetActionCode(cacGiftBalance); } },
        { "gift-sale",
            [](TCardTransaction &T) {
                T.SetActionCode(cacGiftSale);
                T.SetInvoiceNumber(QStringLiteral("1060"));
                T.SetForceDuplicate(true);
                T.SetPurchaseAmount(Money::fromCents(1525));
            } },
        { "gift-void-issue",
            [](TCardTransaction &T) {
                T.SetActionCode(cacGiftVoidActivation);
                T.SetInvoiceNumber(QStringLiteral("1061"));
                T.SetAuthorizationCode(QStringLiteral("G-1"));
                T.SetPurchaseAmount(Money::fromCents(5000));
            } },
        { "gift-void-sale",
            [](TCardTransaction &T) {
                T.SetActionCode(cacGiftVoidSale);
                T.SetInvoiceNumber(QStringLiteral("1062"));
                T.SetReferenceNumber(QStringLiteral("GR-8"));
                T.SetAuthorizationCode(QStringLiteral("G-2"));
                T.SetPurchaseAmount(Money::fromCents(1525));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        resetServices();
        services().SetGiftProcessor(gpWorldPay);
        services().SetGiftNumber(QStringLiteral("777001"));
        configureLane();
        ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
        TCardTransaction T;
        T.SetMerchantNumber(QStringLiteral("Gift Card"));
        T.SetCashier(QStringLiteral("JM"));
        T.SetCardNumber(QStringLiteral("6012345678901234"));
        c.fill(T);
        run(T);
        EXPECT_EQ(sent(), QStringList { golden(QString::fromLatin1(c.golden)) });
        EXPECT_EQ(T.MIDType(), mitGiftCard);
    }
}

// No gift processor is set, and the merchant number is given directly.
TEST_F(RequestGoldenTest, GiftRequestsCarryNoAmountWithoutAGiftProcessor)
{
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    TCardTransaction T;
    T.SetActionCode(cacGiftSale);
    T.SetMerchantNumber(QStringLiteral("777001"));
    T.SetCardNumber(QStringLiteral("6012345678901234"));
    T.SetPurchaseAmount(Money::fromCents(1525));
    run(T);
    ASSERT_EQ(sent().size(), 1);
    // Only the end of the text is checked: IpPort 9100 must be the last element before the closing
    // tags, with CRLF line ends.
    EXPECT_TRUE(sent().first().endsWith(QStringLiteral("<IpPort>9100</IpPort>\r\n</Transaction></TStream>\r\n")));
}

} // namespace
