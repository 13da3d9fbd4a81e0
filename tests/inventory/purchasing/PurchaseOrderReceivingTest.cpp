// Receiving ticked order lines into stock: layers, case costs, fees, pending reductions, the
// order's closing, and that a run is stored whole or not at all.
#include "inventory/purchasing/PurchaseOrderReceiving.h"

#include "app/common/RixCommon.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/CommitCutter.h"

#include <QSqlQuery>
#include <functional>
#include <string>
#include <thread>

using namespace potest;

namespace {

// One layer as layersOf reads it from "InventoryReceipts". The fields follow the SELECT's column
// order, because layersOf fills them by position.
struct LayerOfLine
{
    // The quantity is in the item's smallest unit. Two cases of 4 bags of 12 lb read back as 96.
    double received = 0;
    double remaining = 0;
    // This is the layer's whole value, not a unit price. A line worth 60.00 stores 6000 cents
    // here, plus any share of the order's fee.
    Money cost;
    QString vendor;
    QString productCode;
    QDate dateReceived;
};

} // namespace

// Fixture for the receiving tests, run once per database engine. It gives a helper that ticks
// lines and receives an order, and readers for the layers the receipt writes.
class PurchaseOrderReceiving : public PurchasingDataTest
{
protected:
    // Receives the order with the lines whose numbers are listed ticked (the others as stored).
    ReceiptRun receive(qint64 order, const QList<qint64> &ticked, Money fee = Money::lowest())
    {
        // The header and lines are read fresh each call, so a run always starts from what is
        // stored. Tests that need stale copies build their own.
        PurchaseOrderData data(db);
        PurchaseOrder header = *data.find(order);
        // Money::lowest() is the default, and it means "keep the stored fee". Any other value
        // replaces the fee before the run, as a user editing the fee would.
        if (fee != Money::lowest())
            header.feeAmount = fee;
        // Lines left out of `ticked` keep their stored received flag, so an already ticked line
        // stays ticked.
        QList<PurchaseOrderLine> lines = data.linesByNumber(order);
        for (PurchaseOrderLine &line : lines)
            if (ticked.contains(line.number))
                line.received = true;
        // The fixed clock lets the checks compare the layer's date received with today().
        PurchaseOrderReceiver receiver(db, stocktest::fixedClock());
        return receiver.receive(header, lines);
    }

    // The column "Purchase Order Number" in "InventoryReceipts" holds the number of the order
    // line, not of the order. That is why this is keyed by line and layerCosts goes through
    // "PurchaseOrderItems".
    std::vector<LayerOfLine> layersOf(qint64 line) const
    {
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Received", "Remaining", "Received Cost", "Vendor", )"
                                             R"("Product Code", "Date Received" FROM "InventoryReceipts" )"
                                             R"(WHERE "Purchase Order Number" = ? ORDER BY "Number")"),
            { line });
        std::vector<LayerOfLine> layers;
        // Columns are read by index, so they must stay in the SELECT's order.
        while (q.next())
            layers.push_back({ q.value(0).toDouble(), q.value(1).toDouble(), Money::fromVariant(q.value(2)),
                q.value(3).toString(), q.value(4).toString(), db::readDate(q.value(5)) });
        return layers;
    }

    // This sums the value of every layer of every line of the order. It checks that the fee booked
    // over several runs adds up to the whole fee.
    Money layerCosts(qint64 order) const
    {
        return Money::fromVariant(db.scalar(
            QStringLiteral(R"(SELECT SUM("Received Cost") FROM "InventoryReceipts" WHERE "Purchase Order Number" IN )"
                           R"((SELECT "Number" FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?))"),
            { order }));
    }
};

