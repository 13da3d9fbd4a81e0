// The imported sales posted to stock through their recipes: per business day, item and unit,
// converted volumes, sub-recipe copies, refunds that put stock back, rows without a recipe, a
// stock failure half-way and rows added while a run is under way.
#include "inventory/sales/SalesPosting.h"

#include "app/common/RixCommon.h"
#include "inventory/sales/SalesImport.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sales/SalesFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QDateEdit>
#include <QSqlQuery>

using salestest::day;
using salestest::LineSpec;

namespace {

// Checks sales::SalesPosting, which turns "Sales" rows into stock reductions through their
// recipes, mostly on rows addSale writes straight into the table, elsewhere on rows the importer
// or the import window produce first. saleReductions reads reductions per business day and item,
// onHand the stock, and unpostedSales the rows still waiting. refuseReductions installs a trigger
// refusing one item's reductions on one day, and setStockMover swaps the batch step, so a failure
// lands part-way through a run. The tests then check what stayed and that a rerun completes the
// rest.
class SalesPostingTest : public salestest::SalesTest
{
protected:
    sales::SalesPosting posting() const { return sales::SalesPosting(db, testsupport::fixedClock()); }

    // Writes a "Sales" row directly at 5.00; a null posted value is stored as a typed NULL bool,
    // so the row counts as unposted.
    void addSale(const QDate &businessDay, const QString &product, double quantity, QVariant posted = false)
    {
        db.exec(QStringLiteral(R"(INSERT INTO "Sales" ("Business Day", "RIX Product Code", "Quantity", )"
                               R"("Retail Price", "Posted to Reductions", "Date Created") VALUES (?, ?, ?, ?, ?, ?))"),
            { db::dateValue(businessDay), product, quantity, Money::fromCents(500).toVariant(),
                posted.isNull() ? QVariant(QMetaType::fromType<bool>()) : posted,
                db::dateTimeValue(itemtest::fixedNow()) });
    }

    // A NULL flag counts as unposted as well as false.
    qint64 unpostedSales() const
    {
        return sampletest::rowCount(db, QStringLiteral("Sales"),
            QStringLiteral(R"("Posted to Reductions" IS NULL OR "Posted to Reductions" = ?)"), { false });
    }

    double onHand(qint64 item) const { return stock::stockOnHand(db, int(item)).onHand; }

    // From now on the database refuses every reduction of the item on the business day, as a
    // failing disk would; until allowReductions().
    void refuseReductions(qint64 item, const QDate &businessDay)
    {
        // PostgreSQL compares the date column with a DATE literal, SQLite with the ISO text.
        const QString condition
            = QStringLiteral(R"(NEW."Inventory Number" = %1 AND NEW."Business Day" = %2)")
                  .arg(item)
                  .arg(db.isPostgres() ? QStringLiteral("DATE '%1'").arg(businessDay.toString(Qt::ISODate))
                                       : QStringLiteral("'%1'").arg(businessDay.toString(Qt::ISODate)));
        if (db.isSqlite()) {
            db.exec(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "InventoryReductions" WHEN %1 )"
                                   R"(BEGIN SELECT RAISE(ABORT, 'The walk-in is locked.'); END)")
                        .arg(condition));
            return;
        }
        // PostgreSQL needs a trigger function; allowReductions drops both there, on SQLite only
        // the trigger.
        db.exec(QStringLiteral(R"(CREATE FUNCTION "refuse"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN )"
                               R"(IF %1 THEN RAISE EXCEPTION 'The walk-in is locked.'; END IF; RETURN NEW; END $$)")
                    .arg(condition));
        db.exec(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "InventoryReductions" )"
                               R"(FOR EACH ROW EXECUTE FUNCTION "refuse"())"));
    }
    void allowReductions()
    {
        if (db.isSqlite()) {
            db.exec(QStringLiteral(R"(DROP TRIGGER "refuse")"));
            return;
        }
        db.exec(QStringLiteral(R"(DROP TRIGGER "refuse" ON "InventoryReductions")"));
        db.exec(QStringLiteral(R"(DROP FUNCTION "refuse"())"));
    }
};

