/*
 * Copies the inventory context into the recipe context's base part. It then adds a lambda that
 * holds the database and reads "Default FCP" again on every call.
 */
#include "inventory/recipes/ui/RecipeContextOf.h"

#include "app/data/ProgramOptions.h"

RecipeContext recipeContextOf(const InventoryContext &inventory)
{
    RecipeContext context;
    static_cast<InventoryContext &>(context) = inventory;
    context.defaultFoodCostPercentage = [database = inventory.database] {
        return ProgramOptions(database).GetAppOptionCurrency(QStringLiteral("Default FCP"));
    };
    return context;
}
