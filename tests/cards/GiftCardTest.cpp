// Gift-card actions: through the gift-card library (loaded by name for each request) and as
// prepaid requests whose card number is read from the card first.
#include "tests/cards/CardTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace cardtest;

namespace {

// Fixture for the gift-card library route. The simulator library is pointed at a temporary folder
// through an environment variable. It reads its scripted answer from script.json there and appends
// each request it gets to requests.jsonl, so a test scripts the folder and then reads back what
// was sent.
class GiftCardTest : public CardServicesTest
{
protected:
    void SetUp() override
    {
        CardServicesTest::SetUp();
        // The folder path must be in the environment before any request, because the simulator
        // looks there for its script and writes its request log there.
        qputenv("TALVENMARK_GIFT_SIMULATOR", m_folder.path().toUtf8());
        payment::setGiftCardLibraryFile(QStringLiteral(GIFT_CARD_SIMULATOR));
        // Brisel selects the library route. "777001" comes back as each request's "merchant", and
        // test mode shows up as "testMode": 1.
        services().SetGiftProcessor(gpBrisel);
        services().SetGiftNumber(QStringLiteral("777001"));
        services().SetTestMode(true);
    }
    void TearDown() override
    {
        // Clearing the library file and the variable keeps later fixtures from reaching this
        // simulator.
        payment::setGiftCardLibraryFile(QString());
        qunsetenv("TALVENMARK_GIFT_SIMULATOR");
        CardServicesTest::TearDown();
    }

    // Truncate makes each call replace the previous script, so a test's latest call decides every
    // answer that follows. start and stop default to 1; a 0 makes the simulator report that
    // starting or stopping the library failed.
    void script(const QString &answer, int start = 1, int stop = 1)
    {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("script.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject { { QStringLiteral("start"), start }, { QStringLiteral("stop"), stop },
                                     { QStringLiteral("answer"), answer } })
                       .toJson());
    }

    // Every request the library received, oldest first.
    QList<QJsonObject> received() const
    {
        // A missing log file yields an empty list, which means no request reached the library.
        // Empty lines are skipped, so the trailing newline after the last request adds no entry.
        QList<QJsonObject> requests;
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("requests.jsonl")));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    requests << QJsonDocument::fromJson(line).object();
        return requests;
    }

    // Builds a gift request of 15.25 with a 1.50 tip. Money::fromUnits(152500) reads back as
    // "15.25", so a unit is a ten-thousandth; fromCents(150) is "1.50".
    TCardTransaction gift(TCCActionCode action)
    {
        TCardTransaction T;
        T.SetActionCode(action);
        T.SetMerchantNumber(QStringLiteral("Gift Card"));
        T.SetCardNumber(QStringLiteral("6012345678901234"));
        T.SetCashier(QStringLiteral("JM"));
        T.SetInvoiceNumber(QStringLiteral("1060"));
        T.SetReferenceNumber(QStringLiteral("GR-8"));
        T.SetPurchaseAmount(Money::fromUnits(152500));
        T.SetGratuityAmount(Money::fromCents(150));
        return T;
    }

private:
    QTemporaryDir m_folder;
};

const QString Approved = QStringLiteral(R"({"StatusCode": "200", "ServerMessage": "Approved & done",
    "CardBalance": 34.75, "FinalTransactionAmount": "15.25", "ReferenceCode": "RC-1"})");

