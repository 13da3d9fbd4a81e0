/*
 * Lets the user pick one data view of a report template and one field of that view, with the field
 * names supplied by the callback passed in. Changing the view relists the fields through
 * listFields, which makes the first field current. A current row enables OK. pickField runs the
 * dialog modally and copies the chosen view and field back to its caller.
 */
#include "platform/report/ui/FieldPickerDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

FieldPickerDialog::FieldPickerDialog(const ReportTemplate &reportTemplate,
    std::function<QStringList(const QString &view)> fieldNames, const QString &view, QWidget *parent)
    : QDialog(parent)
    , m_fieldNames(std::move(fieldNames))
{
    setWindowTitle(QStringLiteral("Choose a Field"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_views = new QComboBox(this);
    m_views->setObjectName(QStringLiteral("cbDataView"));
    for (const DataView &v : reportTemplate.dataViews)
        m_views->addItem(v.name);
    // An empty view falls back to the template's main view. MatchFixedString compares without
    // case, and a name not in the list leaves the first added view shown.
    const int at = m_views->findText(view.isEmpty() ? reportTemplate.mainView : view, Qt::MatchFixedString);
    if (at >= 0)
        m_views->setCurrentIndex(at);
    form->addRow(QStringLiteral("&Data view:"), m_views);
    layout->addLayout(form);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lvFields"));
    layout->addWidget(m_fields, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_views, &QComboBox::currentIndexChanged, this, &FieldPickerDialog::listFields);
    connect(m_fields, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
    connect(m_fields, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Called directly because the starting view was set before the currentIndexChanged connection
    // existed, so no signal has listed its fields yet.
    listFields();
    resize(320, 400);
}

void FieldPickerDialog::listFields()
{
    m_fields->clear();
    if (m_fieldNames && m_views->currentIndex() >= 0)
        m_fields->addItems(m_fieldNames(m_views->currentText()));
    // OK is disabled before row 0 is made current. An empty list therefore leaves it off, while a
    // non-empty one turns it back on through currentRowChanged.
    m_ok->setEnabled(false);
    if (m_fields->count() > 0)
        m_fields->setCurrentRow(0);
}

QString FieldPickerDialog::view() const
{
    return m_views->currentText();
}

QString FieldPickerDialog::field() const
{
    return m_fields->currentItem() ? m_fields->currentItem()->text() : QString();
}

bool FieldPickerDialog::chooseField(const QString &field)
{
    // Matches the whole name, ignoring case. With several matches the first is taken.
    const QList<QListWidgetItem *> found = m_fields->findItems(field, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    m_fields->setCurrentItem(found.first());
    return true;
}

bool pickField(QWidget *owner, const ReportTemplate &reportTemplate,
    const std::function<QStringList(const QString &view)> &fieldNames, QString &view, QString &field)
{
    FieldPickerDialog dialog(reportTemplate, fieldNames, view, owner);
    // An accepted dialog with no field still counts as no choice, and view and field stay as they
    // were passed in.
    if (dialog.exec() != QDialog::Accepted || dialog.field().isEmpty())
        return false;
    view = dialog.view();
    field = dialog.field();
    return true;
}

} // namespace report
