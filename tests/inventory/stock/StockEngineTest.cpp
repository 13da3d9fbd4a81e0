#include "inventory/stock/StockEngine.h"

#include "app/common/RixCommon.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDriver>
#include <functional>
#include <optional>
#include <sqlite3.h>

using namespace stocktest;
using stock::LayerOrder;
using testsupport::EngineTest;

namespace {

const QDate D1(2026, 1, 5);
const QDate D2(2026, 2, 5);
const QDate D3(2026, 3, 1);
const QDate BusinessDay(2026, 3, 9);
const QDate Today(2026, 3, 10);
constexpr int Pending = -1;
constexpr int MissingItem = 9999;

struct Row
{
    QString type;
    int layer; // index of the item's layer in creation order, or Pending
    double quantity;
    double cost;
};

struct NewLayer
{
    double received;
    double remaining;
    QDate dateReceived;
    double cost;
};

// One movement (or one allocation run) on a prepared item, and what the item's rows must be
// afterwards. Expected rows are every reduction but the fixture's history, in creation order.
struct Case
{
    const char *name;
    std::vector<LayerSpec> layers;
    std::vector<PendingSpec> pending;
    QString type;
    double quantity = 0;
    double cost = 0;
    std::vector<double> remaining; // every layer's "Remaining" afterwards, new ones included
    std::vector<Row> rows;
    double result = 0;
    std::optional<NewLayer> newLayer;
    std::optional<LayerOrder> allocate; // run the allocation instead of a movement
    bool itemExists = true;
    // A layer received with the allocation `allocate` after it, instead of a movement.
    std::optional<NewLayer> receipt;
};

LayerSpec layer(QDate date, double received, double remaining, double cost = 0)
{
    return { date, received, remaining, Money::fromDouble(cost) };
}

const QString Waste = QStringLiteral("Waste");
const QString Sale = QStringLiteral("Sale");
const QString TransferOut = QStringLiteral("Transfer Out");
const QString Overage = QStringLiteral("Overage");

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        { "TakeWithinOneLayer", { layer(D1, 10, 10) }, {}, Waste, 4, 0, { 6 }, { { Waste, 0, 4, 0 } } },
        { "TakeExactlyALayerLeavesNothingPending", { layer(D1, 8, 5) }, {}, Waste, 5, 0, { 0 },
            { { Waste, 0, 5, 0 } } },
        { "TakeALayerJustShortOfTheQuantityLeavesNothingPending", { layer(D1, 8, 4.9999996) }, {}, Waste, 5, 0, { 0 },
            { { Waste, 0, 5, 0 } } },
        { "TakePassesOverALayerWhoseRemainderRoundsToNothing", { layer(D1, 1, 0.000001), layer(D2, 5, 5) }, {}, Waste,
            2, 0, { 0.000001, 3 }, { { Waste, 1, 2, 0 } } },
        { "TakeThatUsesUpALayerMidWayLeavesNothingPending", { layer(D1, 5, 5), layer(D2, 4, 4), layer(D3, 10, 10) }, {},
            Waste, 9, 0, { 0, 0, 10 }, { { Waste, 0, 5, 0 }, { Waste, 1, 4, 0 } } },
        { "TakeAcrossLayersOldestFirst", { layer(D1, 10, 5), layer(D2, 4, 4), layer(D3, 10, 10) }, {}, Waste, 12, 2.5,
            { 0, 0, 7 }, { { Waste, 0, 5, 2.5 }, { Waste, 1, 4, 0 }, { Waste, 2, 3, 0 } } },
        { "TakeBeyondStockLeavesTheRestPendingWithoutCost", { layer(D1, 5, 5), layer(D2, 4, 4) }, {}, Waste, 12, 1,
            { 0, 0 }, { { Waste, 0, 5, 1 }, { Waste, 1, 4, 0 }, { Waste, Pending, 3, 0 } } },
        { "TakeWithoutLayersLeavesAllPendingWithTheCost", {}, {}, Waste, 7, 1.25, {}, { { Waste, Pending, 7, 1.25 } } },
        { "TakeFromUsedUpLayersOnlyIsPending", { layer(D1, 5, 0), layer(D2, 5, 0) }, {}, Sale, 2, 0, { 0, 0 },
            { { Sale, Pending, 2, 0 } } },
        { "TakeOrdersLayersByDateReceived", { layer(D3, 5, 5), layer(D1, 5, 5) }, {}, Waste, 6, 0, { 4, 0 },
            { { Waste, 1, 5, 0 }, { Waste, 0, 1, 0 } } },
        { "TakeOrdersLayersOfOneDayByCreation", { layer(D1, 3, 3), layer(D1, 3, 3) }, {}, Waste, 4, 0, { 0, 2 },
            { { Waste, 0, 3, 0 }, { Waste, 1, 1, 0 } } },
        { "TakeIgnoresOlderPendingRows", { layer(D2, 5, 5) }, { { D1, 2 } }, Waste, 1, 0, { 4 },
            { { Sale, Pending, 2, 1 }, { Waste, 0, 1, 0 } } },
        { "TransferOutCostsTheLayer", { layer(D1, 10, 10, 25) }, {}, TransferOut, 6, 0, { 4 },
            { { TransferOut, 0, 6, 15 } }, 15 },
        { "TransferOutAcrossLayers", { layer(D1, 10, 4, 25), layer(D2, 8, 8, 20) }, {}, TransferOut, 6, 0, { 0, 6 },
            { { TransferOut, 0, 4, 10 }, { TransferOut, 1, 2, 5 } }, 15 },
        // The layer's stored remainder rounds to exactly the quantity taken: the layer is used up,
        // and it costs what it held as stored, not the quantity's share of the layer.
        { "TransferOutTakingALayersWholeStoredRemainderCostsThatRemainder", { layer(D1, 1, 0.4999996, 1000) }, {},
            TransferOut, 0.5, 0, { 0 }, { { TransferOut, 0, 0.5, 499.9996 } }, 499.9996 },
        { "TransferOutPendingRemainderCostsNothing", { layer(D1, 10, 4, 25) }, {}, TransferOut, 6, 0, { 0 },
            { { TransferOut, 0, 4, 10 }, { TransferOut, Pending, 2, 0 } }, 10 },
        { "UnknownTypeIsWrittenEmpty", { layer(D1, 10, 10) }, {}, QStringLiteral("Breakage"), 1, 0, { 9 },
            { { QString(), 0, 1, 0 } } },
        { "TransferInTakesAwayUnderItsName", { layer(D1, 10, 10) }, {}, QStringLiteral("Transfer In"), 1, 0, { 9 },
            { { QStringLiteral("Transfer In"), 0, 1, 0 } } },
        { "QuantityZeroMovesNothing", { layer(D1, 10, 10) }, {}, Waste, 0, 0, { 10 }, {} },
        { "QuantityRoundingToZeroMovesNothing", { layer(D1, 10, 10) }, {}, Waste, 0.000004, 0, { 10 }, {} },
        { "PutBackFillsNewestLayersFirst", { layer(D1, 10, 0), layer(D2, 10, 7) }, {}, Waste, -8, 1.5, { 5, 10 },
            { { Overage, 1, -3, 1.5 }, { Overage, 0, -5, 1.5 } } },
        { "PutBackFillsLayersOfOneDayNewestFirst", { layer(D1, 10, 6), layer(D1, 10, 7) }, {}, Waste, -5, 0, { 8, 10 },
            { { Overage, 1, -3, 0 }, { Overage, 0, -2, 0 } } },
        { "PutBackPassesFullLayers", { layer(D1, 10, 4), layer(D2, 10, 10) }, {}, Waste, -2, 0, { 6, 10 },
            { { Overage, 0, -2, 0 } } },
        // The layers with room, newest first, are by turns used up and still open.
        { "PutBackWalksUsedUpAndOpenLayersTogether",
            { layer(D1, 10, 0), layer(D2, 10, 8), layer(D3, 5, 0), layer(D3, 4, 4) }, {}, Waste, -12, 0,
            { 5, 10, 5, 4 }, { { Overage, 2, -5, 0 }, { Overage, 1, -2, 0 }, { Overage, 0, -5, 0 } } },
        { "PutBackIntoFullLayersMakesALayerDatedToday", { layer(D1, 10, 10) }, {}, Waste, -8, 0, { 10, 8 }, {}, 0,
            NewLayer { 8, 8, Today, 16 } },
        { "PutBackBeyondTheRoomMakesALayerForTheRest", { layer(D1, 10, 7) }, {}, Waste, -5, 0, { 10, 2 },
            { { Overage, 0, -3, 0 } }, 0, NewLayer { 2, 2, Today, 4 } },
        { "PutBackWithoutLayersDatesTheLayerByTheBusinessDay", {}, {}, Waste, -8.1234567, 0, { 8.12346 }, {}, 0,
            NewLayer { 8.1234567, 8.12346, BusinessDay, 16.2469 } },
        { "PutBackLeavesNoLayerOfResidue", { layer(D1, 10, 9.9), layer(D2, 10, 9) }, {}, Waste, -1.1, 0, { 10, 10 },
            { { Overage, 1, -1, 0 }, { Overage, 0, -0.1, 0 } } },
        { "PutBackForAMissingItemFillsLayersAndDropsTheRest", { layer(D1, 10, 8) }, {}, Waste, -5, 0, { 10 },
            { { Overage, 0, -2, 0 } }, 0, std::nullopt, std::nullopt, false },
        { "PutBackForAMissingItemWithoutLayersWritesNothing", {}, {}, Waste, -5, 0, {}, {}, 0, std::nullopt,
            std::nullopt, false },
        { "PutBackAllocatesPendingAndSplits", { layer(D1, 10, 0) }, { { D1, 4 }, { D2, 3 } }, Waste, -5, 0, { 0 },
            { { Sale, 0, 4, 1 }, { Sale, 0, 1, 1 }, { Overage, 0, -5, 0 }, { Sale, Pending, 2, 1 } } },
        // The allocation walks layers by date: the older full layer gives first.
        { "PutBackThenAllocatesFromTheOldestLayerWithStock", { layer(D1, 10, 10) }, { { D2, 3 } }, Waste, -5, 0,
            { 7, 5 }, { { Sale, 0, 3, 1 } }, 0, NewLayer { 5, 5, Today, 10 } },
        { "PutBackAllocatesIntoTheNewLayer", { layer(D1, 10, 0) }, { { D2, 13 } }, Waste, -12, 0, { 0, 0 },
            { { Sale, 0, 10, 1 }, { Overage, 0, -10, 0 }, { Sale, 1, 2, 1 }, { Sale, Pending, 1, 1 } }, 0,
            NewLayer { 2, 0, Today, 4 } },
        // The 6 splits on the older layer, walked first; its rest of 2 waits behind the 3 of its own
        // day and before the 3 of the next, so the newer layer takes the 3, then 1 of the rest, which
        // splits again. Queued last, the rest would leave the next day's 3 split instead; queued
        // before the 3 of its day, that 3 would be split.
        { "AllocateByDaySplitsAndQueuesTheRestBehindItsDay", { layer(D2, 4, 4), layer(D1, 4, 4) },
            { { D1, 6 }, { D1, 3 }, { D2, 3 } }, {}, 0, 0, { 0, 0 },
            { { Sale, 1, 4, 1 }, { Sale, 0, 3, 1 }, { Sale, Pending, 3, 1 }, { Sale, 0, 1, 1 },
                { Sale, Pending, 1, 1 } },
            0, std::nullopt, LayerOrder::ByInventoryAndDay },
        { "AllocateByNumberWalksLayersInCreationOrder", { layer(D2, 5, 5), layer(D1, 4, 4) },
            { { D1, 6 }, { D1, 2 }, { D2, 3 } }, {}, 0, 0, { 0, 0 },
            { { Sale, 0, 5, 1 }, { Sale, 1, 2, 1 }, { Sale, 1, 1, 1 }, { Sale, 1, 1, 1 }, { Sale, Pending, 2, 1 } }, 0,
            std::nullopt, LayerOrder::ByInventoryNumber },
        // A received layer followed by the allocation its caller asks for: by day the older second
        // layer gives first, by number the first one created.
        { "AReceiptAllocatedByDayWalksTheLayersByDateReceived", { layer(D2, 5, 5), layer(D1, 4, 4) },
            { { QDate(2026, 1, 7), 6 } }, {}, 0, 0, { 3, 0, 1 }, { { Sale, 1, 4, 1 }, { Sale, 0, 2, 1 } }, 0,
            NewLayer { 1, 1, D3, 2 }, LayerOrder::ByInventoryAndDay, true, NewLayer { 1, 1, D3, 2 } },
        { "AReceiptAllocatedByNumberWalksTheLayersInCreationOrder", { layer(D2, 5, 5), layer(D1, 4, 4) },
            { { QDate(2026, 1, 7), 6 } }, {}, 0, 0, { 0, 3, 1 }, { { Sale, 0, 5, 1 }, { Sale, 1, 1, 1 } }, 0,
            NewLayer { 1, 1, D3, 2 }, LayerOrder::ByInventoryNumber, true, NewLayer { 1, 1, D3, 2 } },
        { "AllocateTakesOlderBusinessDaysFirst", { layer(D3, 5, 5) }, { { D2, 2 }, { D1, 2 } }, {}, 0, 0, { 1 },
            { { Sale, 0, 2, 1 }, { Sale, 0, 2, 1 } }, 0, std::nullopt, LayerOrder::ByInventoryAndDay },
        { "AllocateExactFitLeavesNothingPending", { layer(D3, 5, 5) }, { { D1, 5 } }, {}, 0, 0, { 0 },
            { { Sale, 0, 5, 1 } }, 0, std::nullopt, LayerOrder::ByInventoryAndDay },
        { "AllocatePassesOverALayerWhoseRemainderRoundsToNothing", { layer(D1, 1, 0.000001), layer(D3, 5, 5) },
            { { D1, 2 } }, {}, 0, 0, { 0.000001, 3 }, { { Sale, 1, 2, 1 } }, 0, std::nullopt,
            LayerOrder::ByInventoryAndDay },
        { "AllocateWithoutStockChangesNothing", { layer(D3, 5, 0) }, { { D1, 5 } }, {}, 0, 0, { 0 },
            { { Sale, Pending, 5, 1 } }, 0, std::nullopt, LayerOrder::ByInventoryAndDay },
    };
    return all;
}

} // namespace

