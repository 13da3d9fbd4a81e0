#include "programs/inventory/InventoryComposition.h"

#include "app/home/ui/TformCenterHome.h"
#include "app/search/PopupSearchLauncher.h"
#include "app/services/ui/RunningProgramServices.h"
#include "app/tools/ui/TformCenterTools.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/count/ui/TformInitialCount.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "inventory/purchasing/ui/TformCenterPurchaseOrder.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/recipes/ui/TformCenterRecipe.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "inventory/search/ui/TformPopupSearch.h"
#include "inventory/vendors/ui/TformCenterVendor.h"
#include "reports/center/ui/TformCenterReport.h"
#include "reports/module/ui/FactoryReportWindow.h"
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"

InventoryComposition::InventoryComposition()
{
    // The Home page receives an open order with the purchase-order entry's checks.
    m_inventory.receiveOrder = [this](QWidget *owner, const QString &orderKey) {
        QString newKey;
        EditPurchaseOrder(purchasingContextOf(m_inventory), owner, orderKey, QStringLiteral("rEcEiVe"), false, newKey);
    };
    // The Tools center opens the windows of the other parts of the program.
    m_inventory.tools.showImportProducts
        = [this](QWidget *owner) { ShowImportProducts(recipeContextOf(m_inventory), owner); };
    m_inventory.tools.showImportProductSales
        = [this](QWidget *owner) { ShowImportProductSales(recipeContextOf(m_inventory), owner); };
    m_inventory.tools.showInitialCount = [this](QWidget *owner) { ShowInitialCount(m_inventory, owner); };
    m_inventory.tools.showCostUpdate = [this](QWidget *owner) { ShowCostUpdate(recipeContextOf(m_inventory), owner); };
    m_inventory.tools.showPrinterTemplates = [](QWidget *owner) { ShowPrinterTemplates(owner); };

    // The item entry's "Create Recipe" and the item details open the recipe entry; its vendor
    // search is the pop-up search of the vendors.
    m_inventory.recipeEntry = [this](QWidget *owner, qint64 recipeNumber) {
        return recipeEntryOf(recipeContextOf(m_inventory))(owner, recipeNumber);
    };
    m_inventory.vendorSearch = [this](QWidget *owner, const QString &currentCode) {
        return vendorSearchOf(m_inventory)(owner, currentCode);
    };
    // The searchable lists that lookup combos open.
    setPopupSearchLauncher([this](QWidget *owner, const PopupSearchRequest &request) {
        return ShowPopupSearch(m_inventory, owner, request);
    });
    // "Adjust recipe..." opens the adjustment window on the recipe.
    m_inventory.recipes.adjustRecipe = [this](QWidget *owner, const QString &recipeKey) {
        AdjustStock(m_inventory, owner, recipeKey, true, false, QString(), QString(), 0, 0, QDateTime(), QString());
    };
    // "Import recipes..." and "Import sales..." take the register's products and sales over.
    m_inventory.recipes.importProducts = m_inventory.tools.showImportProducts;
    m_inventory.recipes.importSales = m_inventory.tools.showImportProductSales;
    // Menu engineering previews the factory report over the table it refilled.
    m_inventory.recipes.previewMenuEngineering
        = [](QWidget *owner) { previewFactoryReport(owner, QStringLiteral("Menu Engineering")); };
}

std::function<void(QWidget *owner)> InventoryComposition::salesImportAfterLogin()
{
    return m_inventory.tools.showImportProductSales;
}

void InventoryComposition::takeRunningServices()
{
    static_cast<ProgramServices &>(m_inventory) = runningProgramServices();
}

CenterBuilder InventoryComposition::withServices(
    std::function<void(QWidget *panel, CenterActionManager &manager)> build)
{
    return [this, build = std::move(build)](QWidget *panel, CenterActionManager &manager) {
        takeRunningServices();
        build(panel, manager);
    };
}

QList<CenterBuilder> InventoryComposition::centerBuilders()
{
    return {
        withServices(
            [this](QWidget *panel, CenterActionManager &manager) { RegisterHomeCenter(panel, manager, m_inventory); }),
        withServices([this](QWidget *panel, CenterActionManager &manager) {
            RegisterInventoryCenter(panel, manager, m_inventory);
        }),
        withServices([this](QWidget *panel, CenterActionManager &manager) {
            RegisterRecipeCenter(panel, manager, m_inventory);
        }),
        withServices([this](QWidget *panel, CenterActionManager &manager) {
            RegisterPurchaseOrderCenter(panel, manager, m_inventory);
        }),
        withServices([this](QWidget *panel, CenterActionManager &manager) {
            RegisterVendorCenter(panel, manager, m_inventory);
        }),
        &RegisterReportCenter,
        withServices(
            [this](QWidget *panel, CenterActionManager &manager) { RegisterToolsCenter(panel, manager, m_inventory); }),
    };
}
