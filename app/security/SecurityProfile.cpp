/*
 * Lists the security window's profile lines in display order: a heading with operation 0 opens
 * each block, followed by one line for each inventory operation, numbered from the permission
 * codes.
 */
#include "app/security/SecurityProfile.h"

#include "app/data/PermissionCodes.h"

const QList<SecurityProfileEntry> &securityProfileEntries()
{
    using namespace permission;
    // Built once, on the first call; the reference returned stays valid for the rest of the run.
    static const QList<SecurityProfileEntry> entries {
        { QStringLiteral("Modification Permissions"), 0 },
        { QStringLiteral("Allow user to add or edit Inventory Items"), InventoryItems },
        { QStringLiteral("Allow user to add or edit Recipes"), Recipes },
        { QStringLiteral("Allow user to add or edit Purchase Orders"), PurchaseOrders },
        { QStringLiteral("Allow user to add or edit Vendors"), Vendors },
        { QStringLiteral("Allow user to perform adjustments"), AdjustmentsAndReceipts },
        { QStringLiteral("Allow user to create stock from Production Recipes"), ProductionRecipes },
        { QStringLiteral("Access Permissions"), 0 },
        { QStringLiteral("Allow user to view the Inventory Count"), CountFigures },
        { QStringLiteral("Allow user to access the Inventory Center"), InventoryCenter },
        { QStringLiteral("Allow user to change security"), Security },
        { QStringLiteral("Allow user to change the program defaults"), ProgramDefaults },
        { QStringLiteral("Allow user to set the initial stock"), InitialStock },
    };
    return entries;
}
