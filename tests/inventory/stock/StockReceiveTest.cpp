// The stock engine as the one writer of received layers: what a layer stores, the allocation
// that follows each layer, and the layers it refuses or passes over.
#include "inventory/stock/StockEngine.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/stock/StockFixture.h"

#include <QSqlQuery>

using namespace stocktest;
using stock::LayerOrder;
using stock::NewLayer;

namespace {

// Cost goes through Money::fromDouble, so 10.25 is stored as 1025 cents. An empty allocation means
// the engine attaches nothing after writing the layer, as the test without an allocation shows.
NewLayer received(int item, double units, double cost, const QDate &date, std::optional<LayerOrder> allocation = {})
{
    NewLayer layer;
    layer.item = item;
    layer.received = units;
    layer.cost = Money::fromDouble(cost);
    layer.dateReceived = date;
    layer.allocation = allocation;
    return layer;
}

// A reduction as the cases state it: its layer by place among the item's layers (-1: pending)
// and its quantity.
struct Attached
{
    // Place of the reduction's layer among the item's layers in creation order, or -1 when the
    // reduction waits with no receipt.
    int layer;
    double quantity;
    bool operator==(const Attached &) const = default;
};

// Lets GoogleTest print an Attached value in a failure message instead of raw bytes.
void PrintTo(const Attached &row, std::ostream *out)
{
    *out << "{" << row.layer << ", " << row.quantity << "}";
}

} // namespace

class StockReceive : public testsupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base setup stopped the test, neither the fixture nor the engine is built, and
        // the test body is not reached.
        if (testsupport::setUpStopped())
            return;
        fixture = std::make_unique<StockFixture>(db);
        // The fixed clock makes "Date Created" and "Date Modified" equal fixedNow(), which the
        // first test compares exactly.
        engine = std::make_unique<stock::StockEngine>(db, fixedClock());
    }

    // Turns each reduction's receipt number into that layer's index. For example, with layers 41
    // and 42, a reduction on receipt 42 becomes {1, quantity}, and receipt 0 becomes {-1,
    // quantity}.
    std::vector<Attached> reductionsOf(int item) const
    {
        std::vector<qint64> layers;
        for (const LayerRow &layer : fixture->layers(item))
            layers.push_back(layer.number);
        std::vector<Attached> rows;
        for (const ReductionRow &row : fixture->reductions(item)) {
            const auto at = std::find(layers.begin(), layers.end(), row.receipt);
            rows.push_back({ row.receipt == 0 ? -1 : int(at - layers.begin()), row.quantity });
        }
        return rows;
    }
    std::vector<double> remainingOf(int item) const
    {
        std::vector<double> remaining;
        for (const LayerRow &layer : fixture->layers(item))
            remaining.push_back(layer.remaining);
        return remaining;
    }

    std::unique_ptr<StockFixture> fixture;
    std::unique_ptr<stock::StockEngine> engine;
};

// Two waiting reductions are added, the later business day first, so the engine must allocate by
// day and not by row order.
TEST_P(StockReceive, ALayerIsStoredAsGivenAndAttachesWhatWaitedOldestDayFirst)
{
    const int item = fixture->addItem();
    fixture->addPending(item, { QDate(2026, 3, 8), 3 });
    fixture->addPending(item, { QDate(2026, 3, 7), 4 });
    NewLayer layer = received(item, 5.123456, 10.25, QDate(2026, 3, 9), LayerOrder::ByInventoryNumber);
    layer.productCode = QStringLiteral("FL-1");
    layer.purchaseOrderLine = 7;
    layer.vendor = QStringLiteral("SYS");
    // The returned numbers line up with the layers given, one per layer.
    const std::vector<qint64> numbers = engine->receive({ layer });

    ASSERT_EQ(numbers.size(), 1u);
    // The query reads the whole table, so the later next() == false proves exactly one layer was
    // written.
    QSqlQuery q = db.exec(
        QStringLiteral(R"(SELECT "Number", "Inventory Number", "Product Code", "Purchase Order Number", )"
                       R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received", "Date Modified", )"
                       R"("Date Created" FROM "InventoryReceipts")"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), numbers[0]);
    EXPECT_EQ(q.value(1).toInt(), item);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("FL-1"));
    EXPECT_EQ(q.value(3).toLongLong(), 7);
    EXPECT_EQ(Money::fromVariant(q.value(4)), Money::fromCents(1025));
    // "Received" keeps all six decimals as given, while the allocation works on 5.12346.
    EXPECT_EQ(q.value(5).toDouble(), 5.123456);
    EXPECT_EQ(q.value(6).toDouble(), 0); // 5.12346 all taken by what waited
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("SYS"));
    EXPECT_EQ(db::readDate(q.value(8)), QDate(2026, 3, 9));
    EXPECT_EQ(db::readDateTime(q.value(9)), fixedNow());
    EXPECT_EQ(db::readDateTime(q.value(10)), fixedNow());
    EXPECT_FALSE(q.next());
    // The 7th's 4 first, then 1.12346 of the 8th's 3; the rest of it waits on a copy.
    EXPECT_EQ(reductionsOf(item), (std::vector<Attached> { { 0, 1.12346 }, { 0, 4 }, { -1, 1.87654 } }));
    EXPECT_EQ(fixture->checkInvariants().toStdString(), "");
}

