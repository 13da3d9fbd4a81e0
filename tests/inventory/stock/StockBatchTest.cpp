#include "app/common/RixCommon.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Operation.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

using namespace stocktest;
using testsupport::EngineTest;

namespace {

constexpr int Missing = 9999; // moved but never in "Inventory"

struct Line
{
    int item;
    double portion;
};

// An item's rows with the layers' numbers replaced by their place among the item's layers, so
// that databases whose rows of different items were numbered in another interleaving compare.
struct ItemRows
{
    std::vector<LayerRow> layers;
    std::vector<ReductionRow> reductions; // "receipt" is the layer's place, -1 while pending
};

ItemRows rowsOf(const StockFixture &fixture, int item)
{
    ItemRows rows;
    rows.layers = fixture.layers(item);
    QHash<qint64, int> place;
    for (std::size_t i = 0; i < rows.layers.size(); ++i)
        place.insert(rows.layers[i].number, int(i));
    rows.reductions = fixture.reductions(item, true);
    for (ReductionRow &row : rows.reductions)
        row.receipt = row.receipt == 0 ? -1 : place.value(row.receipt, -2);
    return rows;
}

// The first difference between two databases' rows of an item, or empty; every number is
// compared as stored.
std::string difference(const ItemRows &a, const ItemRows &b)
{
    auto same = [&](double x, double y) { return x == y; };
    std::ostringstream out;
    out.precision(17);
    if (a.layers.size() != b.layers.size())
        return "layer count " + std::to_string(a.layers.size()) + " vs " + std::to_string(b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const LayerRow &x = a.layers[i];
        const LayerRow &y = b.layers[i];
        if (!same(x.received, y.received) || !same(x.remaining, y.remaining) || x.receivedCost != y.receivedCost
            || x.dateReceived != y.dateReceived) {
            out << "layer " << i << ": " << x.received << "/" << x.remaining << "/" << x.receivedCost.toDouble()
                << " vs " << y.received << "/" << y.remaining << "/" << y.receivedCost.toDouble();
            return out.str();
        }
    }
    if (a.reductions.size() != b.reductions.size())
        return "reduction count " + std::to_string(a.reductions.size()) + " vs " + std::to_string(b.reductions.size());
    for (std::size_t i = 0; i < a.reductions.size(); ++i) {
        const ReductionRow &x = a.reductions[i];
        const ReductionRow &y = b.reductions[i];
        if (x.type != y.type || x.receipt != y.receipt || !same(x.quantity, y.quantity) || x.cost != y.cost
            || x.businessDay != y.businessDay || x.comment != y.comment) {
            out << "reduction " << i << ": " << x.type.toStdString() << " layer " << x.receipt << " " << x.quantity
                << " cost " << x.cost.toDouble() << " vs " << y.type.toStdString() << " layer " << y.receipt << " "
                << y.quantity << " cost " << y.cost.toDouble();
            return out.str();
        }
    }
    return {};
}

} // namespace

class StockBatch : public EngineTest
{
};

