/*
 * Shows the Change Unit dialog. LoadItemUnits fills in an item's three unit names and checks the
 * one it is received in. save records the chosen unit's name and an optional new cost.
 * ShowChangePOItem runs the whole exchange through its in-out arguments. The button group's ids
 * are the levels 0 to 2, which index m_names, m_choices and m_labNames alike.
 */
#include "inventory/purchasing/ui/TformChangePOItem.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The window flags keep a title bar but leave out the minimise, maximise and close buttons.
TformChangePOItem::TformChangePOItem(PurchasingContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("formChangePOItem"));
    setWindowTitle(QStringLiteral("Change Unit"));

    m_rgSelect = new QGroupBox(QStringLiteral("Select"), this);
    m_rgSelect->setObjectName(QStringLiteral("rgSelect"));
    m_group = new QButtonGroup(this);
    auto *choices = new QGridLayout(m_rgSelect);
    const char *const captions[3] = { "Case", "Package", "Unit" };
    for (int level = 0; level < 3; ++level) {
        m_choices[level] = new QRadioButton(QString::fromLatin1(captions[level]), m_rgSelect);
        m_group->addButton(m_choices[level], level);
        m_labNames[level] = new QLabel(m_rgSelect);
        m_labNames[level]->setObjectName(QStringLiteral("labUnit%1").arg(level));
        choices->addWidget(m_choices[level], level, 0);
        choices->addWidget(m_labNames[level], level, 1);
    }
    choices->setColumnStretch(1, 1);

    m_labCurrentCost = new QLabel(this);
    m_labCurrentCost->setObjectName(QStringLiteral("labCurrentCost"));
    m_edNewCost = new QLineEdit(this);
    m_edNewCost->setObjectName(QStringLiteral("edNewCost"));
    m_edNewCost->setAlignment(Qt::AlignRight);
    auto *costs = new QGridLayout;
    costs->addWidget(new QLabel(QStringLiteral("Current Cost:"), this), 0, 0);
    costs->addWidget(m_labCurrentCost, 0, 1);
    auto *newCostCaption = buddyLabel(QStringLiteral("New Cost:"), m_edNewCost, this);
    costs->addWidget(newCostCaption, 1, 0);
    costs->addWidget(m_edNewCost, 1, 1);

    m_btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), this);
    m_btnCancel = namedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_rgSelect);
    layout->addLayout(costs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnSave, &QPushButton::clicked, this, &TformChangePOItem::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TformChangePOItem::LoadItemUnits(qint64 item, double currentCost)
{
    std::optional<PurchaseItem> found;
    try {
        // A database error is shown and the dialog still opens, with empty unit names and no unit
        // checked.
        found = PurchaseOrderData(m_context.database).item(item);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    if (found) {
        const QStringList names = found->units.names();
        for (int level = 0; level < 3; ++level)
            m_names[level] = names[level];
    }
    for (int level = 0; level < 3; ++level)
        m_labNames[level]->setText(m_names[level]);
    // When the receive unit matches none of the item's levels, no radio button is checked and save
    // records an empty unit.
    if (found) {
        // Case, package and unit are offered in that order.
        if (const auto level = found->units.levelOf(found->receiveUnit, items::UnitOrder::CasePackageUnit))
            m_choices[int(*level)]->setChecked(true);
    }
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    m_labCurrentCost->setText(typed::formatNumber(currentCost, 2, locale)); // "0.##"
}

QString TformChangePOItem::currentCostText() const
{
    return m_labCurrentCost->text();
}

bool TformChangePOItem::save()
{
    double cost = 0;
    // A blank new cost is allowed and records 0, which ShowChangePOItem treats as no new cost.
    if (!m_edNewCost->text().trimmed().isEmpty()) {
        const std::optional<double> typed = typed::parseNumber(m_edNewCost->text());
        if (!typed) {
            Messages::plain(QStringLiteral("Cost must be a number"));
            m_edNewCost->setFocus();
            return false;
        }
        cost = *typed;
    }
    // checkedId is -1 when no radio button is checked, which gives an empty unit name.
    const int level = m_group->checkedId();
    m_unit = level >= 0 ? m_names[level] : QString();
    m_cost = cost;
    accept();
    return true;
}

void ShowChangePOItem(const PurchasingContext &context, QWidget *owner, QString &itemOrUnit, double &cost)
{
    TformChangePOItem form(context, owner);
    // itemOrUnit arrives as the item number in text; text that is not a number parses as 0.
    form.LoadItemUnits(itemOrUnit.toLongLong(), cost);
    // It is cleared before the dialog runs, so a cancel hands back an empty unit.
    itemOrUnit.clear();
    if (form.exec() != QDialog::Accepted)
        return;
    itemOrUnit = form.recordedUnit();
    // Only a cost above 0 replaces the caller's value: a blank entry or "-3" leaves the line's
    // cost as it was, while "12.5" sets it to 12.5.
    if (form.recordedCost() > 0)
        cost = form.recordedCost();
}
