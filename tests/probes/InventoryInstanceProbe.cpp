// A second start of Inventory up to its single-instance step, for the start-up tests: exits 1
// when the program must end because another copy of the program file named by the argument
// runs (that copy was asked to come to the front), 0 when it would go on.
#include "app/mainwindow/ui/InventoryStartup.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    InventoryStartupOptions options;
    options.programFile = QString::fromLocal8Bit(argv[1]);
    InventoryStartup startup(options);
    return startup.AnotherInstanceRunning() ? 1 : 0;
}
