/*
 * Asks for one group name. setGroup loads the starting name and the group it belongs to, and the
 * text box caps the length at SecurityGroups::DescriptionLength. OK is enabled only while the
 * trimmed text is non-blank, and pressOk checks the name against the other groups before
 * accepting. This check serves the user; SecurityGroups checks the name again when it is saved.
 * AskGroupName runs the dialog and passes the trimmed name back through its name argument.
 */
#include "app/security/ui/TformGroupEntry.h"

#include "app/common/DatabaseErrorReport.h"
#include "app/common/Messages.h"
#include "app/common/ui/FormControls.h"
#include "app/security/SecurityGroups.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformGroupEntry::TformGroupEntry(const SecurityGroups &groups, QWidget *parent)
    : QDialog(parent)
    , m_groups(groups)
{
    setWindowTitle(QStringLiteral("User Group Entry"));
    setObjectName(QStringLiteral("formGroupEntry"));
    edGroupName = new QLineEdit(this);
    edGroupName->setObjectName(QStringLiteral("edGroupName"));
    edGroupName->setMaxLength(SecurityGroups::DescriptionLength);
    edGroupName->setMinimumWidth(220);
    btnOK = defaultButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this);
    btnOK->setEnabled(false);
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Group Name:"), edGroupName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(edGroupName, &QLineEdit::textChanged, this,
        [this](const QString &text) { btnOK->setEnabled(!text.trimmed().isEmpty()); });
    connect(btnOK, &QPushButton::clicked, this, &TformGroupEntry::pressOk);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformGroupEntry::setGroup(const QString &name, int groupNumber)
{
    m_groupNumber = groupNumber;
    edGroupName->setText(name);
    // Selecting the text lets typing replace the old name at once.
    edGroupName->selectAll();
}

QString TformGroupEntry::groupName() const
{
    return edGroupName->text().trimmed();
}

void TformGroupEntry::pressOk()
{
    // pressOk is public and may be called while the button is disabled; a blank name then does
    // nothing.
    if (groupName().isEmpty())
        return;
    try {
        // The group's own number is left out, so a rename may keep its name or change only its
        // letter case.
        if (m_groups.nameTaken(groupName(), m_groupNumber)) {
            Messages::error(QStringLiteral("This group name already exists!"));
            edGroupName->setFocus();
            return;
        }
    } catch (const db::DbError &error) {
        DatabaseErrorReport::show(QStringLiteral("checking the group name"), error);
        return;
    }
    accept();
}

bool AskGroupName(QWidget *owner, QString &name, int groupNumber, const SecurityGroups &groups)
{
    TformGroupEntry form(groups, owner);
    form.setGroup(name, groupNumber);
    const bool ok = form.exec() == QDialog::Accepted;
    name = ok ? form.groupName() : QString();
    return ok;
}
