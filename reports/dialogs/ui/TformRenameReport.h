#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Rename Report": the old name and a box for the new one. OK is enabled while the box holds
// more than blanks; the name handed on is trimmed and at most 60 characters long.
class TformRenameReport : public QDialog
{
    Q_OBJECT
public:
    explicit TformRenameReport(const QString &oldName, QWidget *parent = nullptr);

    // The new name as it will be stored; empty when nothing but blanks was typed.
    QString newName() const;

    QLabel *labOldName;
    QLineEdit *edReportName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void updateOK();
};

// The new name of a report, empty when the user cancelled.
QString AskNewReportName(QWidget *owner, const QString &oldName);
