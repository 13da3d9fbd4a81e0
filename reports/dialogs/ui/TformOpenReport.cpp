/*
 * Builds the open and save dialog from a folder bar, a report list and a name row, and fills the
 * folder combo from ReportFolderModel::folderChoices. m_folders and the combo hold the same
 * folders in the same order, so a combo index picks its folder in m_folders. Choosing a folder
 * lists its reports in one ReportListingModel, and FFolderID follows the folder listed. The OK and
 * Cancel buttons go through finish, which sets FOKPressed. ChooseReport reads that flag and
 * choice().
 */
#include "reports/dialogs/ui/TformOpenReport.h"

#include "app/common/Messages.h"
#include "platform/db/DbError.h"
#include "reports/dialogs/ReportFolderModel.h"
#include "reports/dialogs/ReportListingModel.h"
#include "reports/dialogs/ui/TformNewFolder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TformOpenReport::TformOpenReport(const ReportStore &store, const ReportChoice &choice, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
    , m_choice(choice)
{
    // The layout is made first because each build step adds itself through layout().
    new QVBoxLayout(this);
    buildFolderBar();
    buildReportList();
    buildNameAndButtons();
    // Folders are loaded before SetFolderID, which looks the number up in the combo. The mode is
    // applied after btnOK and labSaveIn exist.
    loadFolders();
    applyMode();
    edItemName->setText(m_choice.name);
    SetFolderID(m_choice.folder);
}

void TformOpenReport::buildFolderBar()
{
    auto *row = new QHBoxLayout;
    labSaveIn = new QLabel(this);
    labSaveIn->setObjectName(QStringLiteral("labSaveIn"));
    lucFolders = new QComboBox(this);
    lucFolders->setObjectName(QStringLiteral("lucFolders"));
    lucFolders->setMinimumWidth(220);
    labSaveIn->setBuddy(lucFolders);
    sbNewFolder = new QToolButton(this);
    sbNewFolder->setObjectName(QStringLiteral("sbNewFolder"));
    sbNewFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbNewFolder->setToolTip(QStringLiteral("New Folder"));
    sbListView = new QToolButton(this);
    sbListView->setObjectName(QStringLiteral("sbListView"));
    sbListView->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    sbListView->setToolTip(QStringLiteral("List"));
    sbDetailView = new QToolButton(this);
    sbDetailView->setObjectName(QStringLiteral("sbDetailView"));
    sbDetailView->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbDetailView->setToolTip(QStringLiteral("Details"));
    for (QToolButton *b : { sbListView, sbDetailView })
        b->setCheckable(true);
    // A button group is exclusive by default, so only one of the two view buttons is checked at a
    // time.
    auto *viewGroup = new QButtonGroup(this);
    viewGroup->addButton(sbListView);
    viewGroup->addButton(sbDetailView);
    sbListView->setChecked(true);
    row->addWidget(labSaveIn);
    row->addWidget(lucFolders, 1);
    row->addWidget(sbNewFolder);
    row->addWidget(sbListView);
    row->addWidget(sbDetailView);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);

    // activated fires only on a user's choice, not on setCurrentIndex, so SetFolderID's own
    // selection does not list the folder a second time.
    connect(lucFolders, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_folders.size())
            ListFolderReports(m_folders[index].Number);
    });
    connect(sbNewFolder, &QToolButton::clicked, this, &TformOpenReport::sbNewFolderClick);
    connect(sbListView, &QToolButton::clicked, this, [this] { setDetailView(false); });
    connect(sbDetailView, &QToolButton::clicked, this, [this] { setDetailView(true); });
}

void TformOpenReport::buildReportList()
{
    items = new ReportListingModel(m_store, this);
    lvItems = new QStackedWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvList = new QListView(lvItems);
    // Both views share one model, so listing a folder updates either view; the list view shows
    // only the name column.
    lvList->setModel(items);
    lvList->setViewMode(QListView::ListMode);
    lvList->setFlow(QListView::TopToBottom);
    lvList->setWrapping(true);
    lvList->setResizeMode(QListView::Adjust);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDetails = new QTreeView(lvItems);
    lvDetails->setModel(items);
    lvDetails->setRootIsDecorated(false);
    lvDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDetails->header()->setStretchLastSection(false);
    lvDetails->header()->resizeSection(0, 200);
    lvDetails->header()->resizeSection(2, 120);
    // Added in this order, the list is the stacked widget's first page and shows at start,
    // matching sbListView being checked.
    lvItems->addWidget(lvList);
    lvItems->addWidget(lvDetails);
    lvItems->setMinimumSize(460, 220);
    static_cast<QVBoxLayout *>(layout())->addWidget(lvItems, 1);
}

