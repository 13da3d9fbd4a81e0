#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Enter Report Password": asked before a report with a password is printed or previewed.
// OK closes only when the typed password is the report's; otherwise it says "Password in not
// valid!" and stays open.
class TformAskReportPassword : public QDialog
{
    Q_OBJECT
public:
    TformAskReportPassword(const QString &storedPassword, QWidget *parent = nullptr);

    void accept() override;

    QLineEdit *edReportPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    QString FPassword;
};

// True when the user typed the password whose stored form is `stored`.
bool AskReportPassword(QWidget *owner, const QString &stored);