class StockEngineCases : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!testsupport::setUpStopped())
            m_fixture = std::make_unique<StockFixture>(db);
    }
    void TearDown() override
    {
        m_fixture.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<StockFixture> m_fixture;
};

// Each rule of the engine on a fresh database of each engine, named after the rule.
class StockEngineRule : public testsupport::EngineCaseTest
{
protected:
    void SetUp() override
    {
        EngineCaseTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        m_fixture = std::make_unique<StockFixture>(db);
    }
    void TearDown() override
    {
        m_fixture.reset();
        EngineCaseTest::TearDown();
    }

    std::unique_ptr<StockFixture> m_fixture;
};

TEST_P(StockEngineRule, LeavesTheLayersAndReductionsItPromises)
{
    const Case &c = cases()[caseIndex()];
    StockFixture &fixture = *m_fixture;
    const int item = c.itemExists ? fixture.addItem() : MissingItem;
    for (const LayerSpec &spec : c.layers)
        fixture.addLayer(item, spec);
    for (const PendingSpec &spec : c.pending)
        fixture.addPending(item, spec);
    auto sumOf = [&](bool overage) {
        double sum = 0;
        for (const ReductionRow &row : fixture.reductions(item, true))
            if ((row.type == Overage) == overage)
                sum += row.quantity;
        return Round5(sum);
    };
    const double consumedBefore = sumOf(false);
    const std::size_t layersBefore = c.layers.size();
    const std::size_t rowsBefore = fixture.reductions(item, true).size();

    stock::StockEngine engine(db, fixedClock());
    double result = 0;
    if (c.receipt) {
        stock::NewLayer received;
        received.item = item;
        received.received = c.receipt->received;
        received.cost = Money::fromDouble(c.receipt->cost);
        received.dateReceived = c.receipt->dateReceived;
        received.allocation = c.allocate;
        engine.receive({ received });
    } else if (c.allocate) {
        engine.AllocatePendingReductions(item, *c.allocate);
    } else {
        result = engine.AdjustStock(QString::number(item), false, c.type, c.quantity, Money::fromDouble(c.cost),
            BusinessDay, QStringLiteral("note"));
    }

    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
    EXPECT_DOUBLE_EQ(result, c.result);

    const std::vector<LayerRow> layers = fixture.layers(item);
    ASSERT_EQ(layers.size(), c.remaining.size());
    for (std::size_t i = 0; i < layers.size(); ++i)
        EXPECT_DOUBLE_EQ(layers[i].remaining, c.remaining[i]) << "layer " << i;
    if (c.newLayer) {
        const LayerRow &added = layers.back();
        EXPECT_EQ(layers.size(), layersBefore + 1);
        EXPECT_DOUBLE_EQ(added.received, c.newLayer->received);
        EXPECT_DOUBLE_EQ(added.remaining, c.newLayer->remaining);
        EXPECT_EQ(added.dateReceived, c.newLayer->dateReceived);
        EXPECT_EQ(added.receivedCost, Money::fromDouble(c.newLayer->cost));
    } else {
        EXPECT_EQ(layers.size(), layersBefore);
    }

    const std::vector<ReductionRow> rows = fixture.reductions(item);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].type, c.rows[i].type);
        EXPECT_EQ(rows[i].receipt, c.rows[i].layer == Pending ? 0 : layers[std::size_t(c.rows[i].layer)].number);
        EXPECT_DOUBLE_EQ(rows[i].quantity, c.rows[i].quantity);
        EXPECT_EQ(rows[i].cost, Money::fromDouble(c.rows[i].cost));
    }

    // The movement's rows add up to its quantity; allocation only splits and attaches.
    const double moved = Round5(c.quantity) == 0 || c.allocate ? 0 : Round5(c.quantity);
    if (moved > 0) {
        double taken = 0;
        const std::vector<ReductionRow> all = fixture.reductions(item, true);
        for (std::size_t i = rowsBefore; i < all.size(); ++i) {
            taken += all[i].quantity;
            EXPECT_EQ(all[i].businessDay, BusinessDay);
            EXPECT_EQ(all[i].comment, QStringLiteral("note"));
        }
        EXPECT_DOUBLE_EQ(Round5(taken), moved);
    } else {
        EXPECT_DOUBLE_EQ(sumOf(false), consumedBefore);
        if (moved < 0 && c.itemExists) {
            const double placed = -sumOf(true) + (c.newLayer ? c.newLayer->received : 0);
            EXPECT_DOUBLE_EQ(Round5(placed), Round5(-moved));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StockEngineRule,
    ::testing::Combine(
        ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres), ::testing::Range<std::size_t>(0, cases().size())),
    [](const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info) {
        return db::engineName(std::get<0>(info.param)).toStdString() + "_" + cases()[std::get<1>(info.param)].name;
    });

