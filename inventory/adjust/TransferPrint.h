#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace adjust {

// One search criterion handed to the report printer: the pipeline (data view), the field and its
// alias, the operator's ordinal in the report engine's list, the values and whether the report's
// user must answer it.
struct ReportCriterion
{
    static constexpr int EqualOperator = 0;

    QString pipeline;
    QString fieldName;
    QString fieldAlias;
    int operatorOrdinal = EqualOperator;
    QString values;
    bool mandatory = false;
};

// Prints a stored report by number, as PrintReportByID does: a printer name and the criteria
// that choose its rows; true when it printed. The report host registers it at start-up (the
// inventory windows link no report code); while none is registered nothing is printed.
using ReportPrinter
    = std::function<bool(int nReportID, const QString &sPrinterName, const QList<ReportCriterion> &criteria)>;
void setReportPrinter(ReportPrinter printer);
ReportPrinter registeredReportPrinter();

// The transfer form of an adjusted batch: the report numbered `report`, named "Transfer", for
// the rows of `batch` in "InventoryTransactions". False when nothing was printed.
bool PrintTransfer(int report, int batch);

} // namespace adjust