// Random movements of every kind go three ways: one call each on the engine under test (some
// inside a caller's transaction), in batches on a second database of the same engine, and one
// call each on SQLite, where the rules run row by row. All three must keep the model's stock;
// the batches must leave exactly the rows the single calls leave, and the engine under test
// exactly the rows SQLite leaves.
TEST_P(StockBatch, EveryPathKeepsTheModelAndMatchesTheOthers)
{
    testsupport::ScratchDatabase batchScratch(engine());
    testsupport::ScratchDatabase referenceScratch(db::Engine::Sqlite);
    const db::Database batchDb = batchScratch.open();
    const db::Database referenceDb = referenceScratch.open();
    StockFixture single(db), batch(batchDb), reference(referenceDb);
    std::vector<StockFixture *> fixtures { &single, &batch, &reference };
    stock::StockEngine singleEngine(db, fixedClock()), batchEngine(batchDb, fixedClock()),
        referenceEngine(referenceDb, fixedClock());
    std::vector<stock::StockEngine *> engines { &singleEngine, &batchEngine, &referenceEngine };

    const unsigned seed = 20260311;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    auto fiveDecimals
        = [&](int maxUnits) { return double(std::uniform_int_distribution<int>(0, maxUnits * 100000)(random)) / 1e5; };
    auto anyQuantity = [&](int maxUnits) {
        return double(std::uniform_int_distribution<int>(1, maxUnits * 10000000)(random)) / 1e7;
    };
    const std::vector<QDate> days { QDate(2026, 3, 7), QDate(2026, 3, 8), QDate(2026, 3, 9) };
    auto anyDay = [&] { return days[random() % days.size()]; };

    // The same items, layers, waiting reductions and recipe in every database; some layers
    // hold remainders with more than five decimals, as a put-back writes them.
    std::vector<int> items;
    std::map<int, StockModel> model;
    for (StockFixture *fixture : fixtures) {
        items.clear();
        for (int i = 0; i < 6; ++i)
            items.push_back(fixture->addItem({ Money::fromCents(1200 + 300 * i), 2, 6 }));
        fixture->addLayer(items[0], { QDate(2026, 2, 1), 10, 4, Money::fromCents(2500) });
        fixture->addLayer(items[0], { QDate(2026, 1, 1), 5, 5.0000004, Money::fromCents(1000) });
        fixture->addLayer(items[1], { QDate(2026, 2, 1), 8, 2.4999996, Money::fromCents(1600) });
        fixture->addLayer(items[1], { QDate(2026, 2, 1), 1, 0.000001, Money::fromCents(200) });
        fixture->addLayer(items[1], { QDate(2026, 3, 1), 6, 6, Money::fromCents(1800) });
        fixture->addLayer(items[2], { QDate(2026, 3, 1), 3, 0, Money::fromCents(600) });
        fixture->addLayer(items[2], { QDate(2026, 3, 2), 1, 0.4999996, Money::fromCents(100000) });
        fixture->addPending(items[3], { QDate(2026, 3, 8), 2.5 });
        fixture->addPending(items[3], { QDate(2026, 3, 7), 1 });
    }
    for (int item : items)
        model[item];
    model[Missing];
    model[items[0]].onHand = Round5(4 + 5.0000004);
    model[items[1]].onHand = Round5(2.4999996 + 0.000001 + 6);
    model[items[2]].onHand = 0.5;
    model[items[3]].pending = 3.5;
    std::vector<Line> lines { { items[0], 1.5 }, { items[4], 0.25 }, { Missing, 2 } };
    int recipe = 0;
    for (StockFixture *fixture : fixtures) {
        recipe = fixture->addRecipe(QStringLiteral("Stew"));
        for (const Line &line : lines)
            fixture->addRecipeLine(recipe, line.item, line.portion, QStringLiteral("EA"));
    }

    const QStringList types = stock::adjustmentTypes(true) << QStringLiteral("Breakage");
    const QStringList comments { QString(), QStringLiteral("Jo's \"special\" {a,b} \\ crème"), QStringLiteral("x") };
    auto applyToModel = [&](const stock::Movement &m) {
        auto moveItem = [&](int item, double q) {
            if (Round5(q) > 0)
                model[item].take(Round5(q));
            else if (Round5(q) < 0 && item != Missing) // a missing item has no layer to fill
                model[item].add(-q);
        };
        if (!m.recipe)
            moveItem(m.key, m.quantity);
        else // a line naming a missing item drops out of the recipe's join
            for (const Line &line : lines)
                if (line.item != Missing)
                    moveItem(line.item, Round5(m.quantity * line.portion));
    };

    constexpr int Rounds = 70;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<stock::Movement> movements;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < count; ++i) {
            const int roll = std::uniform_int_distribution<int>(1, 100)(random);
            const int item = chance(8) ? Missing : items[random() % items.size()];
            double q;
            if (roll <= 50)
                q = chance(5) ? 0.000004 : fiveDecimals(5);
            else if (roll <= 80)
                q = -(chance(30) ? anyQuantity(5) : fiveDecimals(5));
            else
                q = double(int(random() % 7) - 2);
            const bool isRecipe = roll > 80;
            movements.push_back(stock::batchMovement(QString::number(isRecipe ? recipe : item), isRecipe,
                types[int(random() % unsigned(types.size()))], q, chance(30) ? Money::fromCents(125) : Money(),
                anyDay(), comments[int(random() % 3)]));
        }

        std::vector<Money> singleCosts, referenceCosts;
        {
            std::unique_ptr<db::Transaction> caller;
            if (chance(50))
                caller = std::make_unique<db::Transaction>(db);
            for (const stock::Movement &m : movements)
                singleCosts.push_back(singleEngine.move(m));
            if (caller)
                caller->commit();
        }
        for (const stock::Movement &m : movements)
            referenceCosts.push_back(referenceEngine.move(m));
        const std::vector<Money> batchCosts = batchEngine.moveBatch(movements);
        for (const stock::Movement &m : movements)
            applyToModel(m);
        EXPECT_EQ(batchCosts, singleCosts);
        EXPECT_EQ(referenceCosts, singleCosts);

        // A receipt as the receiving windows write it, the same in every database.
        if (chance(40)) {
            const int item = items[random() % items.size()];
            const double q = chance(50) ? fiveDecimals(8) : anyQuantity(8);
            const QDate received = QDate(2026, 3, 1).addDays(int(random() % 12));
            const stock::LayerOrder order
                = chance(50) ? stock::LayerOrder::ByInventoryAndDay : stock::LayerOrder::ByInventoryNumber;
            for (std::size_t d = 0; d < fixtures.size(); ++d) {
                db::Transaction receipt(fixtures[d]->database());
                engines[d]->lockItem(item);
                fixtures[d]->addLayer(item, { received, q, q, Money::fromDouble(q * 2) });
                engines[d]->AllocatePendingReductions(item, order);
                receipt.commit();
            }
            model[item].add(q);
        }

        for (const auto &[item, expected] : model) {
            SCOPED_TRACE(testing::Message() << "item " << item);
            for (StockFixture *fixture : fixtures) {
                SCOPED_TRACE(fixture == &single ? "one call each" : fixture == &batch ? "batches" : "row by row");
                const stock::StockLevel level = stock::stockOnHand(fixture->database(), item);
                ASSERT_NEAR(level.onHand, expected.onHand, 1e-4);
                ASSERT_NEAR(level.pending, expected.pending, 1e-4);
            }
            const ItemRows rows = rowsOf(single, item);
            ASSERT_EQ(difference(rows, rowsOf(batch, item)), "");
            ASSERT_EQ(difference(rows, rowsOf(reference, item)), "");
        }
        for (StockFixture *fixture : fixtures)
            ASSERT_EQ(fixture->checkInvariants().toStdString(), "");
    }
}

