/*
 * Builds the same starting stock in a SQLite and a PostgreSQL scratch database, replays one seeded
 * random sequence of engine calls on both, and requires the two engines to answer alike and leave
 * identical rows. prepare fills a fixture and records item and recipe numbers in Start;
 * randomOperations, or the second test's own loop, turns a seed into calls; carryOut and outcome
 * turn each call into comparable costs or text; rowsOf flattens an item's layers and reductions
 * into strings that ignore how each engine numbered them. Both tests compare answers after every
 * call and rows every few calls, then check the fixtures' invariants at the end.
 */
#include "app/common/RixCommon.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QSqlQuery>
#include <cstdio>
#include <random>

using namespace stocktest;

namespace {

constexpr int Missing = 9999; // moved but never in "Inventory"

// A double as the exact bits it holds, and readably.
std::string exact(double value)
{
    char text[64];
    // %a prints mantissa and exponent in hexadecimal, so two doubles one step apart in the last
    // bit give different text, and %.17g gives enough decimal digits to tell any two doubles
    // apart; 64 characters hold both forms.
    std::snprintf(text, sizeof text, "%a (%.17g)", value, value);
    return text;
}

std::string moneyText(const QVariant &value)
{
    // Costs compare through Money's own text rather than through the raw column value.
    return Money::fromVariant(value).toString().toStdString();
}

// Every field of an item's layers and reductions, one text per row, with the layers' numbers
// replaced by their place among the item's layers: the engines may number rows of different
// items in another interleaving, but every value must be the same, doubles to the bit.
std::vector<std::string> rowsOf(const db::Database &db, int item)
{
    std::vector<std::string> rows;
    QHash<qint64, int> place;
    QSqlQuery layers = db.exec(
        QStringLiteral(R"(SELECT "Number", "Product Code", "Purchase Order Number", "Received Cost", "Received", )"
                       R"("Remaining", "Vendor", "Date Received", "Date Modified", "Date Created" )"
                       R"(FROM "InventoryReceipts" WHERE "Inventory Number" = ? ORDER BY "Number")"),
        { item });
    while (layers.next()) {
        // Places count from 0 in the order of "Number": if one engine gave an item's layers the
        // numbers 7 and 12 and the other 8 and 15, both texts say layer 0 and layer 1.
        const int at = int(place.size());
        place.insert(layers.value(0).toLongLong(), at);
        rows.push_back("layer " + std::to_string(at) + " code '" + layers.value(1).toString().toStdString() + "' order "
            + std::to_string(layers.value(2).toLongLong()) + " cost " + moneyText(layers.value(3)) + " received "
            + exact(layers.value(4).toDouble()) + " remaining " + exact(layers.value(5).toDouble()) + " vendor '"
            + layers.value(6).toString().toStdString() + "' on "
            + db::readDate(layers.value(7)).toString(Qt::ISODate).toStdString() + " modified "
            + db::readDateTime(layers.value(8)).toString(Qt::ISODateWithMs).toStdString() + " created "
            + db::readDateTime(layers.value(9)).toString(Qt::ISODateWithMs).toStdString());
    }
    // Reductions print no number of their own, but ordering by "Number" still makes the order they
    // were written part of what must match.
    QSqlQuery reductions = db.exec(
        QStringLiteral(R"(SELECT "Type", "Receipt Number", "Quantity", "Cost", "Business Day", "Comment", )"
                       R"("Date Created" FROM "InventoryReductions" WHERE "Inventory Number" = ? ORDER BY "Number")"),
        { item });
    while (reductions.next()) {
        // A "Receipt Number" of 0 marks a reduction not yet attached to a layer; a number that is
        // not among this item's layers prints as layer -1.
        const qint64 receipt = reductions.value(1).toLongLong();
        rows.push_back("reduction '" + reductions.value(0).toString().toStdString() + "' "
            + (receipt == 0 ? std::string("pending") : "layer " + std::to_string(place.value(receipt, -1))) + " "
            + exact(reductions.value(2).toDouble()) + " cost " + moneyText(reductions.value(3)) + " day "
            + db::readDate(reductions.value(4)).toString(Qt::ISODate).toStdString() + " comment '"
            + reductions.value(5).toString().toStdString() + "' created "
            + db::readDateTime(reductions.value(6)).toString(Qt::ISODateWithMs).toStdString());
    }
    return rows;
}

// One step of the random run, carried out alike on each database.
struct Operation
{
    // Single calls move once, Batch hands all movements to moveBatch, InCallersTransaction calls
    // move for each inside a transaction the test opens, and Receipt writes a layer and allocates
    // waiting reductions using only the fields below.
    enum class Kind { Single, Batch, InCallersTransaction, Receipt };
    Kind kind = Kind::Single;
    std::vector<stock::Movement> movements;
    // A receipt: a layer written as the receiving windows write it, then the allocation.
    int item = 0;
    double received = 0;
    QDate dateReceived;
    stock::LayerOrder order = stock::LayerOrder::ByInventoryAndDay;
};

// The items, layers, waiting reductions and recipe every run starts from; some remainders
// carry more than five decimals, as a put-back and older receipts leave them.
struct Start
{
    std::vector<int> items;
    int recipe = 0;
};

Start prepare(StockFixture &fixture)
{
    Start start;
    // Five plain items whose case costs differ, then a sixth that carries a conversion unit and
    // weight conversion and that the recipe later asks for in another unit.
    for (int i = 0; i < 5; ++i)
        start.items.push_back(fixture.addItem({ Money::fromUnits(123457 + 40000 * i), 3, 7 }));
    ItemSpec liquid;
    liquid.conversionUnit = QStringLiteral("qt");
    liquid.weightConversion = 3;
    start.items.push_back(fixture.addItem(liquid));
    const std::vector<int> &items = start.items;
    // Item 0's first layer is used up and was received later than its second, so creation order
    // and receipt day rank the two layers differently.
    fixture.addLayer(items[0], { QDate(2026, 2, 1), 62.68136, 0, Money::fromCents(6268) });
    fixture.addLayer(items[0], { QDate(2026, 1, 1), 5, 5.0000004, Money::fromCents(1000) });
    // Item 1's first two layers share a day and leave remainders that go past the fifth decimal,
    // 2.4999996 and 0.000001; its third layer is still full.
    fixture.addLayer(items[1], { QDate(2026, 2, 1), 8, 2.4999996, Money::fromCents(1600) });
    fixture.addLayer(items[1], { QDate(2026, 2, 1), 1, 0.000001, Money::fromCents(200) });
    fixture.addLayer(items[1], { QDate(2026, 3, 1), 6, 6, Money::fromCents(1800) });
    // Item 2 ends with an empty layer followed by a partly used one with a much higher cost.
    fixture.addLayer(items[2], { QDate(2026, 3, 1), 3, 0, Money::fromCents(600) });
    fixture.addLayer(items[2], { QDate(2026, 3, 2), 1, 0.4999996, Money::fromCents(100000) });
    // Item 3 has no layers, only two reductions waiting for stock, the later business day written
    // first.
    fixture.addPending(items[3], { QDate(2026, 3, 8), 2.5 });
    fixture.addPending(items[3], { QDate(2026, 3, 7), 1 });
    // The recipe mixes a whole-and-a-half portion, a portion with seven decimals, the liquid item
    // in a unit other than its own, and an item with no "Inventory" row.
    start.recipe = fixture.addRecipe(QStringLiteral("Stew"));
    fixture.addRecipeLine(start.recipe, items[0], 1.5, QStringLiteral("EA"));
    fixture.addRecipeLine(start.recipe, items[4], 0.2500003, QStringLiteral("EA"));
    fixture.addRecipeLine(start.recipe, items[5], 0.75, QStringLiteral("c"));
    fixture.addRecipeLine(start.recipe, Missing, 2, QStringLiteral("EA"));
    return start;
}

std::vector<Operation> randomOperations(const Start &start, unsigned seed, int count)
{
    // Operations are drawn once and replayed on both databases, so the seed alone, shown in the
    // test's trace, reproduces a run.
    std::mt19937 random(seed);
    // chance(30) is true for 30 of the 100 equally likely values.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    auto decimals = [&](int maxUnits, int places) {
        // decimals(6, 5) draws a whole number from 0 to 600000 and divides by 100000, giving 0 to
        // 6 with at most five decimals; any places other than 2 or 5 mean seven.
        const int scale = places == 2 ? 100 : places == 5 ? 100000 : 10000000;
        return double(std::uniform_int_distribution<int>(0, maxUnits * scale)(random)) / scale;
    };
    const QStringList types = stock::adjustmentTypes(true) << QStringLiteral("Breakage");
    // A null text, one with quotes, braces, a backslash and a non-ASCII letter, and a plain one,
    // so both drivers must store comments alike.
    const QStringList comments { QString(), QStringLiteral("Jo's \"special\" {a,b} \\ crème"), QStringLiteral("x") };
    // The null QDate among the days sends some movements with no business day.
    const std::vector<QDate> days { QDate(2026, 3, 7), QDate(2026, 3, 8), QDate(2026, 3, 9), QDate() };
    const std::vector<int> &items = start.items;
    // The amount last put back per item, so that taking the same amount again comes up often.
    QHash<int, double> lastPutBack;

