#pragma once

#include "app/services/ProgramContext.h"
#include "inventory/items/ItemEntryWindows.h"
#include "inventory/recipes/RecipeCenterServices.h"

// What the inventory's windows work on and the windows of other parts they open: the program's
// context with the inventory's own launchers. The program's composition builds it; the
// inventory's centers take it and hand it to the launchers of the windows they open, which hand
// it on to theirs. A test builds its own.
struct InventoryContext : ProgramContext
{
    // The item entry's "Create Recipe" and the item details open the recipe entry.
    RecipeEntryLauncher recipeEntry;
    // The item entry's vendor search.
    VendorSearchLauncher vendorSearch;
    // The Recipes center's adjustment and imports, menu engineering's report.
    RecipeWindows recipes;
};
