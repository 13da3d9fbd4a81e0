// Saving recipes with their lines, and the copies of sub-recipes that follow every save.
#include "inventory/recipes/RecipeData.h"

#include "app/common/RixCommon.h"
#include "inventory/recipes/RecipeCost.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/recipes/RecipeFixture.h"

#include <QSqlQuery>

using recipetest::ItemSpec;
using recipetest::PantryRecipeTest;

class RecipeSave : public PantryRecipeTest
{
protected:
    // Saves the stored recipe with its lines as they are after `change`.
    RecipeWriteResult saveWith(qint64 recipe, const std::function<void(Recipe &, QList<RecipeLine> &)> &change)
    {
        // The recipe must already be stored, since find's result is dereferenced unchecked.
        Recipe stored = *recipeData().find(recipe);
        QList<RecipeLine> current = lines(recipe);
        change(stored, current);
        // The shown cost passed is an empty Money, so saving a production recipe through this
        // helper sets its item's case cost to nothing. The last argument, a minute after the
        // fourth, is the time stamped on copied lines (checked below), which tells them apart from
        // own lines.
        return recipeData().save(stored, current, Money(), itemtest::fixedNow(), itemtest::fixedNow().addSecs(60));
    }
};

TEST_P(RecipeSave, ANewRecipeGetsItsNumberFromTheInsertAndKeepsItsLinesInOrder)
{
    // "Older" takes the first number, so the new recipe's number must come out greater than 1.
    addRecipe(QStringLiteral("Older"));
    Recipe recipe;
    recipe.name = QStringLiteral("Bread");
    recipe.type = Recipe::standardType();
    recipe.menuPrice = Money::fromCents(450);
    recipe.foodCostPercentage = 25;
    // A line with no item is dropped by the save, so three lines go in and two come out.
    RecipeLine blank;
    RecipeLine first;
    first.item = salt;
    first.portion = 0.5;
    first.quantity = 0.5;
    first.unitOfMeasure = QStringLiteral("Oz");
    RecipeLine second = first;
    second.item = flour;
    second.portion = 10;
    const RecipeWriteResult result
        = recipeData().save(recipe, { first, blank, second }, Money(), itemtest::fixedNow(), itemtest::fixedNow());
    EXPECT_GT(result.number, 1);
    EXPECT_EQ(recipeData().find(result.number)->name, QStringLiteral("Bread"));
    EXPECT_EQ(recipeData().find(result.number)->dateModified, itemtest::fixedNow());
    EXPECT_EQ(lineSummary(result.number), (QStringList { "Salt 0.5", "Flour 10" })) << "a line without an item goes";

    // Saved again with a line removed and one changed: the kept line is the same row.
    QList<RecipeLine> stored = lines(result.number);
    // The blank line was dropped, so index 1 is flour; after removeFirst it is index 0 and gets
    // portion 12. Its row number must survive, so the save updates the kept line in place.
    const qint64 flourRow = stored[1].number;
    stored.removeFirst();
    stored[0].portion = 12;
    recipeData().save(*recipeData().find(result.number), stored, Money(), itemtest::fixedNow(), itemtest::fixedNow());
    ASSERT_EQ(lines(result.number).size(), 1);
    EXPECT_EQ(lines(result.number)[0].number, flourRow);
    EXPECT_EQ(lineSummary(result.number), (QStringList { "Flour 12" }));
}

