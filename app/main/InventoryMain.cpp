#include "app/common/InternationalFormats.h"
#include "app/common/ui/WidgetMessagePresenter.h"
#include "app/data/DataModuleMain.h"
#include "app/mainwindow/ui/InventoryApplication.h"
#include "app/mainwindow/ui/InventoryStartup.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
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

    InventoryStartupOptions options;
    options.installProcedures = &server::installProcedures;
    // The center builders in the menu's order: Home, Inventory, Recipes, Purchase Orders,
    // Vendors, Reports, Tools. An empty one is a center still to come; the register sales
    // import joins as options.mainWindow.showImportProductSales.
    options.mainWindow.centerBuilders = { CenterBuilder(), &RegisterInventoryCenter };

    // The item entry works on the application services' database with the server's clock; its
    // permission check asks the logged-in user's group. The recipe entry joins with the
    // recipes; until then the entry keeps no recipe it creates.
    InventoryItemEntryContext itemEntry;
    itemEntry.canUserDoOperation = [](int operation) {
        AppDataServices *data = DataModuleMain ? DataModuleMain->DataServices() : nullptr;
        return data && data->permissions().CanUserDoOperation(operation);
    };
    setInventoryItemEntryContext(itemEntry);

    InventoryStartup startup(options);
    if (!startup.Start())
        return startup.exitCode();
    return QApplication::exec();
}
