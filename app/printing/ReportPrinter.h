#pragma once

#include <QList>
#include <QString>
#include <functional>

// One search criterion handed to the report host with a print: the data view (pipeline), the
// field and its alias, the operator's ordinal in the report engine's list, the values and
// whether the report's user must answer it.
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

// Prints a stored report by number on the named printer ("Purchase", "Transfer"), restricted by
// the criteria, as PrintReportByID does; true when it printed. The program's context carries it
// (the windows that print forms link no report code); without one nothing is printed and the
// windows keep their print actions disabled.
using ReportPrinter
    = std::function<bool(int nReportID, const QString &sPrinterName, const QList<ReportCriterion> &criteria)>;
