#include "inventory/count/ui/TformAdjustCount.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/ui/EnterCommitDelegate.h"
#include "app/common/ui/NotesText.h"
#include "app/common/ui/TypingGrid.h"
#include "app/data/PermissionCodes.h"
#include "inventory/batches/OfferOpenBatch.h"
#include "inventory/batches/ui/BatchSaveProgress.h"
#include "inventory/batches/ui/ItemBatchControls.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString OpenBatchQuestion = QStringLiteral("Inventory has found an open count batch, would you like to load it?");
const QString SaveQuestion = QStringLiteral(
    "Are you sure you want to adjust inventory with these values?  This will also close the current batch");
constexpr int CountStringWidth = 15;

// The count's filter and button rows are those of the batch windows, with the count's sort
// list and save button.
BatchWindowSetup countControls()
{
    BatchWindowSetup setup;
    setup.sortNames = count::CountSortNames();
    setup.saveCaption = QStringLiteral("&Save Count");
    setup.saveName = QStringLiteral("btnAdjustInventory");
    return setup;
}

// The entry column is typed into in place; Enter stores the entry and moves to the next
// item's entry. The description column keeps the button-face colour when selected.
class CountEntryDelegate : public EnterCommitDelegate
{
public:
    CountEntryDelegate(TformAdjustCount *form)
        : EnterCommitDelegate(form, [form] { form->editNextEntry(); })
        , m_form(form)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(CountStringWidth);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            if (line->text() != m_form->model()->entry(m_form->model()->item(index.row()).number))
                m_form->stageEntry(index.row(), line->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == count::CountItemsModel::DescriptionColumn) {
            option->palette.setColor(QPalette::Highlight, option->palette.color(QPalette::Button));
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    TformAdjustCount *m_form;
};

} // namespace

TformAdjustCount::TformAdjustCount(InventoryItemEntryContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_count(m_context.database, m_context.now)
    , m_batch(m_context.database, batches::BatchType::Count, m_context.now)
    , m_model(new count::CountItemsModel(this))
    , m_itemEntry(itemEntryOf(m_context))
{
    setObjectName(QStringLiteral("formAdjustCount"));
    setWindowTitle(QStringLiteral("On-Hand Count"));
    buildControls();
}

void TformAdjustCount::buildControls()
{
    QLayout *filters = buildFilters();
    QTableView *grid = buildGrid();
    QLayout *buttons = buildButtons();
    auto *main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addWidget(grid, 1);
    main->addWidget(buildNotes());
    main->addLayout(buttons);
    resize(860, 620);
}

QLayout *TformAdjustCount::buildFilters()
{
    const ItemBatchFilters filters = buildItemBatchFilters(this, countControls());
    m_cbInventoryCategory = filters.category;
    m_wwIncrementalSearch1 = filters.find;
    m_cbSort = filters.sort;
    m_dtcReceived = filters.date;
    m_ckbInactive = filters.inactive;

    connect(m_cbInventoryCategory, &QComboBox::activated, this, [this] { reloadItems(); });
    connect(m_ckbInactive, &QCheckBox::toggled, this, [this] { reloadItems(); });
    connect(m_cbSort, &QComboBox::activated, this, [this] {
        reloadItems();
        if (m_model->rowCount() > 0)
            m_gridInventory->setCurrentIndex(m_model->index(0, count::CountItemsModel::EntryColumn));
    });
    connect(m_wwIncrementalSearch1, &QLineEdit::textEdited, this, &TformAdjustCount::findItem);
    return filters.layout;
}

QTableView *TformAdjustCount::buildGrid()
{
    m_gridInventory = new QTableView(this);
    m_gridInventory->setObjectName(QStringLiteral("gridInventory"));
    m_gridInventory->setModel(m_model);
    m_gridInventory->setItemDelegate(new CountEntryDelegate(this));
    setUpTypingGrid(m_gridInventory, { 36, 16, 16, 16, 10, 21 });
    return m_gridInventory;
}

QLayout *TformAdjustCount::buildButtons()
{
    const ItemBatchButtons buttons = buildItemBatchButtons(this, countControls());
    m_btnAdjustInventory = buttons.save;
    m_btnClose = buttons.close;
    m_btnNew = buttons.newItem;
    m_btnEdit = buttons.editItem;

    connect(m_btnAdjustInventory, &QPushButton::clicked, this, &TformAdjustCount::saveCount);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &TformAdjustCount::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &TformAdjustCount::editItem);
    return buttons.layout;
}

// How the count is entered, below the grid.
QPlainTextEdit *TformAdjustCount::buildNotes()
{
    m_memo1 = notesText(QStringLiteral("Memo1"),
        QStringList { QStringLiteral("The value entered in the new count window will set your inventory "
                                     "levels to the value entered, based on your counting unit."),
            QString(),
            QStringLiteral("If your physical count matches the value shown, you do not need to enter any adjustments."),
            QString(),
            QStringLiteral(
                "Note: You can enter an adjustment using a + to do a count by different units.  If you enter "
                "2+3+4, your inventory will be adjusted by 2 case units"),
            QStringLiteral("3 package units, and 4 recipe units.  You may also enter 2+ to only count by case units.") }
            .join(QLatin1Char('\n')),
        this);
    m_memo1->setMaximumHeight(m_memo1->fontMetrics().height() * 7);
    return m_memo1;
}

