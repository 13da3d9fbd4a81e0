#pragma once

#include "app/list/ui/ListCenter.h"
#include "app/list/ui/TformChildList.h"
#include "reports/center/ReportCenterFolders.h"
#include "reports/center/ui/TformReportPreview.h"
#include "reports/host/ReportsContext.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class CenterActionManager;
class TformReportCore;

// The Reports center: its navigation panel lists the report folders, the recycle bin and the
// commands; its client area shows the report list of the folder chosen (the favourites view
// lists the favourites of every folder) or a report's embedded preview. It keeps one report
// host for the whole run and calls it by report number. Report maintenance (new, edit, delete,
// rename, move, import, export and the list's favourite and password entries) needs
// permission 16; print and preview are open to everyone.
class TformCenterReport : public ListCenter<TformChildList>
{
    Q_OBJECT
public:
    // The deferred commands.
    enum Command { cmdPreview = 0, cmdShowCurrent = 1, cmdDelete = 2, cmdNew = 3, cmdDesign = 4, cmdCustomize = 5 };

    // The center, its report host and the windows it opens work on the reports' context.
    explicit TformCenterReport(ReportsContext context, QObject *owner = nullptr);
    ~TformCenterReport() override;

    // The permission check; the context's unless told otherwise.
    void SetPermissionCheck(std::function<bool(int operation)> check) { m_canUserDoOperation = std::move(check); }

    // One action per folder of the store (read now), then the recycle bin.
    void BuildFolderActions();

    QList<QAction *> CenterActions() const override;

    TformReportPreview *PreviewForm() const { return m_preview; }
    TformReportCore &reportCore();
    const ReportCenterFolders &folders() const { return m_folders; }
    // The folder shown (-2: the recycle bin) and its action.
    int DefaultReportFolder() const { return FDefaultReportFolder; }
    QAction *DefaultFolderAction() const { return FDefaultFolderAction; }
    QList<QAction *> FolderActions() const { return m_folderActions; }
    QString CurrentCaption() const { return FCurrentCaption; }

    // Commands
    void SelectFolder(QAction *action);
    void actPrintExecute();
    void actPreviewExecute();
    void actNewRecordExecute();
    void actEditRecordExecute();
    void actDeleteRecordExecute();
    void actRenameExecute();
    void actMoveReportExecute();
    void actImportReportExecute();
    void actExportReportExecute();
    // Customizes the list after the current event has finished (the preview closes first).
    void actCustomizeViewExecute();
    void PreviewSelectedReport();
    void DesignNewReportInFolder();
    void EditSelectedReport();
    void DeleteSelectedReports();
    void ToggleFavorite();
    void ChangeSelectedPassword();
    void CustomizeListView();
    void ClosePreview();

    QAction *ActReportHeading;
    QAction *actRecycleBin = nullptr;
    QAction *Action1;
    QAction *actFindRecord;
    QAction *actPrintHeader;
    QAction *actPrint;
    QAction *actPreview;
    QAction *ActHeaing;
    QAction *actNewRecord;
    QAction *actEditRecord;
    QAction *ActionHeading4;
    QAction *actRename;
    QAction *actDeleteRecord;
    QAction *actMoveReport;
    QAction *actImportReport;
    QAction *actExportReport;
    QAction *ActionSpacer4;
    QAction *actCustomizeView;

protected:
    TChildForm *CreateMainChild() override;
    QString ChildCaption(TChildForm *child) const override;
    void CenterCommand(int command) override;
    bool allowed(int operation) const override;
    void updateActions() override;

private:
    int shownFolder() const;
    void GetPreviewChild();
    void ClosePreviewChild();
    void showList();
    // Reads the list again, standing on the key (or the current row), and enables the actions
    // for the row it stands on; a database error is shown.
    void refreshList(const QString &key);
    void setFolderCaption(QAction *action);
    // Folder actions take the names the folders have now (renamed in the move dialog).
    void refreshFolderNames();

    ReportsContext m_context;
    std::unique_ptr<TformReportCore> m_reportCore;
    ReportCenterFolders m_folders;
    QList<QAction *> m_folderActions;
    QActionGroup *m_folderGroup;
    QPointer<TformReportPreview> m_preview;
    std::function<bool(int)> m_canUserDoOperation;

    QString FCurrentCaption;
    QString FBeforePreviewCaption;
    int FDefaultReportFolder = 0;
    QPointer<QAction> FDefaultFolderAction;
};

// Builds the Reports center over the reports' context into the main window's client panel with
// its menu entry in the menu's next place. It is not registered with the application services: GoToCenter does not
// reach it.
void RegisterReportCenter(QWidget *panel, CenterActionManager &manager, const ReportsContext &context);
