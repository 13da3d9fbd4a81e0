#pragma once

#include "inventory/recipes/Recipe.h"
#include "inventory/recipes/RecipeContext.h"
#include "inventory/recipes/RecipeData.h"
#include "tests/inventory/list/InventoryListFixture.h"

#include <QString>

namespace recipetest {

// An item as the recipe tests need it: its unit, sizes, case cost and volume conversion.
struct ItemSpec
{
    QString description;
    Money caseCost = Money::fromCents(2400);
    double packageSize = 4;
    double usableQuantity = 6;
    QString unit = QStringLiteral("Oz");
    QString conversionUnit; // empty: no conversion
    double weightConversion = 0;
};

// Oil at 12.00 a case of 4 quarts, one quart a unit, its volume in quarts.
ItemSpec oilSpec();

// The inventory list's fixture (tables, metadata, options, application services on the test's
// database) with helpers that write items, recipes and lines directly.
class RecipeTest : public listtest::InventoryListTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    RecipeContext recipeContext();
    RecipeData recipeData() const { return RecipeData(db); }

    qint64 addItem(const ItemSpec &spec);
    using listtest::InventoryListTest::addItem;
    qint64 addRecipe(const QString &name, const QString &type = Recipe::standardType(), const QString &code = {});
    // A line as the database holds it; a copied line names its sub-recipe and keeps `quantity`.
    qint64 addLine(qint64 recipe, qint64 item, double portion, const QString &unit = QStringLiteral("Oz"),
        qint64 parent = 0, double quantity = -1);
    // Copies every line of `sub` into `recipe` `multiplier` times, as the chooser would.
    void includeSubRecipe(qint64 recipe, qint64 sub, double multiplier);
    void setProductionItem(qint64 recipe, qint64 item, double yield);

    QList<RecipeLine> lines(qint64 recipe) const { return recipeData().lines(recipe); }
    // "description portion" per line in position order; a copied line adds " <sub-recipe>", a
    // line whose position breaks the run 1, 2, ... adds " @position".
    QStringList lineSummary(qint64 recipe) const;
    QString digest() const;
};

// The recipe fixture with flour and salt by the ounce and oil by the quart (oilSpec()), added
// in that order.
class PantryRecipeTest : public RecipeTest
{
protected:
    void SetUp() override;

    qint64 flour = 0, salt = 0, oil = 0;
};

} // namespace recipetest
