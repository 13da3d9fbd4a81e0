// Menu engineering on a small menu whose classes are worked out by hand, on both engines.
#include "inventory/recipes/MenuEngineering.h"

#include "inventory/recipes/RecipeCost.h"
#include "inventory/recipes/ui/TformMEReport.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/support/MessageScript.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using recipetest::ItemSpec;
using recipetest::RecipeTest;

namespace {

// The rated period is all of February 2025; both ends count, and sales dated one day before it and
// one day after it are placed so that neither may enter any figure.
const QDate PeriodFirst(2025, 2, 1);
const QDate PeriodLast(2025, 2, 28);

// One expected row of "MEReport". Amounts in cents.
struct Expected
{
    const char *name;
    // foodCost is the cost of one portion in cents; mix is the quantity sold in the period, and
    // mixPercent is that quantity's share of the 1000 items sold.
    qint64 foodCost, mix;
    double mixPercent;
    // menuCosts and menuCM are the quantity sold times the food cost and times the margin (burger:
    // 200 × 6.50 = 1300.00 and 200 × 5.50 = 1100.00); revenues are what the sales rows actually
    // took (burger: 1400.00 + 917.00 = 2317.00).
    qint64 contributionMargin, menuCosts, menuCM, revenues;
    // The class is compared as the report writes it; the expected rows pair Star with position 1,
    // Plowhorse with 2, Puzzle with 3 and Dog with 4.
    const char *itemClass;
    int position;
};

} // namespace