TEST_P(SalesPostingTest, EachDayTakesTheRecipeLinesOfItsSalesPerItemAndUnit)
{
    const qint64 beef = addStockedItem(QStringLiteral("Ground Beef"), 100);
    const qint64 buns = addStockedItem(QStringLiteral("Buns"), 50, QStringLiteral("Each"));
    recipetest::ItemSpec oilSpec;
    oilSpec.description = QStringLiteral("Fry Oil");
    oilSpec.unit = QStringLiteral("Lb");
    oilSpec.conversionUnit = QStringLiteral("c");
    // Converts at half a unit of the item per cup.
    oilSpec.weightConversion = 0.5;
    const qint64 oil = addItem(oilSpec);
    addLayer(oil, 100, 100, day(-30));

    // The burger takes in two tablespoons of sauce oil through a sub-recipe; the fries measure
    // their oil in cups.
    const qint64 sauce = addRecipe(QStringLiteral("Sauce"), QStringLiteral("Sub Recipe"));
    addLine(sauce, oil, 2, QStringLiteral("tbsp"));
    const qint64 burger = addSoldRecipe(QStringLiteral("BRG"), { { beef, 4 }, { buns, 1 } });
    includeSubRecipe(burger, sauce, 1);
    const qint64 fries = addRecipe(QStringLiteral("Fries"), QStringLiteral("Standard"), QStringLiteral("FRY"));
    addLine(fries, oil, 0.25, QStringLiteral("c"));
    addRecipe(QStringLiteral("Special"), QStringLiteral("Standard"), QStringLiteral("EMPTY"));

    addSale(day(1), QStringLiteral("BRG"), 3);
    addSale(day(1), QStringLiteral("FRY"), 2, QVariant()); // never marked: counts as not posted
    addSale(day(1), QStringLiteral("NONE"), 5); // no recipe sells it
    addSale(day(1), QStringLiteral("EMPTY"), 1); // a recipe without lines
    addSale(day(1), QStringLiteral("BRG"), 10, true); // posted by an earlier run
    addSale(day(2), QStringLiteral("BRG"), -2); // refunds outweigh the sales

    const sales::PostingResult result = posting().post();
    // Five rows are posted: all but the one already marked, NONE and EMPTY included though they
    // move no stock.
    EXPECT_EQ(result.salesRows, 5);
    // Day 1: beef, buns, oil in tablespoons, oil in cups; day 2: beef, buns, oil.
    EXPECT_EQ(result.movements, 7);
    EXPECT_EQ(unpostedSales(), 0);

    const QMap<QPair<QDate, qint64>, double> sold = saleReductions();
    // Beef 3 × 4 = 12, buns 3 × 1 = 3; the already-posted 10 burgers are not taken again.
    EXPECT_EQ(sold.value({ day(1), beef }), 12);
    EXPECT_EQ(sold.value({ day(1), buns }), 3);
    // Three burgers' 6 tbsp of sauce oil at half a unit a cup are 3/16 units; two fries' half cup
    // is a quarter unit.
    EXPECT_EQ(sold.value({ day(1), oil }), 0.4375);
    EXPECT_EQ(sold.size(), 3) << "the refunds of day 2 come back as overage, not as sales";
    // Day 2's refund of two burgers returns 2 × 4 beef and 2 × 1 buns.
    EXPECT_EQ(onHand(beef), 100 - 12 + 8);
    EXPECT_EQ(onHand(buns), 50 - 3 + 2);
    // The refund of two burgers puts their 2/16 back.
    EXPECT_EQ(onHand(oil), 99.6875);
    EXPECT_TRUE(stockFailures().isEmpty()) << stockFailures().join(QLatin1Char('\n')).toStdString();

    const sales::PostingResult again = posting().post();
    // Every row is marked after the first run, so the second posts none and the reductions stay as
    // they were.
    EXPECT_EQ(again.salesRows, 0);
    EXPECT_EQ(saleReductions(), sold);
}