// Each unit gives the same line: 2 cases = 8 bags = 96 lb. The costs are 2 × 30, 8 × 7.5 and 96 ×
// 0.625, all 60.00, so every pass must produce one 96-unit layer worth 6000 cents.
TEST_P(PurchaseOrderReceiving, TheReceiveUnitGivesTheLayerAndTheCaseCostFollowsWhenAsked)
{
    // Two cases of 4 bags of 12 lb, received in each of the item's units at the same value.
    struct Case
    {
        const char *unit;
        double quantity;
        double cost;
    } cases[] = { { "Case", 2, 30 }, { "Bag", 8, 7.5 }, { "Lb", 96, 0.625 } };
    for (const Case &c : cases) {
        // A new item and order are made on each of the six passes. This keeps one pass's case-cost
        // change from leaking into the next.
        for (const bool changeCost : { true, false }) {
            SCOPED_TRACE(testing::Message() << c.unit << (changeCost ? " with" : " without") << " change cost");
            ItemSpec spec;
            spec.caseCost = Money::fromCents(2500);
            const qint64 item = rows->addItem(spec);
            const qint64 order = rows->addOrder();
            LineSpec line;
            line.item = item;
            line.ordered = 2;
            line.receivedUnit = QString::fromLatin1(c.unit);
            line.quantityReceived = c.quantity;
            line.receivedCost = c.cost;
            line.changeCost = changeCost;
            line.productCode = QStringLiteral("FL-9");
            const qint64 number = rows->addLine(order, line);

            // The order has only this line, so receiving it closes the order.
            const ReceiptRun run = receive(order, { number });
            EXPECT_TRUE(run.closed);
            EXPECT_EQ(run.receivedLines, 1);
            const std::vector<LayerOfLine> layers = layersOf(number);
            ASSERT_EQ(layers.size(), 1u);
            EXPECT_EQ(layers[0].received, 96);
            EXPECT_EQ(layers[0].remaining, 96);
            EXPECT_EQ(layers[0].cost, Money::fromCents(6000));
            EXPECT_EQ(layers[0].vendor, QStringLiteral("SYS"));
            EXPECT_EQ(layers[0].productCode, QStringLiteral("FL-9"));
            EXPECT_EQ(layers[0].dateReceived, today());
            // With change cost, the case cost becomes the layer's value over the cases received:
            // 6000 / 2 = 3000 cents. Without it, the item's 2500 stays.
            EXPECT_EQ(rows->caseCost(item), changeCost ? Money::fromCents(3000) : Money::fromCents(2500));
            EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received"));
            EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Closed"));
        }
    }
    // Checked once, after all six passes have added their items and layers.
    EXPECT_EQ(stock->checkInvariants().toStdString(), "");
}

// A run whose connection breaks at its COMMIT looks for the layers it wrote once it can connect
// again: not found, it says that nothing was saved and the order can be received again; found,
// it answers as the run that was saved. SQLite's COMMIT always answers, so this is PostgreSQL's.
TEST_P(PurchaseOrderReceiving, ARunWhoseCommitLostItsAnswerSaysWhetherItWasSaved)
{
    // The cutter breaks a PostgreSQL connection at the wire, so the SQLite run has nothing to test
    // here.
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite's COMMIT runs in this program and always answers";
    LineSpec spec;
    spec.item = rows->addItem();
    const qint64 order = rows->addOrder();
    const qint64 line = rows->addLine(order, spec);
    // The workstation connects through the cutter's address, and the fixture's `db` connects
    // directly. Reads through `db` below therefore see only what the server really committed.
    testsupport::CommitCutter cutter(scratch().pgAddress());
    const db::Database workstation = db::Database::openPostgres(cutter.address());
    PurchaseOrderData data(workstation);
    const PurchaseOrder header = *data.find(order);
    QList<PurchaseOrderLine> lines = data.linesByNumber(order);
    lines[0].received = true;
    PurchaseOrderReceiver receiver(workstation, stocktest::fixedClock());

    // BeforeTheServer drops the COMMIT before the server gets it. The run must check, find none of
    // its layers, and throw the "not saved" text.
    cutter.cutNextCommit(testsupport::CommitCutter::Cut::BeforeTheServer);
    try {
        receiver.receive(header, lines);
        ADD_FAILURE() << "a run that was not saved answered";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), db::lostCommitNotSavedText());
    }
    // This confirms a cut really happened, so the checks after it do not pass just because nothing
    // was intercepted.
    EXPECT_TRUE(cutter.cut());
    EXPECT_TRUE(layersOf(line).empty());
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Open"));

    // The same header and lines are reused, which is possible only because the first run saved
    // nothing. AfterTheServer lets the server commit and then drops the answer, so the run must
    // find its layers and report success.
    cutter.cutNextCommit(testsupport::CommitCutter::Cut::AfterTheServer);
    const ReceiptRun run = receiver.receive(header, lines);
    EXPECT_TRUE(cutter.cut());
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.receivedLines, 1);
    EXPECT_EQ(layersOf(line).size(), 1u);
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received"));
    EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Closed"));
    EXPECT_EQ(stock->checkInvariants().toStdString(), "");
}