TEST_P(StockEngineCases, StockOnHandSumsLayersAndPendingSeparately)
{
    const int item = m_fixture->addItem();
    m_fixture->addLayer(item, layer(D1, 10, 2.5));
    m_fixture->addLayer(item, layer(D2, 4, 4));
    m_fixture->addPending(item, { D1, 3 });
    m_fixture->addPending(item, { D2, 0.25 });
    const stock::StockLevel level = stock::stockOnHand(db, item);
    EXPECT_DOUBLE_EQ(level.onHand, 6.5);
    EXPECT_DOUBLE_EQ(level.pending, 3.25);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, MissingItem).onHand, 0);
}

TEST_P(StockEngineCases, AMovementThatFailsLeavesNothingBehind)
{
    const int item = m_fixture->addItem();
    m_fixture->addLayer(item, layer(D1, 10, 10));
    m_fixture->addLayer(item, layer(D2, 10, 10));
    // The reductions are written after the layers: a failure there must undo the layers too.
    m_fixture->refuseMarkedReductions();
    stock::StockEngine engine(db, fixedClock());
    {
        db::Transaction outer(db);
        engine.AdjustStock(QString::number(item), false, Waste, 3, {}, BusinessDay, QString());
        EXPECT_THROW(
            engine.AdjustStock(QString::number(item), false, Waste, 15, {}, BusinessDay, QStringLiteral("refuse")),
            db::DbError);
        // The caller's own work survives the failed movement inside it.
        engine.AdjustStock(QString::number(item), false, Waste, 1, {}, BusinessDay, QString());
        outer.commit();
    }
    EXPECT_THROW(engine.AdjustStock(QString::number(item), false, Waste, 15, {}, BusinessDay, QStringLiteral("refuse")),
        db::DbError);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, item).onHand, 16);
    EXPECT_EQ(m_fixture->reductions(item).size(), 2u);
    EXPECT_EQ(m_fixture->checkInvariants().toStdString(), "");
}

