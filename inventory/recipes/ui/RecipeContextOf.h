#pragma once

#include "inventory/recipes/RecipeContext.h"

// The recipe windows' context in the running program: the item entry's registered context
// (database, clocks, permissions) with the program option "Default FCP", read as a currency
// value, for new recipes.
RecipeContext recipeContextOf();