// The action numbers the library expects are not in enum order. The void of a reload is sent as 1,
// the same as a sale, and the void of a sale as 4, the same as a reload.
TEST_F(GiftCardTest, ActionsAreSentWithTheLibrarysNumbers)
{
    const struct
    {
        TCCActionCode action;
        int number;
    } cases[] = {
        { cacGiftBalance, 0 },
        { cacGiftSale, 1 },
        { cacGiftActivation, 2 },
        { cacGiftReturn, 3 },
        { cacGiftReload, 4 },
        { cacGiftVoidActivation, 5 },
        { cacGiftVoidReload, 1 },
        { cacGiftVoidSale, 4 },
    };
    script(Approved);
    for (const auto &c : cases) {
        TCardTransaction T = gift(c.action);
        // Only the sale forces a duplicate, so "forceDuplicate" is expected to be 1 on request 1
        // and 0 on the balance request 0.
        T.SetForceDuplicate(c.action == cacGiftSale);
        EXPECT_TRUE(services().ProcessCardTransaction(T));
        EXPECT_TRUE(T.ResponseGood());
    }
    const QList<QJsonObject> requests = received();
    // One logged request per case means that every action, voids included, reached the library
    // exactly once and in order.
    ASSERT_EQ(requests.size(), int(std::size(cases)));
    for (int i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].value(QStringLiteral("action")).toInt(), cases[i].number) << i;
    const QJsonObject sale = requests[1];
    EXPECT_EQ(sale.value(QStringLiteral("forceDuplicate")).toInt(), 1);
    EXPECT_EQ(sale.value(QStringLiteral("testMode")).toInt(), 1);
    EXPECT_EQ(sale.value(QStringLiteral("merchant")).toString(), QStringLiteral("777001"));
    EXPECT_EQ(sale.value(QStringLiteral("card")).toString(), QStringLiteral("6012345678901234"));
    EXPECT_EQ(sale.value(QStringLiteral("purchase")).toString(), QStringLiteral("15.25"));
    EXPECT_EQ(sale.value(QStringLiteral("gratuity")).toString(), QStringLiteral("1.50"));
    EXPECT_EQ(sale.value(QStringLiteral("invoice")).toString(), QStringLiteral("1060"));
    EXPECT_EQ(sale.value(QStringLiteral("cashier")).toString(), QStringLiteral("JM"));
    EXPECT_EQ(sale.value(QStringLiteral("reference")).toString(), QStringLiteral("GR-8"));
    EXPECT_EQ(requests[0].value(QStringLiteral("forceDuplicate")).toInt(), 0);
    // The library route must not touch the payment controls, unlike the prepaid route at the end
    // of this file.
    EXPECT_TRUE(controls->requests().isEmpty()) << "the library route uses no payment control";
}