// The fee is 10.00. The first line is 2 cases at the default 30 (60.00). The second is 4 bags at
// 10 (40.00). The shares are therefore 6.00 and 4.00.
TEST_P(PurchaseOrderReceiving, AFeeIsSharedByValueAndReachesTheLayersWholeOverTwoRuns)
{
    const qint64 item = rows->addItem();
    OrderSpec spec;
    spec.fee = Money::fromCents(1000);
    const qint64 order = rows->addOrder(spec);
    LineSpec sixty;
    sixty.item = item;
    sixty.quantityReceived = 2;
    const qint64 first = rows->addLine(order, sixty);
    LineSpec forty = sixty;
    forty.receivedUnit = QStringLiteral("Bag");
    forty.quantityReceived = 4;
    forty.receivedCost = 10;
    const qint64 second = rows->addLine(order, forty);

    // Both at once: 6 and 4 of the fee.
    {
        // This is a separate order with the same figures. It shows the single-run split that the
        // two-run case below must match for its first line.
        const qint64 both = rows->addOrder(spec);
        const qint64 a = rows->addLine(both, sixty);
        const qint64 b = rows->addLine(both, forty);
        // 6000 + 600 = 6600, and 4000 + 400 = 4400.
        EXPECT_TRUE(receive(both, { a, b }).closed);
        EXPECT_EQ(layersOf(a).at(0).cost, Money::fromCents(6600));
        EXPECT_EQ(layersOf(b).at(0).cost, Money::fromCents(4400));
    }

    // One line now, the other later: each books its share once, the order stays open between.
    ReceiptRun run = receive(order, { first });
    EXPECT_FALSE(run.closed);
    EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Open"));
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received,Open"));
    EXPECT_EQ(layersOf(first).at(0).cost, Money::fromCents(6600));

    // The fee grew to 12 meanwhile: the last run books all that is left of it.
    run = receive(order, { first, second }, Money::fromCents(1200));
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.receivedLines, 1);
    EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Closed"));
    EXPECT_EQ(layersOf(first).size(), 1u);
    EXPECT_EQ(layersOf(second).at(0).cost, Money::fromCents(4600));
    // Together: 6600 + 4600 = 12200, which is the value of both lines plus the whole new fee.
    EXPECT_EQ(layerCosts(order), Money::fromCents(6000 + 4000 + 1200));
    // The run also stores the new fee on the order.
    EXPECT_EQ(PurchaseOrderData(db).find(order)->feeAmount, Money::fromCents(1200));
}

// 100 units wait before any stock exists. Receiving 2 cases (96 lb) covers 96 of them, which
// empties the new layer.
TEST_P(PurchaseOrderReceiving, PendingReductionsAreAttachedToTheNewLayer)
{
    // The stock helpers take the item number as an int.
    const int item = int(rows->addItem());
    stock->addPending(item, { QDate(2026, 3, 2), 100 });
    const qint64 order = rows->addOrder();
    LineSpec line;
    line.item = item;
    line.ordered = 2;
    line.quantityReceived = 2;
    const qint64 number = rows->addLine(order, line);

    receive(order, { number });
    const std::vector<stocktest::LayerRow> layers = stock->layers(item);
    ASSERT_EQ(layers.size(), 1u);
    // The layer keeps its full received quantity, while remaining falls to 0.
    EXPECT_EQ(layers[0].received, 96);
    EXPECT_EQ(layers[0].remaining, 0);
    const std::vector<stocktest::ReductionRow> reductions = stock->reductions(item);
    ASSERT_EQ(reductions.size(), 2u);
    // The waiting reduction is split. Its 96 units point to the new layer, and 4 stay unattached
    // (receipt 0) with their type kept.
    EXPECT_EQ(reductions[0].receipt, layers[0].number);
    EXPECT_EQ(reductions[0].quantity, 96);
    EXPECT_EQ(reductions[1].receipt, 0);
    EXPECT_EQ(reductions[1].quantity, 4);
    EXPECT_EQ(reductions[1].type, QStringLiteral("Sale"));
    EXPECT_EQ(stock->checkInvariants().toStdString(), "");
}