TEST_P(SalesPostingTest, AStockFailureLeavesItsDayWholeAndARerunPostsEachRowOnce)
{
    const qint64 x = addStockedItem(QStringLiteral("X"), 1000);
    const qint64 y = addStockedItem(QStringLiteral("Y"), 1000);
    const qint64 z = addStockedItem(QStringLiteral("Z"), 1000);
    // Per portion: A takes 2 X and 1 Y, B takes 1.5 Y and 3 Z.
    const QMap<QString, QList<QPair<qint64, double>>> recipes {
        { QStringLiteral("A"), { { x, 2 }, { y, 1 } } },
        { QStringLiteral("B"), { { y, 1.5 }, { z, 3 } } },
    };
    for (auto it = recipes.cbegin(); it != recipes.cend(); ++it) {
        addProduct(it.key(), it.key());
        addSoldRecipe(it.key(), it.value());
    }
    // Three days of orders; the stock they should take, worked out from the lines themselves.
    QMap<QPair<QDate, qint64>, double> expected;
    for (int d = 1; d <= 3; ++d) {
        for (int o = 0; o < 3; ++o) {
            QList<LineSpec> lines;
            for (const QString &product : { QStringLiteral("A"), QStringLiteral("B") }) {
                LineSpec line;
                line.product = product;
                line.quantity = 1 + o;
                // A's multiple of 2 with portion size 1 halves back to the quantity, so each
                // product takes 1 + 2 + 3 = 6 portions a day: X 12, Y 6 + 9 = 15, Z 18.
                line.multiplePortion = product == QLatin1String("A") ? 2 : 1;
                line.portionSize = product == QLatin1String("A") ? 1 : 0;
                lines << line;
                // Repeats the import's portion rule only for the two sizes used here, 1 halving
                // and 0 dividing by one.
                const double portions = line.quantity * line.multiplePortion / (line.portionSize == 1 ? 2 : 1);
                for (const auto &[item, portion] : recipes.value(product))
                    expected[{ day(d), item }] = Round5(expected.value({ day(d), item }) + portion * portions);
            }
            addOrderWith(day(d), lines);
        }
    }
    // One movement per item each day: X, Y and Z.
    constexpr int movementsPerDay = 3;

    const QString digest = sampletest::inventoryDigest(db);
    const QList<qint64> items { x, y, z }; // a day's movements, in item order
    // k picks the failing movement: 1 and 2 fail day(1) at X and Y, 4 fails day(2) at X, 9 fails
    // day(3) at Z.
    for (const int k : { 1, 2, 4, 9 }) {
        SCOPED_TRACE(k);
        const int failingDay = (k - 1) / movementsPerDay + 1;
        // Three days of three orders of two lines: 18 lines, merged into two rows a day.
        ASSERT_EQ(sales::SalesImport(db, testsupport::fixedClock()).ImportOrderSales(day(1), day(3)), 18);

        // The database refuses the k-th movement's reductions, after the day's batch has
        // written those of the movements before it.
        refuseReductions(items[(k - 1) % movementsPerDay], day(failingDay));
        EXPECT_THROW(posting().post(), db::DbError);
        allowReductions();
        QMap<QPair<QDate, qint64>, double> before;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (it.key().first < day(failingDay))
                before.insert(it.key(), it.value());
        EXPECT_EQ(saleReductions(), before);
        // The failing day and every day after stay unposted, two rows each: for k = 4, days 2 and
        // 3 leave 4.
        EXPECT_EQ(unpostedSales(), 2 * (3 - failingDay + 1));

        const sales::PostingResult rerun = posting().post();
        EXPECT_EQ(rerun.salesRows, 2 * (3 - failingDay + 1));
        EXPECT_EQ(saleReductions(), expected);
        // Three days of three movements: nine reductions, none doubled by the rerun.
        EXPECT_EQ(sampletest::rowCount(db, QStringLiteral("InventoryReductions")), 3 * movementsPerDay);
        EXPECT_EQ(unpostedSales(), 0);
        EXPECT_TRUE(stockFailures().isEmpty());

        // Back to the register's lines and the stock before the import, for the next k.
        db.exec(QStringLiteral(R"(DELETE FROM "Sales")"));
        db.exec(QStringLiteral(R"(DELETE FROM "InventoryReductions")"));
        // Restores each receipt's remaining quantity, undoing what the reductions took.
        db.exec(QStringLiteral(R"(UPDATE "InventoryReceipts" SET "Remaining" = "Received")"));
        db.exec(QStringLiteral(R"(UPDATE "OrderItems" SET "Posted To Inventory" = ?)"), { false });
        // The digest taken before the loop proves each k starts from the same stock.
        ASSERT_EQ(sampletest::inventoryDigest(db), digest);
    }
}