// Sauce is flour 1 and oil 2 cups; Pizza takes it twice and Pasta three times. After the save,
// Sauce's flour 1.5 shows up as 1.5 x 2 = 3 in Pizza and 1.5 x 3 = 4.5 in Pasta. The oil copies
// go, and the copy stays between Salt and Flour 5.
TEST_P(RecipeSave, ASavedSubRecipeIsRewrittenWhereItStandsInEveryRecipeThatIncludesIt)
{
    const qint64 sauce = addRecipe(QStringLiteral("Sauce"), Recipe::subRecipeType());
    addLine(sauce, flour, 1);
    addLine(sauce, oil, 2, QStringLiteral("c"));
    const qint64 pizza = addRecipe(QStringLiteral("Pizza"));
    addLine(pizza, salt, 1);
    includeSubRecipe(pizza, sauce, 2);
    addLine(pizza, flour, 5);
    const qint64 pasta = addRecipe(QStringLiteral("Pasta"));
    includeSubRecipe(pasta, sauce, 3);

    saveWith(sauce, [](Recipe &, QList<RecipeLine> &current) {
        current[0].portion = 1.5;
        current.removeLast();
    });
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Salt 1", "Flour 3 <Sauce>", "Flour 5" }));
    EXPECT_EQ(lineSummary(pasta), (QStringList { "Flour 4.5 <Sauce>" }));
    const RecipeLine copy = lines(pasta)[0];
    // A copy's quantity is the sub-recipe's own portion, and its portion and extended portion are
    // that times the multiplier.
    EXPECT_EQ(copy.quantity, 1.5);
    EXPECT_EQ(copy.extendedPortion, 4.5);
    EXPECT_EQ(copy.dateModified, itemtest::fixedNow().addSecs(60)) << "copies carry the server's time";

    // A volume line's extended portion follows its conversion: 4 cups make 1 quart.
    saveWith(sauce, [this](Recipe &, QList<RecipeLine> &current) {
        RecipeLine cups = current[0];
        // A cleared number makes the save store this as a new line of Sauce rather than a second
        // version of the flour row.
        cups.number = 0;
        cups.item = oil;
        cups.portion = 2;
        cups.unitOfMeasure = QStringLiteral("c");
        current.append(cups);
    });
    // Two cups taken twice gives Oil 4 in Pizza, placed after the flour copy as in Sauce.
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Salt 1", "Flour 3 <Sauce>", "Oil 4 <Sauce>", "Flour 5" }));
    EXPECT_EQ(lines(pizza)[2].extendedPortion, 1);

    // Saved as a recipe of its own, it leaves the recipes that included it.
    saveWith(sauce, [](Recipe &recipe, QList<RecipeLine> &) { recipe.type = Recipe::standardType(); });
    // Once Sauce is a standard recipe, every copy of it goes. Pasta held nothing else, so it is
    // left empty.
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Salt 1", "Flour 5" }));
    EXPECT_TRUE(lines(pasta).isEmpty());
}

// Workstation 1 has "Gravy" open while workstation 2 changes its sub-recipe "Roux": the copies
// in Gravy follow Roux as it is stored when Gravy is saved, whatever the window still held.
TEST_P(RecipeSave, ARecipeSavedFromAnOlderCopyKeepsItsSubRecipesAsTheyAreStored)
{
    const qint64 roux = addRecipe(QStringLiteral("Roux"), Recipe::subRecipeType());
    addLine(roux, flour, 4);
    addLine(roux, oil, 1, QStringLiteral("c"));
    const qint64 gravy = addRecipe(QStringLiteral("Gravy"));
    addLine(gravy, salt, 1);
    includeSubRecipe(gravy, roux, 2);
    addLine(gravy, flour, 1);
    // The window keeps the copies of the old Roux: Flour 8 (quantity 4) and Oil 2 (quantity 1).
    const QList<RecipeLine> window = lines(gravy); // what workstation 1 opened

    saveWith(roux, [this](Recipe &, QList<RecipeLine> &current) {
        current[0].portion = 8;
        RecipeLine more = current[0];
        more.number = 0;
        more.item = salt;
        more.portion = 0.5;
        current.append(more);
    });
    // The new Roux times 2: flour 8 x 2 = 16, oil 1 x 2 = 2, salt 0.5 x 2 = 1.
    const QStringList rebuilt { "Salt 1", "Flour 16 <Roux>", "Oil 2 <Roux>", "Salt 1 <Roux>", "Flour 1" };
    ASSERT_EQ(lineSummary(gravy), rebuilt);
    const Money rebuiltCost = recipeCost(db, gravy);

    // Workstation 1 saves Gravy with its own lines changed and the copies it opened with.
    QList<RecipeLine> edited = window;
    // The last line is Gravy's own flour, the only line the window really changed.
    edited.last().portion = 2;
    recipeData().save(*recipeData().find(gravy), edited, Money(), itemtest::fixedNow(), itemtest::fixedNow());
    EXPECT_EQ(
        lineSummary(gravy), (QStringList { "Salt 1", "Flour 16 <Roux>", "Oil 2 <Roux>", "Salt 1 <Roux>", "Flour 2" }));
    // Flour costs 1.00 an ounce, so 1 to 2 ounces adds exactly 1.00. The stale copies in the
    // window add nothing.
    EXPECT_EQ(recipeCost(db, gravy), rebuiltCost + Money::fromCents(100)) << "one more ounce of flour, nothing else";
    const QList<RecipeLine> saved = lines(gravy);
    // Index 1 is the flour copy; its quantity is Roux's stored portion 8, not the 4 the window
    // held.
    EXPECT_EQ(saved[1].quantity, 8) << "a copy keeps the sub-recipe's own portion";
    EXPECT_EQ(saved[2].extendedPortion, 0.5) << "two cups are half a quart";

    // The window had taken Roux three times instead: its multiplier stays, with Roux's lines now.
    QList<RecipeLine> retaken = window;
    // Each copy's portion over its quantity gives the multiplier: 4 x 3 = 12 over 4 is 3. The save
    // applies that 3 to Roux as stored: flour 8 x 3 = 24, oil 1 x 3 = 3, salt 0.5 x 3 = 1.5.
    for (RecipeLine &line : retaken)
        if (line.isCopied())
            line.portion = line.quantity * 3;
    recipeData().save(*recipeData().find(gravy), retaken, Money(), itemtest::fixedNow(), itemtest::fixedNow());
    EXPECT_EQ(lineSummary(gravy),
        (QStringList { "Salt 1", "Flour 24 <Roux>", "Oil 3 <Roux>", "Salt 1.5 <Roux>", "Flour 1" }));
}

