#pragma once

#include "app/mainwindow/ui/TformMain.h"
#include "inventory/InventoryContext.h"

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
    void takeRunningServices();
    CenterBuilder withServices(std::function<void(QWidget *panel, CenterActionManager &manager)> build);

    // The inventory's context; its program part is the one the Home and Tools centers take.
    InventoryContext m_inventory;
};
