/*
 * Runs the purchase order entry. EditPurchaseOrder turns a list key, a mode and a delete flag into
 * a route and handles deletes and the receive and view routes itself. Otherwise it opens this
 * dialog through openNew, openCopy or openEdit before exec. Each opener loads the vendor and item
 * lookups and hands the order to showOrder, which fills the header and the PurchaseOrderLinesModel
 * behind the grid. m_vendorChecked carries the chosen vendor code that the item filter,
 * currentOrder and save read, while the combo's text may still be half typed. save validates,
 * completes the order and its lines, stores them through runPurchasingSave and keeps the saved
 * number for the caller.
 */
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/CellEditors.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/GridEditing.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/common/ui/TwoColumnDropDown.h"
#include "inventory/purchasing/ui/PurchaseOrderLineDelegate.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "inventory/purchasing/ui/PurchasingSave.h"
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"
#include "inventory/recipes/ui/GridColumns.h"
#include "inventory/vendors/ui/TformVendorEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    auto *picker = new ShortDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TformPurchaseOrderEntry::TformPurchaseOrderEntry(PurchasingContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_data(m_context.database)
{
    setObjectName(QStringLiteral("formPurchaseOrderEntry"));
    setWindowTitle(QStringLiteral("Purchase Order"));

    // The dialog owns the line model, which gets the context's clock, a stock query on the
    // database for each item, and its line defaults from the Received Default and Change Inventory
    // Price options.
    m_lines = new PurchaseOrderLinesModel(this);
    m_lines->setClock(m_context.now);
    m_lines->setStockOnHand([this](qint64 item) { return m_data.stockOnHand(item); });
    m_lines->setLineDefaults(m_context.optionBoolean(QStringLiteral("Received Default")),
        m_context.optionBoolean(QStringLiteral("Change Inventory Price")));

    // The panels are built before the connections below, which need the grid's selection model and
    // the buttons to exist.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeaderPanel());
    layout->addWidget(buildLinesPanel(), 1);
    layout->addWidget(buildTotalPanel());
    layout->addWidget(buildButtonPanel());

    connect(m_lines, &PurchaseOrderLinesModel::linesChanged, this, &TformPurchaseOrderEntry::showTotals);
    // Every move of the current cell, by mouse, keyboard or selectLine, reaches cellEntered.
    connect(m_gridItems->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { cellEntered(current); });
    // activated fires only for a pick from the list; typed text is handled when editing finishes,
    // in vendorLeft.
    connect(m_lucVendor, qOverload<int>(&QComboBox::activated), this, &TformPurchaseOrderEntry::vendorPicked);
    connect(m_lucVendor->lineEdit(), &QLineEdit::editingFinished, this, &TformPurchaseOrderEntry::vendorLeft);
    connect(m_speedButton1, &QToolButton::clicked, this, &TformPurchaseOrderEntry::searchVendor);
    connect(m_cbFilter, &QCheckBox::toggled, this, &TformPurchaseOrderEntry::setFilterChecked);
    connect(m_btnAddItem, &QPushButton::clicked, this, &TformPurchaseOrderEntry::addItem);
    connect(m_btnRemoveItem, &QPushButton::clicked, this, &TformPurchaseOrderEntry::removeItem);
    connect(m_btnUp, &QPushButton::clicked, this, &TformPurchaseOrderEntry::moveLineUp);
    connect(m_btnDown, &QPushButton::clicked, this, &TformPurchaseOrderEntry::moveLineDown);
    connect(m_btnAddEditInventory, &QPushButton::clicked, this, &TformPurchaseOrderEntry::editInventoryItem);
    connect(m_btnSave, &QPushButton::clicked, this, &TformPurchaseOrderEntry::save);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_lucVendor->setFocus();
}

