/*
 * Runs the "Change Inventory Cost" dialog. ShowChangePrice builds it, prepare fills the vendor
 * list and loads every item, and exec runs it modally. The user narrows the grid by vendor, jumps
 * to an item by typing a description, and types a cost straight into the cost cell. CostDelegate
 * hands that text to setCost, which validates it, writes it to the database and only then updates
 * the model. The New and Edit buttons open the item entry and reload the grid onto the affected
 * item.
 */
#include "inventory/costs/ui/TformChangePrice.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/TypingGrid.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The cost cell is typed into in place; Enter stores the cost and stays on it.
class CostDelegate : public QStyledItemDelegate
{
public:
    explicit CostDelegate(TformChangePrice *form)
        : QStyledItemDelegate(form)
        , m_form(form)
    {
    }

    // The model argument is ignored, because all writes go through setCost. Unchanged text writes
    // nothing, and a rejected cost leaves the cell showing the old value.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && line->text() != index.data(Qt::EditRole).toString())
            m_form->setCost(index.row(), line->text());
    }

private:
    TformChangePrice *m_form;
};

} // namespace

TformChangePrice::TformChangePrice(InventoryItemEntryContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(std::move(context))
    , m_model(new costs::CostGridModel(this))
    , m_itemEntry(itemEntryOf(m_context))
{
    setObjectName(QStringLiteral("formChangePrice"));
    setWindowTitle(QStringLiteral("Change Inventory Cost"));
    buildControls();
}

void TformChangePrice::buildControls()
{
    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(QStringLiteral("wwIncrementalSearch1"));
    m_cbVendor = new QComboBox(this);
    m_cbVendor->setObjectName(QStringLiteral("cbVendor"));
    m_cbVendor->setMinimumContentsLength(24);
    m_wwDBGrid1 = new QTableView(this);
    m_wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    m_wwDBGrid1->setModel(m_model);
    m_wwDBGrid1->setItemDelegate(new CostDelegate(this));
    setUpTypingGrid(m_wwDBGrid1, { 20, 29, 10, 10 });

    m_btnClose = namedButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    m_btnNew = namedButton(QStringLiteral("Ne&w"), QStringLiteral("btnNew"), this);
    m_btnEdit = namedButton(QStringLiteral("E&dit"), QStringLiteral("btnEdit"), this);
    // Without autoDefault the buttons never become the dialog's default, so Enter in the grid
    // stores the cost instead of pressing Close.
    for (QPushButton *button : { m_btnClose, m_btnNew, m_btnEdit })
        button->setAutoDefault(false);

    auto *filters = new QGridLayout;
    filters->addWidget(buddyLabel(QStringLiteral("Find Inventory Item:"), m_findBox, this), 0, 0);
    filters->addWidget(m_findBox, 0, 1);
    filters->addWidget(buddyLabel(QStringLiteral("Vendor:"), m_cbVendor, this), 1, 0);
    filters->addWidget(m_cbVendor, 1, 1);
    filters->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnNew);
    buttons->addWidget(m_btnEdit);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    auto *main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addWidget(m_wwDBGrid1, 1);
    main->addLayout(buttons);
    resize(640, 520);

    // textEdited fires only on typing, so setting the text from code starts no search. Likewise
    // activated fires only on a user choice, not on setCurrentIndex in prepare.
    connect(m_findBox, &QLineEdit::textEdited, this, &TformChangePrice::findItem);
    connect(m_cbVendor, &QComboBox::activated, this, &TformChangePrice::chooseVendor);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &TformChangePrice::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &TformChangePrice::editItem);
}

void TformChangePrice::prepare()
{
    m_cbVendor->clear();
    // The "All" entry carries an empty code, and costItems reads an empty code as every item.
    m_cbVendor->addItem(QStringLiteral("All"), QString());
    try {
        for (const costs::CostVendor &vendor : costs::costVendors(m_context.database))
            m_cbVendor->addItem(vendor.name, vendor.code);
    } catch (const db::DbError &e) {
        // When the vendor list fails, "All" still remains and the items load anyway.
        Messages::error(e.message());
    }
    m_cbVendor->setCurrentIndex(0);
    m_vendorCode.clear();
    reloadItems();
}

void TformChangePrice::chooseVendor(int index)
{
    if (index < 0)
        return;
    // Each entry carries its own vendor's code, so two vendors of one name stay apart.
    m_vendorCode = m_cbVendor->itemData(index).toString();
    reloadItems();
    // A new vendor always starts on its first row's cost, even when the previous item also appears
    // in that vendor's list.
    if (m_model->rowCount() > 0)
        m_wwDBGrid1->setCurrentIndex(m_model->index(0, costs::CostGridModel::CaseCostColumn));
}

int TformChangePrice::currentItem() const
{
    return currentItemNumber(m_wwDBGrid1, *m_model);
}

void TformChangePrice::reloadItems(int item)
{
    // Zero means keep the current item. It is read before setItems, because the reset loses the
    // current index.
    if (item == 0)
        item = currentItem();
    try {
        m_model->setItems(costs::costItems(m_context.database, m_vendorCode));
    } catch (const db::DbError &e) {
        // On failure the model keeps its previous rows, and the selection is restored over them.
        Messages::error(e.message());
    }
    selectItemOrFirst(m_wwDBGrid1, *m_model, item, costs::CostGridModel::CaseCostColumn);
}

void TformChangePrice::findItem(const QString &text)
{
    findItemByDescription(m_wwDBGrid1, *m_model, text, costs::CostGridModel::CaseCostColumn);
}

bool TformChangePrice::setCost(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    // Checks run in order: the text must parse, then the cost must not be negative, and only then
    // is it written. Example: "-5" parses but is refused, so nothing reaches the database.
    const std::optional<Money> cost = typed::parseMoney(text);
    if (!cost) {
        Messages::error(QStringLiteral("Cost must be a number."));
        return false;
    }
    if (*cost < Money()) {
        Messages::error(QStringLiteral("Cost can not be negative."));
        return false;
    }
    try {
        costs::setCaseCost(m_context.database, m_model->item(row).number, *cost);
    } catch (const db::DbError &e) {
        Messages::error(e.message());
        return false;
    }
    // The model changes only after the database write succeeds, so the grid never shows a cost
    // that was not stored.
    m_model->setCaseCost(row, *cost);
    return true;
}

void TformChangePrice::done(int result)
{
    // A cost still being typed is committed through the delegate before the dialog closes, so
    // closing does not drop it.
    commitOpenEditors(m_wwDBGrid1);
    QDialog::done(result);
}

void TformChangePrice::newItem()
{
    const std::optional<QString> newKey = enterNewItem(this, m_context, m_itemEntry);
    // No reload happens when the entry is cancelled or returns an empty key. Otherwise the grid
    // lands on the new item's number.
    if (newKey && !newKey->isEmpty())
        reloadItems(newKey->toInt());
}

void TformChangePrice::editItem()
{
    const int item = currentItem();
    // The grid reloads only when the entry reports a change, and it stays on the same item.
    if (editItemEntry(this, m_context, m_itemEntry, item))
        reloadItems(item);
}

void ShowChangePrice(const InventoryContext &context, QWidget *owner)
{
    TformChangePrice form(context, owner);
    // prepare must run before exec. Without it the vendor list and the grid would be empty.
    form.prepare();
    form.exec();
}