// The menu: ten dishes; a sub-recipe and a production batch that are no dishes; sales of the
// period split over days, with sales outside it, not yet posted, or of a product no recipe sells.
//
// Unit costs: beef comes in cases of six packages of 10 Oz at 60.00, so 1.00 an Oz (not 6.00);
// buns 0.50; potatoes 0.20; cream 1.00 an Oz with 8 Oz to the cup, so 2 tbsp (1 Oz) cost 1.00.
// Saffron (package size 0) and herbs (usable quantity 0) cost nothing and are named.
//
// 1000 items sold; revenues less food costs are 4500.00 (the burgers sold 83.00 under their
// price), so the average margin is 4.50; ten dishes make the threshold 7 %.
class MenuEngineeringTest : public RecipeTest
{
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        // When the base setup says it stopped, nothing below may touch the database.
        if (testsupport::setUpStopped())
            return;
        // The unit cost is the case price over the product of the two counts: beef 6000 / (6 × 10)
        // = 100 cents, bun 1200 / (1 × 24) = 50, potato 1000 / (2 × 25) = 20.
        const qint64 beef = addItem(ItemSpec { QStringLiteral("Beef"), Money::fromCents(6000), 6, 10 });
        const qint64 bun = addItem(ItemSpec { QStringLiteral("Bun"), Money::fromCents(1200), 1, 24 });
        const qint64 potato = addItem(ItemSpec { QStringLiteral("Potato"), Money::fromCents(1000), 2, 25 });
        const qint64 cream = addItem(ItemSpec {
            QStringLiteral("Cream"), Money::fromCents(2400), 4, 6, QStringLiteral("Oz"), QStringLiteral("c"), 8 });
        const qint64 saffron = addItem(ItemSpec { QStringLiteral("Saffron"), Money::fromCents(5000), 1, 10 });
        const qint64 herbs = addItem(ItemSpec { QStringLiteral("Herbs"), Money::fromCents(900), 3, 1 });
        // The zeros are written after the items exist. The test then expects each of these lines
        // to cost nothing and to be listed among the uncosted lines, not to stop the build.
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Package Size" = 0 WHERE "Number" = ?)"), { saffron });
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Usable Quantity" = 0 WHERE "Number" = ?)"), { herbs });

        // Food costs from these lines: burger 6 × 1.00 + 0.50 = 6.50, slider 2.50, kids burger
        // 4.50, steak 12.00, fries and side salad 5 × 0.20 = 1.00, saffron rice 0 + 2 × 0.50 =
        // 1.00, herb bread 0.50. Every dish is in the Mains category.
        dish("Burger", "B1", 1200, { { beef, 6 }, { bun, 1 } });
        dish("Cream Soup", "CS", 600, { { cream, 2, "tbsp" } });
        dish("Slider", "SL", 700, { { beef, 2 }, { bun, 1 } });
        dish("Water", "W", 200, {});
        dish("Saffron Rice", "SR", 900, { { saffron, 1 }, { bun, 2 } });
        dish("Herb Bread", "HB", 400, { { herbs, 3 }, { bun, 1 } });
        dish("Steak", "ST", 3000, { { beef, 12 } });
        dish("Fries", "FR", 400, { { potato, 5 } });
        dish("Side Salad", "SS", 500, { { potato, 5 } });
        dish("Kids Burger", "KB", 800, { { beef, 4 }, { bun, 1 } });
        // The sub-recipe and the production batch get no register code and no sales here, so they
        // stay off the menu; the second test gives the sauce a code.
        const qint64 sauce = addRecipe(QStringLiteral("Sauce Base"), Recipe::subRecipeType());
        addLine(sauce, cream, 4, QStringLiteral("tbsp"));
        const qint64 patties = addRecipe(QStringLiteral("Patties"), Recipe::productionType());
        addLine(patties, beef, 40);

        // The burger's sales sit on the first and the last day of the period. At 12.00 each, 200
        // burgers would bring 2400.00, but the rows took 2317.00.
        sell("B1", 120, 1400.00, PeriodFirst);
        sell("B1", 80, 917.00, PeriodLast);
        // Sales without a date fall on 10 February, inside the period.
        sell("CS", 76, 456.00);
        sell("SL", 74, 518.00);
        sell("W", 150, 300.00);
        sell("SR", 10, 90.00);
        sell("HB", 100, 400.00);
        sell("ST", 50, 1500.00);
        sell("FR", 200, 800.00);
        sell("SS", 100, 500.00);
        sell("KB", 40, 320.00);
        // Counting any of these four would push itemsSold past 1000: a day before the period, a
        // day after it, an unposted sale on its last day, and a code that no recipe carries.
        sell("B1", 500, 6000.00, PeriodFirst.addDays(-1));
        sell("ST", 300, 9000.00, PeriodLast.addDays(1));
        sell("KB", 900, 7200.00, PeriodLast, false);
        sell("ZZ", 700, 700.00);
    }

    struct Line
    {
        qint64 item;
        double portion;
        const char *unit = "Oz";
    };

    // Creates a standard recipe under the register code, sets its price and category by a direct
    // update, then adds one line per ingredient in that line's unit (Oz unless given).
    qint64 dish(const char *name, const char *code, qint64 priceCents, const QList<Line> &lines)
    {
        const qint64 recipe = addRecipe(QString::fromLatin1(name), Recipe::standardType(), QString::fromLatin1(code));
        db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Menu Price" = ?, "Category" = ? WHERE "Number" = ?)"),
            { Money::fromCents(priceCents).toVariant(), QStringLiteral("Mains"), recipe });
        for (const Line &line : lines)
            addLine(recipe, line.item, line.portion, QString::fromLatin1(line.unit));
        return recipe;
    }

    // Inserts one posted sale row. The amount is the row's total takings, not a unit price: 120
    // burgers for 1400.00.
    void sell(
        const char *code, double quantity, double amount, const QDate &day = PeriodFirst.addDays(9), bool posted = true)
    {
        db.exec(QStringLiteral(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Retail Price", )"
                               R"("Business Day", "Posted to Reductions") VALUES (?, ?, ?, ?, ?))"),
            { QString::fromLatin1(code), quantity, Money::fromDouble(amount).toVariant(), db::dateValue(day), posted });
    }

    MenuPeriod period() const { return { PeriodFirst, PeriodLast }; }

    // Every row of "MEReport" as text, by name.
    QStringList reportRows() const
    {
        QSqlQuery q = db.exec(QStringLiteral(
            R"(SELECT "Number", "Name", "Category", "Menu Price", "Food Cost", "Menu Sales Mix", "Menu Mix Percent", )"
            R"("Menu Revenues", "Contribution Margin", "Menu Costs", "Menu CM", "Item Class", "Class Position", )"
            R"("Period Start", "Period End", "Average Margin", "Popularity Threshold" FROM "MEReport" )"
            R"(ORDER BY "Name", "Number")"));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int column = 0; column < 17; ++column) {
                const QVariant value = q.value(column);
                // Columns 3, 4, 7 to 10 and 15 hold the menu price, food cost, revenues, margin,
                // menu costs, menu margin and average margin. All of them go through Money's text,
                // so the average margin reads "4.5000".
                if (column == 3 || column == 4 || (column >= 7 && column <= 10) || column == 15)
                    fields << Money::fromVariant(value).toString();
                else if (column == 6 || column == 16)
                    fields << QString::number(value.toDouble(), 'f', 6);
                else if (column == 13 || column == 14)
                    fields << db::readDate(value).toString(Qt::ISODate);
                else
                    fields << value.toString();
            }
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Yields 0 when no recipe has the name, since an empty result converts to 0.
    qint64 recipeNamed(const QString &name) const
    {
        return db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Recipe" WHERE "Name" = ?)"), { name }).toLongLong();
    }
};