// No row of quantity 0: a ticked line received as nothing becomes "Received" without a layer,
// and what waits for its item keeps waiting.
TEST_P(PurchaseOrderReceiving, ALineReceivedAsNothingWritesNoLayer)
{
    // 10 units wait for the item. A receipt of zero must leave them waiting.
    const int item = int(rows->addItem());
    stock->addPending(item, { QDate(2026, 3, 2), 10 });
    const qint64 order = rows->addOrder();
    LineSpec nothing;
    nothing.item = item;
    nothing.quantityReceived = 0;
    const qint64 number = rows->addLine(order, nothing);

    const ReceiptRun run = receive(order, { number });
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.receivedLines, 1);
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received"));
    EXPECT_TRUE(layersOf(number).empty());
    // This counts the whole table, so no zero row was written for any line.
    EXPECT_EQ(rows->count(QStringLiteral("InventoryReceipts")), 0);
    const std::vector<stocktest::ReductionRow> reductions = stock->reductions(item);
    ASSERT_EQ(reductions.size(), 1u);
    EXPECT_EQ(reductions[0].receipt, 0);
    EXPECT_EQ(reductions[0].quantity, 10);
}

// The rows a run wrote (the benchmarks' measure) include those of the allocation, on both
// engines: the new layer, its remainder and every waiting sale it settled.
TEST_P(PurchaseOrderReceiving, RowsWrittenIncludeTheAllocation)
{
    // 20 waiting reductions of 1 unit each. The 96 received covers them all, so each must be
    // settled.
    const int item = int(rows->addItem());
    constexpr int Waiting = 20;
    for (int i = 0; i < Waiting; ++i)
        stock->addPending(item, { QDate(2026, 3, 2), 1 });
    const qint64 order = rows->addOrder();
    LineSpec line;
    line.item = item;
    line.ordered = 2;
    line.quantityReceived = 2;
    const qint64 number = rows->addLine(order, line);
    // The receiver is built here instead of through `receive`, because rowsWritten is read from it
    // afterwards.
    PurchaseOrderData data(db);
    QList<PurchaseOrderLine> lines = data.linesByNumber(order);
    lines[0].received = true;
    // This guards that lines[0] is the line just added before its tick is trusted.
    ASSERT_EQ(lines[0].number, number);
    PurchaseOrderReceiver receiver(db, stocktest::fixedClock());
    receiver.receive(*data.find(order), lines);
    const std::vector<stocktest::ReductionRow> reductions = stock->reductions(item);
    ASSERT_EQ(reductions.size(), std::size_t(Waiting));
    // It is a lower bound: 1 layer, 1 remainder and 20 settled reductions. Other rows the run
    // writes, such as line and order status, may add to it.
    EXPECT_GE(receiver.rowsWritten(), 1 + 1 + Waiting);
}

// The second line points at item 9999, which does not exist.
TEST_P(PurchaseOrderReceiving, ATickedLineWhoseItemIsGoneIsSkippedAndNamed)
{
    const qint64 item = rows->addItem();
    const qint64 order = rows->addOrder();
    LineSpec kept;
    kept.item = item;
    const qint64 a = rows->addLine(order, kept);
    LineSpec gone = kept;
    gone.item = 9999;
    gone.productCode = QStringLiteral("GONE");
    const qint64 b = rows->addLine(order, gone);

    // Both lines are ticked. The missing item's line is reported with its number and product code
    // instead of failing the run.
    const ReceiptRun run = receive(order, { a, b });
    ASSERT_EQ(run.skipped.size(), 1);
    EXPECT_EQ(run.skipped[0].number, b);
    EXPECT_EQ(run.skipped[0].productCode, QStringLiteral("GONE"));
    // The order still closes, yet the skipped line stays Open and gets no layer.
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received,Open"));
    EXPECT_TRUE(layersOf(b).empty());
}

