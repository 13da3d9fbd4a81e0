/*
 * Runs the change-password dialog: three masked, upper-casing boxes whose entries are checked by
 * changePasswordError when OK is pressed. The stored password given at construction decides
 * whether the old box is in use. Once the checks pass, newPassword turns the typed new password
 * into its stored form through newStoredPassword. AskChangeReportPassword writes that back to the
 * caller only on OK.
 */
#include "reports/dialogs/ui/TformChangePassword.h"

#include "app/common/Messages.h"
#include "reports/dialogs/ReportDialogRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Letters turn to upper case as they are typed.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the text in place and never refuses it, so letters reach the checks in upper case.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(reportdialogs::PasswordLength);
    // The validator is parented to the box, so it is deleted with it.
    box->setValidator(new UpperCaseValidator(box));
    return box;
}

} // namespace

TformChangePassword::TformChangePassword(const QString &storedPassword, QWidget *parent)
    : QDialog(parent)
    , FOldPassword(storedPassword)
{
    setWindowTitle(QStringLiteral("Change Report Password"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edOldpassword = passwordBox(QStringLiteral("edOldpassword"), this);
    edNewPassword = passwordBox(QStringLiteral("edNewPassword"), this);
    edConfirmPassword = passwordBox(QStringLiteral("edConfirmPassword"), this);
    form->addRow(QStringLiteral("Old Password:"), edOldpassword);
    form->addRow(QStringLiteral("New Password:"), edNewPassword);
    form->addRow(QStringLiteral("Confirm New Password:"), edConfirmPassword);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TformChangePassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformChangePassword::reject);
    layout->addWidget(buttons);

    if (FOldPassword.isEmpty()) {
        // No password yet: there is no old one to ask.
        edOldpassword->setEnabled(false);
        // The disabled box is painted in the button colour so it reads as not in use.
        QPalette p = edOldpassword->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        edOldpassword->setPalette(p);
        edNewPassword->setFocus();
    } else {
        edOldpassword->setFocus();
    }
}

void TformChangePassword::accept()
{
    // The stored password itself is passed, so the old-password check applies only when the report
    // has one.
    const QString problem = reportdialogs::changePasswordError(
        FOldPassword, edOldpassword->text(), edNewPassword->text(), edConfirmPassword->text());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return;
    }
    QDialog::accept();
}

QString TformChangePassword::newPassword() const
{
    // An empty new box gives an empty stored form, which removes the password.
    return reportdialogs::newStoredPassword(edNewPassword->text());
}

bool AskChangeReportPassword(QWidget *owner, QString &password)
{
    TformChangePassword dialog(password, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // `password` is replaced only after OK; on Cancel it keeps the caller's stored form.
    password = dialog.newPassword();
    return true;
}
