#pragma once

#include "platform/db/Database.h"
#include "setup/SetupProgress.h"

// The in-place upgrade of each inventory table that can exist in an older layout: called by
// CreateInventoryTables instead of creating the table. RecipeCategory, InventoryCategory
// and PurchaseOrders never changed and have none. No upgrade plan is written yet: each of
// these leaves an existing table as it is, whatever its layout.
namespace setup {

void UpgradeRecipeItems(const SetupProgress &progress, const db::Database &database);
void UpgradeInventory(const SetupProgress &progress, const db::Database &database);
void UpgradeVendor(const SetupProgress &progress, const db::Database &database);
void UpgradeRecipe(const SetupProgress &progress, const db::Database &database);
void UpgradeInventoryReceipts(const SetupProgress &progress, const db::Database &database);
void UpgradePurchaseOrderItems(const SetupProgress &progress, const db::Database &database);
void UpgradeSales(const SetupProgress &progress, const db::Database &database);
void UpgradeInventoryReductions(const SetupProgress &progress, const db::Database &database);
void UpgradeInventoryTransactions(const SetupProgress &progress, const db::Database &database);

} // namespace setup
