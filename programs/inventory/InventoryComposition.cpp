#include "programs/inventory/InventoryComposition.h"

#include "app/home/ui/TformCenterHome.h"
#include "app/services/ui/RunningProgramServices.h"
#include "app/tools/ui/TformCenterTools.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/count/ui/TformInitialCount.h"
#include "inventory/purchasing/ui/TformCenterPurchaseOrder.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/recipes/ui/TformCenterRecipe.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "inventory/vendors/ui/TformCenterVendor.h"
#include "reports/center/ui/TformCenterReport.h"
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"

InventoryComposition::InventoryComposition()
{
    // The Home page receives an open order with the purchase-order entry's checks.
    m_program.receiveOrder = [](QWidget *owner, const QString &orderKey) {
        QString newKey;
        EditPurchaseOrder(owner, orderKey, QStringLiteral("rEcEiVe"), false, newKey);
    };
    // The Tools center opens the windows of the other parts of the program.
    m_program.tools = { &ShowImportProducts, &ShowImportProductSales, &ShowInitialCount, &ShowCostUpdate,
        [](QWidget *owner) { ShowPrinterTemplates(owner); } };
}

void InventoryComposition::takeRunningServices()
{
    m_program.services = runningProgramServices();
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
            [this](QWidget *panel, CenterActionManager &manager) { RegisterHomeCenter(panel, manager, m_program); }),
        &RegisterInventoryCenter,
        &RegisterRecipeCenter,
        &RegisterPurchaseOrderCenter,
        &RegisterVendorCenter,
        &RegisterReportCenter,
        withServices(
            [this](QWidget *panel, CenterActionManager &manager) { RegisterToolsCenter(panel, manager, m_program); }),
    };
}
