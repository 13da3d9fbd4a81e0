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

InventoryItemEntryContext InventoryItemEntryContextOf()
{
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

void SetInventoryItemEntryContext(InventoryItemEntryContext context)
{
    registeredContext() = std::move(context);
}

void SetRecipeEntryLauncher(RecipeEntryLauncher launcher)
{
    recipeLauncher() = std::move(launcher);
}

RecipeEntryLauncher RegisteredRecipeEntryLauncher()
{
    return recipeLauncher();
}

void SetVendorSearchLauncher(VendorSearchLauncher launcher)
{
    vendorSearch() = std::move(launcher);
}

VendorSearchLauncher RegisteredVendorSearchLauncher()
{
    return vendorSearch();
}