TEST_P(MenuEngineeringTest, RatesTheMenuAsWorkedByHand)
{
    // Traced totals: 1000 items sold; revenues of 7201.00 less food costs of 2701.00 leave
    // 4500.00, so the average margin is 4.50. The threshold is 70 % split over ten dishes, which
    // is 7 %.
    const MenuEngineeringResult result = MenuEngineering(db).build(period());
    EXPECT_EQ(result.rating.itemsSold, 1000);
    EXPECT_EQ(result.rating.averageMargin, Money::fromCents(450));
    EXPECT_DOUBLE_EQ(result.rating.popularityThreshold, 7.0);
    // Stars are the burger and cream soup; Plowhorses are fries, herb bread, side salad and water;
    // Puzzles are saffron rice and steak; Dogs are the kids burger and the slider.
    EXPECT_EQ(result.rating.count(MenuClass::Star), 2);
    EXPECT_EQ(result.rating.count(MenuClass::Plowhorse), 4);
    EXPECT_EQ(result.rating.count(MenuClass::Puzzle), 2);
    EXPECT_EQ(result.rating.count(MenuClass::Dog), 2);
    // Herb Bread is expected before Saffron Rice even though Saffron Rice was created first.
    ASSERT_EQ(result.uncostedLines.size(), 2);
    EXPECT_EQ(result.uncostedLines[0].recipeName + QStringLiteral(": ") + result.uncostedLines[0].itemDescription,
        QStringLiteral("Herb Bread: Herbs"));
    EXPECT_EQ(result.uncostedLines[1].recipeName + QStringLiteral(": ") + result.uncostedLines[1].itemDescription,
        QStringLiteral("Saffron Rice: Saffron"));

    // 7.4 % rounds to 7, which is not above the threshold; 7.6 % rounds to 8, which is. A margin
    // equal to the average (the slider's 4.50) is not profitable. Water has no lines: no food
    // cost, its whole price is margin.
    const Expected expected[] = {
        { "Burger", 650, 200, 20.0, 550, 130000, 110000, 231700, "Star", 1 },
        { "Cream Soup", 100, 76, 7.6, 500, 7600, 38000, 45600, "Star", 1 },
        { "Fries", 100, 200, 20.0, 300, 20000, 60000, 80000, "Plowhorse", 2 },
        { "Herb Bread", 50, 100, 10.0, 350, 5000, 35000, 40000, "Plowhorse", 2 },
        { "Kids Burger", 450, 40, 4.0, 350, 18000, 14000, 32000, "Dog", 4 },
        { "Saffron Rice", 100, 10, 1.0, 800, 1000, 8000, 9000, "Puzzle", 3 },
        { "Side Salad", 100, 100, 10.0, 400, 10000, 40000, 50000, "Plowhorse", 2 },
        { "Slider", 250, 74, 7.4, 450, 18500, 33300, 51800, "Dog", 4 },
        { "Steak", 1200, 50, 5.0, 1800, 60000, 90000, 150000, "Puzzle", 3 },
        { "Water", 0, 150, 15.0, 200, 0, 30000, 30000, "Plowhorse", 2 },
    };
    const QStringList rows = reportRows();
    ASSERT_EQ(rows.size(), int(std::size(expected))) << rows.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        const Expected &e = expected[i];
        const qint64 number = recipeNamed(QString::fromLatin1(e.name));
        // Expected holds no menu price, so margin plus food cost gives it back (burger 550 + 650 =
        // 1200).
        const Money price = Money::fromCents(e.contributionMargin + e.foodCost);
        // The last four fields are the same on every row: the period, the average margin and the
        // threshold.
        const QString row = QStringList { QString::number(number), QString::fromLatin1(e.name), QStringLiteral("Mains"),
            price.toString(), Money::fromCents(e.foodCost).toString(), QString::number(e.mix),
            QString::number(e.mixPercent, 'f', 6), Money::fromCents(e.revenues).toString(),
            Money::fromCents(e.contributionMargin).toString(), Money::fromCents(e.menuCosts).toString(),
            Money::fromCents(e.menuCM).toString(), QString::fromLatin1(e.itemClass), QString::number(e.position),
            QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), QStringLiteral("4.5000"),
            QStringLiteral("7.000000") }
                                .join(QLatin1Char('|'));
        EXPECT_EQ(rows[i], row);
        // One recipe, one cost: the food cost is the recipe cost the entry shows.
        EXPECT_EQ(Money::fromCents(e.foodCost), recipeCost(db, number)) << e.name;
    }
}

