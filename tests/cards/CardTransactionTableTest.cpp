// Card transactions recorded in the register's transaction table, and follow-ups that read
// their earlier transaction back from it.
#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "tests/cards/CardTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <chrono>
#include <thread>

using namespace cardtest;

namespace {

// The same name serves the created table and the CardTransactionTable the services write through;
// the raw SQL in rows() and the batch test spells it out as "Transaction" as well, so the two must
// name the same table.
const QString Table = QStringLiteral("Transaction");

// These are the columns the card transaction table writes and the tests read back. "Number" is
// auto-incremented and uniquely indexed, and it becomes the TRID of the recorded transaction,
// which field() uses as its key.
db::TableLayout transactionLayout()
{
    using namespace db::layout;
    return { Table,
        {
            autoInc("Number"),
            string("Masked Card Number", 30),
            string("Card Issuer", 20),
            string("Customer Code", 20),
            string("Action", 40),
            dateTime("Process Time"),
            memo("History"),
            string("Cashier", 20),
            string("Lane ID", 10),
            string("Invoice", 20),
            string("Merchant ID", 30),
            currency("Purchase Amount"),
            currency("Gratuity Amount"),
            currency("Original Authorized"),
            string("Reference Number", 40),
            string("Authorization Code", 20),
            string("Acq Reference Number", 60),
            string("Token", 60),
            string("Process Data", 100),
            memo("Response Message"),
            boolean("Response Good"),
            string("AVS Response", 80),
            string("CVV Response", 80),
            integer("Reference TRID"),
        },
        { index("By Number", { "Number" }, db::IndexOption::Unique) } };
}

// Each test runs once per database engine on a fresh database. The table is created and the card
// services are wired to it before the test body starts.
class CardTransactionTableTest : public CardServicesEngineTest
{
protected:
    void SetUp() override
    {
        CardServicesEngineTest::SetUp();
        // When the engine's database could not be made, the base class skipped the harness, so
        // table creation and lane setup are skipped too.
        if (!db.isValid())
            return;
        db::createTable(db, transactionLayout());
        configureLane();
        // The request tests need the stripe device started. A fatal failure here stops the test
        // before its body runs.
        ASSERT_TRUE(startDevices(QStringLiteral("IDTech MSR Encrypted")));
        services().SetProcessor(prWorldPay);
        // Without a table, the services can neither record a transaction nor look one up.
        // FollowUpsThatCannotBeFound clears it later to reach that path.
        services().SetTransTable(std::make_shared<CardTransactionTable>(db, Table));
    }

    // Reads one column of the row with the given Number. The column and table names are quoted
    // because the column names hold spaces, and the number is bound as a parameter rather than
    // written into the text.
    QVariant field(int number, const char *name) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE \"Number\" = ?")
                             .arg(db::quoteIdent(QString::fromLatin1(name)), db::quoteIdent(Table)),
            { number });
    }
    // Tests use the count to tell a new row from an update of an existing one.
    int rows() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Transaction\"")).toInt(); }

    // A sale of 20.00 plus 3.00 tip, authorized for 23.00, recorded as a new row.
    int recordSale()
    {
        // The answer is queued before the request, so the stripe control returns it to the next
        // transaction. It approves 23.00 and carries the card, token and verification codes the
        // row checks expect.
        controls->answer(Control::Stripe, Operation::Transaction,
            approved({ { "AcctNo", "XXXXXXXXXXXX0019" }, { "CardType", "VISA" }, { "AuthCode", "A1" },
                { "RefNo", "R1" }, { "AcqRefData", "Q1" }, { "RecordNo", "TKN-1" }, { "ProcessData", "P1" },
                { "Authorize", "23.00" }, { "AVSResult", "Y" }, { "CVVResult", "M" } }));
        // 2000 cents of purchase plus 300 cents of gratuity makes the 23.00 the answer authorizes.
        // "In-store" is the merchant kind that configureLane maps to 494901, as the Merchant ID
        // check in the first test shows.
        TCardTransaction sale;
        sale.SetActionCode(cacSale);
        sale.SetMerchantNumber(QStringLiteral("In-store"));
        sale.SetCashier(QStringLiteral("JM"));
        sale.SetInvoiceNumber(QStringLiteral("1042"));
        sale.SetCustomerCode(QStringLiteral("C-1"));
        sale.SetPurchaseAmount(Money::fromCents(2000));
        sale.SetGratuityAmount(Money::fromCents(300));
        services().ProcessCardTransaction(sale);
        EXPECT_TRUE(sale.ResponseGood());
        // The returned TRID is the Number of the row the services wrote.
        return sale.TRID();
    }
};