QWidget *TformPurchaseOrderEntry::buildHeaderPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    m_lucVendor = new QComboBox(panel);
    m_lucVendor->setObjectName(QStringLiteral("lucVendor"));
    m_lucVendor->setEditable(true);
    // Typed names are never added as items; vendorLeft decides what a typed name means.
    m_lucVendor->setInsertPolicy(QComboBox::NoInsert);
    m_lucVendor->setMaxVisibleItems(15);
    // Name and code side by side in the drop-down, the name in the box.
    setTwoColumnDropDown(m_lucVendor, 25, 10);
    m_lucVendor->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
    m_speedButton1 = new QToolButton(panel);
    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton1->setText(QStringLiteral("..."));
    m_speedButton1->setToolTip(QStringLiteral("Search the vendors"));
    m_speedButton1->setAutoRaise(true);
    // The search button, like Add/Edit Inventory Item, needs a popup search launcher and stays
    // disabled without one.
    m_speedButton1->setEnabled(bool(m_context.popupSearch));

    m_dtcOrder = datePicker("dtcOrder", panel);
    m_dtcExpected = datePicker("dtcExpected", panel);
    m_dtcReceived = datePicker("dtcReceived", panel);
    m_lblDateReceived = buddyLabel(QStringLiteral("Date Received:"), m_dtcReceived, panel);
    // This form never shows the received date; showOrder still sets it when the order has one.
    m_dtcReceived->setEnabled(false);
    m_dtcReceived->setVisible(false);
    m_lblDateReceived->setVisible(false);

    m_lblPONumber = boldLabel(QStringLiteral("lblPONumber"), panel, QString());

    m_cbFilter = new QCheckBox(QStringLiteral("Show only items for this vendor"), panel);
    m_cbFilter->setObjectName(QStringLiteral("cbFilter"));
    // The filter box starts ticked, so a chosen vendor limits the item list at once.
    m_cbFilter->setChecked(true);

    auto *vendorRow = new QHBoxLayout;
    vendorRow->addWidget(m_lucVendor, 1);
    vendorRow->addWidget(m_speedButton1);
    grid->addWidget(buddyLabel(QStringLiteral("Vendor:"), m_lucVendor, panel), 0, 0);
    grid->addLayout(vendorRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Purchase Order Number:"), panel), 0, 3);
    grid->addWidget(m_lblPONumber, 0, 4);
    grid->addWidget(buddyLabel(QStringLiteral("Order Date:"), m_dtcOrder, panel), 1, 0);
    grid->addWidget(m_dtcOrder, 1, 1, Qt::AlignLeft);
    grid->addWidget(buddyLabel(QStringLiteral("Date Expected:"), m_dtcExpected, panel), 2, 0);
    grid->addWidget(m_dtcExpected, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_lblDateReceived, 3, 0);
    grid->addWidget(m_dtcReceived, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_cbFilter, 2, 3, 1, 2);
    grid->setColumnStretch(2, 1);
    return panel;
}

QWidget *TformPurchaseOrderEntry::buildLinesPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;

    m_gridItems = new QTableView(panel);
    m_gridItems->setObjectName(QStringLiteral("gridItems"));
    m_gridItems->setModel(m_lines);
    m_gridItems->setItemDelegate(new PurchaseOrderLineDelegate(m_lines, m_gridItems));
    m_gridItems->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_gridItems->verticalHeader()->hide();
    // Eight widths in characters, taken in column order.
    setColumnWidthsInCharacters(m_gridItems, { 29, 10, 10, 10, 10, 15, 29, 10 });
    m_gridItems->setMinimumHeight(m_gridItems->verticalHeader()->defaultSectionSize() * 10);
    grid::holdAllColumnsInView(m_gridItems);
    column->addWidget(buddyLabel(QStringLiteral("Items on Order:"), m_gridItems, panel));

    auto button = [panel](const QString &caption, const char *name) {
        return plainButton(caption, QString::fromLatin1(name), panel);
    };
    m_btnAddEditInventory = button(QStringLiteral("Add/Edit Inventory Item"), "btnAddEditInventory");
    m_btnAddEditInventory->setEnabled(bool(m_context.popupSearch));
    m_btnUp = button(QString(), "RzBitBtn1");
    m_btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_btnUp->setToolTip(QStringLiteral("Move the line up"));
    m_btnDown = button(QString(), "RzBitBtn2");
    m_btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_btnDown->setToolTip(QStringLiteral("Move the line down"));
    m_btnAddItem = button(QStringLiteral("&Add Item"), "btnAddItem");
    m_btnRemoveItem = button(QStringLiteral("&Remove Item"), "btnRemoveItem");

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_btnAddEditInventory);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(m_btnUp);
    arrows->addWidget(m_btnDown);
    buttons->addLayout(arrows);
    buttons->addStretch(1);
    buttons->addWidget(m_btnAddItem);
    buttons->addWidget(m_btnRemoveItem);
    row->addWidget(m_gridItems, 1);
    row->addLayout(buttons);
    column->addLayout(row, 1);
    return panel;
}

