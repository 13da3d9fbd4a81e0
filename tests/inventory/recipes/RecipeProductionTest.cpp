// Production of recipes and the recipe calculator: what leaves stock, what comes in and what
// the calculator marks as short.
#include "inventory/recipes/RecipeProduction.h"

#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/RecipeProjection.h"
#include "inventory/recipes/ui/TformRecipeProduction.h"
#include "inventory/recipes/ui/TformRecipeProjection.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/MessageScript.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <thread>

using recipetest::ItemSpec;
using recipetest::RecipeTest;
using testsupport::MessageScript;

class RecipeProductionTest : public RecipeTest
{
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // A case of 4 packages of 6 units for 24.00: 1.00 a unit.
        tomatoes = addItem(ItemSpec { QStringLiteral("Tomatoes") });
        oil = addItem(recipetest::oilSpec());
        sauce = addItem(ItemSpec { QStringLiteral("Sauce"), Money() });
        batch = addRecipe(QStringLiteral("Sauce Batch"), Recipe::productionType());
        addLine(batch, tomatoes, 1.5);
        setProductionItem(batch, sauce, 10);
    }

    struct Layer
    {
        double received, remaining;
        Money cost;
        QDate dateReceived;
    };
    QList<Layer> layersOf(qint64 item) const
    {
        QSqlQuery q
            = db.exec(QStringLiteral(R"(SELECT "Received", "Remaining", "Received Cost", "Date Received" )"
                                     R"(FROM "InventoryReceipts" WHERE "Inventory Number" = ? ORDER BY "Number")"),
                { item });
        QList<Layer> result;
        while (q.next())
            result.append({ q.value(0).toDouble(), q.value(1).toDouble(), Money::fromVariant(q.value(2)),
                db::readDate(q.value(3)) });
        return result;
    }
    QStringList reductionsOf(qint64 item) const
    {
        QSqlQuery q
            = db.exec(QStringLiteral(R"(SELECT "Type", "Quantity", "Cost", "Business Day", "Comment" )"
                                     R"(FROM "InventoryReductions" WHERE "Inventory Number" = ? ORDER BY "Number")"),
                { item });
        QStringList result;
        while (q.next())
            result << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(q.value(0).toString())
                          .arg(q.value(1).toDouble())
                          .arg(Money::fromVariant(q.value(2)).toString(),
                              db::readDate(q.value(3)).toString(Qt::ISODate), q.value(4).toString());
        return result;
    }

    RecipeProduction production() { return RecipeProduction(db, testsupport::fixedClock()); }

    // Until another connection of the test waits for a lock (PostgreSQL), or for a moment
    // (SQLite, where a second writer waits at its BEGIN).
    void waitForALockWait() const
    {
        if (!db.isPostgres()) {
            QThread::msleep(300);
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                        "AND wait_event_type = 'Lock'"))
                   .toInt()
            == 0) {
            ASSERT_LT(waited.elapsed(), 20000) << "nothing waited for a lock";
            QThread::msleep(10);
        }
    }

    qint64 tomatoes = 0, oil = 0, sauce = 0, batch = 0;
};

TEST_P(RecipeProductionTest, ABatchRunTakesIngredientsOutAndPutsTheProductInAtTheirCost)
{
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1), 7.5);
    addLine(batch, oil, 2, QStringLiteral("c")); // half a quart at 3.00 a quart, per batch
    addLayer(oil, 4, 4, QDate(2026, 3, 1), 12);
    // A sale of the sauce waited for stock.
    stocktest::StockFixture stock(db);
    stock.addPending(int(sauce), { QDate(2026, 3, 9), 4 });

    production().run({ { batch, 2 } }, QDate(2026, 3, 12));

    EXPECT_EQ(
        reductionsOf(tomatoes), (QStringList { "Transfer Out 3 2.2500 2026-03-10 Transfered to Production Item" }));
    EXPECT_EQ(reductionsOf(oil), (QStringList { "Transfer Out 1 3.0000 2026-03-10 Transfered to Production Item" }));
    const QList<Layer> made = layersOf(sauce);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].received, 20);
    EXPECT_EQ(made[0].remaining, 16) << "the waiting sale is served from the new layer";
    EXPECT_EQ(made[0].cost, Money::fromCents(600)) << "3 tomatoes at 1.00 and a quart of oil at 3.00";
    EXPECT_EQ(made[0].dateReceived, QDate(2026, 3, 12)) << "the picker's date";
    EXPECT_EQ(data().find(sauce)->caseCost, Money::fromCents(300)) << "the cost of one batch";
    EXPECT_EQ(stock.checkInvariants(), QString());
}

