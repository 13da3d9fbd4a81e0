#pragma once

#include "app/data/ServerClock.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <functional>
#include <optional>

class QWidget;

// What the item entry needs from the running program, registered once at start-up.
struct InventoryItemEntryContext
{
    db::Database database; // the application database
    std::function<QDateTime()> now; // the local clock, for "Date Modified"
    ServerClock serverClock; // stamps the lookup-list rows
    std::function<bool(int operation)> canUserDoOperation;
};

// The context last registered; parts not registered fall back to the application services'
// data connection, the local clock, and no permission at all.
InventoryItemEntryContext inventoryItemEntryContextOf();
void setInventoryItemEntryContext(InventoryItemEntryContext context);

// Opens the recipe entry on an existing recipe; true when the recipe was saved and is to be
// kept. Registered by the recipes part of the program; while none is, no recipe is kept.
using RecipeEntryLauncher = std::function<bool(QWidget *owner, qint64 recipeNumber)>;
void setRecipeEntryLauncher(RecipeEntryLauncher launcher);
RecipeEntryLauncher registeredRecipeEntryLauncher();

// Searches the vendors for the vendor combo, starting on the combo's code; answers the chosen
// vendor's code, or nothing when none was chosen. The button beside the combo is enabled only
// while one is registered.
using VendorSearchLauncher = std::function<std::optional<QString>(QWidget *owner, const QString &currentCode)>;
void setVendorSearchLauncher(VendorSearchLauncher launcher);
VendorSearchLauncher registeredVendorSearchLauncher();
