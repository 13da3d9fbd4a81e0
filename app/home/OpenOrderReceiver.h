#pragma once

#include <QString>
#include <functional>

class QWidget;

// Opens an open purchase order for receiving, with the status checks the Purchase Orders
// center makes (the purchase-order entry in "rEcEiVe" mode). The program's context carries it,
// since the Home page links no purchasing code; without one the Home page's order links do
// nothing.
using OpenOrderReceiver = std::function<void(QWidget *owner, const QString &orderKey)>;
