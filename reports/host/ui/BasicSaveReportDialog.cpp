/*
 * Builds the plain Save As dialog over the store's folders and a name box. It keeps Save enabled
 * only while the trimmed name is not empty and a folder numbered above 0 is chosen.
 * askSaveReportBasic runs it modally and writes the trimmed name and the folder back only on
 * acceptance.
 */
#include "reports/host/ui/BasicSaveReportDialog.h"

#include "platform/db/Database.h"
#include "reports/store/ReportStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BasicSaveReportDialog::BasicSaveReportDialog(const ReportStore &store, const QString &name, int folder, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save %1 As").arg(name));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lucFolders = new QComboBox(this);
    lucFolders->setObjectName(QStringLiteral("lucFolders"));
    QList<ReportFolder> folders;
    try {
        folders = store.folders();
    } catch (const db::DbError &) {
        // No folders to offer: the dialog cannot save, and says so by its disabled button.
    }
    // The folder named exactly "Favorites" is left out; each other folder's number rides as item
    // data, which folder() reads back.
    for (const ReportFolder &f : folders)
        if (f.Name != QLatin1String("Favorites"))
            lucFolders->addItem(f.Name, f.Number);
    // When `folder` is not among the listed ones (e.g. the favourites folder or -1), findData
    // gives -1, so no folder is selected until the user picks one.
    lucFolders->setCurrentIndex(lucFolders->findData(folder));
    edItemName = new QLineEdit(name, this);
    edItemName->setObjectName(QStringLiteral("edItemName"));
    edItemName->setMaxLength(ReportStore::NameCapacity);
    form->addRow(QStringLiteral("Save &in:"), lucFolders);
    form->addRow(QStringLiteral("Item &Name:"), edItemName);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edItemName, &QLineEdit::textChanged, this, &BasicSaveReportDialog::updateOk);
    connect(lucFolders, &QComboBox::currentIndexChanged, this, &BasicSaveReportDialog::updateOk);
    // Called once here so the button's state matches the starting name and folder before any edit
    // is made.
    updateOk();
    edItemName->setFocus();
    edItemName->selectAll();
    resize(400, sizeHint().height());
}

void BasicSaveReportDialog::updateOk()
{
    btnOK->setEnabled(!itemName().isEmpty() && folder() > 0);
}

QString BasicSaveReportDialog::itemName() const
{
    return edItemName->text().trimmed();
}

int BasicSaveReportDialog::folder() const
{
    // An empty box or one with no selection answers 0, which updateOk treats as no folder.
    return lucFolders->currentIndex() >= 0 ? lucFolders->currentData().toInt() : 0;
}

bool askSaveReportBasic(QWidget *owner, const ReportStore &store, QString &name, int &folder)
{
    BasicSaveReportDialog dialog(store, name, folder, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.itemName();
    folder = dialog.folder();
    return true;
}