// The row takes the masked number and issuer from the answer, and the lane ID and merchant from
// the workstation. The verification codes are stored as their explained texts. Reference TRID
// stays 0 because a sale refers to no earlier row.
TEST_P(CardTransactionTableTest, ASaleIsRecordedOnARowOfItsOwn)
{
    const int number = recordSale();
    ASSERT_GT(number, 0);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(field(number, "Masked Card Number").toString(), QStringLiteral("XXXXXXXXXXXX0019"));
    EXPECT_EQ(field(number, "Card Issuer").toString(), QStringLiteral("VISA"));
    EXPECT_EQ(field(number, "Customer Code").toString(), QStringLiteral("C-1"));
    EXPECT_EQ(field(number, "Action").toString(), QStringLiteral("Credit Sale"));
    EXPECT_EQ(db::readDateTime(field(number, "Process Time")), Now);
    EXPECT_EQ(field(number, "Lane ID").toString(), QStringLiteral("7"));
    EXPECT_EQ(field(number, "Merchant ID").toString(), QStringLiteral("494901"));
    // The stored purchase is the 23.00 authorized less the 3.00 tip, which is 20.00; Original
    // Authorized keeps the full 23.00.
    EXPECT_EQ(Money::fromVariant(field(number, "Purchase Amount")), Money::fromCents(2000))
        << "authorized less the tip";
    EXPECT_EQ(Money::fromVariant(field(number, "Original Authorized")), Money::fromCents(2300));
    EXPECT_EQ(field(number, "Token").toString(), QStringLiteral("TKN-1"));
    EXPECT_TRUE(db::readBool(field(number, "Response Good")));
    EXPECT_EQ(field(number, "AVS Response").toString(), QStringLiteral("Address and 5 digit ZIP code match"));
    EXPECT_EQ(field(number, "CVV Response").toString(), QStringLiteral("CVV2/CVC2/CID match"));
    EXPECT_EQ(field(number, "Reference TRID").toInt(), 0);
}

