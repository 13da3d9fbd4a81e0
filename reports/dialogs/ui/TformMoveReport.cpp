/*
 * Shows the folder choices in a grid whose model is a ReportFolderModel over the given store, with
 * in-place renaming when allowed. The constructor places the grid on the starting folder's row.
 * chosenFolder reads back the folder number of the current row, and AskReportFolder turns Cancel
 * into 0.
 */
#include "reports/dialogs/ui/TformMoveReport.h"

#include "app/common/ui/ChoiceGrid.h"
#include "reports/dialogs/ReportFolderModel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TformMoveReport::TformMoveReport(const ReportStore &store, int startFolder, bool renamingAllowed, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Move Report"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Move Report to Folder:"), this);
    layout->addWidget(label);

    folders = new ReportFolderModel(store, this);
    folders->setRenamingAllowed(renamingAllowed);
    gridFolders = new QTableView(this);
    gridFolders->setObjectName(QStringLiteral("gridFolders"));
    gridFolders->setModel(folders);
    setUpChoiceGrid(gridFolders);
    // Where folders may be renamed, their names are edited in place.
    if (renamingAllowed)
        gridFolders->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    gridFolders->setMinimumSize(300, 220);
    label->setBuddy(gridFolders);
    layout->addWidget(gridFolders, 1);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TformMoveReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformMoveReport::reject);
    layout->addWidget(buttons);

    // A start folder without a row, such as one the model left out, starts on row 0. An empty list
    // leaves no current row, so chosenFolder answers 0.
    const int row = folders->rowOf(startFolder);
    if (folders->rowCount() > 0)
        gridFolders->setCurrentIndex(folders->index(row >= 0 ? row : 0, 0));
    gridFolders->setFocus();
}

int TformMoveReport::chosenFolder() const
{
    const QModelIndex current = gridFolders->currentIndex();
    return current.isValid() ? folders->folderNumber(current.row()) : 0;
}

int AskReportFolder(QWidget *owner, const ReportStore &store, int folder, bool renamingAllowed)
{
    TformMoveReport dialog(store, folder, renamingAllowed, owner);
    // To the caller, this 0 looks the same as the 0 chosenFolder gives for an empty grid.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.chosenFolder();
}
