/*
 * Receives stock against an existing purchase order. `open` loads the order, the vendor list, the
 * inventory items and the order's lines into the header controls and the `ReceiveLinesModel`, then
 * `exec` lets the user tick lines, set the received date and fee, backorder lines or change a
 * line's receive unit. Hold stores the order through `m_receiver.hold` and Save and Receive
 * through `m_receiver.receive`, both inside `runPurchasingSave`, and only a stored order sets
 * `m_savePressed` and accepts. `m_order` carries the fields no control shows, the model holds the
 * fee and lines, and `m_viewMode` turns every editing handler into a no-op.
 */
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/CellEditors.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/GridEditing.h"
#include "app/common/ui/ShortDateEdit.h"
#include "inventory/list/ui/OptionalDateEdit.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "inventory/purchasing/ui/PurchasingSave.h"
#include "inventory/purchasing/ui/ReceiveLineDelegate.h"
#include "inventory/purchasing/ui/TformChangePOItem.h"
#include "inventory/recipes/ui/GridColumns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown by `hold` and `saveAndReceive` when the received-date picker holds no valid date.
QString blankDateMessage()
{
    return QStringLiteral("The Date Recieved cannot be left blank");
}

// Shown by `changeReceiveUnit` when the current line has a received quantity of zero.
QString zeroQuantityMessage()
{
    return QStringLiteral("Enter the quantity received before changing the receive unit.");
}

} // namespace

TformPurchaseOrderReceive::TformPurchaseOrderReceive(PurchasingContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_receiver(m_context.database, m_context.now)
    , m_changeUnit([this](QWidget *owner, QString &itemOrUnit, double &cost) {
        ShowChangePOItem(m_context, owner, itemOrUnit, cost);
    })
{
    setObjectName(QStringLiteral("formPurchaseOrderReceive"));
    setWindowTitle(QStringLiteral("Receive Purchase Order"));

    m_lines = new ReceiveLinesModel(this);
    // The model gets the context's clock, the same one `m_receiver` was built with.
    m_lines->setClock(m_context.now);

    // The panels are built before any `connect` below, because those connections use the widgets
    // the builders create; connecting earlier would use null pointers.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeaderPanel());
    layout->addWidget(buildLinesPanel(), 1);
    layout->addWidget(buildFeePanel());
    layout->addWidget(buildButtonPanel());

    connect(m_lines, &ReceiveLinesModel::linesChanged, this, &TformPurchaseOrderReceive::showTotals);
    // Each move of the current cell may first move the cursor on again, then re-decides whether
    // Change Receive Unit is enabled for the row it ends on.
    connect(
        m_gridItems->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
            cellEntered(current);
            updateLineButtons();
        });
    // The fee text is parsed only when editing of the field finishes, not on each keystroke.
    connect(m_edFees, &QLineEdit::editingFinished, this, &TformPurchaseOrderReceive::feeLeft);
    connect(m_dtcReceived, &OptionalDateEdit::valueEdited, this, &TformPurchaseOrderReceive::receivedDateChosen);
    connect(m_btnSaveAndIssue, &QPushButton::clicked, this, &TformPurchaseOrderReceive::saveAndReceive);
    connect(m_btnHold, &QPushButton::clicked, this, &TformPurchaseOrderReceive::hold);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnBackOrder, &QPushButton::clicked, this, &TformPurchaseOrderReceive::backOrder);
    connect(m_btnChangeUnit, &QPushButton::clicked, this, &TformPurchaseOrderReceive::changeReceiveUnit);
}