TEST_P(SalesPostingTest, RowsAddedWhileARunIsUnderWayWaitForTheNextRun)
{
    const qint64 beef = addStockedItem(QStringLiteral("Beef"), 100);
    addSoldRecipe(QStringLiteral("BRG"), { { beef, 1 } });
    addSale(day(1), QStringLiteral("BRG"), 1);
    addSale(day(2), QStringLiteral("BRG"), 2);

    sales::SalesPosting run = posting();
    bool added = false;
    // The first call adds rows while day(1) is being posted, then every call posts its batch
    // through moveBatch.
    run.setStockMover([&](stock::StockEngine &engine, const std::vector<stock::Movement> &movements) {
        if (!added) {
            // Another workstation's import lands while the first day is being posted.
            added = true;
            addSale(day(1), QStringLiteral("BRG"), 4);
            addSale(day(3), QStringLiteral("BRG"), 8);
        }
        sales::SalesPosting::moveBatch(engine, movements);
    });
    // Only the two rows present when the run began are posted, though day(1) was being posted when
    // its new row arrived.
    EXPECT_EQ(run.post().salesRows, 2);
    EXPECT_EQ(
        saleReductions(), (QMap<QPair<QDate, qint64>, double> { { { day(1), beef }, 1 }, { { day(2), beef }, 2 } }));
    EXPECT_EQ(unpostedSales(), 2);

    // The next run takes the two left: day(1) 1 + 4 = 5, day(3) 8; stock falls by 1 + 2 + 4 + 8 =
    // 15.
    EXPECT_EQ(posting().post().salesRows, 2);
    EXPECT_EQ(saleReductions(),
        (QMap<QPair<QDate, qint64>, double> {
            { { day(1), beef }, 5 }, { { day(2), beef }, 2 }, { { day(3), beef }, 8 } }));
    EXPECT_EQ(onHand(beef), 100 - 15);
}

TEST_P(SalesPostingTest, TheWindowShowsAFailureStaysOpenAndAnotherPressFinishesTheRun)
{
    const qint64 beef = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { beef, 2 } });
    for (int d = 1; d <= 2; ++d) {
        LineSpec line;
        line.product = QStringLiteral("BRG");
        addOrderWith(day(d), { line, line });
    }

    // The window runs on the fixture's database and fixed clock, with a stub cost update returning
    // false.
    TformImportProductSales::Environment env;
    env.database = db;
    env.now = testsupport::fixedClock();
    env.updateProductCosts = [] { return false; };
    TformImportProductSales form(env);
    // Before any setRange the window defaults to the day before through the same day by the fixed
    // clock.
    EXPECT_EQ(form.startDateEdit()->date(), itemtest::fixedNow().date().addDays(-1));
    EXPECT_EQ(form.endDateEdit()->date(), itemtest::fixedNow().date());
    {
        testsupport::MessageScript script;
        script.expectWarning(QStringLiteral("The End Date must be on after the Start Date"));
        // End before start: only a warning, nothing imported or posted.
        form.setRange(day(2), day(1));
        EXPECT_FALSE(form.importRecipeSales());
        EXPECT_EQ(postedLines(), 0);
    }
    form.setRange(day(1), day(2));
    // Fails day(2)'s batch with a database error, while day(1) is posted as usual.
    form.setStockMover([](stock::StockEngine &engine, const std::vector<stock::Movement> &movements) {
        if (movements.front().businessDay == day(2))
            throw db::DbError(QStringLiteral("The walk-in is locked."));
        sales::SalesPosting::moveBatch(engine, movements);
    });
    {
        testsupport::MessageScript script;
        script.expectError(QStringLiteral("The walk-in is locked."));
        EXPECT_FALSE(form.importRecipeSales());
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
    // Day(1)'s two burgers of 2 beef each stay posted: 4.
    EXPECT_EQ(saleReductions(), (QMap<QPair<QDate, qint64>, double> { { { day(1), beef }, 4 } }));

    // Back to the plain batch step, and the same window is pressed again.
    form.setStockMover(&sales::SalesPosting::moveBatch);
    {
        testsupport::MessageScript script;
        // The first press already took the lines over, so the count is 0 and this press only posts
        // day(2).
        script.expectInformation(QStringLiteral("0 Recipe(s) were updated with sales information.  "));
        EXPECT_TRUE(form.importRecipeSales());
    }
    EXPECT_EQ(
        saleReductions(), (QMap<QPair<QDate, qint64>, double> { { { day(1), beef }, 4 }, { { day(2), beef }, 4 } }));
    // 100 - 4 - 4 = 92.
    EXPECT_EQ(onHand(beef), 92);
}

// TEST_P tests run only through this instantiation of the suite.
TALVENMARK_ON_BOTH_ENGINES(SalesPostingTest);

} // namespace