void TformAdjustCount::editNextEntry()
{
    const QModelIndex current = m_gridInventory->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 0;
    if (row >= m_model->rowCount())
        return;
    const QModelIndex next = m_model->index(row, count::CountItemsModel::EntryColumn);
    m_gridInventory->setCurrentIndex(next);
    if (!m_gridInventory->editTriggers().testFlag(QAbstractItemView::CurrentChanged))
        m_gridInventory->edit(next);
}

void TformAdjustCount::done(int result)
{
    commitOpenEditors(m_gridInventory);
    QDialog::done(result);
}

void TformAdjustCount::showError(const QString &text)
{
    Messages::error(text);
}

void TformAdjustCount::prepare()
{
    m_model->setShowFigures(m_context.canUserDoOperation(permission::CountFigures));
    try {
        loadCategories();
        openBatch();
        reloadItems();
    } catch (const db::DbError &e) {
        showError(e.message());
    }
}

void TformAdjustCount::loadCategories()
{
    m_dtcReceived->setDate(m_context.now().date());
    loadItemCategories(m_cbInventoryCategory, m_context.database);
}

void TformAdjustCount::openBatch()
{
    batches::offerOpenBatch(m_batch, OpenBatchQuestion);
}

int TformAdjustCount::currentItem() const
{
    return currentItemNumber(m_gridInventory, *m_model);
}

void TformAdjustCount::selectItem(int item)
{
    selectItemOrFirst(m_gridInventory, *m_model, item, count::CountItemsModel::EntryColumn);
}

void TformAdjustCount::loadEntries()
{
    QHash<int, QString> entries;
    const QMap<int, batches::StagedRow> rows = m_batch.openRows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        entries.insert(it.key(), it.value().countString);
    m_model->setEntries(entries);
}

void TformAdjustCount::reloadItems()
{
    const int item = currentItem();
    count::CountFilter filter;
    filter.category = m_cbInventoryCategory->currentText();
    filter.inactive = m_ckbInactive->isChecked();
    filter.sort = m_cbSort->currentText();
    try {
        m_model->setItems(m_count.items(filter));
        loadEntries();
    } catch (const db::DbError &e) {
        showError(e.message());
    }
    selectItem(item);
}

void TformAdjustCount::findItem(const QString &text)
{
    findItemByDescription(m_gridInventory, *m_model, text, count::CountItemsModel::EntryColumn);
}

bool TformAdjustCount::stageEntry(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const count::CountItem &item = m_model->item(row);
    const batches::BatchEntry entry = batches::ReadBatchEntry(text, item.countUnit, item.units);
    switch (entry.status) {
    case batches::BatchEntry::Status::NotANumber:
        showError(QStringLiteral("The count \"%1\" is not a number.").arg(text.trimmed()));
        return false;
    case batches::BatchEntry::Status::Negative:
        showError(QStringLiteral("The count \"%1\" is below zero; counts can not be negative.").arg(text.trimmed()));
        return false;
    case batches::BatchEntry::Status::Empty:
    case batches::BatchEntry::Status::Quantity:
        break;
    }
    try {
        if (entry.status == batches::BatchEntry::Status::Empty)
            m_batch.withdraw(item.number);
        else
            m_batch.stage(
                item.number, count::OnHandCount::difference(item.onHand, Round5(entry.units)), text.trimmed());
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    m_model->setEntry(item.number, text.trimmed());
    return true;
}

void TformAdjustCount::saveCount()
{
    if (!Messages::confirmOk(SaveQuestion))
        return;
    count::OnHandCount::SaveResult result;
    const bool saved = saveBatchWithProgress(this, QStringLiteral("Adjusting Inventory..."),
        [&](const BatchRowsProgress &progress) { result = m_count.save(m_batch, m_dtcReceived->date(), progress); });
    // A failure applied nothing: every row stays open in this batch for the next save.
    if (saved) {
        Messages::plain(QString::number(result.applied) + QStringLiteral(" Inventory Items have been updated."));
        m_batch.startNew();
    }
    reloadItems();
}

void TformAdjustCount::newItem()
{
    const std::optional<QString> newKey = enterNewItem(this, m_context, m_itemEntry);
    if (!newKey || newKey->isEmpty())
        return;
    reloadItems();
    selectItem(newKey->toInt());
}

void TformAdjustCount::editItem()
{
    if (editItemEntry(this, m_context, m_itemEntry, currentItem()))
        reloadItems();
}

void ShowAdjustCount(const InventoryContext &context, QWidget *owner)
{
    TformAdjustCount form(context, owner);
    form.prepare();
    form.exec();
}