QWidget *TformPurchaseOrderReceive::buildHeaderPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    m_lucVendor = new QComboBox(panel);
    m_lucVendor->setObjectName(QStringLiteral("lucVendor"));
    // The combo uses two columns, code then name, and shows column 0, so `findText` in `open`
    // matches the vendor code. It is disabled because the vendor cannot change here.
    m_lucVendor->setModel(new QStandardItemModel(0, 2, m_lucVendor));
    m_lucVendor->setEnabled(false);
    // The combo is at least 24 widths of 'M' wide.
    m_lucVendor->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    m_dtcOrder = new ShortDateEdit(panel);
    m_dtcOrder->setObjectName(QStringLiteral("dtcOrder"));
    m_dtcOrder->setEnabled(false);
    m_dtcExpected = new ShortDateEdit(panel);
    m_dtcExpected->setObjectName(QStringLiteral("dtcExpected"));
    m_dtcExpected->setEnabled(false);
    m_dtcReceived = new OptionalDateEdit(panel);
    m_dtcReceived->setObjectName(QStringLiteral("dtcReceived"));
    m_dtcReceived->setCalendarPopup(true);
    // The label is kept in a member so `SetViewMode` can disable it together with the picker.
    m_lblDateReceived = buddyLabel(QStringLiteral("Date Received:"), m_dtcReceived, panel);
    m_lblPONumber = boldLabel(QStringLiteral("lblPONumber"), panel, QString());

    grid->addWidget(buddyLabel(QStringLiteral("Vendor:"), m_lucVendor, panel), 0, 0);
    grid->addWidget(m_lucVendor, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Purchase Order Number:"), panel), 0, 3);
    grid->addWidget(m_lblPONumber, 0, 4);
    grid->addWidget(buddyLabel(QStringLiteral("Order Date:"), m_dtcOrder, panel), 1, 0);
    grid->addWidget(m_dtcOrder, 1, 1, Qt::AlignLeft);
    grid->addWidget(buddyLabel(QStringLiteral("Date Expected:"), m_dtcExpected, panel), 2, 0);
    grid->addWidget(m_dtcExpected, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_lblDateReceived, 3, 0);
    grid->addWidget(m_dtcReceived, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    return panel;
}

QWidget *TformPurchaseOrderReceive::buildLinesPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_gridItems = new QTableView(panel);
    m_gridItems->setObjectName(QStringLiteral("gridItems"));
    m_gridItems->setModel(m_lines);
    m_gridItems->setItemDelegate(new ReceiveLineDelegate(m_gridItems));
    m_gridItems->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_gridItems->verticalHeader()->hide();
    m_gridItems->horizontalHeader()->setMinimumHeight(m_gridItems->fontMetrics().height() * 2 + 8);
    // Thirteen widths in characters, one for each model column in order.
    setColumnWidthsInCharacters(m_gridItems, { 12, 24, 9, 9, 13, 10, 5, 5, 9, 10, 9, 10, 5 });
    // Leaves room for about ten rows at the default row height.
    m_gridItems->setMinimumHeight(m_gridItems->verticalHeader()->defaultSectionSize() * 10);
    grid::holdAllColumnsInView(m_gridItems);
    column->addWidget(buddyLabel(QStringLiteral("Items on Order:"), m_gridItems, panel));
    column->addWidget(m_gridItems, 1);
    return panel;
}

QWidget *TformPurchaseOrderReceive::buildFeePanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_edFees = new QLineEdit(panel);
    m_edFees->setObjectName(QStringLiteral("edFees"));
    m_edFees->setAlignment(Qt::AlignRight);
    m_edFees->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    // The total reads as a zero amount until `showTotals` first runs from `open`.
    m_labOrderTotal = boldLabel(QStringLiteral("labOrderTotal"), panel, dollarText(Money()));
    m_btnBackOrder = plainButton(QStringLiteral("Backorder Item"), QStringLiteral("btnBackOrder"), panel);
    m_btnChangeUnit = plainButton(QStringLiteral("Change Receive Unit"), QStringLiteral("btnChangeUnit"), panel);
    row->addWidget(m_btnBackOrder);
    row->addWidget(m_btnChangeUnit);
    row->addStretch(1);
    row->addWidget(buddyLabel(QStringLiteral("Transportation, taxes or fees:"), m_edFees, panel));
    row->addWidget(m_edFees);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("Received Order Total:"), panel));
    row->addWidget(m_labOrderTotal);
    return panel;
}

QWidget *TformPurchaseOrderReceive::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnSaveAndIssue = plainButton(QStringLiteral("Save and Receive Stock"), QStringLiteral("btnSaveAndIssue"), panel);
    m_btnHold = defaultButton(QStringLiteral("&Hold"), QStringLiteral("btnHold"), panel);
    m_btnCancel = plainButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    row->addStretch(1);
    row->addWidget(m_btnSaveAndIssue);
    row->addWidget(m_btnHold);
    row->addWidget(m_btnCancel);
    return panel;
}

