#pragma once

#include "inventory/recipes/RecipeContext.h"

// The recipe windows' context: the inventory's context with the program option "Default FCP"
// of its database, read as a currency value, for new recipes.
RecipeContext recipeContextOf(const InventoryContext &inventory);
