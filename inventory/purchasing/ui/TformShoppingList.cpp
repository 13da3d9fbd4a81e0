/*
 * Shows the shopping list as an editable grid, lets the user pick rows by vendor, filter and sort
 * them, and turns the picked rows into purchase orders. The constructor builds the grid, the
 * choice row and the buttons, connects them, and then loads the rows from the database through
 * ShoppingListData into the model. Every handler that changes the rows first commits any open cell
 * editor. m_movingFocus is passed to each grid::selectCell call and checked first in cellEntered,
 * so cursor moves made by the code are not rerouted a second time. ShowShoppingList runs the
 * window modally and returns the numbers of the orders it created.
 */
#include "inventory/purchasing/ui/TformShoppingList.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/CellEditors.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/GridEditing.h"
#include "app/data/PermissionCodes.h"
#include "inventory/items/ui/ItemEntryLauncher.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "inventory/purchasing/PurchaseOrder.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/CheckClickDelegate.h"
#include "inventory/purchasing/ui/PurchasingContextOf.h"
#include "inventory/purchasing/ui/PurchasingSave.h"
#include "inventory/recipes/ui/GridColumns.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Light grey cells for what is only read, grey text everywhere but in the highlighted cell.
class ShoppingListDelegate : public CheckClickDelegate
{
public:
    // Cells the model flags with GreyedRole get the light grey background; the other arguments are
    // CheckClickDelegate's own.
    explicit ShoppingListDelegate(QObject *parent)
        : CheckClickDelegate(ShoppingListModel::GreyedRole, QColor(211, 211, 211), true, parent)
    {
    }

    // The quantity and the cost are typed as every number of the program is.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Only the cost column gets "edCost"; every other column that reaches here is named
        // "edOrderQuantity".
        return numberBox(index.column() == ShoppingListModel::CostColumn ? QStringLiteral("edCost")
                                                                         : QStringLiteral("edOrderQuantity"),
            parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The static cast holds because createEditor made every editor this delegate hands out
        // with numberBox.
        celleditor::showCellText(static_cast<QLineEdit *>(editor), index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The cost flag and the name "Cost" or "Quantity" go to commitNumber, so the cost column
        // is committed as a cost and any other column as a quantity.
        const bool cost = index.column() == ShoppingListModel::CostColumn;
        celleditor::commitNumber(static_cast<QLineEdit *>(editor), model, index, cost,
            cost ? QStringLiteral("Cost") : QStringLiteral("Quantity"));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        CheckClickDelegate::initStyleOption(option, index);
        // All text is grey, but the highlighted cell's text is black, so the current cell stands
        // out.
        option->palette.setColor(QPalette::Text, QColor(128, 128, 128));
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }
};

} // namespace

