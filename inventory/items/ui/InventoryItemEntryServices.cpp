/*
 * Keeps one process-wide inventory context and two window launchers in function-local statics; the
 * setters replace them and the getters hand back copies. inventoryItemEntryContextOf returns a
 * copy of the registered context with any unset part filled in: the application's data connection
 * and server time, the local clock, and a permission check that refuses every operation.
 */
#include "inventory/items/ui/InventoryItemEntryServices.h"

#include "app/services/ui/TdcApplicationServices.h"

namespace {

InventoryItemEntryContext &registeredContext()
{
    static InventoryItemEntryContext context;
    return context;
}

RecipeEntryLauncher &recipeLauncher()
{
    static RecipeEntryLauncher launcher;
    return launcher;
}

VendorSearchLauncher &vendorSearch()
{
    static VendorSearchLauncher launcher;
    return launcher;
}

} // namespace

InventoryItemEntryContext inventoryItemEntryContextOf()
{
    // Working on a copy leaves the registered context as it was, so the defaults are chosen afresh
    // on each call and a later setter still takes effect.
    InventoryItemEntryContext context = registeredContext();
    if (!context.database.isValid())
        context.database = ApplicationServices().DataConnection();
    if (!context.now)
        context.now = [] { return QDateTime::currentDateTime(); };
    if (!context.serverClock)
        context.serverClock = [] { return ApplicationServices().ServerDateTime(); };
    if (!context.canUserDoOperation)
        context.canUserDoOperation = [](int) { return false; };
    return context;
}

void setInventoryItemEntryContext(InventoryItemEntryContext context)
{
    registeredContext() = std::move(context);
}

void setRecipeEntryLauncher(RecipeEntryLauncher launcher)
{
    recipeLauncher() = std::move(launcher);
}

RecipeEntryLauncher registeredRecipeEntryLauncher()
{
    return recipeLauncher();
}

void setVendorSearchLauncher(VendorSearchLauncher launcher)
{
    vendorSearch() = std::move(launcher);
}

VendorSearchLauncher registeredVendorSearchLauncher()
{
    return vendorSearch();
}
