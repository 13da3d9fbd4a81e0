#include "app/common/InternationalFormats.h"
#include "app/common/ui/WidgetMessagePresenter.h"
#include "app/common/ui/WindowPlacement.h"
#include "app/mainwindow/ui/InventoryApplication.h"
#include "app/mainwindow/ui/InventoryStartup.h"
#include "cards/ui/TformProcessCard.h"
#include "programs/inventory/InventoryComposition.h"
#include "server/Procedures.h"
#include "talvenmark/Version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    InventoryApplication app(argc, argv);
    Messages::install(std::make_shared<WidgetMessagePresenter>());
    windowplacement::install();
    ApplyInternationalFormats(QLocale::system());
    QApplication::setOrganizationName(QStringLiteral("Talvenmark"));
    QApplication::setApplicationName(QStringLiteral("Inventory"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvenmark::version::Text));
    InventoryComposition composition;
    InventoryStartupOptions options;
    options.installProcedures = &server::installProcedures;
    options.mainWindow.centerBuilders = composition.centerBuilders();
    // After a login, with "Inventory Sales Auto-Import" on, the register's sales are imported.
    options.mainWindow.showImportProductSales = composition.salesImportAfterLogin();
    // The card window, the workstation's card settings and, on this workstation without card
    // hardware, the simulated card reader.
    options.mainWindow.devices.cards = installCardServices();

    InventoryStartup startup(options);
    if (!startup.Start())
        return startup.exitCode();
    return QApplication::exec();
}