// The window has a title bar and no close button of its own, so the user leaves through Create
// Purchase Orders or Cancel. The model reads m_table by reference, so the table is created in the
// initializer list before the model.
TformShoppingList::TformShoppingList(PurchasingContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(std::move(context))
    , m_table(std::make_unique<ShoppingListTable>())
    , m_itemEntry(itemEntryOf(m_context))
{
    setObjectName(QStringLiteral("formShoppingList"));
    setWindowTitle(QStringLiteral("Shopping List"));
    m_model = new ShoppingListModel(*m_table, this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridShoppingList"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ShoppingListDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any way of entering a cell opens its editor.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->hide();
    // Long titles take two lines, so the columns that order (up to the extended cost) are in
    // view even on a small screen.
    m_grid->horizontalHeader()->setMinimumHeight(m_grid->fontMetrics().height() * 2 + 8);
    // One width per column, in column order.
    setColumnWidthsInCharacters(m_grid, { 6, 15, 22, 9, 5, 5, 5, 5, 5, 8, 9, 8, 9, 5, 6, 10, 5, 8, 10, 4 });
    // At least sixteen rows stay in view.
    m_grid->setMinimumHeight(m_grid->verticalHeader()->defaultSectionSize() * 16);
    grid::holdAllColumnsInView(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildChoicePanel());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildButtonPanel());

    // The total label follows the model, so every edit of a quantity, cost or tick updates it.
    connect(m_model, &ShoppingListModel::totalChanged, this,
        [this](Money amount) { m_labOrderTotal->setText(dollarText(amount)); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { cellEntered(current); });
    // textActivated fires only on a choice made by the user, not when the code sets the index, so
    // the choose methods below cannot trigger themselves again.
    connect(m_cbSelect, &QComboBox::textActivated, this, &TformShoppingList::chooseSelection);
    connect(m_cbFilter, &QComboBox::textActivated, this, &TformShoppingList::chooseFilter);
    connect(m_cbSort, &QComboBox::textActivated, this, &TformShoppingList::chooseSort);
    connect(m_btnInventoryAdd, &QPushButton::clicked, this, &TformShoppingList::addInventory);
    connect(m_btnInventoryEdit, &QPushButton::clicked, this, &TformShoppingList::editInventory);
    connect(m_btnCreate, &QPushButton::clicked, this, &TformShoppingList::createPurchaseOrders);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last because it fills the combo boxes and enables the buttons built above.
    BuildShoppingList();
}

TformShoppingList::~TformShoppingList() = default;

QWidget *TformShoppingList::buildChoicePanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_cbSelect = new QComboBox(panel);
    m_cbSelect->setObjectName(QStringLiteral("cbSelect"));
    m_cbFilter = new QComboBox(panel);
    m_cbFilter->setObjectName(QStringLiteral("cbFilter"));
    m_cbSort = new QComboBox(panel);
    m_cbSort->setObjectName(QStringLiteral("cbSort"));
    m_cbSort->addItems(ShoppingListTable::sortCaptions());
    // chooseSort compares against this caption to ignore a repeated choice and to put the box back
    // when the user refuses.
    m_sortShown = m_cbSort->currentText();
    for (QComboBox *combo : { m_cbSelect, m_cbFilter, m_cbSort })
        combo->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    m_labOrderTotal = boldLabel(QStringLiteral("labOrderTotal"), panel, dollarText(Money()));

    row->addWidget(buddyLabel(QStringLiteral("Select by Vendor:"), m_cbSelect, panel));
    row->addWidget(m_cbSelect);
    row->addSpacing(12);
    row->addWidget(buddyLabel(QStringLiteral("Filter by Vendor:"), m_cbFilter, panel));
    row->addWidget(m_cbFilter);
    row->addSpacing(12);
    row->addWidget(buddyLabel(QStringLiteral("Sort:"), m_cbSort, panel));
    row->addWidget(m_cbSort);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Order Total:"), panel));
    row->addWidget(m_labOrderTotal);
    return panel;
}

QWidget *TformShoppingList::buildButtonPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [panel](const QString &caption, const char *name) {
        return plainButton(caption, QString::fromLatin1(name), panel);
    };
    m_btnInventoryAdd = button(QStringLiteral("Add Inventory"), "btnInventoryAdd");
    m_btnInventoryEdit = button(QStringLiteral("Edit Inventory"), "btnInventoryEdit");
    m_btnCreate = button(QStringLiteral("Create Purchase Orders"), "btnCreate");
    m_btnCancel = button(QStringLiteral("Cancel"), "btnCancel");
    row->addWidget(m_btnInventoryAdd);
    row->addWidget(m_btnInventoryEdit);
    row->addStretch(1);
    row->addWidget(m_btnCreate);
    row->addWidget(m_btnCancel);
    return panel;
}