// A "Transfer Out" that uses up a layer costs what the layer held as stored, even where that
// lies off the five-decimal quantity its row is written with; one call each and a batch alike.
TEST_P(StockBatch, TransferOutCostsTheStoredRemainderOfALayerItUsesUp)
{
    StockFixture fixture(db);
    const int single = fixture.addItem();
    const int batched = fixture.addItem();
    for (int item : { single, batched }) {
        fixture.addLayer(item, { QDate(2026, 1, 5), 1, 0.4999996, Money::fromCents(100000) });
        fixture.addLayer(item, { QDate(2026, 2, 5), 4, 4, Money::fromCents(10000) });
    }
    auto transfer = [](int item, double q) {
        return stock::batchMovement(
            QString::number(item), false, QStringLiteral("Transfer Out"), q, {}, QDate(2026, 3, 9), QString());
    };
    stock::StockEngine engine(db, fixedClock());
    std::vector<Money> costs { engine.move(transfer(single, 2)), engine.move(transfer(single, 1)) };
    EXPECT_EQ(costs, (std::vector<Money> { Money::fromUnits(5374996), Money::fromCents(2500) }));
    EXPECT_EQ(engine.moveBatch({ transfer(batched, 2), transfer(batched, 1) }), costs);

    for (int item : { single, batched }) {
        SCOPED_TRACE(item);
        const std::vector<ReductionRow> rows = fixture.reductions(item);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_DOUBLE_EQ(rows[0].quantity, 0.5);
        EXPECT_EQ(rows[0].cost, Money::fromUnits(4999996)); // 1000.00 x 0.4999996 / 1
        EXPECT_DOUBLE_EQ(rows[1].quantity, 1.5);
        EXPECT_EQ(rows[1].cost, Money::fromCents(3750));
        EXPECT_DOUBLE_EQ(rows[2].quantity, 1);
        EXPECT_EQ(rows[2].cost, Money::fromCents(2500));
        EXPECT_DOUBLE_EQ(fixture.layers(item)[1].remaining, 1.5);
    }
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
}