QWidget *TformPurchaseOrderEntry::buildTotalPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_labOrderTotal = boldLabel(QStringLiteral("labOrderTotal"), panel, dollarText(Money()));
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Order Total:"), panel));
    row->addWidget(m_labOrderTotal);
    return panel;
}

QWidget *TformPurchaseOrderEntry::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_btnSave = defaultButton(QStringLiteral("&Save"), QStringLiteral("btnSave"), panel);
    m_btnCancel = namedButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel);
    row->addStretch(1);
    row->addWidget(m_btnSave);
    row->addWidget(m_btnCancel);
    return panel;
}

// ---- opening ----

void TformPurchaseOrderEntry::loadLookups()
{
    // Both reads can throw a database error. openNew shows it itself, while in openCopy and
    // openEdit it reaches EditPurchaseOrder's catch before the dialog opens.
    m_vendors = m_data.vendors();
    m_lines->setItems(m_data.items());
}

void TformPurchaseOrderEntry::showOrder(const PurchaseOrder &order, const QList<PurchaseOrderLine> &lines)
{
    // m_order keeps the fields the dialog does not show, such as the status and number, for
    // currentOrder to build on.
    m_order = order;
    loadVendors(order.vendor);
    // A missing order date or expected date defaults to today by the context's clock.
    m_dtcOrder->setDate(order.dateOrdered.isValid() ? order.dateOrdered : m_context.now().date());
    m_dtcExpected->setDate(order.dateExpected.isValid() ? order.dateExpected : m_context.now().date());
    if (order.dateReceived.isValid())
        m_dtcReceived->setDate(order.dateReceived);
    // Only a stored order shows its number; otherwise the label stays blank.
    m_lblPONumber->setText(order.isStored() ? QString::number(order.number) : QString());
    m_lines->setLines(lines);
    // Filtering runs after the lines are in place, using the vendor that loadVendors just set.
    applyFilter();
    showTotals();
    if (m_lines->lineCount() > 0)
        selectLine(0);
}

