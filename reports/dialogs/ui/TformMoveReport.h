#pragma once

#include "reports/store/ReportStore.h"

#include <QDialog>

class QPushButton;
class QTableView;
class ReportFolderModel;

// "Move Report": the report folders (without "Favorites") in a grid; OK answers the folder the
// grid stands on. Where renaming is allowed a folder is renamed in place in the grid (F2 or a
// double click), under the folder rules.
class TformMoveReport : public QDialog
{
    Q_OBJECT
public:
    TformMoveReport(const ReportStore &store, int startFolder, bool renamingAllowed, QWidget *parent = nullptr);

    // The number of the folder the grid stands on; 0 when there is none.
    int chosenFolder() const;

    QTableView *gridFolders;
    ReportFolderModel *folders;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};

// The folder chosen to move reports to, 0 when the user cancelled. The grid starts on
// `folder`, or on the first folder when that one has no row (the recycle bin).
int AskReportFolder(QWidget *owner, const ReportStore &store, int folder, bool renamingAllowed);
