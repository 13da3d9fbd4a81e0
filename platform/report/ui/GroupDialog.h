#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace report {

// "New Group": the field of the main view whose changes start a new group, the group's name
// (the field's by default) and whether each group begins on a new page. OK is enabled while a
// field is given.
class GroupDialog : public QDialog
{
    Q_OBJECT
public:
    GroupDialog(const QStringList &fields, QWidget *parent = nullptr);

    QString groupName() const;
    QString field() const;
    bool newPage() const;

    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *nameBox() const { return m_name; }
    QCheckBox *newPageBox() const { return m_newPage; }
    QPushButton *okButton() const { return m_ok; }

private:
    QComboBox *m_field;
    QLineEdit *m_name;
    QCheckBox *m_newPage;
    QPushButton *m_ok;
};

// Shows the dialog; true with the values set when OK was pressed.
bool askNewGroup(QWidget *owner, const QStringList &fields, QString &name, QString &field, bool &newPage);

} // namespace report
