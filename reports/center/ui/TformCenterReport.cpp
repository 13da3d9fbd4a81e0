/*
 * The Reports center: a list of reports filtered by the chosen folder, a preview child shown in
 * the list's place, and commands that print, design, rename, move, delete, import and export
 * reports. RegisterReportCenter builds the center first and then its folder actions: one checkable
 * action per folder row plus the recycle bin, all in one exclusive group. Choosing a folder closes
 * any preview, sets the caption and reruns the list query with that folder's filter. Several
 * action handlers post a center command that CenterCommand carries out later. The report work
 * itself goes to a TformReportCore made on first use, and each list refresh also updates which
 * commands are enabled.
 */
#include "reports/center/ui/TformCenterReport.h"

#include "app/common/Messages.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/CenterList.h"
#include "app/list/ui/TformChildList.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/DbError.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/center/ui/TformReportPreview.h"
#include "reports/dialogs/ui/TformMoveReport.h"
#include "reports/dialogs/ui/TformRenameReport.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/host/ReportFileActions.h"
#include "reports/host/TformReportCore.h"

#include <QAction>
#include <QActionGroup>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

const QString ListCaption = QStringLiteral("Report List");
const QString NoReportsText = QStringLiteral(
    "There are no reports in this folder. Select another folder under \"Choose Reports\" (on the left side).");
// Shown when the favourites view is chosen and there is no "My Reports" folder to import into.
const QString NothingImportedText = QStringLiteral(
    "There is no folder \"My Reports\" to import reports into while the favorites are shown, so nothing was "
    "imported. Choose the folder the reports should go to and import them there.");

} // namespace

// The actions are made here, but CenterActions decides the order they are listed in. updateActions
// runs at once so the commands start out enabled according to the context's designer and file
// callbacks.
TformCenterReport::TformCenterReport(ReportsContext context, QObject *owner)
    : ListCenter(QStringLiteral("Reports"), owner)
    , m_context(std::move(context))
{
    ActReportHeading = TformAppFrame::makeHeading(QStringLiteral("Choose Reports"), this);
    Action1 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actFindRecord = centerAction(QStringLiteral("Find Report"), &TformCenterReport::actFindRecordExecute);
    actPrintHeader = TformAppFrame::makeHeading(QStringLiteral("Print Reports"), this);
    actPrint = centerAction(QStringLiteral("Print"), &TformCenterReport::actPrintExecute);
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPreview = centerAction(QStringLiteral("Preview"), &TformCenterReport::actPreviewExecute);
    ActHeaing = TformAppFrame::makeHeading(QStringLiteral("Customize Reports"), this);
    actNewRecord = centerAction(QStringLiteral("Create new report..."), &TformCenterReport::actNewRecordExecute);
    actEditRecord = centerAction(QStringLiteral("Edit report..."), &TformCenterReport::actEditRecordExecute);
    actEditRecord->setShortcut(QKeySequence(Qt::Key_F9));
    ActionHeading4 = TformAppFrame::makeHeading(QStringLiteral("Manage Reports"), this);
    actRename = centerAction(QStringLiteral("Rename Report..."), &TformCenterReport::actRenameExecute);
    actDeleteRecord = centerAction(QStringLiteral("Delete report..."), &TformCenterReport::actDeleteRecordExecute);
    actMoveReport = centerAction(QStringLiteral("Move Report..."), &TformCenterReport::actMoveReportExecute);
    actImportReport = centerAction(QStringLiteral("Import Report..."), &TformCenterReport::actImportReportExecute);
    actExportReport = centerAction(QStringLiteral("Export Report..."), &TformCenterReport::actExportReportExecute);
    ActionSpacer4 = TformAppFrame::makeHeading(QStringLiteral(" "), this);
    actCustomizeView = centerAction(QStringLiteral("Customize view..."), &TformCenterReport::actCustomizeViewExecute);
    // Every folder action and the recycle bin join this exclusive group, so checking one folder
    // unchecks the one checked before.
    m_folderGroup = new QActionGroup(this);
    m_folderGroup->setExclusive(true);
    updateActions();
}

TformCenterReport::~TformCenterReport() = default;