// ---- opening ----

bool TformPurchaseOrderReceive::open(qint64 number, bool viewMode)
{
    PurchaseOrderData data(m_context.database);
    // A missing order shows the not-found message and returns false, so `ReceivePurchaseOrder`
    // never calls `exec`.
    const std::optional<PurchaseOrder> found = data.find(number);
    if (!found) {
        Messages::information(pomessages::notFound());
        return false;
    }
    m_order = *found;
    auto *vendors = static_cast<QStandardItemModel *>(m_lucVendor->model());
    bool listed = false;
    // The combo is filled from the current vendor list. When the order's vendor is not among them,
    // a row built from the order's own code and name is added, so the order's vendor can always be
    // shown.
    for (const PurchaseOrderData::VendorChoice &vendor : data.vendors()) {
        vendors->appendRow({ new QStandardItem(vendor.code), new QStandardItem(vendor.name) });
        listed = listed || vendor.code == m_order.vendor;
    }
    if (!listed)
        vendors->appendRow({ new QStandardItem(m_order.vendor), new QStandardItem(m_order.vendorName) });
    // Because the order's code was added if missing, this exact match finds a row; with duplicate
    // codes the first one is used.
    m_lucVendor->setCurrentIndex(m_lucVendor->findText(m_order.vendor, Qt::MatchExactly));
    m_dtcOrder->setDate(m_order.dateOrdered);
    m_dtcExpected->setDate(m_order.dateExpected);
    m_dtcReceived->setValue(m_order.dateReceived);
    m_lblPONumber->setText(QString::number(m_order.number));
    // A zero fee leaves the field blank rather than showing a zero amount.
    m_edFees->setText(m_order.feeAmount.isZero() ? QString() : typed::formatMoney(m_order.feeAmount));

    m_lines->setItems(data.items());
    // The fee goes to the model, because `currentOrder` and `feeLeft` read the fee back from there
    // and not from the text field.
    m_lines->setFee(m_order.feeAmount);
    m_lines->setLines(data.linesByNumber(number));
    if (viewMode) {
        // The flag is set before `SetViewMode` runs; every handler below tests it and does nothing
        // while it is set.
        m_viewMode = true;
        SetViewMode();
    }
    showTotals();
    // With no lines there is no current cell, so `updateLineButtons` sees row -1 and leaves Change
    // Receive Unit disabled.
    if (m_lines->lineCount() > 0)
        selectLine(0, ReceiveLinesModel::ReceivedColumn);
    updateLineButtons();
    return true;
}

void TformPurchaseOrderReceive::SetViewMode()
{
    // Cancel is disabled along with the editing controls, and Hold becomes Close, which `hold`
    // answers with `reject` when in view mode.
    m_lines->setViewMode(true);
    m_lblDateReceived->setEnabled(false);
    m_gridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_btnCancel, m_btnSaveAndIssue, m_btnChangeUnit, m_dtcReceived, m_btnBackOrder, m_edFees })
        control->setEnabled(false);
    // Setting the Base color to the Button color makes the picker and the grid look read-only.
    for (QWidget *control : std::initializer_list<QWidget *> { m_dtcReceived, m_gridItems }) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        control->setPalette(palette);
    }
    m_btnHold->setText(QStringLiteral("Close"));
}

// ---- what the window shows ----

PurchaseOrder TformPurchaseOrderReceive::currentOrder() const
{
    // Returns a copy of `m_order` with only the received date and fee taken from the window; the
    // lines are passed separately from the model.
    PurchaseOrder order = m_order;
    order.dateReceived = m_dtcReceived->value();
    order.feeAmount = m_lines->fee();
    return order;
}

QString TformPurchaseOrderReceive::receivedTotalText() const
{
    return m_labOrderTotal->text();
}

void TformPurchaseOrderReceive::showTotals()
{
    // Also runs on each `linesChanged` signal from the model, so the label follows every edit to a
    // line or to the fee.
    m_labOrderTotal->setText(dollarText(m_lines->receivedTotal()));
}

