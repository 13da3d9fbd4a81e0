/*
 * Wraps EditInventoryItem in an ItemEntryLauncher bound to one context. Gives list windows their
 * New and Edit actions, each of which checks the inventory item permission before it calls the
 * launcher.
 */
#include "inventory/items/ui/ItemEntryLauncher.h"

#include "app/data/PermissionCodes.h"
#include "inventory/items/ui/TformInventoryEntry.h"

namespace {

// The item entry's recipe number when it does not come from a recipe.
const QString NoRecipe = QStringLiteral("0");

} // namespace

ItemEntryLauncher itemEntryOf(const InventoryContext &context)
{
    // The lambda captures the context by value, so the launcher stays usable after the caller's
    // context is gone.
    return
        [context](QWidget *owner, const QString &key, const QString &mode, bool deleteItem, const QString &recipeNumber,
            QString &newKey) { EditInventoryItem(context, owner, key, mode, deleteItem, recipeNumber, newKey); };
}

std::optional<QString> enterNewItem(
    QWidget *owner, const InventoryItemEntryContext &context, const ItemEntryLauncher &launcher)
{
    if (permission::refuseUnless(context.canUserDoOperation(permission::InventoryItems)))
        return std::nullopt;
    QString newKey;
    // An empty key and an empty mode open a new item. The launcher writes the saved number into
    // newKey, which stays empty when nothing was saved.
    launcher(owner, QString(), QString(), false, NoRecipe, newKey);
    return newKey;
}

bool editItemEntry(
    QWidget *owner, const InventoryItemEntryContext &context, const ItemEntryLauncher &launcher, int item)
{
    if (permission::refuseUnless(context.canUserDoOperation(permission::InventoryItems)))
        return false;
    if (item == 0)
        return false;
    QString newKey;
    launcher(owner, QString::number(item), QString(), false, NoRecipe, newKey);
    return true;
}