// `stale` is read before any receipt, as a window opened earlier would hold it.
TEST_P(PurchaseOrderReceiving, ALineReceivedElsewhereMeanwhileIsNotReceivedTwice)
{
    const qint64 item = rows->addItem();
    const qint64 order = rows->addOrder();
    LineSpec spec;
    spec.item = item;
    const qint64 line = rows->addLine(order, spec);
    PurchaseOrderData data(db);
    const PurchaseOrder header = *data.find(order);
    QList<PurchaseOrderLine> stale = data.linesByNumber(order);
    stale[0].received = true;

    // This first run closes the order.
    PurchaseOrderReceiver(db, stocktest::fixedClock()).receive(header, stale);
    // The first window still shows the line open and ticked; its order is closed now.
    try {
        // This run uses the same stale header and lines, whose line still looks open and ticked.
        // It must be refused with a rule error rather than write a second layer.
        PurchaseOrderReceiver(db, stocktest::fixedClock()).receive(header, stale);
        ADD_FAILURE() << "a closed order was received again";
    } catch (const PurchaseOrderRuleError &e) {
        EXPECT_EQ(e.message(), orderClosedMeanwhileMessage());
    }
    EXPECT_EQ(layersOf(line).size(), 1u);
}

// A trigger makes every insert into "InventoryReceipts" fail. The run also asks for a cost change
// (40) and a fee (5.00), and neither may survive the failure.
TEST_P(PurchaseOrderReceiving, AFaultBeforeTheLayerLeavesEverythingAsItWas)
{
    const int item = int(rows->addItem());
    stock->addPending(item, { QDate(2026, 3, 2), 10 });
    const qint64 order = rows->addOrder();
    LineSpec spec;
    spec.item = item;
    spec.changeCost = true;
    spec.receivedCost = 40;
    const qint64 line = rows->addLine(order, spec);
    // The trigger syntax differs between the engines. SQLite raises in the trigger body, while
    // PostgreSQL needs a plpgsql function.
    if (engine() == db::Engine::Sqlite) {
        db.exec(QStringLiteral(R"(CREATE TRIGGER "fault_in_layers" BEFORE INSERT ON "InventoryReceipts" )"
                               R"(BEGIN SELECT RAISE(ABORT, 'injected fault'); END)"));
    } else {
        db.exec(QStringLiteral("CREATE FUNCTION fault_in_layers() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'injected fault'; END $$"));
        db.exec(QStringLiteral(R"(CREATE TRIGGER fault_in_layers BEFORE INSERT ON "InventoryReceipts" )"
                               R"(FOR EACH ROW EXECUTE FUNCTION fault_in_layers())"));
    }
    // The digest is taken just before the run, so the check compares against the state the failing
    // run started from.
    const QString before = sampletest::inventoryDigest(db);
    EXPECT_THROW(receive(order, { line }, Money::fromCents(500)), db::DbError);
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Open"));
    // 3000 is the item's case cost before the run. The 40 asked for by change cost was rolled back
    // with the rest.
    EXPECT_EQ(rows->caseCost(item), Money::fromCents(3000));
}

