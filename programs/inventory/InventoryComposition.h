#pragma once

#include "app/mainwindow/ui/TformMain.h"
#include "inventory/InventoryContext.h"
#include "reports/host/ReportsContext.h"

#include <QList>
#include <functional>

// How Inventory is put together: the context of each subsystem, with the launchers that cross
// from one subsystem to another, and the centers that take them. It lives as long as the
// program runs, since the launchers reach the contexts through it.
class InventoryComposition
{
public:
    InventoryComposition();
    InventoryComposition(const InventoryComposition &) = delete;
    InventoryComposition &operator=(const InventoryComposition &) = delete;

    // The center builders in the menu's order: Home, Inventory, Recipes, Purchase Orders,
    // Vendors, Reports, Tools. The main window builds the centers once it has connected; each
    // builder first takes the running program's services into the contexts.
    QList<CenterBuilder> centerBuilders();
    // The register's sales import that follows a login with "Inventory Sales Auto-Import" on.
    std::function<void(QWidget *owner)> salesImportAfterLogin();

private:
    // The program's context takes the running program's services, and the subsystems' contexts
    // take the program's context.
    void takeRunningServices();
    CenterBuilder withServices(std::function<void(QWidget *panel, CenterActionManager &manager)> build);

    ProgramContext m_program;
    InventoryContext m_inventory;
    ReportsContext m_reports;
};