void TformOpenReport::buildNameAndButtons()
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Item &Name:"), this);
    edItemName = new QLineEdit(this);
    edItemName->setObjectName(QStringLiteral("edItemName"));
    edItemName->setMaxLength(60);
    label->setBuddy(edItemName);
    row->addWidget(label);
    row->addWidget(edItemName, 1);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    // Connected through clicked rather than the box's accepted and rejected, so finish records
    // which button closed the dialog. Escape calls reject directly and leaves FOKPressed false.
    connect(btnOK, &QPushButton::clicked, this, [this] { finish(true); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { finish(false); });
    row->addWidget(buttons);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void TformOpenReport::loadFolders()
{
    m_folders = ReportFolderModel::folderChoices(m_store);
    lucFolders->clear();
    for (const ReportFolder &folder : std::as_const(m_folders))
        lucFolders->addItem(folder.Name, folder.Number);
}

void TformOpenReport::applyMode()
{
    const bool save = m_choice.mode == ReportChoice::Save;
    setWindowTitle(save ? QStringLiteral("Save %1 As").arg(m_choice.name) : QStringLiteral("Open Report"));
    btnOK->setText(save ? QStringLiteral("&Save") : QStringLiteral("&Open"));
    labSaveIn->setText(save ? QStringLiteral("Save &in:") : QStringLiteral("Look &in:"));
    sbNewFolder->setVisible(save);
}

void TformOpenReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the name box after the base class shows the dialog, each time it appears.
    edItemName->setFocus();
}

void TformOpenReport::SetFolderID(int n)
{
    // Example: if n names no folder and the combo is not empty, index becomes 0 and the first
    // folder's number is listed. With an empty combo, index stays -1 and n itself is listed.
    int index = lucFolders->findData(n);
    if (index < 0 && lucFolders->count() > 0)
        index = 0;
    lucFolders->setCurrentIndex(index);
    ListFolderReports(index >= 0 ? m_folders[index].Number : n);
}

void TformOpenReport::ListFolderReports(int n)
{
    // Kept so choice() answers the folder whose reports are listed.
    FFolderID = n;
    items->listFolder(n);
}

void TformOpenReport::sbNewFolderClick()
{
    QString name;
    if (!ShowNewFolder(this, name))
        return;
    int number = 0;
    try {
        number = m_store.addFolder(name);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return;
    }
    // The combo is reloaded before SetFolderID so the new folder's number is found.
    loadFolders();
    SetFolderID(number);
}

void TformOpenReport::setDetailView(bool detail)
{
    // The cast gives the two branches one type. The matching button is checked too, for calls that
    // do not come from a click.
    lvItems->setCurrentWidget(detail ? static_cast<QWidget *>(lvDetails) : lvList);
    (detail ? sbDetailView : sbListView)->setChecked(true);
}

ReportChoice TformOpenReport::choice() const
{
    // Starts from the given choice, so everything but the folder and the name passes through
    // unchanged; the name is the box's text, untrimmed.
    ReportChoice c = m_choice;
    c.folder = FFolderID;
    c.name = edItemName->text();
    return c;
}

void TformOpenReport::finish(bool ok)
{
    FOKPressed = ok;
    if (ok)
        accept();
    else
        reject();
}

bool ChooseReport(QWidget *owner, const ReportStore &store, ReportChoice &choice)
{
    TformOpenReport dialog(store, choice, owner);
    // The exec result is not used; only FOKPressed decides, and `choice` is left alone unless OK
    // was pressed.
    dialog.exec();
    if (!dialog.okPressed())
        return false;
    choice = dialog.choice();
    return true;
}