// A line of -4 cases at a negative cost would reach stock as a layer of -144 units valued above
// zero (a negative times a negative). No writer of an order stores a quantity or cost below zero.
TEST_P(PurchaseOrderReceiving, NoWriterStoresANegativeQuantityOrCost)
{
    // The line is stored ticked so that the Receive writer actually tries to take it.
    const qint64 item = rows->addItem();
    const qint64 order = rows->addOrder();
    LineSpec spec;
    spec.item = item;
    spec.received = true;
    rows->addLine(order, spec);
    PurchaseOrderData data(db);
    const QString before = sampletest::inventoryDigest(db);

    struct Change
    {
        const char *name;
        std::function<void(PurchaseOrder &, PurchaseOrderLine &)> apply;
        const char *message;
    };
    // Each change comes with the message the writers must give. The line is named by position and
    // product code. When both the quantity and the cost are negative, the quantity is named.
    const Change changes[] = {
        { "received -4 cases at a cost below zero",
            [](PurchaseOrder &, PurchaseOrderLine &l) {
                l.quantityReceived = -4;
                l.receivedCost = -7.5;
            },
            "Line 1, product code FL-1: Quantity can not be negative." },
        { "a receive-unit cost below zero", [](PurchaseOrder &, PurchaseOrderLine &l) { l.receivedCost = -0.01; },
            "Line 1, product code FL-1: Cost can not be negative." },
        { "-4 cases ordered", [](PurchaseOrder &, PurchaseOrderLine &l) { l.quantityOrdered = -4; },
            "Line 1, product code FL-1: Quantity can not be negative." },
        { "a case price below zero",
            [](PurchaseOrder &, PurchaseOrderLine &l) { l.orderCost = -Money::fromCents(3000); },
            "Line 1, product code FL-1: Cost can not be negative." },
        { "fees below zero", [](PurchaseOrder &o, PurchaseOrderLine &) { o.feeAmount = -Money::fromCents(500); },
            "Fees can not be negative." },
    };
    // The three paths that store an order: saving from entry, holding, and receiving.
    enum class Writer { Save, Hold, Receive };
    for (const Change &change : changes) {
        for (const Writer writer : { Writer::Save, Writer::Hold, Writer::Receive }) {
            // The entry always stores its orders without fees.
            if (writer == Writer::Save && QLatin1String(change.name) == QLatin1String("fees below zero"))
                continue;
            SCOPED_TRACE(testing::Message() << change.name << ", writer " << int(writer));
            // The header and lines are reread on each pass, so every change applies to the stored
            // order alone.
            PurchaseOrder header = *data.find(order);
            QList<PurchaseOrderLine> lines = data.linesByNumber(order);
            change.apply(header, lines[0]);
            try {
                switch (writer) {
                case Writer::Save:
                    data.save(header, lines, {}, QDateTime(today(), QTime(9, 0)));
                    break;
                case Writer::Hold:
                    PurchaseOrderReceiver(db, stocktest::fixedClock()).hold(header, lines);
                    break;
                case Writer::Receive:
                    PurchaseOrderReceiver(db, stocktest::fixedClock()).receive(header, lines);
                    break;
                }
                ADD_FAILURE() << "stored";
            } catch (const PurchaseOrderRuleError &e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(change.message));
            }
            // After each refusal, nothing in inventory has changed.
            EXPECT_EQ(sampletest::inventoryDigest(db), before);
        }
    }
    // After all fourteen refused attempts, no layer exists and the line is still open.
    EXPECT_EQ(rows->count(QStringLiteral("InventoryReceipts")), 0);
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Open"));
}

// The line is 10 cases ordered with 6 received. A back-order line for the other 4 is added, and
// the fee and a date received are set, then the order is held.
TEST_P(PurchaseOrderReceiving, HoldStoresTicksFeesAndBackOrdersWithoutReceiving)
{
    const qint64 item = rows->addItem();
    const qint64 order = rows->addOrder();
    LineSpec spec;
    spec.item = item;
    spec.ordered = 10;
    spec.quantityReceived = 6;
    rows->addLine(order, spec);
    PurchaseOrderData data(db);
    PurchaseOrder header = *data.find(order);
    header.feeAmount = Money::fromCents(725);
    header.dateReceived = today().addDays(1);
    QList<PurchaseOrderLine> lines = data.linesByNumber(order);
    lines[0].received = true;
    // Number 0 marks the copy as a new line, so the hold inserts it instead of overwriting the
    // original.
    PurchaseOrderLine backOrder = lines[0];
    backOrder.number = 0;
    backOrder.status = QStringLiteral("Backordered");
    backOrder.received = false;
    // 4 = the 10 ordered less the 6 received.
    backOrder.quantityOrdered = backOrder.quantityReceived = 4;
    lines.append(backOrder);

    PurchaseOrderReceiver(db, stocktest::fixedClock()).hold(header, lines);
    // The ticked line keeps status Open, since holding receives nothing. The back order is stored
    // with its own status.
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Open,Backordered"));
    EXPECT_EQ(rows->count(QStringLiteral("InventoryReceipts")), 0);
    const PurchaseOrder stored = *data.find(order);
    EXPECT_EQ(stored.status, QStringLiteral("Open"));
    EXPECT_EQ(stored.feeAmount, Money::fromCents(725));
    EXPECT_EQ(stored.dateReceived, today().addDays(1));
    EXPECT_TRUE(data.linesByNumber(order)[0].received);

    // With no date received, the hold is refused.
    header.dateReceived = QDate();
    EXPECT_THROW(PurchaseOrderReceiver(db, stocktest::fixedClock()).hold(header, lines), PurchaseOrderRuleError);
}

