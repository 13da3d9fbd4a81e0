#pragma once

#include <functional>

class QWidget;

// The maintenance windows of the Tools center that live in other parts of the program (the
// register imports, the initial count, the cost update, the printing templates). The program's
// context carries them; a keyword whose window is missing does nothing.
struct ToolWindows
{
    using Launcher = std::function<void(QWidget *owner)>;

    Launcher showImportProducts;
    Launcher showImportProductSales;
    Launcher showInitialCount;
    Launcher showCostUpdate;
    Launcher showPrinterTemplates;
};