    auto movement = [&] {
        // Rolls above 88 move the recipe; the rest split into repeating a put-back (up to 20, when
        // one exists), taking (up to 55), putting back (up to 85) and moving zero.
        const int roll = std::uniform_int_distribution<int>(1, 100)(random);
        const bool isRecipe = roll > 88;
        const int item = chance(6) ? Missing : items[random() % items.size()];
        // A recipe moves a whole number from -2 to 4, sometimes plus a half; a repeat takes
        // exactly the amount last put back for that item; a take is now and then 0.000004, below
        // five decimals, otherwise up to 6 or 80 units; a put-back is negative, up to 6 or 150
        // units with two or seven decimals. A roll of 20 or less with nothing yet put back falls
        // through to a take.
        double q;
        if (isRecipe)
            q = double(int(random() % 7) - 2) + (chance(30) ? 0.5 : 0);
        else if (roll <= 20 && lastPutBack.contains(item))
            q = lastPutBack.value(item);
        else if (roll <= 55)
            q = chance(4) ? 0.000004 : decimals(chance(20) ? 80 : 6, chance(50) ? 2 : 5);
        else if (roll <= 85)
            q = -decimals(chance(20) ? 150 : 6, chance(40) ? 2 : 7);
        else
            q = 0;
        // Only plain movements record put-backs, Missing included, keyed by item number.
        if (!isRecipe && q < 0)
            lastPutBack.insert(item, -q);
        // The item or recipe number goes as text; a quarter of movements carry a cost of 125 cents
        // and the rest an empty Money.
        return stock::batchMovement(QString::number(isRecipe ? start.recipe : item), isRecipe,
            types[int(random() % unsigned(types.size()))], q, chance(25) ? Money::fromCents(125) : Money(),
            days[random() % days.size()], comments[int(random() % 3)]);
    };

