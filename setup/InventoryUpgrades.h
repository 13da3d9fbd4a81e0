#pragma once

#include "platform/db/Database.h"

class QWidget;

// The in-place upgrade of each inventory table that can exist in an older layout: called by
// CreateInventoryTables instead of creating the table. RecipeCategory, InventoryCategory
// and PurchaseOrders never changed and have none. No upgrade plan is written yet: each of
// these leaves an existing table as it is, whatever its layout.
namespace setup {

void UpgradeRecipeItems(QWidget *owner, const db::Database &database);
void UpgradeInventory(QWidget *owner, const db::Database &database);
void UpgradeVendor(QWidget *owner, const db::Database &database);
void UpgradeRecipe(QWidget *owner, const db::Database &database);
void UpgradeInventoryReceipts(QWidget *owner, const db::Database &database);
void UpgradePurchaseOrderItems(QWidget *owner, const db::Database &database);
void UpgradeSales(QWidget *owner, const db::Database &database);
void UpgradeInventoryReductions(QWidget *owner, const db::Database &database);
void UpgradeInventoryTransactions(QWidget *owner, const db::Database &database);

} // namespace setup
