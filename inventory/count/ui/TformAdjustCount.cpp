#include "inventory/count/ui/TformAdjustCount.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/EnterCommitDelegate.h"
#include "app/common/ui/NotesText.h"
#include "app/common/ui/TypingGrid.h"
#include "app/data/PermissionCodes.h"
#include "app/dialogs/ui/TformProgress.h"
#include "inventory/batches/OfferOpenBatch.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
    , m_itemEntry(&EditInventoryItem)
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
    m_cbInventoryCategory = new QComboBox(this);
    m_cbInventoryCategory->setObjectName(QStringLiteral("cbInventoryCategory"));
    m_cbInventoryCategory->setMinimumContentsLength(20);
    m_wwIncrementalSearch1 = new QLineEdit(this);
    m_wwIncrementalSearch1->setObjectName(QStringLiteral("wwIncrementalSearch1"));
    m_cbSort = new QComboBox(this);
    m_cbSort->setObjectName(QStringLiteral("cbSort"));
    m_cbSort->addItems(count::CountSortNames());
    m_cbSort->setCurrentIndex(-1);
    m_dtcReceived = new QDateEdit(this);
    m_dtcReceived->setObjectName(QStringLiteral("dtcReceived"));
    m_dtcReceived->setCalendarPopup(true);
    m_ckbInactive = new QCheckBox(QStringLiteral("Show Inactive"), this);
    m_ckbInactive->setObjectName(QStringLiteral("ckbInactive"));

    auto *filters = new QGridLayout;
    filters->addWidget(buddyLabel(QStringLiteral("Cat&egory:"), m_cbInventoryCategory, this), 0, 0);
    filters->addWidget(m_cbInventoryCategory, 0, 1);
    filters->addWidget(buddyLabel(QStringLiteral("&Find Inventory Item:"), m_wwIncrementalSearch1, this), 0, 2);
    filters->addWidget(m_wwIncrementalSearch1, 0, 3);
    filters->addWidget(buddyLabel(QStringLiteral("Sort:"), m_cbSort, this), 1, 0);
    filters->addWidget(m_cbSort, 1, 1);
    filters->addWidget(buddyLabel(QStringLiteral("Date:"), m_dtcReceived, this), 1, 2);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_dtcReceived);
    dateRow->addStretch(1);
    dateRow->addWidget(m_ckbInactive);
    filters->addLayout(dateRow, 1, 3);
    filters->setColumnStretch(3, 1);

    connect(m_cbInventoryCategory, &QComboBox::activated, this, [this] { reloadItems(); });
    connect(m_ckbInactive, &QCheckBox::toggled, this, [this] { reloadItems(); });
    connect(m_cbSort, &QComboBox::activated, this, [this] {
        reloadItems();
        if (m_model->rowCount() > 0)
            m_gridInventory->setCurrentIndex(m_model->index(0, count::CountItemsModel::EntryColumn));
    });
    connect(m_wwIncrementalSearch1, &QLineEdit::textEdited, this, &TformAdjustCount::findItem);
    return filters;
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
    m_btnAdjustInventory = new QPushButton(QStringLiteral("&Save Count"), this);
    m_btnAdjustInventory->setObjectName(QStringLiteral("btnAdjustInventory"));
    m_btnClose = new QPushButton(QStringLiteral("&Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnNew = new QPushButton(QStringLiteral("Ne&w"), this);
    m_btnNew->setObjectName(QStringLiteral("btnNew"));
    m_btnEdit = new QPushButton(QStringLiteral("E&dit"), this);
    m_btnEdit->setObjectName(QStringLiteral("btnEdit"));
    for (QPushButton *button : { m_btnAdjustInventory, m_btnClose, m_btnNew, m_btnEdit })
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnNew);
    buttons->addWidget(m_btnEdit);
    buttons->addStretch(1);
    buttons->addWidget(m_btnAdjustInventory);
    buttons->addWidget(m_btnClose);

    connect(m_btnAdjustInventory, &QPushButton::clicked, this, &TformAdjustCount::saveCount);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &TformAdjustCount::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &TformAdjustCount::editItem);
    return buttons;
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
    m_cbInventoryCategory->clear();
    m_cbInventoryCategory->addItem(count::AllCategories());
    m_cbInventoryCategory->addItems(m_count.categories());
    m_cbInventoryCategory->setCurrentIndex(0);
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
    if (!Messages::confirm(SaveQuestion))
        return;
    count::OnHandCount::SaveResult result;
    bool failed = false;
    ShowProgress(this, QStringLiteral("Adjusting Inventory..."), 100);
    try {
        result = m_count.save(m_batch, m_dtcReceived->date(),
            [](int done, int total) { SetProgress(total == 0 ? 100 : qint64(done) * 100 / total); });
    } catch (const db::DbError &e) {
        CloseProgress();
        // Nothing was applied: every row stays open in this batch for the next save.
        showError(e.message());
        failed = true;
    }
    if (!failed) {
        CloseProgress();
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

void ShowAdjustCount(QWidget *owner)
{
    TformAdjustCount form(inventoryItemEntryContextOf(), owner);
    form.prepare();
    form.exec();
}
