// Reading a control's answer into the transaction record: status, message, card number,
// amounts, the receipt; and fuzzed answers that must never crash or read as approved.
#include "tests/cards/CardTestSupport.h"

#include <QRandomGenerator>

using namespace cardtest;

namespace {

using Elements = QList<QPair<QString, QString>>;

class AnswerReadingTest : public CardServicesTest
{
protected:
    void SetUp() override
    {
        // Each test starts with a configured lane and a stripe reader started, so runWith's
        // answers go to the stripe control.
        CardServicesTest::SetUp();
        configureLane();
        startDevices(QStringLiteral("IDTech MSR Encrypted"));
    }

    // Runs one request of the action and answers it with the document given.
    TCardTransaction runWith(TCCActionCode action, const QString &document, bool promptForGratuity = false)
    {
        TCardTransaction T;
        T.SetActionCode(action);
        T.SetMerchantNumber(QStringLiteral("494901"));
        T.SetPromptForGratuity(promptForGratuity);
        // The answer is queued before ProcessCardTransaction, which then reads it as the answer to
        // its one request.
        controls->answer(Control::Stripe, Operation::Transaction, document);
        services().ProcessCardTransaction(T);
        return T;
    }
};

TEST_F(AnswerReadingTest, StatusAndMessage)
{
    const struct
    {
        Elements elements;
        bool good;
        QString message;
    } cases[] = {
        { { { "CmdStatus", "Approved" }, { "TextResponse", "AP*" } }, true, "Approved  AP*" },
        { { { "CmdStatus", "approved" }, { "TextResponse", "AP" } }, true, "approved  AP" },
        { { { "CmdStatus", "Success" }, { "TextResponse", "A &amp; B" } }, true, "Success  A & B" },
        { { { "CmdStatus", "Approved." }, { "TextResponse", "AP" }, { "ResponseOrigin", "Client" },
              { "DSIXReturnCode", "000000" } },
            false, "AP\r(Message Origin: Client)" },
        { { { "TextResponse", "no status" }, { "ResponseOrigin", "Server" }, { "DSIXReturnCode", "" } }, false,
            "no status\r(Message Origin: Server) #" },
        { { { "CmdStatus", "Declined" }, { "TextResponse", "DECLINED" }, { "ResponseOrigin", "Processor" },
              { "DSIXReturnCode", "000000" } },
            false, "DECLINED\r(Message Origin: Processor)" },
        { { { "CmdStatus", "Error" }, { "TextResponse", "Stripe?" }, { "ResponseOrigin", "Client" },
              { "DSIXReturnCode", "003360" } },
            false, "Card stripe not read, please swipe the card again.\r(Message Origin: Client) #003360" },
        { { { "CmdStatus", "Error" }, { "TextResponse", "Timeout" }, { "ResponseOrigin", "Client" },
              { "DSIXReturnCode", "001007" } },
            false, "Timeout\r(Message Origin: Client) #001007" },
    };
    for (const auto &c : cases) {
        const TCardTransaction T = runWith(cacSale, answer(c.elements));
        EXPECT_EQ(T.ResponseGood(), c.good) << c.message.toStdString();
        EXPECT_EQ(T.ResponseMessage(), c.message);
    }
}

TEST_F(AnswerReadingTest, CardNumberByTrackShape)
{
    const struct
    {
        const char *track;
        const char *acctNo;
        const char *number;
    } cases[] = {
        { ";1234567890=4912", "", ";1234567890" },
        { "1234567890=4912", "999", "1234567890" },
        { "=4912100", "5555", "5555" },
        { "=4912100", "", "" },
        { "6011000000000000", "", "6011000000000000" },
        { "6011000000000000", "777", "777" },
        { "", "", "" },
    };
    for (const auto &c : cases) {
        const TCardTransaction T = runWith(cacGetPrepaidStripe,
            approved(
                { { "PrePaidTrack2", QString::fromLatin1(c.track) }, { "AcctNo", QString::fromLatin1(c.acctNo) } }));
        EXPECT_EQ(T.CardNumber(), QString::fromLatin1(c.number)) << c.track << " / " << c.acctNo;
    }
    // For a sale the number is AcctNo as the answer gives it.
    const TCardTransaction sale = runWith(cacSale, approved({ { "AcctNo", "XXXXXXXXXXXX0019" } }));
    EXPECT_EQ(sale.CardNumber(), QStringLiteral("XXXXXXXXXXXX0019"));
}

TEST_F(AnswerReadingTest, AmountsAndReferences)
{
    // Amounts are in units of 10,000 per whole: "10.00" is 100000, "2.00" is 20000, "5.25" is
    // 52500 and "12.5" is 125000.
    const Elements amounts { { "AuthCode", "A1" }, { "AcqRefData", "Q&amp;1" }, { "RecordNo", "TKN" },
        { "CardType", "VISA" }, { "RefNo", "R9" }, { "ProcessData", "P9" }, { "Purchase", "12.5" },
        { "Authorize", "10.00" }, { "Gratuity", "2.00" }, { "Balance", "5.25" } };
    const struct
    {
        TCCActionCode action;
        bool promptForGratuity;
        const char *textResponse;
        std::int64_t purchase, authorized, gratuity, balance;
    } cases[] = {
        { cacSale, true, "AP", 0, 100000, 20000, 52500 },
        { cacSale, false, "AP", 0, 100000, 0, 52500 },
        { cacReturn, false, "AP", 0, 0, 0, 0 },
        { cacReturn, false, "Partial AP", 0, 100000, 0, 52500 },
        { cacGiftSale, false, "AP", 125000, 100000, 0, 52500 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action));
        const TCardTransaction T = runWith(c.action,
            answer(Elements { { "CmdStatus", "Approved" }, { "TextResponse", QString::fromLatin1(c.textResponse) } }
                + amounts),
            c.promptForGratuity);
        EXPECT_TRUE(T.ResponseGood());
        EXPECT_EQ(T.PurchaseAmount().units(), c.purchase);
        EXPECT_EQ(T.AuthorizedAmount().units(), c.authorized);
        EXPECT_EQ(T.GratuityAmount().units(), c.gratuity);
        EXPECT_EQ(T.BalanceAmount().units(), c.balance);
        EXPECT_EQ(T.AuthorizationCode(), QStringLiteral("A1"));
        // The "&amp;" in AcqRefData is decoded to "&".
        EXPECT_EQ(T.AcqReferenceNumber(), QStringLiteral("Q&1"));
        EXPECT_EQ(T.Token(), QStringLiteral("TKN"));
        EXPECT_EQ(T.Issuer(), QStringLiteral("VISA"));
        EXPECT_EQ(T.ReferenceNumber(), QStringLiteral("R9"));
        EXPECT_EQ(T.ProcessData(), QStringLiteral("P9"));
    }
    const TCardTransaction unreadable
        = runWith(cacSale, approved({ { "Authorize", "10,00" }, { "Balance", "lots" }, { "AuthCode", "A2" } }));
    EXPECT_TRUE(unreadable.AuthorizedAmount().isZero());
    EXPECT_TRUE(unreadable.BalanceAmount().isZero());
    EXPECT_EQ(unreadable.AuthorizationCode(), QStringLiteral("A2")) << "the rest of the answer is still read";
    const TCardTransaction declined
        = runWith(cacSale, answer({ { "CmdStatus", "Declined" }, { "RefNo", "R1" }, { "Authorize", "10.00" } }));
    EXPECT_EQ(declined.ReferenceNumber(), QString());
    EXPECT_TRUE(declined.AuthorizedAmount().isZero());
}