// The tip adjust is given only the TRID, so the invoice, reference, purchase and token in its
// request can only come from the recorded row.
TEST_P(CardTransactionTableTest, AFollowUpReadsItsTransactionAndAddsToItsHistory)
{
    const int number = recordSale();
    // Drops the sale's recorded request, so sent() holds only the follow-up's.
    controls->clearRequests();
    controls->answer(Control::Stripe, Operation::Transaction, approved({ { "AuthCode", "A2" } }));
    TCardTransaction tip;
    tip.SetActionCode(cacGratuityAdjust);
    tip.SetTRID(number);
    tip.SetGratuityAmount(Money::fromCents(500));
    tip.SetCashier(QStringLiteral("AK"));
    services().ProcessCardTransaction(tip);
    ASSERT_TRUE(tip.ResponseGood()) << tip.ResponseMessage().toStdString();
    ASSERT_EQ(sent().size(), 1);
    const QString request = sent().first();
    for (const char *line : { "<TranCode>AdjustByRecordNo</TranCode>", "<MerchantID>494901</MerchantID>",
             "<InvoiceNo>1042</InvoiceNo>", "<RefNo>R1</RefNo>", "<Purchase>20.00</Purchase>",
             "<Gratuity>5.00</Gratuity>", "<RecordNo>TKN-1</RecordNo>" })
        EXPECT_TRUE(request.contains(QString::fromLatin1(line))) << line;
    // The follow-up updates the sale's row instead of adding one: its TRID stays the sale's and
    // the row count stays 1.
    EXPECT_EQ(tip.TRID(), number);
    EXPECT_EQ(rows(), 1);
    // History gains the earlier action with its time, while Action, Cashier and Gratuity take the
    // new values. The authorization code stays A1 even though this answer carried A2.
    EXPECT_EQ(field(number, "History").toString(), QStringLiteral("Credit Sale (03-02-2026 6:45 am);"));
    EXPECT_EQ(field(number, "Action").toString(), QStringLiteral("Credit Tip Adjust"));
    EXPECT_EQ(field(number, "Cashier").toString(), QStringLiteral("AK"));
    EXPECT_EQ(field(number, "Authorization Code").toString(), QStringLiteral("A1")) << "kept once set";
    EXPECT_EQ(Money::fromVariant(field(number, "Gratuity Amount")), Money::fromCents(500));
    EXPECT_EQ(Money::fromVariant(field(number, "Original Authorized")), Money::fromCents(2300));
}

// The declined answer only adds a "FAILED:" note to History and stores the response message: the
// text, a carriage return, then the origin. Action, Gratuity Amount and Response Good stay as the
// sale left them.
TEST_P(CardTransactionTableTest, AFailedFollowUpOnlyNotesTheFailure)
{
    const int number = recordSale();
    controls->answer(Control::Stripe, Operation::Transaction,
        answer({ { "CmdStatus", "Declined" }, { "TextResponse", "NO" }, { "ResponseOrigin", "Processor" },
            { "DSIXReturnCode", "000000" } }));
    TCardTransaction tip;
    tip.SetActionCode(cacGratuityAdjust);
    tip.SetTRID(number);
    tip.SetGratuityAmount(Money::fromCents(900));
    services().ProcessCardTransaction(tip);
    EXPECT_FALSE(tip.ResponseGood());
    EXPECT_EQ(field(number, "History").toString(), QStringLiteral("FAILED: Credit Tip Adjust (03-02-2026 6:45 am);"));
    EXPECT_EQ(field(number, "Response Message").toString(), QStringLiteral("NO\r(Message Origin: Processor)"));
    EXPECT_EQ(field(number, "Action").toString(), QStringLiteral("Credit Sale"));
    EXPECT_EQ(Money::fromVariant(field(number, "Gratuity Amount")), Money::fromCents(300));
    EXPECT_TRUE(db::readBool(field(number, "Response Good")));
}

// An answer the request cannot have produced is refused and recorded nowhere: neither as a
// new row nor in the history of the transaction it follows.
TEST_P(CardTransactionTableTest, ARefusedAnswerIsNotRecorded)
{
    // The negative authorized amount is refused before anything is recorded: the sale gets no
    // TRID, no row is added, and the message shows the amount with two decimals.
    controls->answer(Control::Stripe, Operation::Transaction,
        approved({ { "AcctNo", "XXXXXXXXXXXX0019" }, { "RefNo", "R7" }, { "Authorize", "-3" } }));
    TCardTransaction sale;
    sale.SetActionCode(cacSale);
    sale.SetMerchantNumber(QStringLiteral("In-store"));
    sale.SetPurchaseAmount(Money::fromCents(2000));
    services().ProcessCardTransaction(sale);
    EXPECT_FALSE(sale.ResponseGood());
    EXPECT_EQ(sale.ResponseMessage(),
        QStringLiteral("The card answer was refused: its authorized amount is negative (-3.00)."));
    EXPECT_EQ(sale.TRID(), 0);
    EXPECT_EQ(rows(), 0);

    // Next, a recorded sale is followed by a capture whose answer is refused. The sale's row,
    // including its still-empty History, must be left exactly as it was.
    const int number = recordSale();
    controls->answer(Control::Stripe, Operation::Transaction,
        answer({ { "CmdStatus", "Approved" }, { "TextResponse", "Partial AP" },
            { "Authorize", "922337203685477.5807" } }));
    TCardTransaction capture;
    capture.SetActionCode(cacPostAuth);
    capture.SetTRID(number);
    services().ProcessCardTransaction(capture);
    EXPECT_FALSE(capture.ResponseGood());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(field(number, "Action").toString(), QStringLiteral("Credit Sale"));
    EXPECT_EQ(field(number, "History").toString(), QString());
    EXPECT_EQ(Money::fromVariant(field(number, "Original Authorized")), Money::fromCents(2300));
}