// Whether a recipe is a dish is decided by its being sold, not by its type: a sub-recipe the
// register also sells on its own is rated, a standard recipe the register never sells is not.
TEST_P(MenuEngineeringTest, TheMenuIsEveryRecipeThatIsSoldWhateverItsType)
{
    // A sub-recipe that carries a register code and has 30 sales in the period.
    db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "RIX Product Code" = 'SB' WHERE "Name" = 'Sauce Base')"));
    sell("SB", 30, 90.00);
    // Staff Meal has no code. Special is a production recipe with code SP and no sales, yet it is
    // listed and reported. That makes twelve rated recipes, so the threshold becomes 70 / 12 ≈
    // 5.83 % and items sold 1000 + 30.
    addRecipe(QStringLiteral("Staff Meal"));
    const qint64 special = addRecipe(QStringLiteral("Special"), Recipe::productionType(), QStringLiteral("SP"));

    QStringList names;
    for (const MenuItemFigures &figures : MenuEngineering(db).figures(period()))
        names << figures.name;
    EXPECT_EQ(names,
        (QStringList { "Burger", "Cream Soup", "Fries", "Herb Bread", "Kids Burger", "Saffron Rice", "Sauce Base",
            "Side Salad", "Slider", "Special", "Steak", "Water" }));
    const MenuEngineeringResult result = MenuEngineering(db).build(period());
    EXPECT_DOUBLE_EQ(result.rating.popularityThreshold, 70.0 / 12);
    EXPECT_EQ(result.rating.itemsSold, 1030);
    EXPECT_TRUE(reportRows().join(QLatin1Char('\n')).contains(QStringLiteral("%1|Special|").arg(special)));
}