// Stock put back beyond a used-up layer of five decimals, then taken away again in the same
// amount: the new layer holds what the double subtraction leaves, on both engines alike, and
// the take-away uses both layers up without a pending row of 0. Once one call each, once in
// one batch.
TEST_P(StockEngineCases, PuttingBackAndTakingTheSameAmountLeavesNothingPending)
{
    const int single = m_fixture->addItem();
    const int batched = m_fixture->addItem();
    for (int item : { single, batched })
        m_fixture->addLayer(item, layer(D1, 62.68136, 0));
    auto movement = [](int item, double q) {
        return stock::batchMovement(QString::number(item), false, Waste, q, {}, BusinessDay, QString());
    };
    stock::StockEngine engine(db, fixedClock());
    engine.move(movement(single, -142.68));
    engine.move(movement(single, 142.68));
    engine.moveBatch({ movement(batched, -142.68), movement(batched, 142.68) });

    for (int item : { single, batched }) {
        SCOPED_TRACE(item);
        const std::vector<LayerRow> layers = m_fixture->layers(item);
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[1].received, 142.68 - 62.68136); // every bit of the double
        EXPECT_EQ(layers[0].remaining, 0);
        EXPECT_EQ(layers[1].remaining, 0);
        const std::vector<ReductionRow> rows = m_fixture->reductions(item);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].type, Overage);
        EXPECT_EQ(rows[0].quantity, -62.68136);
        EXPECT_EQ(rows[1].receipt, layers[0].number);
        EXPECT_EQ(rows[1].quantity, 62.68136);
        EXPECT_EQ(rows[2].receipt, layers[1].number);
        EXPECT_EQ(rows[2].quantity, 79.99864);
    }
    EXPECT_EQ(m_fixture->checkInvariants().toStdString(), "");
}

