#include "programs/inventory/InventoryComposition.h"

#include "app/home/ui/TformCenterHome.h"
#include "app/printing/ReportPrinter.h"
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
#include "reports/host/TformReportCore.h"
#include "reports/module/ui/FactoryReportWindow.h"
#include "reports/module/ui/ReportsModule.h"
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"

InventoryComposition::InventoryComposition()
{
    // The Home page receives an open order with the purchase-order entry's checks.
    m_program.receiveOrder = [this](QWidget *owner, const QString &orderKey) {
        QString newKey;
        EditPurchaseOrder(purchasingContextOf(m_inventory), owner, orderKey, QStringLiteral("rEcEiVe"), false, newKey);
    };
    // The Tools center opens the windows of the other parts of the program.
    m_program.tools.showImportProducts
        = [this](QWidget *owner) { ShowImportProducts(recipeContextOf(m_inventory), owner); };
    m_program.tools.showImportProductSales
        = [this](QWidget *owner) { ShowImportProductSales(recipeContextOf(m_inventory), owner); };
    m_program.tools.showInitialCount = [this](QWidget *owner) { ShowInitialCount(m_inventory, owner); };
    m_program.tools.showCostUpdate = [this](QWidget *owner) { ShowCostUpdate(recipeContextOf(m_inventory), owner); };
    m_program.tools.showPrinterTemplates = [this](QWidget *owner) {
        ShowPrinterTemplates(owner, { m_reports.systemDatabase, m_reports.database });
    };

    // The item entry's "Create Recipe" and the item details open the recipe entry; its vendor
    // search is the pop-up search of the vendors.
    m_inventory.recipeEntry = [this](QWidget *owner, qint64 recipeNumber) {
        return recipeEntryOf(recipeContextOf(m_inventory))(owner, recipeNumber);
    };
    m_inventory.vendorSearch = [this](QWidget *owner, const QString &currentCode) {
        return vendorSearchOf(m_inventory)(owner, currentCode);
    };
    // The searchable lists that lookup combos open.
    m_program.popupSearch = [this](QWidget *owner, const PopupSearchRequest &request) {
        return ShowPopupSearch(m_inventory, owner, request);
    };
    // "Adjust recipe..." opens the adjustment window on the recipe.
    m_inventory.recipes.adjustRecipe = [this](QWidget *owner, const QString &recipeKey) {
        AdjustStock(m_inventory, owner, recipeKey, true, false, QString(), QString(), 0, 0, QDateTime(), QString());
    };
    // "Import recipes..." and "Import sales..." take the register's products and sales over.
    m_inventory.recipes.importProducts = m_program.tools.showImportProducts;
    m_inventory.recipes.importSales = m_program.tools.showImportProductSales;
    // Menu engineering previews the factory report over the table it refilled.
    m_inventory.recipes.previewMenuEngineering
        = [this](QWidget *owner) { previewFactoryReport(m_reports, owner, QStringLiteral("Menu Engineering")); };

    // The reports module's windows: the report dialogs, the designer, the report files, the
    // search-criteria dialog and the printer.
    addReportWindows(m_reports);
    // The system's functions in the templates' scripts answer from the data module.
    m_reports.scriptFunctions = dataModuleScriptFunctions();
    // The purchase-order and transfer forms of the inventory windows print through the host.
    m_program.reportPrinter
        = [this](int nReportID, const QString &sPrinterName, const QList<ReportCriterion> &criteria) {
              return reportPrinterOf(m_reports)(nReportID, sPrinterName, criteria);
          };
}

std::function<void(QWidget *owner)> InventoryComposition::salesImportAfterLogin()
{
    return [this](QWidget *owner) { m_program.tools.showImportProductSales(owner); };
}

void InventoryComposition::takeRunningServices()
{
    static_cast<ProgramServices &>(m_program) = runningProgramServices();
    static_cast<ProgramContext &>(m_inventory) = m_program;
    static_cast<ProgramContext &>(m_reports) = m_program;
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
        withServices(
            [this](QWidget *panel, CenterActionManager &manager) { RegisterReportCenter(panel, manager, m_reports); }),
        withServices(
            [this](QWidget *panel, CenterActionManager &manager) { RegisterToolsCenter(panel, manager, m_inventory); }),
    };
}