// 300 lb waits in six reductions of 50, one per day. There are six orders of two ticked lines of 1
// case (48 lb), and two workstations receive them at the same time.
TEST_P(PurchaseOrderReceiving, TwoWorkstationsReceivingOneItemKeepItsLayersRight)
{
    const int item = int(rows->addItem());
    for (int day = 1; day <= 6; ++day)
        stock->addPending(item, { QDate(2026, 3, day), 50 });
    constexpr int Orders = 6;
    std::vector<qint64> orders;
    for (int i = 0; i < Orders; ++i) {
        const qint64 order = rows->addOrder();
        LineSpec spec;
        spec.item = item;
        spec.quantityReceived = 1; // 48 lb
        spec.received = true;
        rows->addLine(order, spec);
        rows->addLine(order, spec);
        orders.push_back(order);
    }
    // Workers 1 and 2 take the odd and even orders.
    const stocktest::WorkersOutcome outcome
        = stocktest::runTwoWorkstations(this->scratch(), [&](const db::Database &own, int worker) {
              PurchaseOrderData data(own);
              PurchaseOrderReceiver receiver(own, stocktest::fixedClock());
              // Worker 1 takes indices 0, 2 and 4. Worker 2 takes 1, 3 and 5. No order is received
              // twice, but both workers touch the same item's layers.
              for (int i = worker - 1; i < Orders; i += 2)
                  receiver.receive(*data.find(orders[std::size_t(i)]), data.linesByNumber(orders[std::size_t(i)]));
          });
    ASSERT_EQ(outcome.failures, 0) << outcome.firstError;

    EXPECT_EQ(stock->checkInvariants().toStdString(), "");
    EXPECT_EQ(stock->layers(item).size(), std::size_t(Orders * 2));
    // 12 layers of 48 lb against 300 lb waiting: 276 lb left in stock, nothing waits.
    const stock::StockLevel level = stock::stockOnHand(db, item);
    // 12 × 48 = 576 lb received, less the 300 that waited, leaves 276 on hand.
    EXPECT_DOUBLE_EQ(level.onHand, 12 * 48 - 300);
    EXPECT_DOUBLE_EQ(level.pending, 0);
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders"), QStringLiteral(R"("Status" = 'Closed')")), Orders);
}

// Another workstation changes an item's units while this one receives a line of it: the receipt
// reads the units under the item's lock, so it converts the line with the units as the change
// left them. Here the change holds the item when the receipt starts, and the receipt waits for it.
TEST_P(PurchaseOrderReceiving, AReceiptConvertsWithTheUnitsAnotherWorkstationChangedMeanwhile)
{
    // The item is a case of 4 bags of 12 lb. The other connection changes the 12 to 24 inside an
    // open transaction, which holds the item's row.
    const qint64 item = rows->addItem(); // a case of 4 bags of 12 lb
    const qint64 order = rows->addOrder();
    LineSpec spec;
    spec.item = item;
    spec.received = true;
    spec.quantityReceived = 2; // cases
    const qint64 line = rows->addLine(order, spec);

    const db::Database editor = openAnother();
    db::Transaction change(editor);
    editor.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Usable Quantity" = 24 WHERE "Number" = ?)"), { item });
    // This is written by the receiving thread and read only after join.
    std::string failure;
    std::thread receiving([&] {
        try {
            const db::Database own = openAnother();
            PurchaseOrderData data(own);
            PurchaseOrderReceiver(own, stocktest::fixedClock()).receive(*data.find(order), data.linesByNumber(order));
        } catch (const std::exception &error) {
            failure = error.what();
        }
    });
    // Committing only once the receiver is blocked proves that it waited for the change, rather
    // than reading the old units first.
    testsupport::waitForAnotherConnectionToWaitForALock(db);
    change.commit();
    receiving.join();

    ASSERT_EQ(failure, "");
    const std::vector<LayerOfLine> layers = layersOf(line);
    ASSERT_EQ(layers.size(), 1u);
    // 2 cases × 4 bags × 24 lb = 192, the new units. The old ones would give 96.
    EXPECT_EQ(layers[0].received, 2 * 4 * 24);
    EXPECT_EQ(stock->checkInvariants().toStdString(), "");
}

TALVENMARK_ON_BOTH_ENGINES(PurchaseOrderReceiving);