// Mix takes Vinaigrette twice and Salad takes Mix three times, so Salad's oil is 1 x 2 x 3 = 6.
// Halving Vinaigrette's oil to 0.5 gives 1 in Mix and 3 in Salad. A save of Vinaigrette must
// therefore also rebuild recipes that include it only through Mix.
TEST_P(RecipeSave, RecipesThatIncludeASubRecipeThroughAnotherFollowIt)
{
    const qint64 vinaigrette = addRecipe(QStringLiteral("Vinaigrette"), Recipe::subRecipeType());
    addLine(vinaigrette, oil, 1, QStringLiteral("c"));
    const qint64 mix = addRecipe(QStringLiteral("Mix"), Recipe::subRecipeType());
    addLine(mix, salt, 1);
    includeSubRecipe(mix, vinaigrette, 2);
    const qint64 salad = addRecipe(QStringLiteral("Salad"));
    includeSubRecipe(salad, mix, 3);
    addLine(salad, flour, 1);
    ASSERT_EQ(lineSummary(salad), (QStringList { "Salt 3 <Mix>", "Oil 6 <Mix>", "Flour 1" }));

    saveWith(vinaigrette, [](Recipe &, QList<RecipeLine> &current) { current[0].portion = 0.5; });
    EXPECT_EQ(lineSummary(mix), (QStringList { "Salt 1", "Oil 1 <Vinaigrette>" }));
    EXPECT_EQ(lineSummary(salad), (QStringList { "Salt 3 <Mix>", "Oil 3 <Mix>", "Flour 1" }));

    saveWith(vinaigrette, [](Recipe &recipe, QList<RecipeLine> &) { recipe.type = Recipe::standardType(); });
    EXPECT_EQ(lineSummary(mix), (QStringList { "Salt 1" }));
    // Vinaigrette's removal from Mix carries on to Salad's copy of Mix.
    EXPECT_EQ(lineSummary(salad), (QStringList { "Salt 3 <Mix>", "Flour 1" }));
}

// Left includes Right and Right includes Left. Saving Base, which Left includes, reaches the cycle
// while rebuilding, so the save throws. The unchanged digest shows that none of its writes remain.
TEST_P(RecipeSave, ARecipeThatWouldContainItselfIsRefusedAndNothingIsWritten)
{
    const qint64 base = addRecipe(QStringLiteral("Base"), Recipe::subRecipeType());
    addLine(base, flour, 1);
    const qint64 left = addRecipe(QStringLiteral("Left"), Recipe::subRecipeType());
    const qint64 right = addRecipe(QStringLiteral("Right"), Recipe::subRecipeType());
    addLine(left, salt, 1);
    addLine(right, salt, 2);
    includeSubRecipe(left, base, 1);
    includeSubRecipe(left, right, 1);
    includeSubRecipe(right, left, 1);
    const QString before = digest();
    try {
        saveWith(base, [](Recipe &, QList<RecipeLine> &current) { current[0].portion = 9; });
        ADD_FAILURE() << "the cycle was not noticed";
    } catch (const RecipeRuleError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("\"Left\" would contain itself as a sub-recipe.  Remove the sub-recipe that leads back to "
                           "it, then save again."));
    }
    EXPECT_EQ(digest(), before);
}

// Both of Pizza's copies have quantity 0, so no multiplier can be read and Sauce counts 0 times,
// with a warning. Pasta's second copy has portion 6 over quantity 2, giving 3: flour 1 x 3 = 3,
// salt 2 x 3 = 6. So Pasta gets no warning.
TEST_P(RecipeSave, CopiesWithoutAQuantityCountNoTimesAndSaySo)
{
    const qint64 sauce = addRecipe(QStringLiteral("Sauce"), Recipe::subRecipeType());
    addLine(sauce, flour, 1);
    addLine(sauce, salt, 2);
    const qint64 pizza = addRecipe(QStringLiteral("Pizza"));
    addLine(pizza, oil, 1, QStringLiteral("c"));
    // The arguments after the unit name the sub-recipe the line was copied from and the copy's
    // quantity, here 0.
    addLine(pizza, flour, 4, QStringLiteral("Oz"), sauce, 0);
    addLine(pizza, salt, 8, QStringLiteral("Oz"), sauce, 0);
    const qint64 pasta = addRecipe(QStringLiteral("Pasta"));
    // One copy without a quantity; the other still tells the multiplier.
    addLine(pasta, flour, 4, QStringLiteral("Oz"), sauce, 0);
    addLine(pasta, salt, 6, QStringLiteral("Oz"), sauce, 2);

    // An unchanged save still rebuilds every recipe that includes Sauce.
    const RecipeWriteResult result = saveWith(sauce, [](Recipe &, QList<RecipeLine> &) {});
    EXPECT_EQ(result.warnings,
        (QStringList { "Line 2 of \"Pizza\" (Flour, from the sub-recipe \"Sauce\") has a quantity of 0, so \"Sauce\" "
                       "now counts 0 times in \"Pizza\"." }));
    EXPECT_EQ(lineSummary(pizza), (QStringList { "Oil 1", "Flour 0 <Sauce>", "Salt 0 <Sauce>" }));
    EXPECT_EQ(lineSummary(pasta), (QStringList { "Flour 3 <Sauce>", "Salt 6 <Sauce>" }));
}

