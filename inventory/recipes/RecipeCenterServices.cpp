/*
 * Three process-wide slots hold the launchers that other modules register for the recipe windows.
 * A set call replaces a slot's launcher. A registered call returns it by value, and that value is
 * empty until something was set.
 */
#include "inventory/recipes/RecipeCenterServices.h"

namespace {

RecipeAdjustmentLauncher &adjustmentSlot()
{
    // A function-local static is built on its first use, so a registration made during static
    // initialization elsewhere still finds it.
    static RecipeAdjustmentLauncher launcher;
    return launcher;
}

RecipeImportLauncher &productImportSlot()
{
    static RecipeImportLauncher launcher;
    return launcher;
}

RecipeImportLauncher &salesImportSlot()
{
    static RecipeImportLauncher launcher;
    return launcher;
}

} // namespace

void setRecipeAdjustmentLauncher(RecipeAdjustmentLauncher launcher)
{
    adjustmentSlot() = std::move(launcher);
}

RecipeAdjustmentLauncher registeredRecipeAdjustmentLauncher()
{
    return adjustmentSlot();
}

void setProductImportLauncher(RecipeImportLauncher launcher)
{
    productImportSlot() = std::move(launcher);
}

RecipeImportLauncher registeredProductImportLauncher()
{
    return productImportSlot();
}

void setSalesImportLauncher(RecipeImportLauncher launcher)
{
    salesImportSlot() = std::move(launcher);
}

RecipeImportLauncher registeredSalesImportLauncher()
{
    return salesImportSlot();
}
