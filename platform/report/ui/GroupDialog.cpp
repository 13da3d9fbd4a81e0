/*
 * Asks for the field to group on, an optional group name and a new-page flag, and hands them back
 * through askNewGroup. OK follows the combo box's edit text, so it is enabled only while a
 * non-blank field is typed or chosen. The name falls back to the field when left blank.
 */
#include "platform/report/ui/GroupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

GroupDialog::GroupDialog(const QStringList &fields, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Group"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbGroupField"));
    // Editable, so a field not in the list can be typed.
    m_field->setEditable(true);
    m_field->addItems(fields);
    // No field is preselected: the edit text starts empty and OK stays disabled until the text
    // changes.
    m_field->setCurrentIndex(-1);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edGroupName"));
    m_name->setPlaceholderText(QStringLiteral("the field's name"));
    m_newPage = new QCheckBox(QStringLiteral("Start each group on a &new page"), this);
    m_newPage->setObjectName(QStringLiteral("cbNewPage"));
    form->addRow(QStringLiteral("Group by &field:"), m_field);
    form->addRow(QStringLiteral("Group &name:"), m_name);
    form->addRow(QString(), m_newPage);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QComboBox::editTextChanged, this,
        [this](const QString &text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

QString GroupDialog::groupName() const
{
    const QString name = m_name->text().trimmed();
    // Example: a blank name with the field " Amount " gives "Amount".
    return name.isEmpty() ? field() : name;
}

QString GroupDialog::field() const
{
    return m_field->currentText().trimmed();
}

bool GroupDialog::newPage() const
{
    return m_newPage->isChecked();
}

bool askNewGroup(QWidget *owner, const QStringList &fields, QString &name, QString &field, bool &newPage)
{
    GroupDialog dialog(fields, owner);
    // On false, name, field and newPage are left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.field().isEmpty())
        return false;
    name = dialog.groupName();
    field = dialog.field();
    newPage = dialog.newPage();
    return true;
}

} // namespace report
