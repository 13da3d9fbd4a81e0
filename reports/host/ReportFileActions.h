#pragma once

#include "platform/db/Database.h"

#include <QStringList>
#include <functional>

class QWidget;

// The Reports center's "Import" and "Export" commands: the report files (reports/files) with
// their file dialogs and import window, installed by the program at start. While none is
// installed the commands do nothing.
struct ReportFileActions
{
    // Imports report files the user chooses into the folder; true when at least one report
    // was written. Folder 0 imports nothing.
    std::function<bool(QWidget *owner, const db::Database &systemDatabase, int folder)> importReports;
    // Exports report nReportNumber, or every report of aSelectedList (report numbers as text)
    // when it lists two or more, to files the user names.
    std::function<void(
        QWidget *owner, const db::Database &systemDatabase, int nReportNumber, const QStringList &aSelectedList)>
        exportReports;
};

void setReportFileActions(ReportFileActions actions);
const ReportFileActions &registeredReportFileActions();