// A checker set on the center itself takes precedence over the context's. With neither one, every
// operation is refused.
bool TformCenterReport::allowed(int operation) const
{
    if (m_canUserDoOperation)
        return m_canUserDoOperation(operation);
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

TformReportCore &TformCenterReport::reportCore()
{
    // Made on first use with the context and the parent frame; every later call uses that same
    // core.
    if (!m_reportCore)
        m_reportCore = std::make_unique<TformReportCore>(ReportCoreContext { m_context, ParentFrame() });
    return *m_reportCore;
}

int TformCenterReport::shownFolder() const
{
    // When no folder action is chosen, the stored number stands, for example 0 when there are no
    // folder rows.
    return FDefaultFolderAction ? FDefaultFolderAction->data().toInt() : FDefaultReportFolder;
}

// ---- folders and actions ----

void TformCenterReport::BuildFolderActions()
{
    QList<ReportFolder> rows;
    // A database error is shown and leaves rows empty, so the center goes on with no folders and
    // only the recycle bin.
    try {
        rows = ReportStore(ApplicationServices().SystemDataConnection()).folders();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    // The earlier folder actions and recycle bin are deleted before the new ones are made, so
    // building again replaces them instead of adding more.
    qDeleteAll(m_folderActions);
    m_folderActions.clear();
    delete actRecycleBin;
    m_folders = ReportCenterFolders(rows);
    FDefaultReportFolder = m_folders.defaultFolder();
    auto folderAction = [this](const QString &caption, int folder) {
        auto *a = new QAction(caption, this);
        a->setCheckable(true);
        a->setData(folder);
        m_folderGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SelectFolder(a); });
        return a;
    };
    for (const ReportFolder &folder : m_folders.folders())
        m_folderActions.append(folderAction(folder.Name, folder.Number));
    // The first row's action becomes the shown folder, matching the number defaultFolder gives;
    // the recycle bin is never the default.
    FDefaultFolderAction = m_folderActions.isEmpty() ? nullptr : m_folderActions.constFirst();
    actRecycleBin = folderAction(QStringLiteral("Recycle Bin"), ReportCenterFolders::RecycleBin);
}

