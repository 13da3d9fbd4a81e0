/*
 * Builds the plain "Report Properties" dialog from a ReportProperties value and reads the edits
 * back into a copy of it. The constructor keeps the whole value. It shows description, author and
 * version in line edits and the category in a fixed box, with the dates and factory mark as
 * read-only labels. properties() lays the four edited fields over the kept copy, so every other
 * field, the password included, passes through unchanged. showReportPropertiesBasic runs the
 * dialog modally and writes back only on OK.
 */
#include "reports/host/ui/BasicReportPropertiesDialog.h"

#include "app/common/InternationalFormats.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString dateText(const QDateTime &when)
{
    return DisplayDateTime(when);
}

} // namespace

BasicReportPropertiesDialog::BasicReportPropertiesDialog(const ReportProperties &properties, QWidget *parent)
    : QDialog(parent)
    , m_properties(properties)
{
    setWindowTitle(QStringLiteral("Report Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each line edit is parented to the dialog, so it is freed with the dialog; the length caps
    // what can be typed, e.g. 30 characters for the author.
    const auto edit = [this](const char *name, const QString &text, int length) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(length);
        return box;
    };
    edDescription = edit("edDescription", properties.Description, 250);
    edAuthor = edit("edAuthor", properties.Author, 30);
    edVersion = edit("edVersion", properties.Version, 10);
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->addItems({ QStringLiteral("Customer"), QStringLiteral("Inventory"), QStringLiteral("Management"),
        QStringLiteral("None") });
    // findText answers -1 when the stored category is empty or not one of the four listed; qMax
    // turns that into 0, so such a report shows "Customer" and is given "Customer" if OK is
    // pressed.
    cbCategory->setCurrentIndex(qMax(0, cbCategory->findText(properties.Category)));
    labFactoryReport = new QLabel(properties.FactoryReport ? QStringLiteral("Yes") : QStringLiteral("No"), this);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    form->addRow(QStringLiteral("&Author:"), edAuthor);
    form->addRow(QStringLiteral("&Version:"), edVersion);
    form->addRow(QStringLiteral("&Category:"), cbCategory);
    form->addRow(QStringLiteral("Date Created:"), new QLabel(dateText(properties.DateCreated), this));
    form->addRow(QStringLiteral("Date Modified:"), new QLabel(dateText(properties.DateModified), this));
    form->addRow(QStringLiteral("Factory Report:"), labFactoryReport);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

ReportProperties BasicReportPropertiesDialog::properties() const
{
    ReportProperties p = m_properties;
    p.Description = edDescription->text();
    p.Author = edAuthor->text();
    p.Version = edVersion->text();
    // The box always has a current item (its index is at least 0 from the start), so the category
    // read back is never empty.
    p.Category = cbCategory->currentText();
    return p;
}

bool showReportPropertiesBasic(QWidget *owner, ReportProperties &properties)
{
    BasicReportPropertiesDialog dialog(properties, owner);
    // Any close other than OK (Cancel, Escape or the window's close button) leaves `properties`
    // untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    properties = dialog.properties();
    return true;
}