// An item of negative case cost would get a layer of negative cost from stock put back beyond
// its layers' room: the engine refuses, and nothing of the movement stays, also not the
// "Overage" rows written before it came to the new layer.
TEST_P(StockEngineCases, StockPutBackNeverMakesALayerOfNegativeCost)
{
    ItemSpec negative;
    negative.caseCost = Money::fromCents(-2400);
    const int item = m_fixture->addItem(negative);
    const int other = m_fixture->addItem();
    m_fixture->addLayer(item, layer(D1, 10, 7, 20));
    auto movement = [](int key, double q) {
        return stock::batchMovement(QString::number(key), false, Waste, q, {}, BusinessDay, QString());
    };
    stock::StockEngine engine(db, fixedClock());
    const std::vector<std::vector<stock::Movement>> refused { { movement(item, -5) },
        { movement(other, -1), movement(item, -5) } };
    for (const std::vector<stock::Movement> &movements : refused) {
        try {
            if (movements.size() == 1)
                engine.move(movements.front());
            else
                engine.moveBatch(movements);
            ADD_FAILURE() << "the layer of negative cost was written";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(), stock::negativeLayerError(item).message());
        }
    }

    EXPECT_EQ(m_fixture->layers(item).size(), 1u);
    EXPECT_EQ(m_fixture->layers(item).front().remaining, 7);
    EXPECT_TRUE(m_fixture->reductions(item).empty());
    EXPECT_TRUE(m_fixture->layers(other).empty());
    // Within the layers' room nothing new is needed, and the stock goes back.
    engine.move(movement(item, -3));
    EXPECT_EQ(m_fixture->layers(item).front().remaining, 10);
}

