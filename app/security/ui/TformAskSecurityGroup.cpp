/*
 * A dialog listing the groups it is given, each item carrying its group number as data.
 * AskTargetGroup fills it with every group except the one being deleted and answers the choice.
 * With no other groups nothing is selected and OK stays disabled, so only Cancel closes it, which
 * answers 0.
 */
#include "app/security/ui/TformAskSecurityGroup.h"

#include "app/common/ui/FormControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformAskSecurityGroup::TformAskSecurityGroup(const QList<SecurityGroup> &otherGroups, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Move Users to Another Group"));
    setObjectName(QStringLiteral("formAskSecurityGroup"));
    auto *note = new QLabel(
        QStringLiteral("Before deleting this group, its members must be moved to another security group."), this);
    note->setWordWrap(true);
    lucGroup = new QComboBox(this);
    lucGroup->setObjectName(QStringLiteral("lucGroup"));
    for (const SecurityGroup &group : otherGroups)
        lucGroup->addItem(group.description, group.number);
    lucGroup->setCurrentIndex(otherGroups.isEmpty() ? -1 : 0);
    btnOK = defaultButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this);
    btnOK->setEnabled(!otherGroups.isEmpty());
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Move To Group:"), lucGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TformAskSecurityGroup::chosenGroup() const
{
    // Item data is the group number; no selection answers 0, the same value Cancel gives in
    // AskTargetGroup.
    return lucGroup->currentIndex() < 0 ? 0 : lucGroup->currentData().toInt();
}

int AskTargetGroup(QWidget *owner, int groupNumber, const SecurityGroups &groups)
{
    // otherGroups reads the database and may throw db::DbError, which passes on to the caller.
    TformAskSecurityGroup form(groups.otherGroups(groupNumber), owner);
    return form.exec() == QDialog::Accepted ? form.chosenGroup() : 0;
}
