/*
 * Asks for a new folder name in a prefilled box and keeps the create button enabled only while the
 * trimmed text is not empty. On accept it checks the name against the folder rules. folderName is
 * the single source of the trimmed name for the button, the check and the caller.
 */
#include "reports/dialogs/ui/TformNewFolder.h"

#include "app/common/Messages.h"
#include "reports/dialogs/ReportDialogRules.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformNewFolder::TformNewFolder(const QString &proposal, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Folder"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Enter the new folder name:"), this);
    layout->addWidget(label);
    edFolderName = new QLineEdit(proposal, this);
    edFolderName->setObjectName(QStringLiteral("edFolderName"));
    edFolderName->setMaxLength(reportdialogs::FolderNameLength);
    // Wide enough for about 36 'x' characters in the box's font.
    edFolderName->setMinimumWidth(edFolderName->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    label->setBuddy(edFolderName);
    layout->addWidget(edFolderName);
    auto *buttons = new QDialogButtonBox(this);
    btnCreate = buttons->addButton(QStringLiteral("Create &Folder"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCreate->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TformNewFolder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformNewFolder::reject);
    layout->addWidget(buttons);
    connect(edFolderName, &QLineEdit::textChanged, this, &TformNewFolder::updateCreate);
    edFolderName->setFocus();
    // Called once so the button already matches the proposal before any typing.
    updateCreate();
}

QString TformNewFolder::folderName() const
{
    return edFolderName->text().trimmed();
}

void TformNewFolder::accept()
{
    // An empty old name checks the entry as a new name: blanks only and the reserved folder names
    // are refused.
    const QString problem = reportdialogs::folderRenameError(QString(), folderName());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        edFolderName->setFocus();
        return;
    }
    QDialog::accept();
}

void TformNewFolder::updateCreate()
{
    btnCreate->setEnabled(!folderName().isEmpty());
}

bool ShowNewFolder(QWidget *owner, QString &name)
{
    TformNewFolder dialog(name, owner);
    const bool created = dialog.exec() == QDialog::Accepted;
    // The name is written back even on Cancel; for example "  Taxes  " comes back as "Taxes".
    name = dialog.folderName();
    return created;
}