TEST_P(StockEngineCases, RecipeMovesEveryLineThatNamesAnItem)
{
    const int plain = m_fixture->addItem();
    ItemSpec liquid;
    liquid.conversionUnit = QStringLiteral("qt");
    liquid.weightConversion = 3; // three stock units make one quart
    const int oil = m_fixture->addItem(liquid);
    const int fromSubRecipe = m_fixture->addItem();
    const int unused = m_fixture->addItem();
    for (int item : { plain, oil, fromSubRecipe, unused })
        m_fixture->addLayer(item, layer(D1, 100, 100));
    const int recipe = m_fixture->addRecipe(QStringLiteral("Soup"));
    const int other = m_fixture->addRecipe(QStringLiteral("Bread"));
    m_fixture->addRecipeLine(recipe, plain, 2, QStringLiteral("EA"));
    m_fixture->addRecipeLine(recipe, oil, 0.5, QStringLiteral("c")); // 0.5 cup of quarts of 3 units
    m_fixture->addRecipeLine(recipe, fromSubRecipe, 1.5, QStringLiteral("EA"), other);
    m_fixture->addRecipeLine(recipe, MissingItem, 4, QStringLiteral("EA"));
    m_fixture->addRecipeLine(recipe, unused, 0, QStringLiteral("EA"));
    m_fixture->addRecipeLine(other, unused, 9, QStringLiteral("EA"));

    stock::StockEngine engine(db, fixedClock());
    engine.AdjustStock(QString::number(recipe), true, Sale, 2, {}, BusinessDay, QString());
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, plain).onHand, 96);
    // 2 x (0.5 x 3) = 3 cups' worth, in quarts: 3 x 0.25.
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, oil).onHand, 99.25);
    EXPECT_DOUBLE_EQ(m_fixture->reductions(oil).front().quantity, 0.75);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, fromSubRecipe).onHand, 97);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, unused).onHand, 100);
    EXPECT_TRUE(m_fixture->reductions(unused).empty());
    EXPECT_TRUE(m_fixture->reductions(MissingItem).empty());
    for (const ReductionRow &row : m_fixture->reductions(plain))
        EXPECT_EQ(row.type, Sale);

    // A negative number of recipes puts the ingredients back.
    engine.AdjustStock(QString::number(recipe), true, Sale, -2, {}, BusinessDay, QString());
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, plain).onHand, 100);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, fromSubRecipe).onHand, 100);
    EXPECT_EQ(m_fixture->checkInvariants().toStdString(), "");
}

