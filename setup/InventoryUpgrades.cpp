#include "setup/InventoryUpgrades.h"

// Each table's upgrade plan goes here. Until a plan is written, an existing table is left
// as it is, which is also what every plan does for a table already in the current layout.
namespace setup {

void UpgradeRecipeItems(QWidget *, const db::Database &) { }
void UpgradeInventory(QWidget *, const db::Database &) { }
void UpgradeVendor(QWidget *, const db::Database &) { }
void UpgradeRecipe(QWidget *, const db::Database &) { }
void UpgradeInventoryReceipts(QWidget *, const db::Database &) { }
void UpgradePurchaseOrderItems(QWidget *, const db::Database &) { }
void UpgradeSales(QWidget *, const db::Database &) { }
void UpgradeInventoryReductions(QWidget *, const db::Database &) { }
void UpgradeInventoryTransactions(QWidget *, const db::Database &) { }

} // namespace setup