    std::vector<Operation> operations;
    // Shares per 100 rolls: 45 single moves, 25 batches of 1 to 8 movements, 18 runs of 1 to 4
    // moves in the caller's transaction, and 12 receipts.
    for (int i = 0; i < count; ++i) {
        Operation operation;
        const int roll = std::uniform_int_distribution<int>(1, 100)(random);
        if (roll <= 45) {
            operation.kind = Operation::Kind::Single;
            operation.movements.push_back(movement());
        } else if (roll <= 70) {
            operation.kind = Operation::Kind::Batch;
            for (int n = std::uniform_int_distribution<int>(1, 8)(random); n > 0; --n)
                operation.movements.push_back(movement());
        } else if (roll <= 88) {
            operation.kind = Operation::Kind::InCallersTransaction;
            for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n)
                operation.movements.push_back(movement());
        } else {
            operation.kind = Operation::Kind::Receipt;
            // Receipts go only to prepared items, never to Missing, with up to 8 units at five or
            // seven decimals, dated on one of 12 consecutive days.
            operation.item = items[random() % items.size()];
            operation.received = decimals(8, chance(50) ? 5 : 7);
            operation.dateReceived = QDate(2026, 3, 1).addDays(int(random() % 12));
            operation.order = chance(50) ? stock::LayerOrder::ByInventoryAndDay : stock::LayerOrder::ByInventoryNumber;
        }
        operations.push_back(operation);
    }
    return operations;
}

