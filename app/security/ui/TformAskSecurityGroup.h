#pragma once

#include "app/security/SecurityGroups.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// "Move Users to Another Group": before a group with members is deleted, the group its members
// go to. The first of the other groups is chosen at start.
class TformAskSecurityGroup : public QDialog
{
    Q_OBJECT
public:
    TformAskSecurityGroup(const QList<SecurityGroup> &otherGroups, QWidget *parent = nullptr);

    // The chosen group's number, 0 when there is none.
    int chosenGroup() const;

    QComboBox *lucGroup = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The number of the group chosen among the groups other than `groupNumber`, or 0 after Cancel.
int AskTargetGroup(QWidget *owner, int groupNumber, const SecurityGroups &groups);