// Recipes of one run share the engine's batches, but a recipe that uses an item made earlier in
// the run finds that item's new layer and case cost, as when the recipes are made one by one.
TEST_P(RecipeProductionTest, ARecipeUsingAnItemMadeEarlierInTheRunFindsItsLayerAndCost)
{
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1), 10); // 1.00 a unit
    addLayer(oil, 4, 4, QDate(2026, 3, 1), 12);
    const qint64 base = addItem(ItemSpec { QStringLiteral("Pizza Base"), Money() });
    const qint64 pizza = addRecipe(QStringLiteral("Pizza Base Batch"), Recipe::productionType());
    addLine(pizza, sauce, 2);
    addLine(pizza, tomatoes, 1);
    setProductionItem(pizza, base, 4);
    const qint64 dressing = addItem(ItemSpec { QStringLiteral("Dressing"), Money() });
    const qint64 dressingBatch = addRecipe(QStringLiteral("Dressing Batch"), Recipe::productionType());
    addLine(dressingBatch, oil, 2, QStringLiteral("c"));
    setProductionItem(dressingBatch, dressing, 2);

    // Made in recipe-number order: the sauce, then the base from it, then the dressing.
    production().run({ { dressingBatch, 1 }, { pizza, 1 }, { batch, 2 } }, QDate(2026, 3, 12));

    EXPECT_EQ(reductionsOf(tomatoes),
        (QStringList { "Transfer Out 3 3.0000 2026-03-10 Transfered to Production Item",
            "Transfer Out 1 1.0000 2026-03-10 Transfered to Production Item" }));
    // Two of the twenty sauce units made for 3.00, taken from the new layer.
    EXPECT_EQ(reductionsOf(sauce), (QStringList { "Transfer Out 2 0.3000 2026-03-10 Transfered to Production Item" }));
    ASSERT_EQ(layersOf(sauce).size(), 1);
    EXPECT_EQ(layersOf(sauce)[0].remaining, 18);
    EXPECT_EQ(data().find(sauce)->caseCost, Money::fromCents(150));
    // The sauce at its new case cost (1.50 for 24 units) and a tomato at 1.00.
    ASSERT_EQ(layersOf(base).size(), 1);
    EXPECT_EQ(layersOf(base)[0].cost, Money::fromUnits(11250));
    EXPECT_EQ(data().find(base)->caseCost, Money::fromUnits(11250));
    EXPECT_EQ(reductionsOf(oil), (QStringList { "Transfer Out 0.5 1.5000 2026-03-10 Transfered to Production Item" }));
    ASSERT_EQ(layersOf(dressing).size(), 1);
    EXPECT_EQ(layersOf(dressing)[0].cost, Money::fromCents(150));
    EXPECT_EQ(stocktest::StockFixture(db).checkInvariants(), QString());
}

TEST_P(RecipeProductionTest, ARunThatFailsAnywhereWritesNothing)
{
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1));
    const qint64 gone = addItem(ItemSpec { QStringLiteral("Gone") });
    const qint64 later = addRecipe(QStringLiteral("Later Batch"), Recipe::productionType());
    addLine(later, tomatoes, 1);
    setProductionItem(later, gone, 1);
    ASSERT_TRUE(data().remove(gone));
    const QString before = digest();
    try {
        production().run({ { batch, 1 }, { later, 1 } }, QDate(2026, 3, 10));
        ADD_FAILURE() << "a missing production item went unnoticed";
    } catch (const RecipeRuleError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("The production item of the recipe \"Later Batch\" no longer exists.  "
                           "Nothing was produced."));
    }
    EXPECT_EQ(digest(), before) << "the first recipe's batch went back with the second's failure";
}

TEST_P(RecipeProductionTest, TheWindowKeepsTheBatchesEnteredAndCountsThem)
{
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1));
    const qint64 standard = addRecipe(QStringLiteral("Plate"));
    addLine(standard, tomatoes, 1);
    TformRecipeProduction form(db, testsupport::fixedClock());
    form.setDate(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    form.loadRecipes();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Multiple Production Recipe Entry"));
    ASSERT_EQ(form.grid()->model()->rowCount(), 1) << "production recipes only";
    const int row = form.rowOf(batch);
    form.setBatches(row, QStringLiteral("2"));
    EXPECT_EQ(form.batches().rows(), (QList<QPair<qint64, double>> { { batch, 2 } }));
    form.setBatches(row, QStringLiteral("abc"));
    EXPECT_EQ(
        form.grid()->model()->index(row, TformRecipeProduction::QuantityColumn).data().toString(), QStringLiteral("2"))
        << "a typo keeps the number entered";
    form.setBatches(row, QStringLiteral("0"));
    EXPECT_TRUE(form.batches().rows().isEmpty());
    form.setBatches(row, QStringLiteral("1"));
    {
        MessageScript script;
        script.expectInformation(QStringLiteral("1 total recipes added to stock."));
        EXPECT_TRUE(form.create());
    }
    ASSERT_EQ(layersOf(sauce).size(), 1);
    EXPECT_EQ(layersOf(sauce)[0].received, 10);
    EXPECT_EQ(layersOf(sauce)[0].dateReceived, QDate(2026, 3, 11));
}