// A return given the sale's TRID gets a new row that links back through Reference TRID.
TEST_P(CardTransactionTableTest, AReturnOfARecordedSaleGetsItsOwnRow)
{
    const int sale = recordSale();
    controls->answer(Control::Stripe, Operation::Transaction, approved());
    TCardTransaction refund;
    refund.SetActionCode(cacReturn);
    refund.SetTRID(sale);
    services().ProcessCardTransaction(refund);
    ASSERT_TRUE(refund.ResponseGood());
    EXPECT_NE(refund.TRID(), sale);
    EXPECT_EQ(rows(), 2);
    // The new row's History reads "Return of Sale #n". Its purchase is the sale's 20.00 plus the
    // 3.00 tip, and the sale's own row keeps its action.
    EXPECT_EQ(field(refund.TRID(), "Reference TRID").toInt(), sale);
    EXPECT_EQ(field(refund.TRID(), "History").toString(), QStringLiteral("Return of Sale #%1").arg(sale));
    EXPECT_EQ(Money::fromVariant(field(refund.TRID(), "Purchase Amount")), Money::fromCents(2300))
        << "the sale's purchase and tip";
    EXPECT_EQ(field(sale, "Action").toString(), QStringLiteral("Credit Sale"));
}

// A TRID with no row fails with "Invalid Transaction ID". With no table set at all, it fails with
// its own message. In both cases ProcessCardTransaction returns false and no request reaches a
// control.
TEST_P(CardTransactionTableTest, FollowUpsThatCannotBeFound)
{
    TCardTransaction unknown;
    unknown.SetActionCode(cacVoidSale);
    unknown.SetTRID(4711);
    EXPECT_FALSE(services().ProcessCardTransaction(unknown));
    EXPECT_EQ(unknown.ResponseMessage(), QStringLiteral("Invalid Transaction ID"));
    services().SetTransTable(nullptr);
    EXPECT_FALSE(services().ProcessCardTransaction(unknown));
    EXPECT_EQ(unknown.ResponseMessage(), QStringLiteral("tblTransaction is nil - programmer error"));
    EXPECT_TRUE(sent().isEmpty());
}

// With no processor set, the dotted merchant list sends one batch inquiry per merchant. Each takes
// the next queued answer in order, the first approved and the second an error, and each result is
// recorded on its own row.
TEST_P(CardTransactionTableTest, EachMerchantsBatchIsRecordedOnItsOwnRow)
{
    services().SetProcessor(prNone);
    controls->answer(Control::Stripe, Operation::Transaction, approved());
    controls->answer(Control::Stripe, Operation::Transaction,
        answer({ { "CmdStatus", "Error" }, { "TextResponse", "Host down" }, { "ResponseOrigin", "Server" },
            { "DSIXReturnCode", "000000" } }));
    TCardTransaction batch;
    batch.SetActionCode(cacBatchInquiry);
    batch.SetMerchantNumber(QStringLiteral("494901.494902"));
    services().ProcessCardTransaction(batch);
    EXPECT_EQ(rows(), 2);
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Merchant ID\", \"Response Good\" FROM \"Transaction\" "
                                             "ORDER BY \"Number\""));
    QStringList seen;
    while (query.next())
        seen << query.value(0).toString()
                + (db::readBool(query.value(1)) ? QStringLiteral(" good") : QStringLiteral(" failed"));
    EXPECT_EQ(seen, (QStringList { QStringLiteral("494901 good"), QStringLiteral("494902 failed") }));
    // One failed merchant makes the whole batch fail, with that answer's message. The
    // transaction's merchant number still reads as the full dotted list afterwards.
    EXPECT_FALSE(batch.ResponseGood()) << "a failed merchant is not hidden";
    EXPECT_EQ(batch.ResponseMessage(), QStringLiteral("Host down\r(Message Origin: Server)"));
    EXPECT_EQ(batch.MerchantNumber(), QStringLiteral("494901.494902"));
}

