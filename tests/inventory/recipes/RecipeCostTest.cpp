// The recipe cost rule on stored recipes and the figures the recipe entry shows beside it.
#include "inventory/recipes/RecipeCost.h"

#include "tests/inventory/recipes/RecipeFixture.h"

using recipetest::ItemSpec;
using recipetest::RecipeTest;

namespace {

Money money(const char *text)
{
    Money amount;
    EXPECT_TRUE(Money::parse(QString::fromLatin1(text), &amount)) << text;
    return amount;
}

// The figures the recipe entry shows for a cost, a menu price and a food cost percentage.
struct FiguresCase
{
    const char *cost, *menuPrice;
    double foodCost;
    RecipeFigures expected;
};

void expectFigures(const FiguresCase &c)
{
    const RecipeFigures figures = recipeFigures(money(c.cost), money(c.menuPrice), c.foodCost);
    EXPECT_EQ(figures.totalCost, c.expected.totalCost) << c.cost;
    EXPECT_EQ(figures.actualFoodCost, c.expected.actualFoodCost) << c.cost;
    EXPECT_EQ(figures.contributionMargin, c.expected.contributionMargin) << c.cost;
    EXPECT_EQ(figures.suggestedPrice, c.expected.suggestedPrice) << c.cost;
}

} // namespace

class RecipeCost : public RecipeTest
{
};

TEST_P(RecipeCost, FollowsTheRuleForEveryKindOfLine)
{
    // Per recipe: the items of its lines and the cost the rule gives.
    struct Line
    {
        ItemSpec item;
        double portion;
        QString unit;
    };
    struct Case
    {
        const char *name;
        QList<Line> lines;
        const char *cost;
    };
    const ItemSpec plain { QStringLiteral("Tomatoes"), Money::fromCents(2400), 4, 6 };
    const ItemSpec quarts { QStringLiteral("Stock"), Money::fromCents(1200), 1, 4, QStringLiteral("qt"),
        QStringLiteral("qt"), 1 };
    // Half a pound of flour makes a cup: stock in pounds, measured in cups.
    const ItemSpec flour { QStringLiteral("Flour"), Money::fromCents(2000), 2, 5, QStringLiteral("Lb"),
        QStringLiteral("c"), 0.5 };
    ItemSpec emptyConversion = plain;
    emptyConversion.conversionUnit = QString();
    emptyConversion.weightConversion = 2;
    ItemSpec noPackages = plain;
    noPackages.packageSize = 0;
    ItemSpec noUnits = plain;
    noUnits.usableQuantity = 0;
    const ItemSpec thirds { QStringLiteral("Thirds"), Money::fromCents(100), 1, 3 };
    const Case cases[] = {
        { "24.00 a case of 4 x 6, 2 units", { { plain, 2, QStringLiteral("Oz") } }, "2.0000" },
        { "2 cups of a quart item", { { quarts, 2, QStringLiteral("c") } }, "1.5000" },
        { "3 tbsp of flour at 2.00 a pound", { { flour, 3, QStringLiteral("tbsp") } }, "0.1875" },
        { "an empty conversion unit is none", { { emptyConversion, 2, QStringLiteral("Oz") } }, "2.0000" },
        { "no packages", { { noPackages, 2, QStringLiteral("Oz") } }, "0.0000" },
        { "no units", { { noUnits, 2, QStringLiteral("Oz") }, { plain, 1, QStringLiteral("Oz") } }, "1.0000" },
        // Plain lines are summed first and rounded once: 0.33333 + 0.33333 gives 0.6667.
        { "plain lines round once", { { thirds, 1, QStringLiteral("Oz") }, { thirds, 1, QStringLiteral("Oz") } },
            "0.6667" },
        { "mixed", { { plain, 2, QStringLiteral("Oz") }, { quarts, 2, QStringLiteral("c") } }, "3.5000" },
    };
    int n = 0;
    for (const Case &c : cases) {
        const qint64 recipe = addRecipe(QString::fromLatin1(c.name));
        for (const Line &line : c.lines) {
            ItemSpec spec = line.item;
            spec.description += QString::number(++n);
            addLine(recipe, addItem(spec), line.portion, line.unit);
        }
        EXPECT_EQ(recipeCost(db, recipe), money(c.cost)) << c.name;
    }
}

