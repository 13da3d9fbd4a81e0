#pragma once

#include "app/common/Money.h"
#include "inventory/InventoryContext.h"

#include <functional>

// What the recipe windows work on: the inventory's context (the application database, the
// local and the server's clocks, the logged-in user's permissions, the windows they open) and
// the ideal food-cost percentage a new recipe starts with.
struct RecipeContext : InventoryContext
{
    std::function<Money()> defaultFoodCostPercentage;
};