// Each layer is followed by its own allocation, as one receipt after another: a second layer of
// the same item dated earlier gets only what the first one left waiting.
TEST_P(StockReceive, EachLayerIsAllocatedBeforeTheNextOfItsItemIsWritten)
{
    const int flour = fixture->addItem();
    const int rice = fixture->addItem();
    fixture->addPending(flour, { QDate(2026, 3, 7), 4 });
    fixture->addPending(rice, { QDate(2026, 3, 7), 1 });
    // The flour layers: the first (2) covers half of the waiting 4, leaving 0 remaining and 2
    // waiting. The second, dated earlier, then takes those 2 of its 5, leaving 3. Rice: the first
    // layer takes 1 of 3, and the last layer has no allocation, so it keeps all of its 1.
    const std::vector<qint64> numbers = engine->receive({
        received(flour, 2, 4, QDate(2026, 3, 9), LayerOrder::ByInventoryAndDay),
        received(rice, 3, 6, QDate(2026, 3, 9), LayerOrder::ByInventoryNumber),
        received(flour, 5, 10, QDate(2026, 3, 1), LayerOrder::ByInventoryAndDay),
        received(rice, 1, 2, QDate(2026, 3, 9)), // attaches nothing
    });

    ASSERT_EQ(numbers.size(), 4u);
    // The layers are numbered in the order given.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(std::set<qint64>(numbers.begin(), numbers.end()).size(), 4u);
    EXPECT_EQ(remainingOf(flour), (std::vector<double> { 0, 3 }));
    EXPECT_EQ(reductionsOf(flour), (std::vector<Attached> { { 0, 2 }, { 1, 2 } }));
    EXPECT_EQ(remainingOf(rice), (std::vector<double> { 2, 1 }));
    EXPECT_EQ(reductionsOf(rice), (std::vector<Attached> { { 0, 1 } }));
    EXPECT_EQ(fixture->checkInvariants().toStdString(), "");
}

TEST_P(StockReceive, WithoutAnAllocationWhatWaitsKeepsWaiting)
{
    const int item = fixture->addItem();
    fixture->addPending(item, { QDate(2026, 3, 7), 4 });
    engine->receive({ received(item, 6, 12, QDate(2026, 3, 9)) });
    EXPECT_EQ(remainingOf(item), (std::vector<double> { 6 }));
    EXPECT_EQ(reductionsOf(item), (std::vector<Attached> { { -1, 4 } }));
}

// No row of quantity 0: a layer of nothing is passed over; a layer of negative quantity or
// cost refuses the whole receipt, the good layers with it.
TEST_P(StockReceive, ALayerOfNothingIsPassedOverAndANegativeOneRefusesTheReceipt)
{
    // At five decimals, ±0.000004 rounds to 0 and counts as nothing. -0.000006 rounds to -0.00001
    // and counts as negative.
    const struct
    {
        const char *name;
        double units;
        double cost;
        bool refused;
    } cases[] = {
        { "nothing", 0, 5, false },
        { "less than five decimals show", 0.000004, 0, false },
        { "a residue below zero that five decimals do not show", -0.000004, 0, false },
        { "a negative quantity", -2, 0, true },
        { "less than nothing at five decimals", -0.000006, 0, true },
        { "a negative cost", 2, -0.01, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int item = fixture->addItem();
        const int other = fixture->addItem();
        fixture->addPending(item, { QDate(2026, 3, 7), 4 });
        // The other item's good layer comes first, so a refusal must also undo a layer already
        // handled in the same call.
        const std::vector<NewLayer> layers { received(other, 3, 6, QDate(2026, 3, 9), LayerOrder::ByInventoryNumber),
            received(item, c.units, c.cost, QDate(2026, 3, 9), LayerOrder::ByInventoryNumber) };
        if (c.refused) {
            try {
                engine->receive(layers);
                ADD_FAILURE() << "received";
            } catch (const db::DbError &error) {
                EXPECT_EQ(error.message(), stock::negativeReceiptError(item).message());
            }
            EXPECT_TRUE(fixture->layers(other).empty());
        } else {
            const std::vector<qint64> numbers = engine->receive(layers);
            ASSERT_EQ(numbers.size(), 2u);
            EXPECT_NE(numbers[0], 0);
            // A passed-over layer still holds its place in the result, with number 0.
            EXPECT_EQ(numbers[1], 0);
            EXPECT_EQ(fixture->layers(other).size(), 1u);
        }
        // In every case the item itself gets no layer, and its waiting 4 stays unattached.
        EXPECT_TRUE(fixture->layers(item).empty());
        EXPECT_EQ(reductionsOf(item), (std::vector<Attached> { { -1, 4 } }));
    }
    // No stored layer has a "Remaining" of 0. The other items' layers keep 3 each, so a 0 here
    // could only come from a zero-quantity layer being written.
    EXPECT_EQ(
        db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts" WHERE "Remaining" = 0)")).toInt(), 0);
}

// A receipt inside the caller's transaction goes with it.
TEST_P(StockReceive, AReceiptInsideTheCallersTransactionIsUndoneWithIt)
{
    const int item = fixture->addItem();
    fixture->addPending(item, { QDate(2026, 3, 7), 4 });
    {
        // The caller's transaction is destroyed without commit, which undoes the layer and its
        // allocation together.
        db::Transaction caller(db);
        engine->receive({ received(item, 6, 12, QDate(2026, 3, 9), LayerOrder::ByInventoryNumber) });
        // Inside the transaction the allocation is already visible: 6 - 4 = 2.
        EXPECT_EQ(remainingOf(item), (std::vector<double> { 2 }));
    }
    EXPECT_TRUE(fixture->layers(item).empty());
    EXPECT_EQ(reductionsOf(item), (std::vector<Attached> { { -1, 4 } }));
}

TALVENMARK_ON_BOTH_ENGINES(StockReceive);
