#pragma once

#include "app/printing/ReportPrinter.h"
#include "inventory/InventoryContext.h"

#include <QList>
#include <QString>
#include <functional>

// What the purchasing windows work on: the inventory's context (the application database, the
// local clock, the logged-in user's permissions, the windows they open) and the program options
// they read.
struct PurchasingContext : InventoryContext
{
    // A Boolean program option ("Received Default", "Change Inventory Price", "Save and Issue").
    std::function<bool(const QString &name)> optionBoolean;
    // An integer program option (the report number "Purchase Order").
    std::function<int(const QString &name)> optionInteger;
};

// The criterion that prints one purchase order: its number as "PO Number", equal, optional.
ReportCriterion purchaseOrderCriterion(const QString &orderKey);
