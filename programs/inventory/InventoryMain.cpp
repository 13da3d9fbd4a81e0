#include "app/common/InternationalFormats.h"
#include "app/common/ui/WidgetMessagePresenter.h"
#include "app/mainwindow/ui/InventoryApplication.h"
#include "app/mainwindow/ui/InventoryStartup.h"
#include "app/security/UserPermission.h"
#include "cards/ui/TformProcessCard.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/count/ui/TformInitialCount.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/purchasing/ui/TformCenterPurchaseOrder.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/recipes/RecipeCenterServices.h"
#include "inventory/recipes/ui/TformCenterRecipe.h"
#include "inventory/recipes/ui/TformMEReport.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "inventory/search/ui/TformPopupSearch.h"
#include "inventory/vendors/ui/TformCenterVendor.h"
#include "programs/inventory/InventoryComposition.h"
#include "reports/center/ui/TformCenterReport.h"
#include "reports/module/ui/FactoryReportWindow.h"
#include "reports/module/ui/ReportsModule.h"
#include "reports/templates/ui/TformSelectINVPrinterTemplates.h"
#include "server/Procedures.h"
#include "talvenmark/Version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    InventoryApplication app(argc, argv);
    Messages::install(std::make_shared<WidgetMessagePresenter>());
    ApplyInternationalFormats(QLocale::system());
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    // Module start-up: the report engine's script functions, criteria dialog and printer.
    initializeReportsModule();
    struct ReportsModuleEnd
    {
        ~ReportsModuleEnd() { finalizeReportsModule(); }
    } reportsModuleEnd;

    InventoryComposition composition;
    InventoryStartupOptions options;
    options.installProcedures = &server::installProcedures;
    options.mainWindow.centerBuilders = composition.centerBuilders();
    // After a login, with "Inventory Sales Auto-Import" on, the register's sales are imported.
    options.mainWindow.showImportProductSales = &ShowImportProductSales;

    // The item entry works on the application services' database with the server's clock; its
    // permission check asks the logged-in user's group. Its "Create Recipe" and the item
    // details open the recipe entry. The Recipes center's adjustment and imports are offered
    // once their windows are registered (inventory/recipes/RecipeCenterServices.h).
    InventoryItemEntryContext itemEntry;
    itemEntry.canUserDoOperation = &loggedInUserMay;
    setInventoryItemEntryContext(itemEntry);
    // The searchable lists that lookup combos open, and the item entry's vendor search.
    RegisterPopupSearch();
    registerRecipeEntryWithItemEntry();
    // "Adjust recipe..." opens the adjustment window on the recipe.
    setRecipeAdjustmentLauncher([](QWidget *owner, const QString &recipeKey) {
        AdjustStock(owner, recipeKey, true, false, QString(), QString(), 0, 0, QDateTime(), QString());
    });
    // "Import recipes..." and "Import sales..." take the register's products and sales over.
    setProductImportLauncher(&ShowImportProducts);
    setSalesImportLauncher(&ShowImportProductSales);
    // Menu engineering previews the factory report over the table it refilled.
    setMenuEngineeringPreviewer(
        [](QWidget *owner) { previewFactoryReport(owner, QStringLiteral("Menu Engineering")); });
    // The card window, the workstation's card settings and, on this workstation without card
    // hardware, the simulated card reader.
    installCardServices();

    InventoryStartup startup(options);
    if (!startup.Start())
        return startup.exitCode();
    return QApplication::exec();
}
