/*
 * Builds a small modal dialog with one masked box and checks the typed text against the report's
 * stored password when OK is pressed. accept compares through reportPasswordMatches and keeps the
 * dialog open on a mismatch. AskReportPassword runs the dialog and turns its result into a yes or
 * no.
 */
#include "reports/dialogs/ui/TformAskReportPassword.h"

#include "app/common/Messages.h"
#include "reports/store/ReportPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformAskReportPassword::TformAskReportPassword(const QString &storedPassword, QWidget *parent)
    : QDialog(parent)
    , FPassword(storedPassword)
{
    setWindowTitle(QStringLiteral("Enter Report Password"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("A password is required to print this report."), this));
    auto *form = new QFormLayout;
    edReportPassword = new QLineEdit(this);
    edReportPassword->setObjectName(QStringLiteral("edReportPassword"));
    edReportPassword->setEchoMode(QLineEdit::Password);
    // 15 characters, the same limit as reportdialogs::PasswordLength.
    edReportPassword->setMaxLength(15);
    form->addRow(QStringLiteral("Password:"), edReportPassword);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TformAskReportPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformAskReportPassword::reject);
    layout->addWidget(buttons);
    edReportPassword->setFocus();
}

void TformAskReportPassword::accept()
{
    // The typed text is compared with the stored form as held; on a mismatch the dialog stays open
    // and focus returns to the box for another try.
    if (!reportPasswordMatches(edReportPassword->text(), FPassword)) {
        Messages::error(QStringLiteral("Password in not valid!"));
        edReportPassword->setFocus();
        return;
    }
    QDialog::accept();
}

bool AskReportPassword(QWidget *owner, const QString &stored)
{
    TformAskReportPassword dialog(stored, owner);
    return dialog.exec() == QDialog::Accepted;
}