// A production whose connection breaks at its COMMIT (the server restarted at that moment)
// looks for the layers it wrote once it can connect again, and says whether it was made: a run
// made already must not be made again, one not made may be. Only when it cannot look does it
// say that it may have been made. SQLite's COMMIT always answers, so this is PostgreSQL's.
TEST_P(RecipeProductionTest, AProductionWhoseCommitLostItsAnswerSaysWhetherItWasMade)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite's COMMIT runs in this program and always answers";
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1));
    testsupport::CommitCutter cutter(scratch().pgAddress());
    const db::Database workstation = db::Database::openPostgres(cutter.address());
    using Cut = testsupport::CommitCutter::Cut;
    const struct
    {
        const char *name;
        Cut cut;
        bool serverBack;
        QString told; // empty: the run returns as made
        int layersMade;
    } cases[] = {
        { "made, its answer lost", Cut::AfterTheServer, true, QString(), 1 },
        { "not made", Cut::BeforeTheServer, true, db::lostCommitNotSavedText(), 0 },
        { "made, but the server is not back to look", Cut::AfterTheServer, false, db::commitOutcomeUnknownText(), 1 },
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cutter.cutNextCommit(c.cut);
        cutter.refuseConnections(!c.serverBack);
        QString told;
        try {
            RecipeProduction(workstation, testsupport::fixedClock()).run({ { batch, 1 } }, QDate(2026, 3, 12));
        } catch (const db::DbError &error) {
            told = error.message();
            EXPECT_EQ(db::isCommitOutcomeUnknown(error), c.told == db::commitOutcomeUnknownText());
        }
        cutter.refuseConnections(false);
        EXPECT_TRUE(cutter.cut());
        EXPECT_EQ(told, c.told);
        made += c.layersMade;
        EXPECT_EQ(layersOf(sauce).size(), made) << "each run is made once at most";
        EXPECT_EQ(reductionsOf(tomatoes).size(), made);
    }
    EXPECT_EQ(stocktest::StockFixture(db).checkInvariants(), QString());
}

// The window tells the user that the production may have been made, and stays open.
TEST_P(RecipeProductionTest, TheWindowSaysThatAProductionWhoseCommitLostItsAnswerMayHaveBeenMade)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite's COMMIT runs in this program and always answers";
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1));
    testsupport::CommitCutter cutter(scratch().pgAddress());
    TformRecipeProduction form(db::Database::openPostgres(cutter.address()), testsupport::fixedClock());
    form.setDate(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    form.loadRecipes();
    form.setBatches(form.rowOf(batch), QStringLiteral("1"));
    cutter.cutNextCommit(testsupport::CommitCutter::Cut::AfterTheServer);
    cutter.refuseConnections(true);
    {
        MessageScript script;
        script.expectError(QStringLiteral("The connection to the database server was lost while the change was being "
                                          "saved, so it may have been saved or not. Please look whether it was saved "
                                          "before you do it again."));
        EXPECT_FALSE(form.create());
    }
    EXPECT_EQ(form.result(), 0) << "the window stays open with the batches entered";
    EXPECT_EQ(form.batches().rows(), (QList<QPair<qint64, double>> { { batch, 1 } }));
    EXPECT_EQ(layersOf(sauce).size(), 1) << "the data hold the production";
}