// Carries out the operation and answers the "Transfer Out" costs it reported.
std::vector<Money> carryOut(const Operation &operation, StockFixture &fixture, stock::StockEngine &engine)
{
    std::vector<Money> costs;
    switch (operation.kind) {
    case Operation::Kind::Single:
        costs.push_back(engine.move(operation.movements.front()));
        break;
    case Operation::Kind::Batch:
        // moveBatch answers its own list of costs for the whole batch.
        costs = engine.moveBatch(operation.movements);
        break;
    case Operation::Kind::InCallersTransaction: {
        // Opening the transaction here puts every move of the operation under the test's own
        // commit, so the engine works inside a transaction it did not open.
        db::Transaction caller(fixture.database());
        for (const stock::Movement &movement : operation.movements)
            costs.push_back(engine.move(movement));
        caller.commit();
        break;
    }
    case Operation::Kind::Receipt: {
        // The item is locked before the layer is written, and the allocation runs after it in the
        // same transaction, so waiting reductions can be attached to the new full layer costed at
        // twice its units; receipts report no costs, so an empty list is compared.
        db::Transaction receipt(fixture.database());
        engine.lockItem(operation.item);
        fixture.addLayer(operation.item,
            { operation.dateReceived, operation.received, operation.received,
                Money::fromDouble(operation.received * 2) });
        engine.AllocatePendingReductions(operation.item, operation.order);
        receipt.commit();
        break;
    }
    }
    return costs;
}

// A fresh database of each engine with the same starting stock, and an engine on each.
struct BothEngines
{
    // Members start in declaration order: each database opens after its scratch exists, each
    // fixture creates tables once its database is open, prepare runs after the SQLite fixture, and
    // both engines come last with fixedClock, so the times they write can match.
    testsupport::ScratchDatabase sqliteScratch { db::Engine::Sqlite };
    testsupport::ScratchDatabase postgresScratch { db::Engine::Postgres };
    const db::Database sqlite = sqliteScratch.open();
    const db::Database postgres = postgresScratch.open();
    StockFixture sqliteFixture { sqlite };
    StockFixture postgresFixture { postgres };
    // Only the SQLite fixture is prepared here; each test prepares the PostgreSQL one and checks
    // it got the same item numbers, since operations name items by number.
    const Start start = prepare(sqliteFixture);
    stock::StockEngine sqliteEngine { sqlite, fixedClock() };
    stock::StockEngine postgresEngine { postgres, fixedClock() };
};

} // namespace

// The same random movements, one at a time, in batches and inside a caller's transaction, on
// SQLite (rules applied row by row) and on PostgreSQL (set-based statements): both must
// write the same rows, every double to the bit, and report the same costs.
TEST(StockEnginesAgree, RandomMovementsWriteTheSameRowsOnBothEngines)
{
    // requireEngine answering false ends the test here without comparing anything.
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    BothEngines both;
    auto &[sqliteScratch, postgresScratch, sqlite, postgres, sqliteFixture, postgresFixture, start, sqliteEngine,
        postgresEngine]
        = both;
    ASSERT_EQ(prepare(postgresFixture).items, start.items);

    const unsigned seed = 20260312;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<Operation> operations = randomOperations(start, seed, 400);
    // Missing joins the compared items, so rows written for an item with no "Inventory" row must
    // match too.
    std::vector<int> compared = start.items;
    compared.push_back(Missing);
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "operation " << i);
        // Each operation runs on SQLite first; if PostgreSQL reports different costs the test
        // stops at that operation.
        const std::vector<Money> sqliteCosts = carryOut(operations[i], sqliteFixture, sqliteEngine);
        ASSERT_EQ(carryOut(operations[i], postgresFixture, postgresEngine), sqliteCosts);
        // Compared every few operations, so that a failure points near the first that differs.
        if (i % 20 != 19 && i + 1 != operations.size())
            continue;
        // With 400 operations, rows are compared after indexes 19, 39 and so on up to 399, the
        // last.
        for (int item : compared) {
            SCOPED_TRACE(testing::Message() << "item " << item);
            ASSERT_EQ(rowsOf(postgres, item), rowsOf(sqlite, item));
        }
    }
    // An empty text means no layer or reduction broke the fixture's invariants.
    EXPECT_EQ(sqliteFixture.checkInvariants().toStdString(), "");
    EXPECT_EQ(postgresFixture.checkInvariants().toStdString(), "");
    // Zero-quantity rows would compare equal on both engines, so their absence is checked apart;
    // SQLite alone suffices once the final comparison found the compared items' rows identical.
    EXPECT_EQ(
        sqlite.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReductions" WHERE "Quantity" = 0)")).toInt(), 0);
}