void TformPurchaseOrderEntry::openNew()
{
    PurchaseOrder order;
    order.dateOrdered = m_context.now().date();
    order.dateExpected = order.dateOrdered;
    order.status = postatus::open();
    try {
        // A lookup failure is shown, but the empty order still opens without the vendors and items
        // loaded.
        loadLookups();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    showOrder(order, {});
}

bool TformPurchaseOrderEntry::openCopy(qint64 source)
{
    // When the order is not found, a message is shown and false is returned, so EditPurchaseOrder
    // ends without opening the dialog.
    const std::optional<PurchaseOrder> found = m_data.find(source);
    if (!found) {
        Messages::information(pomessages::notFound());
        return false;
    }
    loadLookups();
    PurchaseOrder copy = *found;
    // The copy keeps the source's vendor, dates and other header fields, but its number is 0, its
    // received date empty and its status open.
    copy.number = 0;
    copy.dateReceived = QDate();
    copy.status = postatus::open();
    const bool receivedDefault = m_context.optionBoolean(QStringLiteral("Received Default"));
    QList<PurchaseOrderLine> lines;
    for (PurchaseOrderLine line : m_data.linesByNumber(source)) {
        // Each copied line is reset: no line or order number, status open, no received date, and
        // its received flag taken from the Received Default option, not from the source line.
        line.number = 0;
        line.order = 0;
        line.status = postatus::open();
        line.received = receivedDefault;
        line.dateReceived = QDate();
        lines.append(line);
    }
    showOrder(copy, lines);
    return true;
}

bool TformPurchaseOrderEntry::openEdit(qint64 number)
{
    const std::optional<PurchaseOrder> found = m_data.find(number);
    if (!found) {
        Messages::information(pomessages::notFound());
        return false;
    }
    loadLookups();
    showOrder(*found, m_data.lines(number));
    return true;
}

// ---- the header ----

PurchaseOrder TformPurchaseOrderEntry::currentOrder() const
{
    PurchaseOrder order = m_order;
    // The vendor is the last checked code, not the combo's text, which may be halfway through an
    // edit.
    order.vendor = m_vendorChecked;
    order.dateOrdered = m_dtcOrder->date();
    order.dateExpected = m_dtcExpected->date();
    // The total is worked out again from the lines, not read from the label.
    order.orderTotal = m_lines->total();
    return order;
}

QString TformPurchaseOrderEntry::orderTotalText() const
{
    return m_labOrderTotal->text();
}

QString TformPurchaseOrderEntry::orderNumberText() const
{
    return m_lblPONumber->text();
}

void TformPurchaseOrderEntry::loadVendors(const QString &currentCode)
{
    // A QComboBox's default model is a QStandardItemModel. Each row holds the name, with the code
    // under Qt::UserRole, and the code in a second column.
    auto *model = static_cast<QStandardItemModel *>(m_lucVendor->model());
    model->removeRows(0, model->rowCount());
    auto addRow = [model](const QString &code, const QString &name) {
        auto *nameItem = new QStandardItem(name);
        nameItem->setData(code, Qt::UserRole);
        model->appendRow({ nameItem, new QStandardItem(code) });
    };
    // An empty code needs no row, so it counts as listed from the start.
    bool listed = currentCode.isEmpty();
    for (const PurchaseOrderData::VendorChoice &vendor : std::as_const(m_vendors)) {
        addRow(vendor.code, vendor.name);
        listed = listed || vendor.code == currentCode;
    }
    // A code the vendor list no longer has stays the order's vendor until another is chosen.
    if (!listed)
        addRow(currentCode, currentCode);
    // An empty code leaves no row current and clears the text, so a new order opens with a blank
    // vendor box.
    const int row = currentCode.isEmpty() ? -1 : m_lucVendor->findData(currentCode, Qt::UserRole);
    m_lucVendor->setCurrentIndex(row);
    if (row < 0)
        m_lucVendor->setEditText(QString());
    // The item filter is not touched here; callers follow with applyFilter or chooseVendor.
    m_vendorChecked = currentCode;
}

void TformPurchaseOrderEntry::chooseVendor(const QString &code)
{
    m_vendorChecked = code;
    const int row = m_lucVendor->findData(code, Qt::UserRole);
    if (row >= 0)
        m_lucVendor->setCurrentIndex(row);
    // A chosen vendor limits the items to its own while the box is ticked.
    m_lines->setItemFilter(code, true, m_cbFilter->isChecked());
}

void TformPurchaseOrderEntry::vendorPicked(int index)
{
    // Only a real row is taken.
    if (index >= 0)
        chooseVendor(m_lucVendor->itemData(index, Qt::UserRole).toString());
}

void TformPurchaseOrderEntry::vendorLeft()
{
    // When the text equals the current row's name, that row is meant. It is taken again only when
    // its code differs from the checked vendor, so leaving the box unchanged does nothing.
    const QString text = m_lucVendor->currentText().trimmed();
    const int current = m_lucVendor->currentIndex();
    if (current >= 0 && m_lucVendor->itemText(current) == text) {
        if (m_lucVendor->itemData(current, Qt::UserRole).toString() != m_vendorChecked)
            vendorPicked(current);
        return;
    }
    // Empty text keeps the vendor checked before.
    if (text.isEmpty())
        return;
    // A whole-name match that ignores case picks that row: "acme foods" takes the row named "ACME
    // Foods".
    for (int row = 0; row < m_lucVendor->count(); ++row)
        if (m_lucVendor->itemText(row).compare(text, Qt::CaseInsensitive) == 0) {
            vendorPicked(row);
            return;
        }
    bool accept = true;
    // When the helper leaves accept true, the combo's text afterwards is taken as the code;
    // otherwise the vendor checked before stays.
    AddVendorNotInList(m_context, m_lucVendor, accept, text);
    const QString code = accept ? m_lucVendor->currentText().trimmed() : m_vendorChecked;
    try {
        // The list is read again so a vendor just added appears; a read error keeps the old list.
        m_vendors = m_data.vendors();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    const QString before = m_vendorChecked;
    loadVendors(code.isEmpty() ? before : code);
    // The filter and the checked vendor change only when the code really changed.
    if (!code.isEmpty() && code != before)
        chooseVendor(code);
}

void TformPurchaseOrderEntry::searchVendor()
{
    const PopupSearchLauncher &launcher = m_context.popupSearch;
    if (!launcher)
        return;
    // The search opens on the current vendor code; no answer means it was cancelled.
    const std::optional<QString> code
        = launcher(this, { QStringLiteral("Vendor"), QStringLiteral("Vendor"), m_vendorChecked });
    if (!code)
        return;
    try {
        // A vendor added in the search is listed once the combo is read again.
        m_vendors = m_data.vendors();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    // loadVendors lists the code even if the list could not be read again, so chooseVendor still
    // finds a row.
    loadVendors(*code);
    chooseVendor(*code);
}

void TformPurchaseOrderEntry::applyFilter()
{
    // With no vendor the filter flag is off; with one it is on.
    if (m_vendorChecked.isEmpty())
        m_lines->setItemFilter(QString(), false, true);
    else
        m_lines->setItemFilter(m_vendorChecked, true, true);
}

void TformPurchaseOrderEntry::setFilterChecked(bool checked)
{
    if (m_cbFilter->isChecked() != checked) {
        m_cbFilter->setChecked(checked); // comes back here through the box
        return;
    }
    // The vendor filter applies only when a vendor is checked; the box's state goes as the third
    // argument.
    m_lines->setItemFilter(m_vendorChecked, !m_vendorChecked.isEmpty(), checked);
}

void TformPurchaseOrderEntry::showTotals()
{
    m_labOrderTotal->setText(dollarText(m_lines->total()));
    // Remove Item can be used only while there is at least one line.
    m_btnRemoveItem->setEnabled(m_lines->lineCount() > 0);
}

// ---- the lines ----

void TformPurchaseOrderEntry::selectLine(int row, int column)
{
    // m_movingFocus is passed to the helper; cellEntered returns at once while it is set.
    grid::selectCell(m_gridItems, row, column, m_movingFocus);
}

// The looked-up and calculated cells, and the status of a finished line, hand the cursor on to
// the next line's item, so typing an order runs from line to line; past the last line a new one
// is started.
void TformPurchaseOrderEntry::cellEntered(const QModelIndex &current)
{
    if (m_movingFocus || !current.isValid())
        return;
    const int column = current.column();
    const bool passOn = column == PurchaseOrderLinesModel::ExtendedCostColumn
        || column == PurchaseOrderLinesModel::OrderUnitColumn
        || column == PurchaseOrderLinesModel::VendorDescriptionColumn
        || (column == PurchaseOrderLinesModel::StatusColumn && m_lines->isFinished(current.row()));
    if (!passOn)
        return;
    // At the last line, the cursor stays there when that line has no item yet; otherwise a new
    // line is appended. With three lines and the cursor on row 2's extended cost, a row 2 with an
    // item gives a new row 3, and a row 2 without one keeps the cursor there.
    const int last = m_lines->lineCount() - 1;
    int target = current.row() + 1;
    if (current.row() >= last)
        target = m_lines->line(last).item == 0 ? last : m_lines->appendLine();
    selectLine(target);
}

void TformPurchaseOrderEntry::addItem()
{
    // Any pending cell edit is committed before lines are counted and appended, so it reaches its
    // own line; removeItem, the moves and editInventoryItem do the same before reading the current
    // row.
    grid::commitOpenEditor(m_gridItems);
    const bool first = m_lines->lineCount() == 0;
    const int row = m_lines->appendLine();
    selectLine(row);
    m_gridItems->setFocus();
    // The first line starts with the item list open.
    if (first && isVisible()) {
        m_gridItems->edit(m_lines->index(row, PurchaseOrderLinesModel::DescriptionColumn));
        if (auto *combo = qobject_cast<QComboBox *>(m_gridItems->indexWidget(m_gridItems->currentIndex())))
            combo->showPopup();
    }
}

void TformPurchaseOrderEntry::removeItem()
{
    grid::commitOpenEditor(m_gridItems);
    const int row = grid::currentRow(m_gridItems);
    if (row < 0)
        return;
    // A received line is cited by its receipt layer: it stays, as the order's delete keeps it.
    if (m_lines->line(row).status == postatus::received()) {
        Messages::plain(pomessages::receivedLineNotRemoved());
        return;
    }
    if (!Messages::confirmOk(pomessages::removeLineQuestion()))
        return;
    // max(0, …) keeps a valid column when no cell is current; removeLine answers the row to select
    // next.
    const int column = std::max(0, m_gridItems->currentIndex().column());
    selectLine(m_lines->removeLine(row), column);
}

void TformPurchaseOrderEntry::moveLineUp()
{
    grid::commitOpenEditor(m_gridItems);
    const int row = grid::currentRow(m_gridItems);
    // The move answers the line's new row, and the cursor follows it in the same column.
    if (row >= 0)
        selectLine(m_lines->moveUp(row), m_gridItems->currentIndex().column());
}

void TformPurchaseOrderEntry::moveLineDown()
{
    grid::commitOpenEditor(m_gridItems);
    const int row = grid::currentRow(m_gridItems);
    if (row >= 0)
        selectLine(m_lines->moveDown(row), m_gridItems->currentIndex().column());
}

void TformPurchaseOrderEntry::editInventoryItem()
{
    const PopupSearchLauncher &launcher = m_context.popupSearch;
    if (!launcher)
        return;
    grid::commitOpenEditor(m_gridItems);
    int row = grid::currentRow(m_gridItems);
    bool added = false;
    // The current line is reused unless there is none or it is finished; in those cases an empty
    // line is appended for the search result.
    if (row < 0 || m_lines->isFinished(row)) {
        row = m_lines->appendLine();
        selectLine(row);
        added = true;
    }
    const qint64 remembered = m_lines->line(row).item;
    // The search opens on the line's item number, or blank when the line has no item.
    const std::optional<QString> chosen = launcher(this,
        { QStringLiteral("Inventory"), QStringLiteral("Inventory Number"),
            remembered != 0 ? QString::number(remembered) : QString() });
    bool numeric = false;
    const qint64 number = chosen ? chosen->toLongLong(&numeric) : 0;
    // A cancel, a non-numeric answer or 0 keeps the grid as it was, dropping the line this call
    // added if it is still empty.
    if (!numeric || number == 0) {
        if (added)
            m_lines->dropIfEmpty(row);
        return;
    }
    try {
        // The item may have been added or changed in the search: read it again.
        if (const std::optional<PurchaseItem> item = m_data.item(number))
            m_lines->updateItem(*item);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        // After a read error the search result is not used.
        return;
    }
    // When the model does not take the item, the line this call added is dropped if empty and the
    // itemNotForVendor message is shown.
    if (m_lines->takeSearchedItem(row, number)) {
        selectLine(row, PurchaseOrderLinesModel::QuantityColumn);
        return;
    }
    if (added)
        m_lines->dropIfEmpty(row);
    Messages::plain(pomessages::itemNotForVendor());
}

// ---- save ----

bool TformPurchaseOrderEntry::save()
{
    // When committing the open number editor fails, nothing is saved and the dialog stays open.
    if (!celleditor::commitOpenNumber(m_gridItems))
        return false;
    // Validation gets the combo's text as the vendor, the lines, an item lookup through the model
    // and a confirm callback that asks the belowMinimumQuestion. Any text it returns is the
    // problem shown.
    const QString problem = validatePurchaseOrder(
        m_lucVendor->currentText(), m_lines->lines(), [this](qint64 item) { return m_lines->item(item); },
        [] { return Messages::confirm(pomessages::belowMinimumQuestion()); });
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    PurchaseOrder order = currentOrder();
    // The vendor name comes from the loaded list; a code not in it keeps the name m_order already
    // had.
    for (const PurchaseOrderData::VendorChoice &vendor : std::as_const(m_vendors))
        if (vendor.code == order.vendor) {
            order.vendorName = vendor.name;
            break;
        }
    // Every save from this dialog sets the order's received date to its expected date and its fee
    // to zero.
    order.dateReceived = order.dateExpected;
    order.feeAmount = Money();
    // Every line still to come is expected on the order's date.
    QList<PurchaseOrderLine> lines = m_lines->allLines();
    // Received lines keep their own dates.
    for (PurchaseOrderLine &line : lines)
        if (line.status != postatus::received())
            line.dateReceived = order.dateExpected;
    // m_savedNumber is set only when the save succeeds; on failure the error is shown and the
    // user's entries stay.
    if (!runPurchasingSave(
            [&] { m_savedNumber = m_data.save(order, lines, m_lines->removedLines(), m_context.now()); }))
        return false;
    accept();
    return true;
}

// ---- the launcher ----

void EditPurchaseOrder(const PurchasingContext &context, QWidget *owner, const QString &key, const QString &mode,
    bool deleteOrder, QString &newKey)
{
    try {
        PurchaseOrderData data(context.database);
        bool numeric = false;
        // A key of digits, with spaces trimmed, is used to look up the order's facts; an empty or
        // non-numeric key leaves default facts, and key.isEmpty() goes to the router as its first
        // flag.
        const qint64 number = key.trimmed().toLongLong(&numeric);
        PurchaseOrderFacts facts;
        if (!key.isEmpty() && numeric)
            facts = data.facts(number);
        const PurchaseOrderRouting routing = routePurchaseOrder(key.isEmpty(), mode, deleteOrder, facts);
        // The router can ask for the order to be closed before any route runs, including the
        // routes that return at once.
        if (routing.closeFirst)
            data.close(number);
        QString receivedKey;
        switch (routing.route) {
        case PurchaseOrderRoute::Nothing:
            return;
        case PurchaseOrderRoute::NotFound:
            Messages::information(pomessages::notFound());
            return;
        case PurchaseOrderRoute::RefuseClosedDelete:
            Messages::plain(pomessages::closedNotDeleted());
            return;
        case PurchaseOrderRoute::RefuseReceivedDelete:
            Messages::plain(pomessages::receivedNotDeleted());
            return;
        case PurchaseOrderRoute::ConfirmDelete:
            if (!Messages::confirmOk(pomessages::confirmDelete()))
                return;
            // remove answers its own result; each refusal shows its message, and only Removed sets
            // "x" for the center.
            switch (data.remove(number)) {
            case PurchaseOrderData::RemoveResult::Removed:
                newKey = QStringLiteral("x");
                break;
            case PurchaseOrderData::RemoveResult::NotFound:
                Messages::information(pomessages::notFound());
                break;
            case PurchaseOrderData::RemoveResult::Closed:
                Messages::plain(pomessages::closedNotDeleted());
                break;
            case PurchaseOrderData::RemoveResult::HasReceivedLine:
                Messages::plain(pomessages::receivedNotDeleted());
                break;
            }
            return;
        case PurchaseOrderRoute::Receive:
            // Receive and view open the receive window; its returned key is not passed back, so
            // newKey stays empty.
            ReceivePurchaseOrder(context, owner, key, false, receivedKey);
            return;
        case PurchaseOrderRoute::View:
            ReceivePurchaseOrder(context, owner, key, true, receivedKey);
            return;
        case PurchaseOrderRoute::New:
        case PurchaseOrderRoute::Copy:
        case PurchaseOrderRoute::Edit:
            break;
        }
        TformPurchaseOrderEntry form(context, owner);
        // When the order can't be opened, the function returns before the dialog shows.
        if (routing.route == PurchaseOrderRoute::New)
            form.openNew();
        else if (routing.route == PurchaseOrderRoute::Copy ? !form.openCopy(number) : !form.openEdit(number))
            return;
        form.exec();
        // newKey carries the stored order's number only after a successful save; a cancel leaves
        // it empty.
        if (form.savePressed())
            newKey = QString::number(form.savedNumber());
    } catch (const db::DbError &e) {
        // A database error from the facts, the close, the remove or an opener is shown here.
        Messages::error(e.message());
    }
}