void TformCenterReport::refreshFolderNames()
{
    QList<ReportFolder> rows;
    try {
        // Unlike BuildFolderActions, a database error here returns early and leaves every action
        // as it was.
        rows = reportCore().store().folders();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    // Only captions change, matched by folder number. A row with no existing action gets none
    // here.
    for (const ReportFolder &folder : std::as_const(rows))
        for (QAction *a : std::as_const(m_folderActions))
            if (a->data().toInt() == folder.Number)
                a->setText(folder.Name);
    // While a preview is shown, its caption stays. Otherwise both the caption and the one restored
    // after a preview take the folder's new name.
    if (FDefaultFolderAction && !m_preview) {
        FCurrentCaption = ListCaption + QStringLiteral(" - ") + FDefaultFolderAction->text();
        FBeforePreviewCaption = FCurrentCaption;
        ApplicationServices().SetCenterCaption(FCurrentCaption);
    }
}

QList<QAction *> TformCenterReport::CenterActions() const
{
    QList<QAction *> all { ActReportHeading };
    all += m_folderActions;
    if (actRecycleBin)
        all.append(actRecycleBin);
    all += { Action1, actFindRecord, actPrintHeader, actPrint, actPreview, ActHeaing, actNewRecord, actEditRecord,
        ActionHeading4, actRename, actDeleteRecord, actMoveReport, actImportReport, actExportReport, ActionSpacer4,
        actCustomizeView };
    // A heading whose commands are all hidden goes with them.
    const auto anyVisible = [](std::initializer_list<QAction *> actions) {
        return std::any_of(actions.begin(), actions.end(), [](QAction *a) { return a->isVisible(); });
    };
    // For example, a user without ReportMaintenance has New and Edit hidden, so customize is false
    // and the "Customize Reports" heading is dropped as well.
    const bool customize = anyVisible({ actNewRecord, actEditRecord });
    const bool manage = anyVisible({ actRename, actDeleteRecord, actMoveReport, actImportReport, actExportReport });
    QList<QAction *> shown;
    for (QAction *a : all) {
        if (!a->isVisible() || (a == ActHeaing && !customize) || (a == ActionHeading4 && !manage))
            continue;
        shown.append(a);
    }
    return shown;
}

void TformCenterReport::updateActions()
{
    // Print, Preview, Delete, Rename and Move need a current report.
    const bool key = !currentKey().isEmpty();
    for (QAction *a : { actPrint, actPreview, actDeleteRecord, actRename, actMoveReport })
        a->setEnabled(key);
    // Designing waits for the designer (a factory report would otherwise be copied for nothing).
    const bool designer = bool(m_context.designer);
    actNewRecord->setEnabled(designer);
    actEditRecord->setEnabled(key && designer);
    const ReportFileActions &files = m_context.files;
    // Import needs only the import callback and no current row; export needs both a current row
    // and its callback.
    actImportReport->setEnabled(bool(files.importReports));
    actExportReport->setEnabled(key && bool(files.exportReports));
}

// ---- children ----

QString TformCenterReport::ChildCaption(TChildForm *) const
{
    return FCurrentCaption;
}

TChildForm *TformCenterReport::CreateMainChild()
{
    TdcApplicationServices &services = ApplicationServices();
    auto *list = new TformChildList(nullptr, ParentFrame());
    list->SetListCaption(ListCaption);
    list->SetDataConnection(services.SystemDataConnection());
    list->SetListRegistryPath(services.UserRegistryPath());
    list->SetSystemDataConnection(services.SystemDataConnection());
    list->SetPrimaryKeyField(QStringLiteral("Number"));
    list->SetCenterKeyField(QStringLiteral("Number"));
    list->SetCenterNameField(QStringLiteral("Name"));
    list->SetFieldTableName(QStringLiteral("ReportItemInventory"));
    list->SetNoDataMessage(NoReportsText);
    m_mainListForm = list;

    // Only a user allowed ReportMaintenance gets the list's own new, edit, delete, print, preview,
    // favourite and password commands. Without it, the center's Print and Preview actions still
    // work.
    if (allowed(permission::ReportMaintenance)) {
        list->SetNewAction([this](QObject *) { actNewRecordExecute(); });
        list->SetEditAction([this](QObject *) { actEditRecordExecute(); });
        list->SetDeleteAction([this](QObject *) { actDeleteRecordExecute(); });
        list->SetPrintAction([this](QObject *) { actPrintExecute(); });
        list->SetPreviewAction([this](QObject *) { actPreviewExecute(); });
        list->SetMarkFavoriteAction([this](QObject *) { ToggleFavorite(); });
        list->SetChangePasswordAction([this](QObject *) { ChangeSelectedPassword(); });
    } else {
        // Renaming, moving, importing and exporting stay with every user.
        for (QAction *a : { actNewRecord, actEditRecord, actDeleteRecord })
            a->setVisible(false);
    }
    // Ctrl+P prints from the list (and from the preview).
    actPrint->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The WidgetWithChildrenShortcut context set above lets Ctrl+P work only inside a widget the
    // action has been added to, so it is added to the list here.
    list->addAction(actPrint);
    // Each change of the list's current row re-evaluates the commands that need a report.
    followListCurrentRow(*list, this, [this] { updateActions(); });
    // A null action keeps the folder already chosen and sets only the caption, check mark and
    // query. m_mainListForm is set above, so the query runs.
    SelectFolder(nullptr);
    return list;
}

void TformCenterReport::setFolderCaption(QAction *action)
{
    // With no action, the caption ends in " - " with nothing after it.
    FCurrentCaption = ListCaption + QStringLiteral(" - ") + (action ? action->text() : QString());
    ApplicationServices().SetCenterCaption(FCurrentCaption);
    FBeforePreviewCaption = FCurrentCaption;
}

void TformCenterReport::SelectFolder(QAction *action)
{
    // Any preview is closed first, so the list rather than the preview shows the new folder.
    ClosePreview();
    if (action) {
        // The number comes from the action's data set in BuildFolderActions; the recycle bin's
        // action carries ReportCenterFolders::RecycleBin.
        FDefaultReportFolder = action->data().toInt();
        FDefaultFolderAction = action;
    }
    setFolderCaption(FDefaultFolderAction);
    if (FDefaultFolderAction)
        FDefaultFolderAction->setChecked(true);
    if (!m_mainListForm)
        return;
    // For example, folder 3 finds "3" in "Folder Number", and the favourites folder finds "True"
    // in "Favorite".
    const ReportCenterFolders::ListFilter filter = m_folders.listFilter(FDefaultReportFolder);
    m_mainListForm->PassFindInfo(filter.value, filter.field, false);
    m_mainListForm->RunQuery(QString());
    updateActions();
}

void TformCenterReport::showList()
{
    const QList<TChildForm *> children = ChildForms();
    const int index = int(children.indexOf(m_mainListForm.data()));
    // Shown from a navigation button's command: the panel keeps its buttons.
    ShowChild(index, false);
}

void TformCenterReport::GetPreviewChild()
{
    // The preview child is made and added only once. Later previews reuse it until
    // ClosePreviewChild removes it.
    if (!m_preview) {
        auto *preview = new TformReportPreview(nullptr, ParentFrame());
        preview->Viewer()->setPrintOutput(m_context.printOutput);
        // The preview's close callback removes the child, restores the caption from before the
        // preview and returns to the list.
        preview->SetDoPreviewClose([this](QObject *) { ClosePreviewChild(); });
        // Customizing redoes the preview only while the preview child still exists.
        preview->SetCustomizeAction([this] {
            if (m_preview)
                reportCore().previewAgain(m_preview);
        });
        preview->addAction(actPrint);
        m_preview = preview;
        AddChild(preview);
    }
    ShowChild(int(ChildForms().indexOf(m_preview.data())), false);
}

void TformCenterReport::ClosePreviewChild()
{
    if (m_preview)
        RemoveChild(m_preview);
    // m_preview is cleared even when it was already gone. The caption saved before the preview is
    // restored and then emptied.
    m_preview = nullptr;
    FCurrentCaption = FBeforePreviewCaption;
    FBeforePreviewCaption.clear();
    showList();
}

// This only asks an open preview to close; ClosePreviewChild is what removes the child and shows
// the list again.
void TformCenterReport::ClosePreview()
{
    if (m_preview)
        m_preview->closePreview();
}

// ---- commands ----

void TformCenterReport::CenterCommand(int command)
{
    // Commands posted by the action handlers arrive here; any other number does nothing.
    switch (command) {
    case cmdPreview:
        PreviewSelectedReport();
        break;
    case cmdShowCurrent:
        showList();
        break;
    case cmdDelete:
        DeleteSelectedReports();
        break;
    case cmdNew:
        DesignNewReportInFolder();
        break;
    case cmdDesign:
        EditSelectedReport();
        break;
    case cmdCustomize:
        CustomizeListView();
        break;
    }
}

void TformCenterReport::actPrintExecute()
{
    // With a preview shown, Print prints what the preview holds; otherwise the list's current
    // report is printed by its number.
    if (m_preview) {
        m_preview->print();
        return;
    }
    const QString key = currentKey();
    if (!key.isEmpty())
        reportCore().PrintReport(key.toInt(), nullptr);
}

void TformCenterReport::actPreviewExecute()
{
    // No second preview is posted while one is shown. PreviewSelectedReport checks again when the
    // posted command arrives.
    if (!m_preview)
        PostCenterCommand(cmdPreview);
}

void TformCenterReport::actNewRecordExecute()
{
    PostCenterCommand(cmdNew);
}

void TformCenterReport::actEditRecordExecute()
{
    PostCenterCommand(cmdDesign);
}

void TformCenterReport::actDeleteRecordExecute()
{
    PostCenterCommand(cmdDelete);
}

void TformCenterReport::actCustomizeViewExecute()
{
    PostCenterCommand(cmdCustomize);
}

void TformCenterReport::PreviewSelectedReport()
{
    const QString key = currentKey();
    if (m_preview || key.isEmpty())
        return;
    // The caption from before the preview is saved, so closing the preview brings back the folder
    // caption.
    FBeforePreviewCaption = ApplicationServices().CenterCaption();
    QString name;
    try {
        name = m_mainListForm->GetFieldValue(QStringLiteral("Name"));
    } catch (const db::DbError &) {
        // A list laid out without its Name column: the caption goes without the name and the
        // preview still runs.
    }
    FCurrentCaption = QStringLiteral("Report Preview - ") + name;
    ApplicationServices().SetCenterCaption(FCurrentCaption);
    GetPreviewChild();
    // The preview is held in a QPointer, so the check after PreviewReport sees null if it was
    // deleted meanwhile. It is closed only when the report failed and the preview still exists and
    // is open.
    const QPointer<TformReportPreview> preview = m_preview;
    if (!reportCore().PreviewReport(key.toInt(), preview, nullptr) && preview && !preview->isClosed())
        preview->closePreview();
}

void TformCenterReport::DesignNewReportInFolder()
{
    // The designer uses the engine the preview shows: the preview goes first.
    ClosePreview();
    if (!m_context.designer)
        return;
    // In the favourites view a new report goes to "My Reports" (0 when there is none); otherwise
    // it goes to the shown folder.
    reportCore().DesignNewReport(m_folders.targetFolder(shownFolder()));
    refreshList(QString());
}

void TformCenterReport::EditSelectedReport()
{
    ClosePreview();
    const QString key = currentKey();
    // Editing needs both a current report and a designer. The preview is closed even when nothing
    // is edited.
    if (key.isEmpty() || !m_context.designer)
        return;
    reportCore().DesignReport(key.toInt());
    refreshList(QString());
}

void TformCenterReport::DeleteSelectedReports()
{
    ClosePreview();
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // The list stands on the row before afterwards (the first row stays where it is).
    const int row = m_mainListForm->gridList->currentIndex().row();
    // For example, with row 5 current, row 4's Number is kept; with row 0, or no current row (-1),
    // row 0's Number is kept.
    const QString kept = m_mainListForm->queryList->text(qMax(0, row - 1), QStringLiteral("Number"));
    QStringList selected;
    m_mainListForm->GetSelectedList(selected);
    // Both the current key and the selected numbers are handed over, and the selection is cleared
    // before the list reruns.
    reportCore().DeleteReports(key.toInt(), selected);
    m_mainListForm->gridList->clearSelection();
    refreshList(kept);
}

void TformCenterReport::actRenameExecute()
{
    ClosePreview();
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    QString name;
    try {
        name = m_mainListForm->GetFieldValue(QStringLiteral("Name"));
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    // An empty name from the dialog renames nothing.
    const QString newName = AskNewReportName(owner(), name);
    if (newName.isEmpty())
        return;
    reportCore().RenameReport(key.toInt(), newName);
    refreshList(QString());
}

void TformCenterReport::actMoveReportExecute()
{
    ClosePreview();
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // The dialog starts on the shown folder. Folder names are reread whatever the answer, but an
    // answer of 0 or less moves nothing.
    const int folder = AskReportFolder(owner(), reportCore().store(), shownFolder(), true);
    // Folders may have been renamed in the dialog.
    refreshFolderNames();
    if (folder <= 0)
        return;
    QStringList selected;
    m_mainListForm->GetSelectedList(selected);
    reportCore().MoveReports(key.toInt(), folder, selected);
    refreshList(QString());
}

void TformCenterReport::actImportReportExecute()
{
    ClosePreview();
    const ReportFileActions &files = m_context.files;
    if (!files.importReports)
        return;
    const int shown = shownFolder();
    // For example, the favourites view without "My Reports" gives 0 and a message, while a shown
    // folder of 0 returns without one.
    const int folder = m_folders.targetFolder(shown);
    if (folder == 0) {
        if (m_folders.isFavoritesView(shown))
            Messages::information(NothingImportedText);
        return;
    }
    // The list reruns only when the import callback answers true.
    if (files.importReports(owner(), ApplicationServices().SystemDataConnection(), folder))
        refreshList(QString());
}

void TformCenterReport::actExportReportExecute()
{
    ClosePreview();
    const ReportFileActions &files = m_context.files;
    const QString key = currentKey();
    if (key.isEmpty() || !files.exportReports)
        return;
    QStringList selected;
    m_mainListForm->GetSelectedList(selected);
    // Exporting changes no report, so the list is not refreshed.
    files.exportReports(owner(), ApplicationServices().SystemDataConnection(), key.toInt(), selected);
}

void TformCenterReport::CustomizeListView()
{
    ClosePreview();
    // The base class's handler is called directly, because this class's own
    // actCustomizeViewExecute would only post cmdCustomize again.
    ListCenter::actCustomizeViewExecute();
}

void TformCenterReport::ToggleFavorite()
{
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // The list reruns so the changed mark shows, also in the favourites view.
    reportCore().MarkAsFavoriteReport(key.toInt());
    refreshList(QString());
}

void TformCenterReport::ChangeSelectedPassword()
{
    const QString key = currentKey();
    // Changing the password leaves the list as it is.
    if (!key.isEmpty())
        reportCore().ChangeReportPassword(key.toInt());
}

void TformCenterReport::refreshList(const QString &key)
{
    // Each refresh also updates the enabled commands, since the current row may have changed.
    ListCenter::refreshList(key);
    updateActions();
}

void RegisterReportCenter(QWidget *panel, CenterActionManager &manager, const ReportsContext &context)
{
    // BuildFolderActions runs after BuildCenter. It reads the folder rows from the system data
    // connection and makes the first one the shown folder.
    auto *center = new TformCenterReport(context);
    TCustomCenter::BuildCenter(center, panel, manager, false);
    center->BuildFolderActions();
}
