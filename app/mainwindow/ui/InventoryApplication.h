#pragma once

#include <QApplication>

// The application object of Inventory. A database error that a window's event, slot or timer
// lets through would end the process without a word; here it is shown in the error box, naming
// the window it happened in, and the program goes on. So is a number refused as beyond any
// quantity or money amount (NumberRangeError).
class InventoryApplication : public QApplication
{
    Q_OBJECT
public:
    InventoryApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // What the error box names as the failing operation for an event of this receiver.
    static QString operationOf(QObject *receiver);
};