void TformShoppingList::BuildShoppingList()
{
    QList<ShoppingRow> rows;
    try {
        // On a DbError the message is shown and an empty list is loaded, so the window opens empty
        // with Create and Edit disabled.
        rows = ShoppingListData(m_context.database).build();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    m_model->load(rows);
    // Select offers both the all and none entries ahead of the vendors; Filter offers only the all
    // entry.
    m_cbSelect->addItems({ ShoppingListModel::allEntry(), ShoppingListModel::noneEntry() });
    m_cbSelect->addItems(m_model->vendorNames());
    m_cbFilter->addItem(ShoppingListModel::allEntry());
    m_cbFilter->addItems(m_model->vendorNames());
    m_btnCreate->setEnabled(!m_model->isEmpty());
    m_btnInventoryEdit->setEnabled(!m_model->isEmpty());
    // The cursor starts on the first row's tick.
    grid::selectCell(m_grid, 0, ShoppingListModel::SelectedColumn, m_movingFocus);
}

QString TformShoppingList::orderTotalText() const
{
    return m_labOrderTotal->text();
}

bool TformShoppingList::allowed(int operation) const
{
    // A context without canUserDoOperation refuses every operation.
    return m_context.canUserDoOperation && m_context.canUserDoOperation(operation);
}

// The cells the user only reads hand the cursor to the row's quantity; past the extended cost it
// goes on to the next row's tick (to the cost on the last row).
void TformShoppingList::cellEntered(const QModelIndex &current)
{
    // Moves made by the code, and an invalid index, are left where they are.
    if (m_movingFocus || !current.isValid())
        return;
    QModelIndex target;
    switch (current.column()) {
    case ShoppingListModel::DescriptionColumn:
    case ShoppingListModel::NameColumn:
    case ShoppingListModel::CaseDescriptionColumn:
    case ShoppingListModel::ParValueColumn:
    case ShoppingListModel::OnOrderColumn:
    case ShoppingListModel::OnHandColumn:
    case ShoppingListModel::MinimumOrderColumn:
        // For example, entering On Hand on row 4 moves the cursor to row 4's order quantity.
        target = m_model->index(current.row(), ShoppingListModel::OrderQuantityColumn);
        break;
    case ShoppingListModel::ExtendedCostColumn:
        // On row 3 of 10 the cursor goes to row 4's tick; on row 10, the last row, it goes back to
        // that row's cost.
        target = current.row() + 1 < m_model->rowCount()
            ? m_model->index(current.row() + 1, ShoppingListModel::SelectedColumn)
            : m_model->index(current.row(), ShoppingListModel::CostColumn);
        break;
    default:
        // Editable cells keep the cursor.
        return;
    }
    grid::selectCell(m_grid, target.row(), target.column(), m_movingFocus);
}

void TformShoppingList::chooseSelection(const QString &entry)
{
    // Committing first keeps a typed value from being lost when the model changes its rows.
    grid::commitOpenEditor(m_grid);
    m_model->chooseSelection(entry);
    // When called directly, the box is brought to the entry; an entry it does not list leaves the
    // box as it was.
    const int index = m_cbSelect->findText(entry, Qt::MatchExactly);
    if (index >= 0 && m_cbSelect->currentIndex() != index)
        m_cbSelect->setCurrentIndex(index);
}

void TformShoppingList::chooseFilter(const QString &entry)
{
    grid::commitOpenEditor(m_grid);
    // The all entry clears the filter; any other text filters by that vendor name.
    if (entry == ShoppingListModel::allEntry())
        m_model->setVendorFilter(std::nullopt);
    else
        m_model->setVendorFilter(entry);
    const int index = m_cbFilter->findText(entry, Qt::MatchExactly);
    if (index >= 0 && m_cbFilter->currentIndex() != index)
        m_cbFilter->setCurrentIndex(index);
}

void TformShoppingList::chooseSort(const QString &entry)
{
    grid::commitOpenEditor(m_grid);
    const std::optional<ShoppingListTable::Sort> sort = ShoppingListTable::sortNamed(entry);
    // An unknown caption, or the sort already shown, does nothing and asks nothing.
    if (!sort || entry == m_sortShown)
        return;
    if (!Messages::confirm(
            QStringLiteral("Changing the sort order will unselect all records, would you like to continue?"))) {
        // The box goes back to the order the rows are in.
        const QSignalBlocker blocker(m_cbSort);
        // The box is put back on the sort in force without emitting its signals.
        m_cbSort->setCurrentIndex(m_cbSort->findText(m_sortShown, Qt::MatchExactly));
        return;
    }
    // Recorded before sorting, so the next choice is compared against the new order.
    m_sortShown = entry;
    {
        const QSignalBlocker blocker(m_cbSort);
        m_cbSort->setCurrentIndex(m_cbSort->findText(entry, Qt::MatchExactly));
    }
    m_model->setSort(*sort);
    // After sorting, the cursor goes back to the first row's tick.
    grid::selectCell(m_grid, 0, ShoppingListModel::SelectedColumn, m_movingFocus);
}

void TformShoppingList::addInventory()
{
    // refuseUnless answers true when the permission is missing, and the method then stops.
    if (permission::refuseUnless(allowed(permission::InventoryItems)))
        return;
    QString newKey;
    // The item entry is called with an empty key and mode, deleteItem false and recipe number "0",
    // in ItemEntry's argument order.
    m_itemEntry(this, QString(), QString(), false, QStringLiteral("0"), newKey);
}

void TformShoppingList::editInventory()
{
    if (permission::refuseUnless(allowed(permission::InventoryItems)))
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    QString newKey;
    // The key is the item number of the current row, as text.
    m_itemEntry(
        this, QString::number(m_model->row(current.row()).number), QString(), false, QStringLiteral("0"), newKey);
}

bool TformShoppingList::createPurchaseOrders()
{
    // A cell editor whose value does not commit stops creation before the permission check.
    if (!celleditor::commitOpenNumber(m_grid))
        return false;
    // Orders are made here as in every other place: only by who may make them.
    if (permission::refuseUnless(allowed(permission::PurchaseOrders)))
        return false;
    // Both options come from the program's settings.
    ShoppingListData::Options options;
    options.changeInventoryPrice = m_context.optionBoolean(QStringLiteral("Change Inventory Price"));
    options.receivedDefault = m_context.optionBoolean(QStringLiteral("Received Default"));
    // runPurchasingSave answers false when the save failed, and m_createdOrders is then not
    // assigned, so the window stays open as it was.
    const bool saved = runPurchasingSave([&] {
        m_createdOrders = ShoppingListData(m_context.database)
                              .createPurchaseOrders(m_model->rowsForOrders(), options, m_context.now());
    });
    if (!saved)
        return false;
    m_savePressed = true;
    // accept ends exec in ShowShoppingList, which then reads createdOrders.
    accept();
    return true;
}

QList<qint64> ShowShoppingList(const PurchasingContext &context, QWidget *owner)
{
    // A DbError raised while the window is built or run ends it with a message and an empty list;
    // a cancelled window also gives an empty list, since only a save fills createdOrders.
    try {
        TformShoppingList form(context, owner);
        form.exec();
        return form.createdOrders();
    } catch (const db::DbError &e) {
        Messages::error(e.message());
    }
    return {};
}
