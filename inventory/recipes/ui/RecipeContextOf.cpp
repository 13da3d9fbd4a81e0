#include "inventory/recipes/ui/RecipeContextOf.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"

RecipeContext recipeContextOf()
{
    const InventoryItemEntryContext items = inventoryItemEntryContextOf();
    RecipeContext context;
    context.database = items.database;
    context.now = items.now;
    context.serverClock = items.serverClock;
    context.canUserDoOperation = items.canUserDoOperation;
    context.defaultFoodCostPercentage
        = [] { return ApplicationServices().GetProgramOptionCurrency(QStringLiteral("Default FCP")); };
    return context;
}
