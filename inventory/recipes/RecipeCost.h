#pragma once

#include "app/common/Money.h"
#include "inventory/recipes/Recipe.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <optional>

class QSqlQuery;

// The recipe cost: what the ingredients of one batch of a recipe cost at their items' current
// case costs. The recipe entry shows it, production recipes write it into their produced item,
// and menu engineering and the register's cost update take it for every recipe; all of them
// call recipeCost() so that one recipe has one cost everywhere.
//
// The rule, per line of the recipe (own and copied lines alike):
//  - the unit cost of the item is "Case Cost" / "Package Size" / "Usable Quantity";
//  - an item without a volume conversion (its "Conversion Unit" NULL or empty) costs
//    unit cost x "Portion"; these terms are summed unrounded and the sum is rounded to
//    four decimals once;
//  - an item with a conversion costs ConvertVolume(from the line's "Unit of Measure", to the
//    item's "Conversion Unit", t x w), where t is unit cost x "Portion" rounded to four
//    decimals and w the item's "Weight Conversion" rounded to four decimals; each such term
//    is rounded to four decimals and added;
//  - a line whose item no longer exists, or whose item has a "Package Size" or
//    "Usable Quantity" of 0, costs nothing.
// Lines are summed in their position order, so the cost is the same on every engine.

// One line with the item fields the rule needs.
struct RecipeCostLine
{
    Money caseCost;
    items::ItemUnits units;
    double portion = 0;
    QString unitOfMeasure;
    QString conversionUnit; // empty: no conversion
    double weightConversion = 0;

    static RecipeCostLine of(const RecipeItemInfo &item, const RecipeLine &line);
    // The fields of a query over "RecipeItems" ri joined to "Inventory" i, in the order read()
    // takes them.
    static QString columns();
    // A line from the query's current row, its fields from column `first` on.
    static RecipeCostLine read(const QSqlQuery &q, int first);
};

// The cost of lines whose items exist.
Money recipeCostOf(const QList<RecipeCostLine> &lines);

// The cost of the stored recipe `recipe`, read from its lines and their items. Throws db::DbError.
Money recipeCost(const db::Database &db, qint64 recipe);

// The "Cost" column of one line: nothing unless the item's case cost, package size and usable
// quantity are all non-zero; else the unit cost times the portion in stock units (a volume
// portion converted first), rounded to four decimals.
std::optional<Money> recipeLineCost(const RecipeCostLine &line);

// The figures beside the recipe, as the entry shows them.
struct RecipeFigures
{
    QString totalCost; // "Total Recipe Cost"
    QString actualFoodCost; // "Actual Food Cost %"
    QString contributionMargin; // "Contribution Margin"
    QString suggestedPrice; // "Suggested Price"
};
RecipeFigures recipeFigures(Money cost, Money menuPrice, double foodCostPercentage);

// The recipe cost as "Total Recipe Cost" shows it and a production recipe stores it in its
// produced item: rounded to cents, halves away from zero as every shown figure.
Money recipeCostShown(Money cost);
