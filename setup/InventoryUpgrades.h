#pragma once

#include "platform/db/Catalog.h"
#include "setup/UpgradePlan.h"

// The upgrade plan of each inventory table that can exist in an older layout, made from the
// table as it is (some changes depend on which columns an older layout had). CreateInventoryTables
// runs the plan instead of creating the table. RecipeCategory, InventoryCategory and
// PurchaseOrders never changed and have none. A table already in the current layout needs
// none of a plan's column changes.
namespace setup {

TableUpgradePlan UpgradeRecipeItems(const db::TableInfo &table);
TableUpgradePlan UpgradeInventory(const db::TableInfo &table);
TableUpgradePlan UpgradeVendor(const db::TableInfo &table);
TableUpgradePlan UpgradeRecipe(const db::TableInfo &table);
TableUpgradePlan UpgradeInventoryReceipts(const db::TableInfo &table);
TableUpgradePlan UpgradePurchaseOrderItems(const db::TableInfo &table);
TableUpgradePlan UpgradeSales(const db::TableInfo &table);
TableUpgradePlan UpgradeInventoryReductions(const db::TableInfo &table);
TableUpgradePlan UpgradeInventoryTransactions(const db::TableInfo &table);

} // namespace setup