void TformPurchaseOrderReceive::updateLineButtons()
{
    // A row of -1 means no current cell. View mode, no row, or a finished row each disable the
    // button.
    const int row = grid::currentRow(m_gridItems);
    // A received line's unit is the unit its layer was counted in.
    m_btnChangeUnit->setEnabled(!m_viewMode && row >= 0 && !m_lines->isFinished(row));
}

void TformPurchaseOrderReceive::selectLine(int row, int column)
{
    grid::selectCell(m_gridItems, row, column, m_movingFocus);
}

// On a line still to receive the calculated cells hand the cursor on to its date; a finished
// line hands it on to the next line's tick, from the last line to the first. When no line can
// take the cursor it stays.
void TformPurchaseOrderReceive::cellEntered(const QModelIndex &current)
{
    // Moves made by `selectLine` are ignored, because the `m_movingFocus` flag is handed to
    // `grid::selectCell`; without this check a redirect could start another redirect.
    if (m_movingFocus || m_viewMode || !current.isValid())
        return;
    const int row = current.row();
    if (!m_lines->isFinished(row)) {
        if (current.column() == ReceiveLinesModel::ExtendedCostColumn
            || current.column() == ReceiveLinesModel::FeesColumn)
            selectLine(row, ReceiveLinesModel::DateReceivedColumn);
        return;
    }
    const int count = m_lines->lineCount();
    for (int step = 1; step < count; ++step) {
        // The search wraps around and skips the start row. For example, with 4 lines and row 2
        // finished, it tries rows 3, 0 and 1, then gives up.
        const int target = (row + step) % count;
        if (!m_lines->isFinished(target)) {
            selectLine(target, ReceiveLinesModel::ReceivedColumn);
            return;
        }
    }
}

// ---- editing ----

void TformPurchaseOrderReceive::feeLeft()
{
    if (m_viewMode)
        return;
    // Text that is empty or only spaces means a zero fee.
    const QString text = m_edFees->text();
    Money fee;
    if (!text.trimmed().isEmpty()) {
        typed::Problem problem = typed::Problem::None;
        const std::optional<Money> typed = typed::parseMoney(text, &problem);
        // Text that does not parse, and any negative amount, is refused. The field shows the
        // model's current fee again and gets the focus back, and the model keeps its fee.
        if (!typed || *typed < Money()) {
            Messages::error(QStringLiteral("%1 is not a valid amount for the fees.").arg(text.trimmed()));
            m_edFees->setText(m_lines->fee().isZero() ? QString() : typed::formatMoney(m_lines->fee()));
            m_edFees->setFocus();
            return;
        }
        fee = *typed;
    }
    m_lines->setFee(fee);
}

void TformPurchaseOrderReceive::receivedDateChosen(const QDate &date)
{
    if (m_viewMode || !date.isValid())
        return;
    // A value still being typed in a grid cell is committed first, so it reaches the model before
    // `setDateOfOpenLines` changes the lines. A cleared date (invalid) leaves the line dates
    // alone.
    grid::commitOpenEditor(m_gridItems);
    m_lines->setDateOfOpenLines(date);
    selectLine(0, ReceiveLinesModel::ReceivedColumn);
}

void TformPurchaseOrderReceive::backOrder()
{
    if (m_viewMode)
        return;
    grid::commitOpenEditor(m_gridItems);
    const int row = grid::currentRow(m_gridItems);
    if (row < 0)
        return;
    // The "Change Inventory Price" option is passed straight to the model. The model supplies the
    // message text, and an empty message means nothing is shown.
    const ReceiveLinesModel::BackOrderResult result
        = m_lines->backOrder(row, m_context.optionBoolean(QStringLiteral("Change Inventory Price")));
    const QString message = ReceiveLinesModel::backOrderMessage(result);
    if (!message.isEmpty())
        Messages::plain(message);
    if (result == ReceiveLinesModel::BackOrderResult::Added)
        selectLine(m_lines->lineCount() - 1, ReceiveLinesModel::ReceivedColumn);
}

