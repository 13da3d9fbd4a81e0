/*
 * Builds and drives the return window. The constructor lays out the item's name, a grid of
 * returnable receipts where one row is selected at a time, the quantity and fee fields and the
 * buttons. prepare then loads an item and its receipts and selects the first receipt. Changing the
 * current row or the quantity text recomputes the cost label from the selected receipt. Return
 * validates the inputs, converts the quantity with the item's factor and saves through
 * saveAndClose, so prepare must succeed before Return is used because m_item feeds it.
 */
#include "inventory/returns/ui/TformReturn.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/TypingGrid.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/items/ui/ItemStockWindowLauncher.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TformReturn::TformReturn(db::Database database, stock::Clock clock, QWidget *parent)
    : StockEntryWindow(std::move(database), std::move(clock), parent)
    , m_model(new returns::ReturnableReceiptsModel(this))
{
    setObjectName(QStringLiteral("formReturn"));
    setWindowTitle(QStringLiteral("Return Item"));
    buildControls();
}

void TformReturn::buildControls()
{
    QLayout *header = buildHeader();
    QTableView *grid = buildGrid();
    QLayout *fields = buildFields();
    auto *main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addWidget(grid, 1);
    main->addLayout(fields);
    main->addLayout(buildButtons());
    resize(520, 400);

    // The tab order runs from the grid to quantity, fees, Return and Cancel; the widgets exist
    // only after the builders above have run, so these calls come last.
    setTabOrder(m_gridPurchases, m_edQuantity);
    setTabOrder(m_edQuantity, m_edFees);
    setTabOrder(m_edFees, m_btnOk);
    setTabOrder(m_btnOk, m_btnCancel);
}

// What to do, and the item's name.
QLayout *TformReturn::buildHeader()
{
    auto *panel = new QLabel(QStringLiteral("Select a receipt to return, enter a quantity, unit and cost below"), this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMargin(6);
    m_lbName = boldLabel(QStringLiteral("lbName"), this);

    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Name:"), this));
    name->addWidget(m_lbName, 1);
    auto *header = new QVBoxLayout;
    header->addWidget(panel);
    header->addLayout(name);
    return header;
}

QTableView *TformReturn::buildGrid()
{
    m_gridPurchases = new QTableView(this);
    m_gridPurchases->setObjectName(QStringLiteral("gridPurchases"));
    m_gridPurchases->setModel(m_model);
    m_gridPurchases->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridPurchases->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridPurchases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridPurchases->verticalHeader()->hide();
    // The widths are in average characters, one per model column in order: Remaining, Receipt
    // Unit, Cost, Date.
    setColumnWidthsInAverageCharacters(m_gridPurchases, { 10, 12, 13, 15 });
    // The grid has a selection model only after setModel, so this connection must follow it; each
    // change of row refreshes the cost label.
    connect(
        m_gridPurchases->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TformReturn::showReturnCost);
    return m_gridPurchases;
}

QLayout *TformReturn::buildFields()
{
    m_edQuantity = numberBox(QStringLiteral("edQuantity"), this);
    m_lbUnit = new QLabel(this);
    m_lbUnit->setObjectName(QStringLiteral("lbUnit"));
    m_lbCost = new QLabel(QStringLiteral("$0.00"), this);
    m_lbCost->setObjectName(QStringLiteral("lbCost"));
    // Fees start at "0", so a box the user never touches still holds a number.
    m_edFees = numberBox(QStringLiteral("edFees"), this, QStringLiteral("0"));

    auto *fields = new QGridLayout;
    fields->addWidget(buddyLabel(QStringLiteral("Return Size:"), m_edQuantity, this), 0, 0);
    fields->addWidget(m_edQuantity, 0, 1);
    fields->addWidget(m_lbUnit, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Return Cost:"), this), 1, 0);
    fields->addWidget(m_lbCost, 1, 1);
    fields->addWidget(buddyLabel(QStringLiteral("Additional Fees:"), m_edFees, this), 2, 0);
    fields->addWidget(m_edFees, 2, 1);
    fields->setColumnStretch(2, 1);
    // Typing re-prices the return; together with the grid's row change, this keeps the cost label
    // in step with both inputs.
    connect(m_edQuantity, &QLineEdit::textChanged, this, &TformReturn::showReturnCost);
    return fields;
}

QLayout *TformReturn::buildButtons()
{
    m_btnOk = defaultButton(QStringLiteral("Return"), QStringLiteral("btnOk"), this);
    m_btnCancel = plainButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    connect(m_btnOk, &QPushButton::clicked, this, &TformReturn::returnStock);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { cancel(); });
    return buttons;
}

bool TformReturn::prepare(int key)
{
    const std::optional<returns::ReturnItem> item = returns::FindReturnItem(database(), key);
    if (!item) {
        Messages::information(Messages::recordNotFoundText());
        return false;
    }
    m_item = *item;
    m_lbName->setText(m_item.description);
    m_lbUnit->setText(m_item.receiveUnit);
    // Loading resets the model, which clears the grid's current row, so the first receipt is
    // selected again below.
    m_model->setReceipts(returns::LoadReturnableReceipts(database(), m_item));
    // Setting the current index emits currentRowChanged, so showReturnCost runs here once; if the
    // quantity box does not hold a number, it changes nothing.
    if (m_model->rowCount() > 0)
        m_gridPurchases->setCurrentIndex(m_model->index(0, 0));
    m_edQuantity->setFocus();
    return true;
}

const returns::ReturnableReceipt *TformReturn::selectedReceipt() const
{
    const QModelIndex current = m_gridPurchases->currentIndex();
    // With no current row, or a row past the loaded receipts, no receipt counts as chosen.
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return nullptr;
    // The pointer points into the model's list and stays good only until the next setReceipts.
    return &m_model->receipt(current.row());
}

void TformReturn::showReturnCost()
{
    const returns::ReturnableReceipt *receipt = selectedReceipt();
    const std::optional<double> quantity = typed::parseNumber(m_edQuantity->text());
    // Without a receipt or a parsable quantity, the label keeps its previous text instead of being
    // cleared.
    if (!receipt || !quantity)
        return;
    const Money cost = receipt->previewCost(*quantity);
    // The magnitude is formatted and the sign is placed before the dollar: a cost of -12.5 shows
    // as "-$12.50", not "$-12.50".
    const QString digits = typed::formatFixed(cost < Money() ? -cost : cost, 2, typed::Grouping::AsLocale);
    m_lbCost->setText((cost < Money() ? QStringLiteral("-$") : QStringLiteral("$")) + digits);
}

bool TformReturn::returnStock()
{
    returns::ReturnInput input;
    input.quantity = m_edQuantity->text();
    input.fees = m_edFees->text();
    input.receipt = selectedReceipt();
    // An empty text means every check passed; the dereferences of the receipt and of the parsed
    // quantity and fees below rely on that.
    const QString problem = returns::ValidateReturn(input);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    // The typed quantity is converted with the item's factor into the units that SaveReturn
    // records.
    const double units = input.receipt->unitsFor(*typed::parseNumber(input.quantity), m_item.factor);
    return saveAndClose([&] {
        returns::SaveReturn(
            database(), m_item.number, input.receipt->number, units, *typed::parseMoney(input.fees), clock());
    });
}

void ShowReturn(const InventoryContext &context, QWidget *AOwner, const QString &sKey, QString &sNewKey)
{
    // Delegates to the shared item stock window launcher, instantiated for this window type.
    showItemStockWindow<TformReturn>(context, AOwner, sKey, sNewKey);
}
