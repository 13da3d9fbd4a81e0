#pragma once

#include "app/mainwindow/ui/TformMain.h"
#include "app/services/ProgramContext.h"

#include <QList>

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

private:
    void takeRunningServices();
    CenterBuilder withServices(std::function<void(QWidget *panel, CenterActionManager &manager)> build);

    ProgramContext m_program;
};