// Each case scripts one answer and checks what a sale makes of it. The reply's own status decides
// the outcome even when starting the library failed. A failed stop keeps the approval but replaces
// the message. A status code may be a number or a string. Text that is not JSON, or an empty
// answer, fails with a fixed message, and a CardBalance that is not a number reads as zero.
TEST_F(GiftCardTest, TheAnswerDecides)
{
    const struct
    {
        const char *why;
        QString answer;
        int start, stop;
        bool good;
        const char *result;
        const char *message;
        std::int64_t balance;
    } cases[] = {
        { "approved", Approved, 1, 1, true, "Approved", "Approved & done", 347500 },
        { "a bare status code", QStringLiteral(R"({"StatusCode":200,"ServerMessage":"OK","CardBalance":"5"})"), 1, 1,
            true, "Approved", "OK", 50000 },
        { "declined",
            QStringLiteral(R"({"StatusCode": "402", "Message": "Declined", "ErrorCode": 51, "ErrorMessage": "NSF"})"),
            1, 1, false, "Error", "Declined (51) NSF", 0 },
        { "a library that did not start still answers", Approved, 0, 1, true, "Approved", "Approved & done", 347500 },
        { "a library that did not stop", Approved, 1, 0, true, "Approved", "Cannot Stop GiftCard DLL", 347500 },
        { "loose JSON", QStringLiteral(R"({StatusCode: 1, "StatusCode": 200, "ServerMessage": "loose", })"), 1, 1, true,
            "Approved", "loose", 0 },
        { "an answer nobody can read", QStringLiteral("<html>gateway error</html>"), 1, 1, false, "Error",
            "The gift card answer could not be read.", 0 },
        { "an empty answer", QString(), 1, 1, false, "Error", "The gift card answer could not be read.", 0 },
        { "a balance that is no number", QStringLiteral(R"({"StatusCode": "200", "CardBalance": "n/a"})"), 1, 1, true,
            "Approved", "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        script(c.answer, c.start, c.stop);
        TCardTransaction T = gift(cacGiftSale);
        services().ProcessCardTransaction(T);
        EXPECT_EQ(T.ResponseGood(), c.good);
        EXPECT_EQ(T.RequestResult(), QString::fromLatin1(c.result));
        EXPECT_EQ(T.ResponseMessage(), QString::fromLatin1(c.message));
        EXPECT_EQ(T.BalanceAmount().units(), c.balance);
        // ResponseXML keeps the library's raw answer, even when it is not XML or is empty.
        EXPECT_EQ(T.ResponseXML(), c.answer);
    }
    // A last approved sale shows the fields taken from a good answer. The authorised 152500 units
    // come from "15.25", and the answer's ReferenceCode "RC-1" replaces the request's "GR-8".
    const TCardTransaction last = [&] {
        script(Approved);
        TCardTransaction T = gift(cacGiftSale);
        services().ProcessCardTransaction(T);
        return T;
    }();
    EXPECT_EQ(last.AuthorizedAmount(), Money::fromUnits(152500));
    EXPECT_EQ(last.ReferenceNumber(), QStringLiteral("RC-1"));
}

// The sale asks for 15.25 with a tip of 1.50: an answer beyond that, or a balance below zero,
// cannot come from it and is refused whole.
TEST_F(GiftCardTest, AmountsTheRequestCannotHaveProducedAreRefused)
{
    // The ceiling is purchase plus tip: 15.25 + 1.50 = 16.75. So "16.76" is refused and "16.75" is
    // taken. The last but one balance, 922337203685477.5807, is the largest amount a signed 64-bit
    // count of ten-thousandths can hold, and it is quoted rounded to cents in the refusal.
    const struct
    {
        const char *why;
        const char *balance;
        const char *finalAmount;
        const char *refusal; // empty: taken
    } cases[] = {
        { "a negative balance", "-0.01", "15.25", "The card answer was refused: its balance is negative (-0.01)." },
        { "more than the purchase and tip", "34.75", "16.76",
            "The card answer was refused: its final amount (16.76) is more than the 16.75 asked." },
        { "a negative final amount", "34.75", "-15.25",
            "The card answer was refused: its final amount is negative (-15.25)." },
        { "the end of the money range", "922337203685477.5807", "15.25",
            "The card answer was refused: its balance (922337203685477.58) is beyond any card amount." },
        { "the purchase and tip", "34.75", "16.75", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        script(QStringLiteral(R"({"StatusCode": "200", "ServerMessage": "Approved", "CardBalance": "%1",
            "FinalTransactionAmount": "%2", "ReferenceCode": "RC-1"})")
                   .arg(QString::fromLatin1(c.balance), QString::fromLatin1(c.finalAmount)));
        TCardTransaction T = gift(cacGiftSale);
        services().ProcessCardTransaction(T);
        const QString refusal = QString::fromLatin1(c.refusal);
        EXPECT_EQ(T.ResponseGood(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            // A taken answer authorises its final amount: 16.75, which is 1675 cents.
            EXPECT_EQ(T.AuthorizedAmount(), Money::fromCents(1675));
            continue;
        }
        EXPECT_EQ(T.ResponseMessage(), refusal);
        // A refusal clears both amounts and reports "Failed", not the "Error" a declined or
        // unreadable answer gives.
        EXPECT_EQ(T.RequestResult(), QStringLiteral("Failed"));
        EXPECT_TRUE(T.AuthorizedAmount().isZero());
        EXPECT_TRUE(T.BalanceAmount().isZero());
        EXPECT_EQ(T.ReferenceNumber(), QStringLiteral("GR-8")) << "the request's own reference stays";
    }
}

TEST_F(GiftCardTest, AMissingLibraryOrAnUnofferedActionSendsNothing)
{
    // The library path points to a file that does not exist. The failure message names the library
    // with ".dll" added.
    payment::setGiftCardLibraryFile(QStringLiteral("/nonexistent/Wrenfield"));
    TCardTransaction T = gift(cacGiftSale);
    services().ProcessCardTransaction(T);
    EXPECT_FALSE(T.ResponseGood());
    EXPECT_EQ(T.ResponseMessage(), QStringLiteral("Wrenfield.dll is not found"));

    payment::setGiftCardLibraryFile(QStringLiteral(GIFT_CARD_SIMULATOR));
    script(Approved);
    // cacGiftVoidReturn is not in the library's action table, so the request fails before it is
    // sent. The empty log at the end also shows that the missing-library case sent nothing.
    TCardTransaction voidReturn = gift(cacGiftVoidReturn);
    services().ProcessCardTransaction(voidReturn);
    EXPECT_FALSE(voidReturn.ResponseGood());
    EXPECT_EQ(voidReturn.ResponseMessage(), QStringLiteral("Action is not suppored."));
    EXPECT_TRUE(received().isEmpty());
}

// A gift request without a card number first reads the card through the stripe control. The read
// is a GetPrePaidStripe request with MerchantID NONE, and its window does not offer manual entry.
// The card number is the PrePaidTrack2 text before the "=": "6012999988887777".
TEST_F(GiftCardTest, WithoutACardNumberTheCardIsReadFirst)
{
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    script(Approved);
    controls->answer(
        Control::Stripe, Operation::Transaction, approved({ { "PrePaidTrack2", "6012999988887777=2912" } }));
    TCardTransaction T = gift(cacGiftBalance);
    T.SetCardNumber(QString());
    EXPECT_EQ(services().cardWindowLayout(T).manualCardVisible, false);
    services().ProcessCardTransaction(T);
    EXPECT_TRUE(T.ResponseGood());
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent().first().contains(QStringLiteral("<MerchantID>NONE</MerchantID>")));
    EXPECT_TRUE(sent().first().contains(QStringLiteral("<TranCode>GetPrePaidStripe</TranCode>")));
    ASSERT_EQ(received().size(), 1);
    EXPECT_EQ(received().first().value(QStringLiteral("card")).toString(), QStringLiteral("6012999988887777"));

    // When the read fails, the device's text becomes the message. The origin is empty because the
    // answer gave none, and the library gets no second request.
    controls->answer(
        Control::Stripe, Operation::Transaction, answer({ { "CmdStatus", "Error" }, { "TextResponse", "No card" } }));
    TCardTransaction unread = gift(cacGiftBalance);
    unread.SetCardNumber(QString());
    services().ProcessCardTransaction(unread);
    EXPECT_FALSE(unread.ResponseGood());
    EXPECT_EQ(unread.ResponseMessage(), QStringLiteral("No card\r(Message Origin: ) #"));
    EXPECT_EQ(received().size(), 1) << "no card, no request";
}

// With WorldPay as both the gift and the card processor, the gift action itself also goes through
// the stripe control. The two queued answers are taken in order: first the card read, then the
// Reload, which carries the account number that was read.
TEST_F(GiftCardTest, PrepaidRoutesReadTheGiftNumberFromTheCard)
{
    services().SetGiftProcessor(gpWorldPay);
    services().SetProcessor(prWorldPay);
    configureLane();
    ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
    controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AcctNo", "6012000011112222" } }));
    controls->answer(Control::Stripe, Operation::Transaction, approved());
    TCardTransaction T = gift(cacGiftReload);
    T.SetCardNumber(QString());
    services().ProcessCardTransaction(T);
    EXPECT_TRUE(T.ResponseGood());
    const QStringList requests = sent();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains(QStringLiteral("<TranCode>GetPrePaidStripe</TranCode>")));
    EXPECT_TRUE(requests[1].contains(QStringLiteral("<TranCode>Reload</TranCode>")));
    EXPECT_TRUE(requests[1].contains(QStringLiteral("<AcctNo>6012000011112222</AcctNo>")));
}

} // namespace
