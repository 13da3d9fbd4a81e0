#pragma once

#include <functional>

class QWidget;

// The maintenance windows of the Tools center that live in other parts of the program (the
// register imports, the initial count, the cost update, the printing templates). The program
// registers them at start-up; a keyword whose window is not registered does nothing.
struct ToolWindows
{
    using Launcher = std::function<void(QWidget *owner)>;

    Launcher showImportProducts;
    Launcher showImportProductSales;
    Launcher showInitialCount;
    Launcher showCostUpdate;
    Launcher showPrinterTemplates;
};

void setToolWindows(ToolWindows windows);
const ToolWindows &registeredToolWindows();
