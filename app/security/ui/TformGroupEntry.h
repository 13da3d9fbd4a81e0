#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class SecurityGroups;

// "User Group Entry": the name of a new group or of the group being renamed. OK is offered
// while a name is typed and refuses a name that another group carries in any letter case.
class TformGroupEntry : public QDialog
{
    Q_OBJECT
public:
    TformGroupEntry(const SecurityGroups &groups, QWidget *parent = nullptr);

    // The name shown at start and the group it belongs to (0: a new group).
    void setGroup(const QString &name, int groupNumber);
    QString groupName() const;
    int groupNumber() const { return m_groupNumber; }

    // "OK": closes unless the name is taken, which is said in an error box.
    void pressOk();

    QLineEdit *edGroupName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    const SecurityGroups &m_groups;
    int m_groupNumber = 0;
};

// Asks for a group's name. groupNumber is the group being renamed, 0 for a new one. True when
// OK was chosen: the name then holds the text typed; after Cancel it is empty.
bool AskGroupName(QWidget *owner, QString &name, int groupNumber, const SecurityGroups &groups);