TEST_P(StockBatch, ABatchThatFailsLeavesNothingBehind)
{
    StockFixture fixture(db);
    const int first = fixture.addItem();
    const int second = fixture.addItem();
    fixture.addLayer(first, { QDate(2026, 1, 5), 10, 10, Money::fromCents(1000) });
    fixture.addLayer(second, { QDate(2026, 1, 5), 10, 4, Money::fromCents(1000) });
    fixture.refuseMarkedReductions();
    const QDate day(2026, 3, 9);
    auto movement = [&](int item, double q, const QString &comment) {
        return stock::batchMovement(QString::number(item), false, QStringLiteral("Waste"), q, {}, day, comment);
    };
    // The failing movement comes last, after a take-away and a put-back with its new layer.
    const std::vector<stock::Movement> failing { movement(first, 3, {}), movement(second, -9, {}),
        movement(first, 1, QStringLiteral("refuse")) };
    stock::StockEngine engine(db, fixedClock());

    EXPECT_THROW(engine.moveBatch(failing), db::DbError);
    {
        db::Transaction caller(db);
        engine.move(movement(first, 2, {}));
        EXPECT_THROW(engine.moveBatch(failing), db::DbError);
        // The caller's transaction goes on after the failed batch.
        engine.moveBatch({ movement(second, 1, {}) });
        caller.commit();
    }
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, first).onHand, 8);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, second).onHand, 3);
    EXPECT_EQ(fixture.layers(second).size(), 1u);
    EXPECT_EQ(fixture.reductions(first).size(), 1u);
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
}

// Two workstations post batches over the same items, each naming them in its own order: the
// items are locked in one order, so neither waits for the other forever, and nothing is lost.
TEST_P(StockBatch, TwoWorkstationsPostingBatchesOverTheSameItemsLoseNothing)
{
    StockFixture fixture(db);
    std::vector<int> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(fixture.addItem());
        fixture.addLayer(items.back(), { QDate(2026, 1, 5), 500, 500, Money::fromCents(50000) });
    }
    constexpr int Batches = 30;
    const WorkersOutcome outcome = runTwoWorkstations(scratch(), [&](const db::Database &own, int worker) {
        stock::StockEngine engine(own, fixedClock());
        std::vector<int> order = items;
        if (worker == 2)
            std::reverse(order.begin(), order.end());
        for (int b = 0; b < Batches; ++b) {
            std::vector<stock::Movement> movements;
            for (int item : order)
                movements.push_back(stock::batchMovement(QString::number(item), false, QStringLiteral("Sale"), 1.5, {},
                    QDate(2026, 3, 9), QStringLiteral("worker %1").arg(worker)));
            movements.push_back(stock::batchMovement(QString::number(order.front()), false, QStringLiteral("Miscount"),
                -0.5, {}, QDate(2026, 3, 9), QString()));
            engine.moveBatch(movements);
        }
    });
    ASSERT_EQ(outcome.failures, 0) << outcome.firstError;

    // Each worker took 1.5 of every item per batch and put 0.5 back into its first item.
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, items.front()).onHand, 500 - Batches * 1.5 - Batches * (1.5 - 0.5));
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, items.back()).onHand, 500 - Batches * (1.5 - 0.5) - Batches * 1.5);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, items[2]).onHand, 500 - 2 * Batches * 1.5);
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
}

// Two workstations each move the same two items inside one operation of their own, in opposite
// orders, each holding its first item when it moves the second. On PostgreSQL the server undoes
// one of them as a deadlock and that operation runs again, whole, once the other committed:
// both end committed, and nothing of the undone try stays. How often the server had to undo a
// try is its own affair: at least once.
TEST_P(StockBatch, OperationsMovingItemsInOppositeOrdersBothCommit)
{
    StockFixture fixture(db);
    const int first = fixture.addItem();
    const int second = fixture.addItem();
    for (int item : { first, second })
        fixture.addLayer(item, { QDate(2026, 1, 5), 100, 100, Money::fromCents(10000) });
    std::mutex lock;
    std::condition_variable changed;
    int holding = 0;
    std::atomic<int> tries { 0 };
    const WorkersOutcome outcome = runTwoWorkstations(scratch(), [&](const db::Database &own, int worker) {
        stock::StockEngine engine(own, fixedClock());
        const std::vector<int> order
            = worker == 1 ? std::vector<int> { first, second } : std::vector<int> { second, first };
        bool firstTry = true;
        db::runOperation(own, [&] {
            ++tries;
            engine.move(stock::batchMovement(QString::number(order[0]), false, QStringLiteral("Waste"), 1, {},
                QDate(2026, 3, 9), QStringLiteral("worker %1").arg(worker)));
            // Until the other holds its first item. On SQLite the other cannot start before this
            // one commits (one writer at a time), and nothing is awaited.
            if (firstTry && own.isPostgres()) {
                firstTry = false;
                std::unique_lock<std::mutex> guard(lock);
                ++holding;
                changed.notify_all();
                changed.wait_for(guard, std::chrono::seconds(60), [&] { return holding == 2; });
            }
            engine.move(stock::batchMovement(QString::number(order[1]), false, QStringLiteral("Waste"), 1, {},
                QDate(2026, 3, 9), QStringLiteral("worker %1").arg(worker)));
        });
    });
    ASSERT_EQ(outcome.failures, 0) << outcome.firstError;
    if (db.isPostgres()) {
        EXPECT_GE(tries.load(), 3) << "the deadlock did not happen";
    }
    // Each operation took one unit of each item, once.
    for (int item : { first, second }) {
        EXPECT_DOUBLE_EQ(stock::stockOnHand(db, item).onHand, 98);
        EXPECT_EQ(fixture.reductions(item).size(), 2u);
    }
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
}

