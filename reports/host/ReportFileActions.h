#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// The report files' import and export, registered by the part of the program that reads and
// writes them; the Reports center calls them for "Import Report..." and "Export Report...".
// Until they are registered the two commands do nothing.
struct ReportFileActions
{
    // Imports report files the user chooses into the folder; true when at least one was imported.
    std::function<bool(QWidget *owner, int folder)> importReports;
    // Exports the report, or with two or more numbers selected each of them, in list order.
    std::function<void(QWidget *owner, int reportNumber, const QStringList &selected)> exportReports;
};

void setReportFileActions(ReportFileActions actions);
const ReportFileActions &registeredReportFileActions();
