#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;

// The Reports center's "Import" and "Export" commands: the report files (reports/files) with
// their file dialogs and import window, carried by the reports' context. Without them the
// commands do nothing.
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

// The reports a command acts on: report nReportNumber alone, or, when aSelectedList lists two
// or more, every entry of it that is a report number.
QList<int> selectedReportNumbers(int nReportNumber, const QStringList &aSelectedList);
