/*
 * Runs report export and import from the user's side. Each chooser first asks its hook in
 * ReportFileDialogHooks and shows its own QFileDialog only when that hook is empty. ExportReports
 * writes one report to a chosen file, or several reports into a chosen folder, each through
 * writeOrSay, which reports a failed write without stopping the rest. Import goes through
 * ImportReportFiles with no file list, so the user picks the files. reportFileActions wraps both
 * as actions, each lambda holding its own copy of the hooks.
 */
#include "reports/files/ui/ReportFileDialogs.h"

#include "app/common/Messages.h"
#include "reports/files/ReportFiles.h"
#include "reports/files/ui/TformReportImport.h"
#include "reports/host/ReportFileActions.h"
#include "reports/store/ReportStore.h"

#include <QDir>
#include <QFileDialog>

namespace {

// The proposed name is the sanitized report name. A typed name without a suffix gets "rtm" from
// the dialog, and writeOrSay then puts the item type's own extension in its place.
QString chooseExportFile(QWidget *owner, const QString &proposed, const ReportFileDialogHooks &dialogs)
{
    if (dialogs.chooseExportFile)
        return dialogs.chooseExportFile(owner, proposed);
    QFileDialog dialog(owner, QStringLiteral("Export Template Report to File"), proposed);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({ QStringLiteral("Report Files (*.rtm)"), QStringLiteral("Code Files (*.ctm)"),
        QStringLiteral("Data Module (*.dtm)") });
    dialog.setDefaultSuffix(QStringLiteral("rtm"));
    dialog.setFileMode(QFileDialog::AnyFile);
    // The folder must exist; the dialog asks before replacing a file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Qt's own dialog is used instead of the native one, so hidden folders are listed too, without "."
// and "..".
QString chooseExportFolder(QWidget *owner, const ReportFileDialogHooks &dialogs)
{
    if (dialogs.chooseExportFolder)
        return dialogs.chooseExportFolder(owner);
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The reason WriteReportFile gives is not shown. The message names the path actually tried, which
// may differ from `path` in its extension: "a.rtm" for a code module is written as "a.ctm".
void writeOrSay(const ReportStore &store, const ReportRecord &record, const QString &path)
{
    QString error;
    const QString target = reportFilePath(path, record.ItemType);
    if (WriteReportFile(record, store.folderName(record.FolderNumber), target, &error).isEmpty())
        Messages::plain(QStringLiteral("File \"%1\" cannot be saved").arg(QDir::toNativeSeparators(target)));
}

} // namespace

// A cancelled dialog answers an empty list, which ImportReportFiles treats as nothing to import.
QStringList chooseImportFiles(QWidget *owner, const ReportFileDialogHooks &dialogs)
{
    if (dialogs.chooseImportFiles)
        return dialogs.chooseImportFiles(owner);
    QFileDialog dialog(owner, QStringLiteral("Import Report Template from File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("Report Files (*.rtm)"));
    dialog.setDefaultSuffix(QStringLiteral("rtm"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void ExportReports(QWidget *owner, const db::Database &systemDatabase, int nReportNumber,
    const QStringList &aSelectedList, const ReportFileDialogHooks &dialogs)
{
    // A number below 1 names no report, so nothing is asked or written.
    if (nReportNumber < 1)
        return;
    const ReportStore store(systemDatabase);
    // With zero or one selected entries only nReportNumber is exported, to a single file. A report
    // no longer in the store is passed over without a message.
    if (aSelectedList.size() < 2) {
        const std::optional<ReportRecord> record = store.find(nReportNumber);
        if (!record)
            return;
        const QString path = chooseExportFile(owner, SanitizeFileName(record->Name), dialogs);
        if (!path.isEmpty())
            writeOrSay(store, *record, path);
        return;
    }
    const QString folder = chooseExportFolder(owner, dialogs);
    if (folder.isEmpty())
        return;
    QList<ReportRecord> records;
    // Reports gone from the store drop out here, before the paths are made, so records and paths
    // stay aligned by index.
    for (int number : selectedReportNumbers(nReportNumber, aSelectedList))
        if (const std::optional<ReportRecord> record = store.find(number))
            records << *record;
    // Names are made unique only against each other: two reports named "Sales" give "Sales.rtm"
    // and "Sales (1).rtm". A file already in the folder under such a name is replaced.
    const QStringList paths = exportFilePaths(folder, records);
    for (int i = 0; i < records.size(); ++i)
        writeOrSay(store, records.at(i), paths.at(i));
}

bool ImportReports(QWidget *owner, const db::Database &systemDatabase, int folder, const ReportFileDialogHooks &dialogs)
{
    // A null list makes ImportReportFiles ask for the files; with folder 0 it shows nothing and
    // answers false. The chosen files are kept, and no outcome is asked for.
    return ImportReportFiles(owner, systemDatabase, nullptr, folder, false, nullptr, dialogs);
}

ReportFileActions reportFileActions(const ReportFileDialogHooks &dialogs)
{
    ReportFileActions actions;
    actions.importReports = [dialogs](QWidget *owner, const db::Database &systemDatabase, int folder) {
        return ImportReports(owner, systemDatabase, folder, dialogs);
    };
    actions.exportReports = [dialogs](QWidget *owner, const db::Database &systemDatabase, int nReportNumber,
                                const QStringList &aSelectedList) {
        ExportReports(owner, systemDatabase, nReportNumber, aSelectedList, dialogs);
    };
    return actions;
}