// An answer whose amounts the request cannot have produced is refused whole: none of its
// amounts is taken and the user reads why.
TEST_F(AnswerReadingTest, AmountsTheRequestCannotHaveProducedAreRefused)
{
    const struct
    {
        const char *why;
        TCCActionCode action;
        std::int64_t purchaseCents, gratuityCents;
        bool promptForGratuity;
        Elements elements;
        const char *refusal; // empty: taken
    } cases[] = {
        { "a negative authorization", cacSale, 1250, 0, false, { { "Authorize", "-3" } },
            "The card answer was refused: its authorized amount is negative (-3.00)." },
        { "the end of the money range", cacSale, 1250, 0, false, { { "Authorize", "922337203685477.5807" } },
            "The card answer was refused: its authorized amount (922337203685477.58) is beyond any card amount." },
        { "more than the purchase", cacSale, 1250, 0, false, { { "Authorize", "12.51" } },
            "The card answer was refused: its authorized amount (12.51) is more than the 12.50 asked." },
        { "a negative balance", cacSale, 1250, 0, false, { { "Authorize", "12.50" }, { "Balance", "-0.01" } },
            "The card answer was refused: its balance is negative (-0.01)." },
        { "a negative tip", cacSale, 1250, 0, true, { { "Authorize", "12.50" }, { "Gratuity", "-1" } },
            "The card answer was refused: its gratuity is negative (-1.00)." },
        { "a negative gift balance", cacGiftBalance, 0, 0, false, { { "Balance", "-5" } },
            "The card answer was refused: its balance is negative (-5.00)." },
        { "a negative purchase", cacGetPrepaidStripe, 0, 0, false, { { "Purchase", "-5" } },
            "The card answer was refused: its purchase amount is negative (-5.00)." },
        { "the purchase with the tip the device asked for", cacSale, 1250, 0, true,
            { { "Authorize", "14.50" }, { "Gratuity", "2.00" } }, "" },
        { "the purchase with the tip the request carried", cacSale, 1250, 100, false, { { "Authorize", "13.50" } },
            "" },
        { "part of the purchase", cacSale, 1250, 0, false, { { "Authorize", "6.25" } }, "" },
        { "a largest card amount", cacGiftBalance, 0, 0, false, { { "Balance", "9999999999.99" } }, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TCardTransaction T;
        T.SetActionCode(c.action);
        T.SetMerchantNumber(QStringLiteral("494901"));
        T.SetPurchaseAmount(Money::fromCents(c.purchaseCents));
        T.SetGratuityAmount(Money::fromCents(c.gratuityCents));
        T.SetPromptForGratuity(c.promptForGratuity);
        controls->answer(Control::Stripe, Operation::Transaction,
            approved(Elements { { "RefNo", "R1" }, { "AcctNo", "4417" } } + c.elements));
        services().ProcessCardTransaction(T);
        const QString refusal = QString::fromLatin1(c.refusal);
        if (refusal.isEmpty()) {
            EXPECT_TRUE(T.ResponseGood()) << T.ResponseMessage().toStdString();
            EXPECT_EQ(T.ReferenceNumber(), QStringLiteral("R1"));
            continue;
        }
        EXPECT_FALSE(T.ResponseGood());
        // A refusal keeps the request's purchase and gratuity, zeroes the authorized amount and
        // the balance, clears the reference, and sets RequestResult to "Failed".
        EXPECT_EQ(T.RequestResult(), QStringLiteral("Failed"));
        EXPECT_EQ(T.ResponseMessage(), refusal);
        EXPECT_EQ(T.PurchaseAmount(), Money::fromCents(c.purchaseCents));
        EXPECT_EQ(T.GratuityAmount(), Money::fromCents(c.gratuityCents));
        EXPECT_TRUE(T.AuthorizedAmount().isZero());
        EXPECT_TRUE(T.BalanceAmount().isZero());
        EXPECT_EQ(T.ReferenceNumber(), QString());
    }
}

// An answer without content says so plainly instead of showing an empty message frame.
TEST_F(AnswerReadingTest, AnEmptyOrUnreadableAnswerIsAClearError)
{
    const struct
    {
        QString answer;
        const char *message;
    } cases[] = {
        { QString(), "The card device gave no answer." },
        { QStringLiteral(" \r\n"), "The card device gave no answer." },
        { QStringLiteral("<html>gateway error</html>"), "The card device's answer could not be read." },
    };
    for (const auto &c : cases) {
        const TCardTransaction T = runWith(cacGetPrepaidStripe, c.answer);
        EXPECT_FALSE(T.ResponseGood());
        EXPECT_EQ(T.RequestResult(), QStringLiteral("Failed"));
        EXPECT_EQ(T.ResponseMessage(), QString::fromLatin1(c.message)) << c.answer.toStdString();
    }
}

TEST_F(AnswerReadingTest, TheAnswerTextIsKeptWithoutTabs)
{
    // ResponseXML drops each tab but keeps the CR LF line breaks.
    const TCardTransaction T = runWith(cacSale, QStringLiteral("<CmdStatus>\tApproved</CmdStatus>\r\n\t<X>1</X>\r\n"));
    EXPECT_EQ(T.ResponseXML(), QStringLiteral("<CmdStatus>Approved</CmdStatus>\r\n<X>1</X>\r\n"));
    EXPECT_FALSE(T.ResponseGood()) << "the status is read as it stands, tab included";
}

TEST_F(AnswerReadingTest, ReceiptFromThePrintBlock)
{
    // Only the lines inside PrintData make the receipt. Each line loses its leading '.', and the
    // lines are joined by '\r' with one '\r' before the first and one after the last. The "After"
    // element is not printed.
    const QString document = QStringLiteral("<CmdStatus>Approved</CmdStatus>\r\n"
                                            "<PrintData>\r\n"
                                            "<Line1>.CORNER BISTRO</Line1>\r\n"
                                            "<Line2>.AMOUNT: 12.50</Line2>\r\n"
                                            "<Line3>.==========</Line3>\r\n"
                                            "<Line4>.TOTAL 12.50</Line4>\r\n"
                                            "<Line5>.x_____________________________________________</Line5>\r\n"
                                            "<Line6>.FISH &amp; CHIPS</Line6>\r\n"
                                            "</PrintData>\r\n"
                                            "<After>.not printed</After>\r\n");
    EXPECT_EQ(runWith(cacSale, document).CardReceipt(),
        QStringLiteral("\rCORNER BISTRO\rAMOUNT: 12.50\r==========\rTOTAL 12.50\r"
                       "x_____________________________________________\rFISH & CHIPS\r"));
    // With tips on, the separator and total lines become blank lines, and blank TIP and TOTAL
    // lines follow. The signature line is shortened, and the lines before and after are kept.
    services().SetCanDoTips(true);
    EXPECT_EQ(runWith(cacSale, document).CardReceipt(),
        QStringLiteral("\rCORNER BISTRO\rAMOUNT: 12.50\r"
                       "\r\r\rTIP: ___________________________\r\r\rTOTAL: _________________________\r"
                       "x_____________________________________\rFISH & CHIPS\r"));
}

TEST_F(AnswerReadingTest, AReversedChipAnswerWithoutReceiptGetsOne)
{
    // Restarts the services with no stripe reader and a chip pad, so the three queued answers go
    // to the chip control in order: Success, the reversed error, then Success.
    resetServices();
    configureLane();
    startDevices(QStringLiteral("None"), QStringLiteral("EMV Pad"));
    controls->answer(Control::Chip, Operation::Transaction, answer({ { "CmdStatus", "Success" } }));
    controls->answer(Control::Chip, Operation::Transaction,
        answer({ { "CmdStatus", "Error" }, { "TextResponse", "Reversed" }, { "MerchantID", "494901" },
            { "TerminalID", "T-01" }, { "TranCode", "EMVSale" }, { "CardType", "VISA" }, { "AcctNo", "XXXX0019" },
            { "InvoiceNo", "1042" }, { "AuthCode", "A1" }, { "RefNo", "R1" }, { "OperatorID", "JM" },
            { "Purchase", "12.50" }, { "Authorize", "12.50" } }));
    controls->answer(Control::Chip, Operation::Transaction, answer({ { "CmdStatus", "Success" } }));
    TCardTransaction T;
    T.SetActionCode(cacSale);
    T.SetMerchantNumber(QStringLiteral("494901"));
    services().ProcessCardTransaction(T);
    EXPECT_FALSE(T.ResponseGood());
    // The device printed nothing, so the receipt is built from the reversed answer's fields. The
    // transaction type is marked "(REVERSED)", there is a date line, and the status "Error" comes
    // last.
    EXPECT_EQ(T.CardReceipt(),
        QStringLiteral("MERCHANT ID: 494901\r\rTERMINAL ID: T-01\r\rTRANS TYPE: EMVSale (REVERSED)\r\r"
                       "CARD: VISA  XXXX0019\rDATE: 03-02-2026 6:45 am\r\rINVOICE: 1042\rAUTH CODE: A1\r"
                       "REFERENCE: R1\rCASHIER: JM\r\rAMOUNT: 12.50\rAUTHORIZED: 12.50\r\rError\r"));
}

TEST_F(AnswerReadingTest, FuzzedAnswersNeverCrashAndNeverReadAsApproved)
{
    // The base is a declined answer, so no edit should be able to turn it into an approval.
    const QString base = answer({ { "ResponseOrigin", "Processor" }, { "DSIXReturnCode", "000000" },
        { "CmdStatus", "Declined" }, { "TextResponse", "DECLINED &amp; more" }, { "PrePaidTrack2", "1234=5678" },
        { "AcctNo", "1234" }, { "Purchase", "12.50" }, { "Authorize", "12.50" } });
    const QString alphabet = QStringLiteral("<>/&;=#.-\r\n\t 0123456789CmdStusPrePaidTrack2XxAmp\"'\xe9\x00");
    // The fixed seed makes every round's edits the same on every run, so a failing document can be
    // reproduced.
    QRandomGenerator random(20260302);
    for (int round = 0; round < 400; ++round) {
        QString document = base;
        // Each round applies 1 to 12 edits: inserting one alphabet character, removing up to 7
        // characters, truncating, or inserting an opening CmdStatus tag.
        const int edits = 1 + int(random.bounded(12));
        for (int e = 0; e < edits; ++e) {
            // Using size + 1 lets an insert land at the very end; truncating at size leaves the
            // document as it is.
            const int at = int(random.bounded(document.size() + 1));
            switch (random.bounded(4)) {
            case 0:
                document.insert(at, alphabet[int(random.bounded(alphabet.size()))]);
                break;
            case 1:
                document.remove(at, int(random.bounded(8)));
                break;
            case 2:
                document.truncate(at);
                break;
            default:
                document.insert(at, QStringLiteral("<CmdStatus>"));
            }
        }
        // Rounds alternate between a prepaid stripe read and a sale.
        const TCCActionCode action = round % 2 ? cacGetPrepaidStripe : cacSale;
        const TCardTransaction T = runWith(action, document);
        EXPECT_FALSE(T.ResponseGood()) << document.toStdString();
        // Even a broken answer must leave a non-null message.
        EXPECT_FALSE(T.ResponseMessage().isNull());
        // The same document is also fed to the device list request, with the flag set every third
        // round.
        controls->setDevices(Control::Stripe, document);
        services().GetDevicesLists(round % 3 == 0);
    }
}

} // namespace