TEST_P(RecipeProductionTest, TheCalculatorScalesTheLinesAndMarksWhatStockCannotCover)
{
    const qint64 cheese = addItem(ItemSpec { QStringLiteral("Cheese") });
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(plate, tomatoes, 2);
    addLine(plate, oil, 2, QStringLiteral("tbsp"));
    addLine(plate, cheese, 1);
    addLayer(tomatoes, 10, 5, QDate(2026, 3, 1));
    addLayer(oil, 4, 0.25, QDate(2026, 3, 1)); // a quart's quarter: a cup, 16 tablespoons

    TformRecipeProjection form(db);
    form.loadRecipes();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Recipe Calculator"));
    form.findRecipe(QStringLiteral("pl"));
    RecipeProjectionModel *lines = form.lines();
    ASSERT_EQ(lines->rowCount(), 3);
    auto shown = [lines](int row, int column) { return lines->index(row, column).data().toString(); };
    auto isShort = [lines](int row) { return lines->index(row, 0).data(RecipeProjectionModel::ShortRole).toBool(); };

    struct Case
    {
        const char *typed;
        const char *boxAfter;
        const char *tomatoPortion;
        bool tomatoShort;
    };
    const Case cases[] = {
        { "2", "2", "4", false },
        { "3", "3", "6", true }, // 6 of 5 tomatoes
        { "abc", "0", "0", false },
    };
    for (const Case &c : cases) {
        form.quantityEdit()->setText(QString::fromLatin1(c.typed));
        emit form.quantityEdit()->textEdited(form.quantityEdit()->text());
        EXPECT_EQ(form.quantityEdit()->text(), QString::fromLatin1(c.boxAfter)) << c.typed;
        EXPECT_EQ(shown(0, RecipeProjectionModel::PortionColumn), QString::fromLatin1(c.tomatoPortion)) << c.typed;
        EXPECT_EQ(isShort(0), c.tomatoShort) << c.typed;
        EXPECT_FALSE(isShort(2)) << "cheese has no stock at all and is not marked";
    }
    // Oil: 2 tablespoons a plate against 16 tablespoons in stock.
    form.quantityEdit()->setText(QStringLiteral("8"));
    emit form.quantityEdit()->textEdited(QStringLiteral("8"));
    EXPECT_FALSE(isShort(1));
    EXPECT_EQ(shown(1, RecipeProjectionModel::PortionColumn), QStringLiteral("16"));
    EXPECT_EQ(shown(1, RecipeProjectionModel::CostColumn), QStringLiteral("$0.75"));
    form.quantityEdit()->setText(QStringLiteral("9"));
    emit form.quantityEdit()->textEdited(QStringLiteral("9"));
    EXPECT_TRUE(isShort(1));
    EXPECT_EQ(shown(0, RecipeProjectionModel::CostColumn), QStringLiteral("$18"));
}

// Production reads its ingredients' case costs only under their locks: a case cost another
// workstation is changing meanwhile is read as that workstation commits it, as if the two had
// run one after the other.
TEST_P(RecipeProductionTest, ProductionReadsTheIngredientsCostsUnderTheirLocks)
{
    addLayer(tomatoes, 10, 10, QDate(2026, 3, 1), 10);
    const db::Database other = openAnother();
    db::Transaction changing(other);
    // The other workstation holds the tomatoes and doubles their case cost: 2.00 a unit.
    other.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = ? WHERE "Number" = ?)"),
        { Money::fromCents(4800).toVariant(), tomatoes });
    std::string failure;
    std::thread producing([&] {
        try {
            RecipeProduction(scratch().open(), testsupport::fixedClock()).run({ { batch, 2 } }, QDate(2026, 3, 12));
        } catch (const std::exception &error) {
            failure = error.what();
        }
    });
    waitForALockWait();
    changing.commit();
    producing.join();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(layersOf(sauce).size(), 1);
    EXPECT_EQ(layersOf(sauce)[0].cost, Money::fromCents(600)) << "3 tomatoes at the committed 2.00";
}

// Two workstations produce at once, each recipe made of the other's product: both runs
// commit every time, and the stock adds up.
TEST_P(RecipeProductionTest, ProductionsOfEachOthersItemsAllCommit)
{
    addLayer(tomatoes, 1000, 1000, QDate(2026, 3, 1), 1000);
    addLayer(sauce, 1000, 1000, QDate(2026, 3, 1), 1000);
    const qint64 back = addRecipe(QStringLiteral("Tomato Batch"), Recipe::productionType());
    addLine(back, sauce, 2);
    setProductionItem(back, tomatoes, 1);
    constexpr int Runs = 15;
    const stocktest::WorkersOutcome outcome
        = stocktest::runTwoWorkstations(scratch(), [&](const db::Database &own, int worker) {
              const RecipeProduction production(own, testsupport::fixedClock());
              for (int i = 0; i < Runs; ++i)
                  production.run({ { worker == 1 ? batch : back, 1 } }, QDate(2026, 3, 12));
          });
    ASSERT_EQ(outcome.failures, 0) << outcome.firstError;
    EXPECT_EQ(layersOf(sauce).size(), 1 + Runs);
    EXPECT_EQ(layersOf(tomatoes).size(), 1 + Runs);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, int(tomatoes)).onHand, 1000 - 1.5 * Runs + 1 * Runs);
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, int(sauce)).onHand, 1000 - 2 * Runs + 10 * Runs);
    EXPECT_EQ(stocktest::StockFixture(db).checkInvariants(), QString());
}

TALVENMARK_ON_BOTH_ENGINES(RecipeProductionTest);