TEST_P(CardTransactionTableTest, ARecordThatCannotBeWrittenIsReportedNotThrown)
{
    // With the table dropped, the write fails only after the control has approved.
    // ProcessCardTransaction still returns true and the sale stays good; the write failure is
    // reported in its message instead of being thrown.
    db.exec(QStringLiteral("DROP TABLE \"Transaction\""));
    controls->answer(Control::Stripe, Operation::Transaction, approved());
    TCardTransaction sale;
    sale.SetActionCode(cacSale);
    sale.SetMerchantNumber(QStringLiteral("494901"));
    EXPECT_TRUE(services().ProcessCardTransaction(sale));
    EXPECT_TRUE(sale.ResponseGood()) << "the card was charged";
    EXPECT_TRUE(sale.ResponseMessage().contains(QStringLiteral("The card transaction could not be recorded: ")));
}

// Two lanes noting a follow-up on one transaction at the same moment: the second reads the row
// only once the first has written it, so neither note overwrites the other.
TEST_P(CardTransactionTableTest, FollowUpsOfTwoLanesAtOnceBothReachTheHistory)
{
    const int number = recordSale();
    // Builds a failed follow-up of the given action on the sale's row, so recording it adds only a
    // FAILED note to History.
    const auto failedFollowUp = [number](TCCActionCode action, const QString &message) {
        TCardTransaction T;
        T.SetActionCode(action);
        T.SetTRID(number);
        T.SetResponseGood(false);
        T.SetResponseMessage(message);
        return T;
    };
    // Lane A records through a second connection inside an open database transaction. Its write is
    // held until the commit below.
    db::Database laneA = openAnother();
    db::Transaction held(laneA);
    CardTransactionTable(laneA, Table)
        .RecordCardTransaction(failedFollowUp(cacGratuityAdjust, QStringLiteral("A")), 0, QStringLiteral("1"), Now);

    std::string error;
    testsupport::ScratchDatabase &scratch = this->scratch();
    // Lane B records on another thread through its own connection, and so has to wait for lane A's
    // hold. Any exception is kept in error and checked after the join.
    std::thread laneB([&] {
        try {
            CardTransactionTable(scratch.open(), Table)
                .RecordCardTransaction(failedFollowUp(cacVoidSale, QStringLiteral("B")), 0, QStringLiteral("2"), Now);
        } catch (const std::exception &e) {
            error = e.what();
        }
    });
    // Lane B is waiting for the row (or the database) that lane A holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The commit releases lane A's hold. Lane B then reads a row that already has A's note, so
    // both notes end up in History.
    held.commit();
    laneB.join();
    // An empty error means lane B's recording did not throw.
    ASSERT_EQ(error, "");

    const QString history = field(number, "History").toString();
    EXPECT_TRUE(history.contains(QStringLiteral("FAILED: Credit Tip Adjust"))) << history.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral("FAILED: Credit Void Sale"))) << history.toStdString();
}

// Instantiates every TEST_P of this fixture for each database engine.
TALVENMARK_ON_BOTH_ENGINES(CardTransactionTableTest);

} // namespace
