#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Change Report Password": the old password (only when the report has one), the new one and
// its confirmation, all shown as "*", letters typed in upper case, at most 15 characters each.
// OK checks, in this order, the old password, the new one's length and the confirmation, and
// stays open on the first that fails.
class TformChangePassword : public QDialog
{
    Q_OBJECT
public:
    // `storedPassword` is the report's stored (encoded) password; empty: none.
    explicit TformChangePassword(const QString &storedPassword, QWidget *parent = nullptr);

    void accept() override;
    // The stored form of the new password: its encoding, empty to remove the password.
    QString newPassword() const;

    QLineEdit *edOldpassword;
    QLineEdit *edNewPassword;
    QLineEdit *edConfirmPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    QString FOldPassword;
};

// Changes a report's password: `password` in: the stored form, out: the new stored form
// (empty: no password). True when OK closed the dialog; Cancel leaves `password` alone.
bool AskChangeReportPassword(QWidget *owner, QString &password);
