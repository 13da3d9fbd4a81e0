#pragma once

#include <QString>
#include <functional>

class QWidget;

// Windows of other parts of the program that the Recipes center opens, registered once at
// start-up. The center keeps each action in its place and enables it only while its window is
// registered.

// The adjustment window on a recipe: AdjustStock for the recipe's number as a recipe, with its
// dialog, every other argument empty or 0.
using RecipeAdjustmentLauncher = std::function<void(QWidget *owner, const QString &recipeKey)>;
void setRecipeAdjustmentLauncher(RecipeAdjustmentLauncher launcher);
RecipeAdjustmentLauncher registeredRecipeAdjustmentLauncher();

// The import of the register's products (ShowImportProducts) and of its sales
// (ShowImportProductSales).
using RecipeImportLauncher = std::function<void(QWidget *owner)>;
void setProductImportLauncher(RecipeImportLauncher launcher);
RecipeImportLauncher registeredProductImportLauncher();
void setSalesImportLauncher(RecipeImportLauncher launcher);
RecipeImportLauncher registeredSalesImportLauncher();