TEST_P(MenuEngineeringTest, ASecondRunGivesTheSameRowsAndNothingOfEarlierRunsSurvives)
{
    // This leftover row uses a number no recipe has. The build must clear the whole table, not
    // only the rows it writes again.
    db.exec(QStringLiteral(R"(INSERT INTO "MEReport" ("Number", "Name", "Item Class", "Class Position") )"
                           R"(VALUES (999, 'Dropped Dish', 'Star', 1))"));
    MenuEngineering(db).build(period());
    const QStringList first = reportRows();
    ASSERT_EQ(first.size(), 10);
    EXPECT_FALSE(first.join(QLatin1Char('\n')).contains(QStringLiteral("Dropped Dish")));
    // A second build over unchanged data must give the same rows, numbers included.
    MenuEngineering(db).build(period());
    EXPECT_EQ(reportRows(), first);

    // With no recipes left, the build still runs and leaves the table empty.
    db.exec(QStringLiteral(R"(DELETE FROM "Recipe")"));
    MenuEngineering(db).build(period());
    EXPECT_TRUE(reportRows().isEmpty());
}

TEST_P(MenuEngineeringTest, TheDefaultPeriodIsTheLastThirtyBusinessDaysWithPostedSales)
{
    const QDate today(2025, 6, 1);
    // With no sales at all, the default ends today and starts 29 days earlier: 3 May to 1 June is
    // 30 days counted inclusively.
    db.exec(QStringLiteral(R"(DELETE FROM "Sales")"));
    EXPECT_EQ(MenuEngineering(db).defaultPeriod(today), (MenuPeriod { QDate(2025, 5, 3), today }));

    // Closed on Mondays: thirty business days reach back further than thirty days.
    QDate day(2025, 3, 1);
    // The loop's increment also runs on continue, so each Monday is passed without a sale. After
    // the loop, day is one past the last sale.
    for (int open = 0; open < 40; day = day.addDays(1)) {
        if (day.dayOfWeek() == Qt::Monday)
            continue;
        sell("B1", 1, 12.0, day);
        ++open;
    }
    const QDate lastPosted = day.addDays(-1);
    // Unposted sales after the last posted day must not move the period's end; the end comes from
    // posted sales, not from today.
    sell("B1", 1, 12.0, lastPosted.addDays(1), false);
    sell("B1", 1, 12.0, lastPosted.addDays(2), false);
    QDate first = lastPosted;
    // Counts 29 more open days back from lastPosted, which is itself the first of the
    // DefaultBusinessDays. Each Monday is hopped once, which is enough because no two Mondays are
    // adjacent.
    for (int open = 1; open < MenuEngineering::DefaultBusinessDays; ++open) {
        first = first.addDays(-1);
        if (first.dayOfWeek() == Qt::Monday)
            first = first.addDays(-1);
    }
    EXPECT_EQ(MenuEngineering(db).defaultPeriod(today), (MenuPeriod { first, lastPosted }));
    // Proves that the thirty business days span more than thirty calendar days.
    EXPECT_LT(first, lastPosted.addDays(-29));
}