void TformPurchaseOrderReceive::changeReceiveUnit()
{
    if (m_viewMode)
        return;
    grid::commitOpenEditor(m_gridItems);
    const int row = grid::currentRow(m_gridItems);
    // Finished lines keep their unit, the same rule `updateLineButtons` uses to disable the
    // button.
    if (row < 0 || m_lines->isFinished(row))
        return;
    const PurchaseOrderLine &line = m_lines->line(row);
    // The new cost is shared over what was received: nothing received, nothing to share.
    if (line.quantityReceived == 0) {
        Messages::plain(zeroQuantityMessage());
        return;
    }
    // The dialog starts from the item number as text and the total received cost. For example, a
    // unit cost of 2.50 and 4 received gives 10; a unit cost of zero or less gives 0.
    QString unit = QString::number(line.item);
    double cost = line.receivedCost > 0 ? line.receivedCost * line.quantityReceived : 0;
    m_changeUnit(this, unit, cost);
    // The model is changed only if the dialog leaves a non-empty unit; an empty one leaves the
    // line as it was.
    if (!unit.isEmpty())
        m_lines->changeReceiveUnit(row, unit, cost);
}

// ---- closing ----

bool TformPurchaseOrderReceive::hold()
{
    if (m_viewMode) {
        // In view mode this button is Close: it only rejects, and returns true without storing
        // anything.
        reject();
        return true;
    }
    // If the open cell's number cannot be committed, the window stays open and nothing is stored.
    if (!celleditor::commitOpenNumber(m_gridItems))
        return false;
    const PurchaseOrder order = currentOrder();
    if (!order.dateReceived.isValid()) {
        Messages::error(blankDateMessage());
        return false;
    }
    // If the store fails, `runPurchasingSave` returns false and the window stays open as it was.
    if (!runPurchasingSave([&] { m_receiver.hold(order, m_lines->lines()); }))
        return false;
    // Set before `accept`, so `ReceivePurchaseOrder` reports the order's key after `exec` returns.
    m_savePressed = true;
    accept();
    return true;
}

void TformPurchaseOrderReceive::reportSkipped(const QList<PurchaseOrderLine> &skipped)
{
    if (skipped.isEmpty())
        return;
    // Lists the position and product code of each line that `receive` reported as skipped. An
    // empty list shows nothing.
    QString text = QStringLiteral("These lines were not received because their inventory item no longer exists:");
    for (const PurchaseOrderLine &line : skipped)
        text += QStringLiteral("\nline %1, product code %2").arg(line.position).arg(line.productCode);
    Messages::warning(text);
}

bool TformPurchaseOrderReceive::saveAndReceive()
{
    if (m_viewMode)
        return false;
    if (!celleditor::commitOpenNumber(m_gridItems))
        return false;
    const PurchaseOrder order = currentOrder();
    if (!order.dateReceived.isValid()) {
        Messages::error(blankDateMessage());
        return false;
    }
    // The confirmation is asked only when the "Save and Issue" option is on. Answering no leaves
    // the window open with nothing stored.
    if (m_context.optionBoolean(QStringLiteral("Save and Issue"))
        && !Messages::confirmOk(QStringLiteral("Are you sure you want to receive stock and save this Purchase Order?\n"
                                               "Warning: This will prevent you from editing items marked Received.")))
        return false;
    ReceiptRun run;
    // `run` is captured by reference and filled inside the save. The skipped lines are reported
    // only after the store succeeded.
    if (!runPurchasingSave([&] { run = m_receiver.receive(order, m_lines->lines()); }))
        return false;
    reportSkipped(run.skipped);
    m_savePressed = true;
    accept();
    return true;
}

void ReceivePurchaseOrder(
    const PurchasingContext &context, QWidget *owner, const QString &key, bool viewMode, QString &newKey)
{
    try {
        bool numeric = false;
        // A key that is not a number opens order 0. On Save, `newKey` gets the parsed number;
        // after Close, Cancel or a failed open it stays as it was.
        const qint64 number = key.trimmed().toLongLong(&numeric);
        TformPurchaseOrderReceive form(context, owner);
        if (!form.open(numeric ? number : 0, viewMode))
            return;
        form.exec();
        if (form.savePressed())
            newKey = QString::number(number);
    } catch (const db::DbError &e) {
        // A `db::DbError` thrown while opening, running or saving the window ends up here and is
        // shown as an error.
        Messages::error(e.message());
    }
}