// A batch meets an operation that moves the same two items one at a time, lower number first:
// the batch locks its items in that order too, whatever order it names them in, so the two never
// wait for each other in a circle. The operation holds the lower item when the batch starts; the
// batch queues for it without holding the higher one, the operation goes on to the higher one
// and commits, then the batch does. Neither is undone as a deadlock, and each took its stock.
TEST_P(StockBatch, ABatchQueuesBehindAnOperationMovingTheSameItemsOneAtATime)
{
    StockFixture fixture(db);
    const int lower = fixture.addItem();
    const int higher = fixture.addItem();
    for (int item : { lower, higher })
        fixture.addLayer(item, { QDate(2026, 1, 5), 100, 100, Money::fromCents(10000) });
    auto take = [](int item, double q, const char *who) {
        return stock::batchMovement(
            QString::number(item), false, QStringLiteral("Waste"), q, {}, QDate(2026, 3, 9), QString::fromLatin1(who));
    };
    constexpr auto Deadline = std::chrono::seconds(60);
    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    bool goOn = false;
    std::atomic<int> operationTries { 0 };
    std::atomic<int> batchTries { 0 };
    std::atomic<int> failures { 0 };
    std::string firstError;
    auto guarded = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &error) {
            ++failures;
            std::lock_guard<std::mutex> guard(lock);
            firstError = error.what();
        }
    };
    auto signal = [&](bool &flag) {
        std::lock_guard<std::mutex> guard(lock);
        flag = true;
        changed.notify_all();
    };
    auto await = [&](const bool &flag) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, Deadline, [&] { return flag; });
    };

    std::thread operation([&] {
        guarded([&] {
            const db::Database own = openAnother();
            stock::StockEngine engine(own, fixedClock());
            db::runOperation(own, [&] {
                ++operationTries;
                engine.move(take(lower, 1, "one at a time"));
                signal(holding);
                await(goOn);
                engine.move(take(higher, 2, "one at a time"));
            });
        });
        // Whatever happened, the batch is not kept waiting.
        signal(holding);
    });
    const bool held = await(holding);
    std::thread batch([&] {
        guarded([&] {
            const db::Database own = openAnother();
            stock::StockEngine engine(own, fixedClock());
            db::runOperation(own, [&] {
                ++batchTries;
                engine.moveBatch({ take(higher, 3, "batch"), take(lower, 4, "batch") });
            });
        });
    });
    EXPECT_TRUE(held) << "the operation never held its first item";
    testsupport::waitForAnotherConnectionToWaitForALock(db);
    signal(goOn);
    operation.join();
    batch.join();

    ASSERT_EQ(failures.load(), 0) << firstError;
    EXPECT_EQ(operationTries.load(), 1) << "the operation was undone as a deadlock";
    EXPECT_EQ(batchTries.load(), 1) << "the batch was undone as a deadlock";
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, lower).onHand, 95);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, higher).onHand, 95);
    for (int item : { lower, higher })
        EXPECT_EQ(fixture.reductions(item).size(), 2u);
    EXPECT_EQ(fixture.checkInvariants().toStdString(), "");
}

TALVENMARK_ON_BOTH_ENGINES(StockBatch);
