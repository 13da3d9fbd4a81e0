#include "setup/InventoryUpgrades.h"

// Each table's upgrade plan goes here. Until a plan is written, an existing table is left
// as it is, which is also what every plan does for a table already in the current layout.
namespace setup {

void UpgradeRecipeItems(const SetupProgress &, const db::Database &) { }
void UpgradeInventory(const SetupProgress &, const db::Database &) { }
void UpgradeVendor(const SetupProgress &, const db::Database &) { }
void UpgradeRecipe(const SetupProgress &, const db::Database &) { }
void UpgradeInventoryReceipts(const SetupProgress &, const db::Database &) { }
void UpgradePurchaseOrderItems(const SetupProgress &, const db::Database &) { }
void UpgradeSales(const SetupProgress &, const db::Database &) { }
void UpgradeInventoryReductions(const SetupProgress &, const db::Database &) { }
void UpgradeInventoryTransactions(const SetupProgress &, const db::Database &) { }

} // namespace setup