namespace {

// The item's layers in creation order: the same place names the same layer on both engines.
std::vector<qint64> layerNumbers(const db::Database &db, int item)
{
    std::vector<qint64> numbers;
    QSqlQuery q = db.exec(
        QStringLiteral(R"(SELECT "Number" FROM "InventoryReceipts" WHERE "Inventory Number" = ? ORDER BY "Number")"),
        { item });
    while (q.next())
        numbers.push_back(q.value(0).toLongLong());
    return numbers;
}

// What a layer can still give back to its vendor: what it received less what returns took.
double returnable(const db::Database &db, qint64 layer)
{
    // Only reductions of the return type attached to this layer count, and COALESCE gives 0 when
    // there are none; sales taken from the layer do not lower the result.
    return Round5(
        db.scalar(QStringLiteral(R"(SELECT "Received" - COALESCE((SELECT SUM("Quantity") )"
                                 R"(FROM "InventoryReductions" WHERE "Receipt Number" = ? AND "Type" = ?), 0) )"
                                 R"(FROM "InventoryReceipts" WHERE "Number" = ?)"),
              { layer, stock::ReturnType, layer })
            .toDouble());
}

// What one engine call answered: its result as text, or the error it refused with.
template <typename Call> std::string outcome(Call &&call)
{
    // Only db::DbError becomes text, so two refusals match only with the same message; any other
    // exception leaves the test.
    try {
        return call();
    } catch (const db::DbError &error) {
        return "refused: " + error.message().toStdString();
    }
}

} // namespace

