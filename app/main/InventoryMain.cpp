#include "app/common/InternationalFormats.h"
#include "app/mainwindow/InventoryStartup.h"
#include "server/Procedures.h"
#include "talvenmark/Version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyInternationalFormats(QLocale::system());
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));

    InventoryStartupOptions options;
    options.installProcedures = &server::installProcedures;
    // The centers and the register sales import join here as they come: the center
    // builders in the menu's order (Home, Inventory, Recipes, Purchase Orders, Vendors,
    // Reports, Tools) into options.mainWindow.centerBuilders, the import into
    // options.mainWindow.showImportProductSales.
    InventoryStartup startup(options);
    if (!startup.Start())
        return 0;
    return QApplication::exec();
}
