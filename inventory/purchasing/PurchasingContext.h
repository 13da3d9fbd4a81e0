#pragma once

#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// What the purchasing windows need from the running program: the application database, the
// local clock, the logged-in user's permissions and the program options they read.
struct PurchasingContext
{
    static constexpr int ItemsOperation = 1001;
    static constexpr int PurchaseOrdersOperation = 1003;

    db::Database database;
    std::function<QDateTime()> now;
    std::function<bool(int operation)> canUserDoOperation;
    // A Boolean program option ("Received Default", "Change Inventory Price", "Save and Issue").
    std::function<bool(const QString &name)> optionBoolean;
    // An integer program option (the report number "Purchase Order").
    std::function<int(const QString &name)> optionInteger;
};

// One search criterion handed to the report host with a print: the data view, the field and
// its alias, the operator's ordinal, the values and whether it is mandatory.
struct ReportCriterion
{
    QString pipeline;
    QString field;
    QString alias;
    int operatorOrdinal = 0; // 0: equal
    QString values;
    bool mandatory = false;
};

// Prints a report by its number on the named printer, restricted by the criteria; answers
// whether it printed. The program registers the report host's print at start-up; while none is
// registered the purchase orders cannot be printed and "Print PO..." stays disabled.
using ReportPrinter
    = std::function<bool(int reportNumber, const QString &printerName, const QList<ReportCriterion> &criteria)>;
void setReportPrinter(ReportPrinter printer);
ReportPrinter registeredReportPrinter();

// The criterion that prints one purchase order: its number as "PO Number", equal, optional.
ReportCriterion purchaseOrderCriterion(const QString &orderKey);
