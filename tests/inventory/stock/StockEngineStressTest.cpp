/*
 * Stress tests for the stock engine. The first test drives a seeded random mix of take-aways,
 * put-backs, receipts with allocation and recipe sales. It runs them in transactions of 50 and
 * mirrors each one in a StockModel per item, comparing on-hand and pending stock after every
 * movement. It then checks the fixture's invariants and prints how long the movements took. The
 * second test moves one item from two threads, each on its own connection, and checks that the
 * final stock counts every movement of both.
 */
#include "app/common/RixCommon.h"
#include "inventory/stock/StockEngine.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>

using namespace stocktest;
using testsupport::EngineTest;

namespace {

const QDate BusinessDay(2026, 3, 9);

} // namespace

class StockEngineStress : public EngineTest
{
};

TEST_P(StockEngineStress, RandomMovementsKeepTheLayersAndTheStockRight)
{
    StockFixture fixture(db);
    stock::StockEngine engine(db, fixedClock());
    // A fixed seed makes a failure reproducible; the trace prints it with every failed assertion.
    const unsigned seed = 20260310;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Draws an integer from 0 to maxUnits × 100000 and divides it by 1e5, so quantities have at
    // most five decimals: with 6 the result lies between 0 and 6.00000 in steps of 0.00001. A draw
    // of 0 also tests movements that move nothing.
    auto quantity
        = [&](int maxUnits) { return double(std::uniform_int_distribution<int>(0, maxUnits * 100000)(random)) / 1e5; };
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };

    std::map<int, StockModel> model;
    std::vector<int> items;
    for (int i = 0; i < 5; ++i) {
        const int item = fixture.addItem();
        items.push_back(item);
        // Creates a zeroed model entry, so every item starts with nothing on hand or pending.
        model[item];
    }
    constexpr int Missing = 9999; // moved but never in "Inventory": no layer is ever written for it
    model[Missing];
    const int recipe = fixture.addRecipe(QStringLiteral("Stew"));
    fixture.addRecipeLine(recipe, items[0], 1.5, QStringLiteral("EA"));
    fixture.addRecipeLine(recipe, items[1], 0.25, QStringLiteral("EA"));
    const QStringList types = stock::adjustmentTypes(true);

    qint64 engineTime = 0;
    QElapsedTimer timer;
    timer.start();
    constexpr int Movements = 2000;
    constexpr int PerTransaction = 50;
    for (int done = 0; done < Movements;) {
        db::Transaction batch(db);
        for (int i = 0; i < PerTransaction; ++i, ++done) {
            SCOPED_TRACE(done);
            // About 8% of the movements go to the item with no layers.
            const int item = chance(8) ? Missing : items[std::size_t(random() % items.size())];
            const int kind = std::uniform_int_distribution<int>(1, 100)(random);
            const QString type = types[int(random() % unsigned(types.size()))];
            QElapsedTimer moving;
            moving.start();
            if (kind <= 45 || item == Missing) {
                const double q = quantity(6);
                engine.AdjustStock(QString::number(item), false, type, q, {}, BusinessDay, QString());
                model[item].move(q);
            } else if (kind <= 70) {
                const double q = quantity(6);
                engine.AdjustStock(QString::number(item), false, type, -q, {}, BusinessDay, QString());
                model[item].move(-q);
            } else if (kind <= 90) {
                // A receipt as the receiving windows write it: the layer, then the allocation.
                const double q = quantity(10);
                db::Transaction receipt(db);
                engine.lockItem(item);
                // The receipt date falls up to 29 days before the business day, so layers arrive
                // out of date order and the two layer orders walk them differently.
                fixture.addLayer(item, { BusinessDay.addDays(-int(random() % 30)), q, q, Money::fromDouble(q * 2) });
                engine.AllocatePendingReductions(
                    item, chance(50) ? stock::LayerOrder::ByInventoryAndDay : stock::LayerOrder::ByInventoryNumber);
                receipt.commit();
                model[item].add(q);
            } else {
                // Gives n from -2 to 4: negative counts put ingredients back, and 0 moves nothing.
                const double n = double(int(random() % 7) - 2);
                engine.AdjustStock(
                    QString::number(recipe), true, QStringLiteral("Sale"), n, {}, BusinessDay, QString());
                // Each recipe uses 1.5 of the first item and 0.25 of the second, so with n = 3 the
                // model moves 4.5 and 0.75.
                model[items[0]].move(Round5(n * 1.5));
                model[items[1]].move(Round5(n * 0.25));
            }
            // Only the engine calls are timed; the model updates and checks below are left out.
            engineTime += moving.nsecsElapsed();
            // A recipe sale moves its two ingredients, not the drawn item, so those two are the
            // ones checked.
            std::vector<int> moved { item };
            if (kind > 90 && item != Missing)
                moved = { items[0], items[1] };
            for (int checked : moved) {
                const stock::StockLevel level = stock::stockOnHand(db, checked);
                ASSERT_NEAR(level.onHand, model[checked].onHand, 1e-6) << "item " << checked;
                ASSERT_NEAR(level.pending, model[checked].pending, 1e-6) << "item " << checked;
            }
            for (int checked : moved)
                ASSERT_EQ(fixture.checkInvariants(checked).toStdString(), "");
        }
        batch.commit();
    }
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
    EXPECT_TRUE(fixture.layers(Missing).empty());
    std::cout << Movements << " random movements on " << db::engineName(engine.database().engine()).toStdString()
              << " in " << timer.elapsed() << " ms, " << engineTime / 1000000 << " ms of it moving\n";
}

// Two workstations move the same item at once; neither may lose the other's update.
TEST_P(StockEngineStress, TwoConnectionsMovingOneItemLoseNothing)
{
    StockFixture fixture(db);
    const int item = fixture.addItem();
    fixture.addLayer(item, { QDate(2026, 1, 5), 1000, 1000, Money::fromCents(100000) });
    // This layer is used up, leaving room of 10 for put-backs.
    fixture.addLayer(item, { QDate(2026, 2, 5), 10, 0, Money::fromCents(1000) });

    constexpr int Rounds = 120;
    testsupport::ScratchDatabase &scratch = this->scratch();
    const WorkersOutcome outcome = runTwoWorkers([&](int worker) {
        // Connections belong to the thread that opens them.
        db::Database own = scratch.open();
        stock::StockEngine engine(own, fixedClock());
        for (int i = 0; i < Rounds; ++i) {
            engine.AdjustStock(QString::number(item), false, QStringLiteral("Waste"), 1.5, {}, BusinessDay,
                QStringLiteral("worker %1").arg(worker));
            if (i % 10 == 9)
                engine.AdjustStock(
                    QString::number(item), false, QStringLiteral("Miscount"), -2, {}, BusinessDay, QString());
        }
    });
    ASSERT_EQ(outcome.failures, 0) << outcome.firstError;

    // Each worker took 120 x 1.5 and put back 12 x 2.
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, item).onHand, 1000 - 2 * (Rounds * 1.5 - Rounds / 10 * 2));
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, item).pending, 0);
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
    EXPECT_EQ(fixture.layers(item).size(), 2u);
}

TALVENMARK_ON_BOTH_ENGINES(StockEngineStress);
