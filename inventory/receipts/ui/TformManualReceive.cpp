#include "inventory/receipts/ui/TformManualReceive.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/help/ui/HelpViewer.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformManualReceive::TformManualReceive(db::Database database, stock::Clock clock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_db(std::move(database))
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("formManualReceive"));
    setWindowTitle(QStringLiteral("Purchase Inventory"));
    setHelpContext(this, HelpContext);
    buildControls();
}

void TformManualReceive::buildControls()
{
    m_lbName = new QLabel(this);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    QFont bold = m_lbName->font();
    bold.setBold(true);
    m_lbName->setFont(bold);
    m_edQuantity = new QLineEdit(this);
    m_edQuantity->setObjectName(QStringLiteral("edQuantity"));
    m_edQuantity->setAlignment(Qt::AlignRight);
    m_cbDescription = new QComboBox(this);
    m_cbDescription->setObjectName(QStringLiteral("cbDescription"));
    m_cbDescription->setMinimumContentsLength(10);
    m_edCost = new QLineEdit(this);
    m_edCost->setObjectName(QStringLiteral("edCost"));
    m_edCost->setAlignment(Qt::AlignRight);
    m_dtcDateReceived = new QDateEdit(this);
    m_dtcDateReceived->setObjectName(QStringLiteral("dtcDateReceived"));
    m_dtcDateReceived->setCalendarPopup(true);
    m_btnSave = new QPushButton(QStringLiteral("&Save"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    m_btnHelp = new QPushButton(QStringLiteral("Help"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    m_btnHelp->setAutoDefault(false);

    auto label = [this](const QString &caption, QWidget *buddy) {
        auto *result = new QLabel(caption, this);
        result->setBuddy(buddy);
        return result;
    };
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(m_lbName, 0, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("Purchased:"), m_edQuantity), 1, 0);
    fields->addWidget(m_edQuantity, 1, 1);
    fields->addWidget(m_cbDescription, 1, 2);
    fields->addWidget(label(QStringLiteral("Total Cost:"), m_edCost), 2, 0);
    fields->addWidget(m_edCost, 2, 1);
    fields->addWidget(label(QStringLiteral("Date:"), m_dtcDateReceived), 3, 0);
    fields->addWidget(m_dtcDateReceived, 3, 1);
    fields->setColumnStretch(2, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnHelp);
    buttons->addStretch(1);

    auto *main = new QHBoxLayout(this);
    main->addLayout(fields, 1);
    main->addLayout(buttons);

    setTabOrder(m_edQuantity, m_cbDescription);
    setTabOrder(m_cbDescription, m_edCost);
    setTabOrder(m_edCost, m_dtcDateReceived);
    setTabOrder(m_dtcDateReceived, m_btnSave);
    setTabOrder(m_btnSave, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnHelp);

    connect(m_btnSave, &QPushButton::clicked, this, &TformManualReceive::save);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] {
        m_savePressed = false;
        reject();
    });
    connect(m_btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(HelpContext); });
}

bool TformManualReceive::prepare(int key)
{
    const std::optional<receipts::ReceiptItem> item = receipts::FindReceiptItem(m_db, key);
    if (!item) {
        Messages::information(QStringLiteral("Cannot find record"));
        return false;
    }
    m_item = *item;
    m_lbName->setText(m_item.description);
    m_cbDescription->clear();
    m_cbDescription->addItems(receipts::ReceiptMeasurements(m_item.units));
    m_cbDescription->setCurrentIndex(-1);
    m_edQuantity->clear();
    m_edCost->clear();
    m_dtcDateReceived->setDate(m_clock().date());
    layout()->activate();
    setFixedSize(sizeHint());
    return true;
}

bool TformManualReceive::save()
{
    receipts::ReceiptInput input;
    input.quantity = m_edQuantity->text();
    input.measurement = m_cbDescription->currentIndex() >= 0 ? m_cbDescription->currentText() : QString();
    input.cost = m_edCost->text();
    const QString problem = receipts::ValidateReceipt(input);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    const double units = receipts::ReceiptUnits(m_item.units, input.measurement, *typed::parseNumber(input.quantity));
    const Money cost = *typed::parseMoney(input.cost);
    const QString refused = receipts::ReceiptAmountProblem(units, cost);
    if (!refused.isEmpty()) {
        Messages::plain(refused);
        return false;
    }
    try {
        receipts::SaveReceipt(m_db, m_item, units, cost, m_dtcDateReceived->date(), m_clock);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    m_savePressed = true;
    accept();
    return true;
}

void ShowManualReceive(QWidget *AOwner, const QString &sKey, QString &sNewKey)
{
    const InventoryItemEntryContext context = inventoryItemEntryContextOf();
    bool numeric = false;
    const int key = sKey.trimmed().toInt(&numeric);
    try {
        TformManualReceive form(context.database, context.now, AOwner);
        if (!numeric) {
            Messages::information(QStringLiteral("Cannot find record"));
            return;
        }
        if (!form.prepare(key))
            return;
        form.exec();
        if (form.savePressed())
            sNewKey = QString::number(form.itemNumber());
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
}