TEST_P(StockEngineCases, RecipeQuantityZeroMovesNothing)
{
    const int item = m_fixture->addItem();
    m_fixture->addLayer(item, layer(D1, 10, 10));
    const int recipe = m_fixture->addRecipe(QStringLiteral("Soup"));
    m_fixture->addRecipeLine(recipe, item, 2, QStringLiteral("EA"));
    stock::AdjustStock(db, QString::number(recipe), true, Sale, 0, {}, BusinessDay, QString(), fixedClock());
    EXPECT_TRUE(m_fixture->reductions(item).empty());
}

TEST_P(StockEngineCases, LayerOrderNamesMatchRegardlessOfCase)
{
    EXPECT_EQ(stock::layerOrderFromName(QStringLiteral("by inventory and day")), LayerOrder::ByInventoryAndDay);
    EXPECT_EQ(stock::layerOrderFromName(QStringLiteral("BY INVENTORY NUMBER")), LayerOrder::ByInventoryNumber);
    EXPECT_THROW(stock::layerOrderFromName(QStringLiteral("BY REMAINING")), std::invalid_argument);
    EXPECT_THROW(stock::AdjustStock(db, QStringLiteral("x1"), false, Sale, 1, {}, BusinessDay, QString(), fixedClock()),
        std::invalid_argument);
}

TALVENMARK_ON_BOTH_ENGINES(StockEngineCases);

// Counts the virtual-machine steps SQLite runs on a connection while it lives: the work its
// statements do, row by row, whatever they are.
class SqliteSteps
{
public:
    explicit SqliteSteps(const db::Database &db)
        : m_handle(*static_cast<sqlite3 *const *>(db.handle().driver()->handle().data()))
    {
        sqlite3_progress_handler(m_handle, 1, &SqliteSteps::step, this);
    }
    ~SqliteSteps() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    qint64 count() const { return m_count; }

private:
    static int step(void *self)
    {
        ++static_cast<SqliteSteps *>(self)->m_count;
        return 0;
    }
    sqlite3 *m_handle;
    qint64 m_count = 0;
};