TEST_P(RecipeCost, LeavesOutLinesOfItemsThatAreGoneAndCountsCopiedLines)
{
    const qint64 kept = addItem(ItemSpec { QStringLiteral("Kept") });
    const qint64 gone = addItem(ItemSpec { QStringLiteral("Gone") });
    const qint64 sub = addRecipe(QStringLiteral("Sauce"), Recipe::subRecipeType());
    addLine(sub, kept, 1);
    const qint64 recipe = addRecipe(QStringLiteral("Plate"));
    addLine(recipe, kept, 2);
    addLine(recipe, gone, 5);
    includeSubRecipe(recipe, sub, 3);
    ASSERT_TRUE(data().remove(gone));
    // 1.00 a unit: 2 own units and 3 copied ones.
    EXPECT_EQ(recipeCost(db, recipe), money("5"));
}

TEST(RecipeFigures, ShowDashesWhereThereIsNothingToDivide)
{
    const FiguresCase cases[] = {
        { "3", "12", 30, { "3.00", "25.00%", "9.00", "10.00" } },
        { "0", "12", 30, { "0.00", "---", "---", "0.00" } },
        { "3", "0", 0, { "3.00", "---", "-3.00", "---" } },
        { "2.3456", "10", 25, { "2.35", "23.46%", "7.65", "9.38" } },
        // Exact half cents go away from zero: 1.245 and the margin 8.755 both up.
        { "1.245", "10", 25, { "1.25", "12.45%", "8.76", "4.98" } },
    };
    for (const FiguresCase &c : cases)
        expectFigures(c);
}

// A figure shown with two decimals rounds as a person does: a half goes away from zero, and the
// half is the decimal's, not the binary fraction's (1.005 is a half).
TEST(RecipeFigures, HalvesGoAwayFromZero)
{
    const FiguresCase cases[] = {
        { "0.1875", "0", 30, { "0.19", "---", "-0.19", "0.63" } },
        { "0.125", "1", 0, { "0.13", "12.50%", "0.88", "---" } },
        { "3.125", "10.25", 0, { "3.13", "30.49%", "7.13", "---" } },
        { "1.125", "1", 0, { "1.13", "112.50%", "-0.13", "---" } },
        { "0.1005", "10", 0, { "0.10", "1.01%", "9.90", "---" } },
    };
    for (const FiguresCase &c : cases) {
        expectFigures(c);
        // A production recipe stores the cost its window shows.
        EXPECT_EQ(recipeCostShown(money(c.cost)).toString().left(c.expected.totalCost.size()), c.expected.totalCost)
            << c.cost;
    }
}

TEST(RecipeLineCost, IsBlankUntilTheItemHasACostAndSizes)
{
    RecipeCostLine line;
    line.caseCost = Money::fromCents(2400);
    line.units.packageSize = 4;
    line.units.usableQuantity = 6;
    line.portion = 2;
    ASSERT_TRUE(recipeLineCost(line).has_value());
    EXPECT_EQ(*recipeLineCost(line), Money::fromCents(200));

    RecipeCostLine volume = line;
    volume.conversionUnit = QStringLiteral("qt");
    volume.weightConversion = 1;
    volume.unitOfMeasure = QStringLiteral("c"); // 2 cups are half a quart
    EXPECT_EQ(*recipeLineCost(volume), Money::fromCents(50));

    RecipeCostLine noCost = line;
    noCost.caseCost = Money();
    RecipeCostLine noPackages = line;
    noPackages.units.packageSize = 0;
    RecipeCostLine noUnits = line;
    noUnits.units.usableQuantity = 0;
    for (const RecipeCostLine &blank : { noCost, noPackages, noUnits })
        EXPECT_FALSE(recipeLineCost(blank).has_value());
}

TALVENMARK_ON_BOTH_ENGINES(RecipeCost);
