#pragma once

#include <QString>
#include <functional>

class QWidget;

// The adjustment window on a recipe: AdjustStock for the recipe's number as a recipe, with its
// dialog, every other argument empty or 0.
using RecipeAdjustmentLauncher = std::function<void(QWidget *owner, const QString &recipeKey)>;

// The import of the register's products (ShowImportProducts) and of its sales
// (ShowImportProductSales).
using RecipeImportLauncher = std::function<void(QWidget *owner)>;

// Shows the menu-engineering report. The reports module lies beside the recipes.
using MenuEngineeringPreviewer = std::function<void(QWidget *owner)>;

// Windows of other parts of the program that the recipe windows open, carried by the
// inventory's context. The Recipes center keeps each action in its place and enables it only
// while the context has its window; menu engineering's "&Preview" likewise.
struct RecipeWindows
{
    RecipeAdjustmentLauncher adjustRecipe;
    RecipeImportLauncher importProducts;
    RecipeImportLauncher importSales;
    MenuEngineeringPreviewer previewMenuEngineering;
};