// Flour at 1.00 an ounce makes the batch cost 3.3333. The produced item's case cost comes from the
// shown cost passed to save. That cost is not divided by the yield of 30.
TEST_P(RecipeSave, AProductionRecipeSetsItsItemsCaseCostToTheShownCost)
{
    const qint64 dough = addItem(ItemSpec { QStringLiteral("Dough Ball"), Money() });
    const qint64 batch = addRecipe(QStringLiteral("Dough Batch"), Recipe::productionType());
    addLine(batch, flour, 3.3333);
    setProductionItem(batch, dough, 30);
    const Money cost = recipeCost(db, batch);
    // Money holds four decimals, so 3.3333 is 33333 units.
    ASSERT_EQ(cost, Money::fromUnits(33333));
    saveWith(batch, [](Recipe &, QList<RecipeLine> &) {});
    // saveWith hands 0 as the shown cost; the window hands the cost rounded to cents.
    EXPECT_EQ(data().find(dough)->caseCost, Money());
    recipeData().save(
        *recipeData().find(batch), lines(batch), recipeCostShown(cost), itemtest::fixedNow(), itemtest::fixedNow());
    // recipeCostShown rounds 3.3333 to 3.33, which becomes the case cost.
    EXPECT_EQ(data().find(dough)->caseCost, Money::fromCents(333));
}

// The product code and the unit both hold a single quote, so these lookups must take them as
// values without breaking the SQL.
TEST_P(RecipeSave, LookupsBindTheirValues)
{
    const qint64 sub = addRecipe(QStringLiteral("Sub B"), Recipe::subRecipeType(), QStringLiteral("X'1"));
    const qint64 other = addRecipe(QStringLiteral("sub a"), Recipe::subRecipeType());
    const qint64 plate = addRecipe(QStringLiteral("Plate"));
    addLine(sub, salt, 1);
    includeSubRecipe(plate, sub, 1);
    addLine(plate, salt, 1);

    // X'1 belongs to Sub B: asked on behalf of Plate it is held by another recipe, and asked on
    // behalf of Sub B itself it is not.
    EXPECT_TRUE(recipeData().productCodeHeldByOther(QStringLiteral("X'1"), plate));
    EXPECT_FALSE(recipeData().productCodeHeldByOther(QStringLiteral("X'1"), sub));
    EXPECT_EQ(recipeData().includingRecipes(sub), (QList<qint64> { plate }));
    QStringList offered;
    // "sub a" comes first, though it was added later and its lower-case first letter sorts after a
    // capital by code point.
    for (const RecipeData::Choice &choice : recipeData().subRecipeChoices({ plate }))
        offered << choice.name;
    EXPECT_EQ(offered, (QStringList { "sub a", "Sub B" }));
    offered.clear();
    // A number in the list keeps that recipe out of the choices, so Sub B is not offered; the 0
    // matches nothing.
    for (const RecipeData::Choice &choice : recipeData().subRecipeChoices({ sub, 0 }))
        offered << choice.name;
    EXPECT_EQ(offered, (QStringList { "sub a" }));
    EXPECT_EQ(recipeData().recipesIn({ other, plate }).size(), 2);

    // A renamed unit follows the item into other recipes' lines, quote and all.
    recipeData().setItemUnitInOtherRecipes(salt, QStringLiteral("O'z"), plate);
    EXPECT_EQ(recipeLineUnits(salt), (QStringList { "O'z", "Oz", "Oz" }));

    EXPECT_TRUE(recipeData().remove(plate));
    // A second remove finds nothing and reports false, and the recipe's lines are gone as well.
    EXPECT_FALSE(recipeData().remove(plate));
    EXPECT_EQ(
        db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { plate }).toInt(),
        0);
}

TALVENMARK_ON_BOTH_ENGINES(RecipeSave);
