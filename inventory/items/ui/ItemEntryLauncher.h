#pragma once

#include "inventory/items/ui/InventoryItemEntryServices.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Opens the item entry as EditInventoryItem does (owner, key, mode, delete flag, recipe
// number, new key).
using ItemEntryLauncher = std::function<void(QWidget *owner, const QString &key, const QString &mode, bool deleteItem,
    const QString &recipeNumber, QString &newKey)>;

// EditInventoryItem over the context.
ItemEntryLauncher itemEntryOf(const InventoryContext &context);

// The "New" button of a window listing items: without the item permission (1001) it says
// "Access Denied." and answers nothing; else it opens the entry on a new item and answers the
// new item's number, empty when none was saved.
std::optional<QString> enterNewItem(
    QWidget *owner, const InventoryItemEntryContext &context, const ItemEntryLauncher &launcher);

// The "Edit" button: opens the entry on `item` and answers true, unless the user is refused
// or no item is chosen (`item` 0).
bool editItemEntry(
    QWidget *owner, const InventoryItemEntryContext &context, const ItemEntryLauncher &launcher, int item);