// Received layers and returns to the vendor, between movements that take stock and put it
// back: both engines must write the same rows, every double to the bit, answer the same and
// refuse the same.
TEST(StockEnginesAgree, ReceiptsAndReturnsWriteTheSameRowsOnBothEngines)
{
    if (!testsupport::requireEngine(db::Engine::Postgres))
        return;
    BothEngines both;
    auto &[sqliteScratch, postgresScratch, sqlite, postgres, sqliteFixture, postgresFixture, start, sqliteEngine,
        postgresEngine]
        = both;
    ASSERT_EQ(prepare(postgresFixture).items, start.items);

    const unsigned seed = 20260313;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    auto decimals = [&](int maxUnits, int places) {
        const int scale = places == 2 ? 100 : places == 5 ? 100000 : 10000000;
        return double(std::uniform_int_distribution<int>(0, maxUnits * scale)(random)) / scale;
    };
    const std::vector<int> &items = start.items;
    // anyItem never yields Missing, so this test touches only the items prepare made.
    auto anyItem = [&] { return items[random() % items.size()]; };
    // A null and an empty QString are both offered, so however each is stored, the two engines
    // must agree.
    const QStringList texts { QString(), QStringLiteral(""), QStringLiteral("FL-1"), QStringLiteral("Jo's \"x\"") };

    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(testing::Message() << "operation " << i);
        const int roll = std::uniform_int_distribution<int>(1, 100)(random);
        std::string onSqlite, onPostgres;
        // 30 in 100 rolls send a batch of 1 to 5 movements: 60 in 100 take up to 6 or 40 units,
        // the rest put back up to 6 or 60, each a sale or a transfer out on one fixed day.
        if (roll <= 30) {
            std::vector<stock::Movement> movements;
            for (int n = std::uniform_int_distribution<int>(1, 5)(random); n > 0; --n) {
                const double q = chance(60) ? decimals(chance(20) ? 40 : 6, chance(50) ? 2 : 5)
                                            : -decimals(chance(20) ? 60 : 6, chance(40) ? 2 : 7);
                movements.push_back(stock::batchMovement(QString::number(anyItem()), false,
                    chance(30) ? stock::TransferOutType : QStringLiteral("Sale"), q, Money(), QDate(2026, 3, 9),
                    QString()));
            }
            // Costs are joined with spaces, so a batch's answer compares as one text.
            auto costs = [&](stock::StockEngine &engine) {
                std::string text;
                for (const Money &cost : engine.moveBatch(movements))
                    text += cost.toString().toStdString() + " ";
                return text;
            };
            // SQLite runs first; each outcome is either the costs or the refusal message.
            onSqlite = outcome([&] { return costs(sqliteEngine); });
            onPostgres = outcome([&] { return costs(postgresEngine); });
        } else if (roll <= 70) {
            // 40 in 100 rolls receive 1 to 4 new layers in one call.
            std::vector<stock::NewLayer> layers;
            for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n) {
                stock::NewLayer layer;
                layer.item = anyItem();
                layer.productCode = texts[int(random() % unsigned(texts.size()))];
                layer.vendor = texts[int(random() % unsigned(texts.size()))];
                layer.purchaseOrderLine = chance(50) ? 0 : int(random() % 50);
                // 8 in 100 layers receive 0 or 0.000004, below five decimals; 3 in 100 then become
                // minus the amount less 1, so at most -1; a fifth carry an empty cost and 5 in 100
                // no date.
                layer.received = chance(8) ? (chance(50) ? 0 : 0.000004) : decimals(12, chance(50) ? 5 : 7);
                if (chance(3))
                    layer.received = -layer.received - 1;
                layer.cost = chance(20) ? Money() : Money::fromUnits(qint64(random() % 500000));
                layer.dateReceived = chance(5) ? QDate() : QDate(2026, 3, 1).addDays(int(random() % 12));
                // 0 leaves allocation as NewLayer sets it; 1 and 2 ask for either order.
                const int order = int(random() % 3);
                if (order > 0)
                    layer.allocation
                        = order == 1 ? stock::LayerOrder::ByInventoryAndDay : stock::LayerOrder::ByInventoryNumber;
                layers.push_back(layer);
            }
            // Layer numbers differ between engines, so only whether each layer was written is
            // compared, 0 printing as "none".
            auto received = [&](stock::StockEngine &engine) {
                std::string text;
                for (qint64 number : engine.receive(layers))
                    text += number == 0 ? "none " : "written ";
                return text;
            };
            onSqlite = outcome([&] { return received(sqliteEngine); });
            onPostgres = outcome([&] { return received(postgresEngine); });
        } else {
            // The remaining 30 in 100 rolls return stock from one layer of a random item to its
            // vendor.
            const int item = anyItem();
            const std::vector<qint64> sqliteLayers = layerNumbers(sqlite, item);
            const std::vector<qint64> postgresLayers = layerNumbers(postgres, item);
            ASSERT_EQ(sqliteLayers.size(), postgresLayers.size());
            // Items without layers, such as items 3 to 5 at the start, are skipped together with
            // this round's row comparison.
            if (sqliteLayers.empty())
                continue;
            // The same place picks the same layer on both engines, since layerNumbers lists layers
            // in creation order.
            const std::size_t place = random() % sqliteLayers.size();
            const double left = returnable(sqlite, sqliteLayers[place]);
            ASSERT_EQ(returnable(postgres, postgresLayers[place]), left);
            const int how = std::uniform_int_distribution<int>(1, 10)(random);
            // how 1 or 2 returns exactly what is left, 3 half a unit more, 4 to 10 a share in
            // hundredths from 0 to 1, which can be zero: left 2.5 and a draw of 37 give 2.5 *
            // 0.37, about 0.925, before Round5.
            const double units = how <= 2 ? left : how <= 3 ? Round5(left + 0.5) : Round5(left * decimals(1, 2));
            const Money fees = chance(30) ? Money::fromCents(250) : Money();
            auto returned = [&](stock::StockEngine &engine, qint64 layer) {
                const stock::ReturnedStock result = engine.returnToVendor(item, layer, units, fees);
                // The returned units print bit-exact alongside the cost.
                return exact(result.units) + " for " + result.cost.toString().toStdString();
            };
            onSqlite = outcome([&] { return returned(sqliteEngine, sqliteLayers[place]); });
            onPostgres = outcome([&] { return returned(postgresEngine, postgresLayers[place]); });
        }
        // Answers, or refusals with their messages, must match before rows are compared.
        ASSERT_EQ(onPostgres, onSqlite);
        // Rows are compared after every tenth operation, at indexes 9, 19 and so on.
        if (i % 10 != 9)
            continue;
        for (int item : items) {
            SCOPED_TRACE(testing::Message() << "item " << item);
            ASSERT_EQ(rowsOf(postgres, item), rowsOf(sqlite, item));
        }
    }
    EXPECT_EQ(sqliteFixture.checkInvariants().toStdString(), "");
    EXPECT_EQ(postgresFixture.checkInvariants().toStdString(), "");
    EXPECT_EQ(
        sqlite.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReductions" WHERE "Quantity" = 0)")).toInt(), 0);
    // A zero receipt must leave no layer on either engine, and the fixture's own layers all
    // received more than 0.
    EXPECT_EQ(
        sqlite.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts" WHERE "Received" = 0)")).toInt(), 0);
}
