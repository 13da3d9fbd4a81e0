#pragma once

#include "platform/db/Database.h"
#include "reports/host/ReportFileActions.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file dialogs of report export and import. Tests hand in their own; an empty hook shows
// the dialog itself.
struct ReportFileDialogHooks
{
    // "Import Report Template from File": the chosen report files, none when cancelled.
    std::function<QStringList(QWidget *owner)> chooseImportFiles;
    // "Export Template Report to File", proposing a file name: the chosen path, empty when cancelled.
    std::function<QString(QWidget *owner, const QString &proposed)> chooseExportFile;
    // The folder several reports are exported into, empty when cancelled.
    std::function<QString(QWidget *owner)> chooseExportFolder;
};

QStringList chooseImportFiles(QWidget *owner, const ReportFileDialogHooks &dialogs = {});

// Exports report nReportNumber to a file the user names, or, when aSelectedList lists two or
// more report numbers, every listed report still in the store into a folder the user picks.
// A file that cannot be written says so ("File "<path>" cannot be saved") and the next report
// is exported as usual.
void ExportReports(QWidget *owner, const db::Database &systemDatabase, int nReportNumber,
    const QStringList &aSelectedList, const ReportFileDialogHooks &dialogs = {});

// Imports report files the user chooses into the folder (ImportReportFiles without a list).
bool ImportReports(
    QWidget *owner, const db::Database &systemDatabase, int folder, const ReportFileDialogHooks &dialogs = {});

// These as the Reports center's "Import" and "Export" (ReportFileActions), with the file
// dialogs given.
ReportFileActions reportFileActions(const ReportFileDialogHooks &dialogs = {});
