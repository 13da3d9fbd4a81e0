#pragma once

#include "app/printing/ReportPrinter.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// What the purchasing windows need from the running program: the application database, the
// local clock, the logged-in user's permissions and the program options they read.
struct PurchasingContext
{

    db::Database database;
    std::function<QDateTime()> now;
    std::function<bool(int operation)> canUserDoOperation;
    // A Boolean program option ("Received Default", "Change Inventory Price", "Save and Issue").
    std::function<bool(const QString &name)> optionBoolean;
    // An integer program option (the report number "Purchase Order").
    std::function<int(const QString &name)> optionInteger;
};

// The criterion that prints one purchase order: its number as "PO Number", equal, optional.
ReportCriterion purchaseOrderCriterion(const QString &orderKey);
