#include "inventory/purchasing/ui/PurchasingContextOf.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"

PurchasingContext purchasingContextOf()
{
    const InventoryItemEntryContext items = inventoryItemEntryContextOf();
    PurchasingContext context;
    context.database = items.database;
    context.now = items.now;
    context.canUserDoOperation = items.canUserDoOperation;
    context.optionBoolean = [](const QString &name) { return ApplicationServices().GetProgramOptionBoolean(name); };
    context.optionInteger = [](const QString &name) {
        // A stored value that is no number counts as none chosen.
        try {
            return ApplicationServices().GetProgramOptionInteger(name);
        } catch (const ProgramOptionError &) {
            return 0;
        }
    };
    return context;
}
