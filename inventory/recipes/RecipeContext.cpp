/*
 * Builds the recipe windows' context from the inventory item entry's context, sharing its
 * database, clocks and permission check.
 */
#include "inventory/recipes/RecipeContext.h"

#include "app/services/TdcApplicationServices.h"
#include "inventory/items/InventoryItemEntryServices.h"

RecipeContext recipeContextOf()
{
    const InventoryItemEntryContext items = InventoryItemEntryContextOf();
    RecipeContext context;
    context.database = items.database;
    context.now = items.now;
    context.serverClock = items.serverClock;
    context.canUserDoOperation = items.canUserDoOperation;
    // The lambda reads the "Default FCP" option each time it is called, so a changed option
    // reaches the next new recipe.
    context.defaultFoodCostPercentage
        = [] { return ApplicationServices().GetProgramOptionCurrency(QStringLiteral("Default FCP")); };
    return context;
}
