/*
 * Shows a report's current name beside an editable copy and answers the new name only when the
 * dialog is accepted. The box's text goes through reportdialogs::reportNameEntry both to decide
 * whether OK is enabled and to produce the answer, so the enabled state and the returned name
 * follow one rule.
 */
#include "reports/dialogs/ui/TformRenameReport.h"

#include "reports/dialogs/ReportDialogRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformRenameReport::TformRenameReport(const QString &oldName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Report"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    labOldName = new QLabel(oldName, this);
    labOldName->setObjectName(QStringLiteral("labOldName"));
    form->addRow(QStringLiteral("Old Report Name:"), labOldName);
    edReportName = new QLineEdit(oldName, this);
    edReportName->setObjectName(QStringLiteral("edReportName"));
    edReportName->setMaxLength(reportdialogs::ReportNameLength);
    edReportName->setMinimumWidth(edReportName->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    form->addRow(QStringLiteral("New Report Name:"), edReportName);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TformRenameReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformRenameReport::reject);
    layout->addWidget(buttons);
    // The connection is made after the box already holds the old name, so its initial text raises
    // no signal; the explicit updateOK() call below sets OK's first state.
    connect(edReportName, &QLineEdit::textChanged, this, &TformRenameReport::updateOK);
    // With the old name selected, the first key typed replaces it.
    edReportName->selectAll();
    edReportName->setFocus();
    updateOK();
}

QString TformRenameReport::newName() const
{
    return reportdialogs::reportNameEntry(edReportName->text());
}

void TformRenameReport::updateOK()
{
    btnOK->setEnabled(!newName().isEmpty());
}

QString AskNewReportName(QWidget *owner, const QString &oldName)
{
    TformRenameReport dialog(oldName, owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.newName();
}