// The window: its build refuses a period that ends before it starts, and a failure in the middle
// of refilling the table leaves the rows of the previous run.
TEST_P(MenuEngineeringTest, TheWindowKeepsThePreviousRowsWhenABuildFails)
{
    TformMEReport form(db, PeriodLast, {});
    form.setPeriod(period());
    ASSERT_TRUE(form.BuildMenuEngineering());
    const QStringList before = reportRows();
    ASSERT_EQ(before.size(), 10);
    // labStars shows the Star count of the last successful build.
    EXPECT_EQ(form.figureText("labStars"), QStringLiteral("2"));
    EXPECT_EQ(form.uncostedLines(), (QStringList { "Herb Bread: Herbs", "Saffron Rice: Saffron" }));

    // A start after the end is refused with a warning before anything is written.
    form.setPeriod({ PeriodLast, PeriodFirst });
    {
        testsupport::MessageScript script;
        script.expectWarning(QStringLiteral("The end date must be on or after the start date."));
        EXPECT_FALSE(form.BuildMenuEngineering());
    }

    // The steak's row cannot be written: by then the old rows are deleted and others written.
    if (engine() == db::Engine::Sqlite) {
        db.exec(QStringLiteral(R"(CREATE TRIGGER "RefuseSteak" BEFORE INSERT ON "MEReport" )"
                               R"(WHEN NEW."Name" = 'Steak' BEGIN SELECT RAISE(ABORT, 'no steak today'); END)"));
    } else {
        db.exec(QStringLiteral(R"(CREATE FUNCTION "RefuseSteak"() RETURNS trigger AS $body$ BEGIN )"
                               R"(IF NEW."Name" = 'Steak' THEN RAISE EXCEPTION 'no steak today'; END IF; )"
                               R"(RETURN NEW; END $body$ LANGUAGE plpgsql)"));
        db.exec(QStringLiteral(R"(CREATE TRIGGER "RefuseSteak" BEFORE INSERT ON "MEReport" )"
                               R"(FOR EACH ROW EXECUTE FUNCTION "RefuseSteak"())"));
    }
    // Raising every price and starting a day earlier (which adds the 500 earlier burgers) would
    // make a finished build write different rows. A table equal to before therefore shows the old
    // rows were kept, not rewritten.
    db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Menu Price" = ?)"), { Money::fromCents(5000).toVariant() });
    form.setPeriod({ PeriodFirst.addDays(-1), PeriodLast });
    // The recorder captures every message box. Exactly one Error box is expected, and its text
    // carries the trigger's message.
    testsupport::MessageRecorder recorder;
    EXPECT_FALSE(form.BuildMenuEngineering());
    recorder.stop();
    ASSERT_EQ(recorder.kinds(), QList<Messages::Kind> { Messages::Kind::Error });
    EXPECT_TRUE(recorder.boxes()[0].second.contains(QStringLiteral("no steak today")));
    EXPECT_EQ(reportRows(), before);
    // The figures on the form keep the previous build's values as well.
    EXPECT_EQ(form.figureText("labStars"), QStringLiteral("2"));
}

TEST_P(MenuEngineeringTest, ADoubleClickOnTheRecipeEntrysPictureOpensMenuEngineering)
{
    QWidget *previewedFrom = nullptr;
    RecipeContext context = recipeContext();
    // Records which widget asked for the preview instead of showing a report.
    context.recipes.previewMenuEngineering = [&](QWidget *owner) { previewedFrom = owner; };
    TformRecipeEntry entry(context);
    ASSERT_TRUE(entry.openEdit(recipeNamed(QStringLiteral("Burger"))));
    auto *picture = entry.findChild<QLabel *>(QStringLiteral("imgMenuEngineering"));
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->pixmap().isNull());
    entry.show();
    TformMEReport *shown = nullptr;
    // The handler runs once the form is shown modally. It must end with reject so that the
    // double-click below returns.
    testsupport::whenModal<TformMEReport>([&](TformMEReport &form) {
        shown = &form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Menu Engineering"));
        form.setPeriod(period());
        EXPECT_TRUE(form.BuildMenuEngineering());
        auto *preview = form.findChild<QPushButton *>(QStringLiteral("btnPreview"));
        EXPECT_TRUE(preview->isEnabled());
        // Clicking Preview passes the modal form itself as owner, which is checked after the
        // double-click.
        QTest::mouseClick(preview, Qt::LeftButton);
        form.reject();
    });
    QTest::mouseDClick(picture, Qt::LeftButton);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(previewedFrom, shown);
    // The rows built inside the modal form remain after it is rejected.
    EXPECT_EQ(reportRows().size(), 10);
    // Without a report module the report cannot be offered.
    EXPECT_FALSE(TformMEReport(db, PeriodLast, {}).findChild<QPushButton *>(QStringLiteral("btnPreview"))->isEnabled());
}

TALVENMARK_ON_BOTH_ENGINES(MenuEngineeringTest);
