/*
 * Builds and runs the single receipt window. The constructor lays out the controls. `prepare`
 * loads the item by number and resets every field. `save` checks the typed text with
 * ValidateReceipt, converts the quantity to units with ReceiptUnits and the cost to Money, and
 * writes the receipt through SaveReceipt inside saveAndClose. `prepare` must succeed before
 * `save`, because `save` reads the number and units of the item that `prepare` stored in m_item.
 */
#include "inventory/receipts/ui/TformManualReceive.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/help/ui/HelpViewer.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemStockWindowLauncher.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// With CustomizeWindowHint and WindowTitleHint the dialog has a title bar but no system buttons,
// so Cancel is the way out.
TformManualReceive::TformManualReceive(db::Database database, stock::Clock clock, QWidget *parent)
    : StockEntryWindow(
        std::move(database), std::move(clock), parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("formManualReceive"));
    setWindowTitle(QStringLiteral("Purchase Inventory"));
    setHelpContext(this, HelpContext);
    buildControls();
}

void TformManualReceive::buildControls()
{
    m_lbName = boldLabel(QStringLiteral("lbName"), this);
    m_edQuantity = numberBox(QStringLiteral("edQuantity"), this);
    m_cbDescription = new QComboBox(this);
    m_cbDescription->setObjectName(QStringLiteral("cbDescription"));
    // Keeps the measurement list wide enough for about ten characters, even when the item's names
    // are short.
    m_cbDescription->setMinimumContentsLength(10);
    m_edCost = numberBox(QStringLiteral("edCost"), this);
    m_dtcDateReceived = new ShortDateEdit(this);
    m_dtcDateReceived->setObjectName(QStringLiteral("dtcDateReceived"));
    m_dtcDateReceived->setCalendarPopup(true);
    m_btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), this);
    m_btnCancel = plainButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    m_btnHelp = plainButton(QStringLiteral("Help"), QStringLiteral("btnHelp"), this);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    fields->addWidget(m_lbName, 0, 1, 1, 2);
    fields->addWidget(buddyLabel(QStringLiteral("Purchased:"), m_edQuantity, this), 1, 0);
    fields->addWidget(m_edQuantity, 1, 1);
    fields->addWidget(m_cbDescription, 1, 2);
    fields->addWidget(buddyLabel(QStringLiteral("Total Cost:"), m_edCost, this), 2, 0);
    fields->addWidget(m_edCost, 2, 1);
    fields->addWidget(buddyLabel(QStringLiteral("Date:"), m_dtcDateReceived, this), 3, 0);
    fields->addWidget(m_dtcDateReceived, 3, 1);
    // Only the measurement column stretches, so the quantity and cost boxes keep their width when
    // the window grows.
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

    // Save is connected directly. Cancel and Help go through lambdas.
    connect(m_btnSave, &QPushButton::clicked, this, &TformManualReceive::save);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_btnHelp, &QPushButton::clicked, this, [] { HelpViewer::instance().DisplayHelpByContext(HelpContext); });
}

bool TformManualReceive::prepare(int key)
{
    const std::optional<receipts::ReceiptItem> item = receipts::FindReceiptItem(database(), key);
    if (!item) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    m_item = *item;
    m_lbName->setText(m_item.description);
    m_cbDescription->clear();
    m_cbDescription->addItems(m_item.units.names());
    // No measurement is chosen at first. Unless the user picks one, save passes an empty
    // measurement and ReceiptUnits counts the quantity as plain units.
    m_cbDescription->setCurrentIndex(-1);
    m_edQuantity->clear();
    m_edCost->clear();
    m_dtcDateReceived->setDate(today());
    // The layout is activated first so that sizeHint reflects the new item name. The window is
    // then fixed at that size.
    layout()->activate();
    setFixedSize(sizeHint());
    return true;
}

bool TformManualReceive::save()
{
    receipts::ReceiptInput input;
    input.quantity = m_edQuantity->text();
    // The measurement is left empty while nothing is chosen, so that ReceiptUnits falls back to
    // units.
    input.measurement = m_cbDescription->currentIndex() >= 0 ? m_cbDescription->currentText() : QString();
    input.cost = m_edCost->text();
    const QString problem = receipts::ValidateReceipt(input);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    // These parses are dereferenced without a check; they depend on ValidateReceipt having
    // accepted the same quantity and cost text.
    const double units = receipts::ReceiptUnits(m_item.units, input.measurement, *typed::parseNumber(input.quantity));
    const Money cost = *typed::parseMoney(input.cost);
    try {
        return saveAndClose(
            [&] { receipts::SaveReceipt(database(), m_item, units, cost, m_dtcDateReceived->date(), clock()); });
    } catch (const receipts::ReceiptRuleError &e) {
        Messages::plain(e.message());
        return false;
    }
}

void ShowManualReceive(const InventoryContext &context, QWidget *AOwner, const QString &sKey, QString &sNewKey)
{
    // Opens the window through the shared launcher, which prepares it with the key and reports the
    // saved item in sNewKey.
    showItemStockWindow<TformManualReceive>(context, AOwner, sKey, sNewKey);
}
