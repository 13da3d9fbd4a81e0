/*
 * Builds the purchasing context by copying the inventory context and adding two option readers
 * that open ProgramOptions on the inventory's database at each call, so a changed option is seen
 * the next time it is read.
 */
#include "inventory/purchasing/ui/PurchasingContextOf.h"

#include "app/data/ProgramOptions.h"

PurchasingContext purchasingContextOf(const InventoryContext &inventory)
{
    PurchasingContext context;
    static_cast<InventoryContext &>(context) = inventory;
    const db::Database database = inventory.database;
    context.optionBoolean
        = [database](const QString &name) { return ProgramOptions(database).GetAppOptionBoolean(name, false); };
    context.optionInteger = [database](const QString &name) {
        // A stored value that is no number counts as none chosen.
        try {
            return ProgramOptions(database).GetAppOptionInteger(name);
        } catch (const ProgramOptionError &) {
            return 0;
        }
    };
    return context;
}
