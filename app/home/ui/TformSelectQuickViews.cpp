/*
 * Shows a modal chooser with one check box per quick-view panel, in the order of
 * quickViewPanels(). ShowQuickViewSelection ticks the boxes from a code text, runs the dialog, and
 * turns the ticks back into a code text. Unless Save was pressed, it answers the cancelled text
 * instead.
 */
#include "app/home/ui/TformSelectQuickViews.h"

#include "app/common/ui/FormControls.h"
#include "app/home/QuickViewPanels.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TformSelectQuickViews::TformSelectQuickViews(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formSelectQuickViews"));
    setWindowTitle(QStringLiteral("Quick View Selection"));
    auto *group = new QGroupBox(QStringLiteral("Available Quick Views"), this);
    auto *groupLayout = new QVBoxLayout(group);
    for (const QuickViewPanelInfo &panel : quickViewPanels()) {
        auto *check = new QCheckBox(panel.chooserEntry, group);
        // Each box is named "ck" followed by the panel's registry value.
        check->setObjectName(QStringLiteral("ck") + panel.registryValue);
        groupLayout->addWidget(check);
        checks << check;
    }
    btnSave = defaultButton(QStringLiteral("Save"), QStringLiteral("btnSave"), this);
    btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TformSelectQuickViews::pressSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformSelectQuickViews::setCodes(const QString &codes)
{
    const QList<bool> ticks = chooserTicks(codes);
    // Ticks pair with boxes by position; a box past the end of the tick list is left unticked,
    // because value(i) gives false there.
    for (qsizetype i = 0; i < checks.size(); ++i)
        checks[i]->setChecked(ticks.value(i));
}

QString TformSelectQuickViews::result() const
{
    // Closing the window or pressing Escape rejects the dialog without setting this flag, so both
    // count as Cancel.
    if (!m_savePressed)
        return chooserCancelled();
    QList<bool> ticks;
    for (const QCheckBox *check : checks)
        ticks << check->isChecked();
    return chooserResult(ticks);
}

void TformSelectQuickViews::pressSave()
{
    m_savePressed = true;
    accept();
}

QString ShowQuickViewSelection(QWidget *owner, const QString &codes)
{
    TformSelectQuickViews form(owner);
    form.setCodes(codes);
    form.exec();
    return form.result();
}