// The row-by-row engine (SQLite) reads only the moving item's open layers and waiting
// reductions: an item with years of used-up layers costs what an item with a few weeks of them
// costs. Databases in use carry no planner statistics, as this one.
TEST(StockEngineHistory, WorkDoesNotGrowWithTheItemsUsedUpLayers)
{
    testsupport::ScratchDatabase scratch(db::Engine::Sqlite);
    const db::Database db = scratch.open();
    StockFixture fixture(db);
    // Each item: used-up layers, then one open layer with room, and one sale waiting for stock.
    auto itemWithHistory = [&](int usedUpLayers) {
        const int item = fixture.addItem();
        for (int i = 0; i < usedUpLayers; ++i)
            fixture.addLayer(item, { D1.addDays(-usedUpLayers + i), 10, 0, Money::fromCents(2000) });
        fixture.addLayer(item, { D3, 100, 90, Money::fromCents(20000) });
        fixture.addPending(item, { D2, 1 });
        return item;
    };
    const int recent = itemWithHistory(20);
    const int old = itemWithHistory(400);
    stock::StockEngine engine(db, fixedClock());
    const struct
    {
        const char *operation;
        std::function<void(int item)> run;
    } cases[] = {
        { "take away",
            [&](int item) {
                engine.move(stock::batchMovement(QString::number(item), false, Sale, 2, {}, BusinessDay, QString()));
            } },
        { "put back",
            [&](int item) {
                engine.move(stock::batchMovement(
                    QString::number(item), false, QStringLiteral("Miscount"), -3, {}, BusinessDay, QString()));
            } },
        { "allocate by day",
            [&](int item) {
                fixture.addPending(item, { D3, 1 });
                engine.AllocatePendingReductions(item, LayerOrder::ByInventoryAndDay);
            } },
        { "allocate by number",
            [&](int item) {
                fixture.addPending(item, { D3, 1 });
                engine.AllocatePendingReductions(item, LayerOrder::ByInventoryNumber);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        auto steps = [&](int item) {
            const SqliteSteps counter(db);
            c.run(item);
            return counter.count();
        };
        const qint64 few = steps(recent);
        const qint64 many = steps(old);
        EXPECT_LT(double(many), double(few) * 1.25) << few << " steps for 20 used-up layers, " << many << " for 400";
    }
    EXPECT_EQ(fixture.checkInvariants(), QString());
}

// On PostgreSQL the layers' pages keep room, so that the row version a take-away writes of its
// layer stays on the layer's own page: the update touches one page of the table, however full
// the layers received with it left their pages.
TEST(StockEngineLayerPages, ATakeAwayRewritesItsLayerOnTheLayersOwnPage)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    testsupport::ScratchDatabase scratch(db::Engine::Postgres);
    const db::Database db = scratch.open();
    StockFixture fixture(db);
    const int item = fixture.addItem();
    const qint64 oldest = fixture.addLayer(item, { D1, 100, 100, Money::fromCents(20000) });
    // Enough layers after it to fill its page and the next.
    for (int i = 0; i < 200; ++i)
        fixture.addLayer(item, { D2, 10, 10, Money::fromCents(2000) });
    auto pageOfOldest = [&] {
        return db
            .scalar(QStringLiteral(R"(SELECT (ctid::text::point)[0]::int FROM "InventoryReceipts" WHERE "Number" = ?)"),
                { oldest })
            .toInt();
    };
    const int page = pageOfOldest();
    stock::StockEngine engine(db, fixedClock());
    for (int take = 1; take <= 5; ++take) {
        SCOPED_TRACE(take);
        engine.move(stock::batchMovement(QString::number(item), false, Sale, 1, {}, BusinessDay, QString()));
        EXPECT_EQ(pageOfOldest(), page);
    }
    EXPECT_EQ(fixture.layers(item).front().remaining, 95);
}
