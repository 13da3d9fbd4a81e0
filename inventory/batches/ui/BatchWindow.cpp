#include "inventory/batches/ui/BatchWindow.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/EnterCommitDelegate.h"
#include "app/common/ui/NotesText.h"
#include "app/common/ui/TypingGrid.h"
#include "app/data/PermissionCodes.h"
#include "inventory/batches/OfferOpenBatch.h"
#include "inventory/batches/ui/ItemBatchControls.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int CountStringWidth = 15;

// Entry and cost cells are typed into in place; Enter stores what was typed and moves on to
// the next editable cell. A coloured cell keeps its colour when selected, with black text.
class BatchCellDelegate : public EnterCommitDelegate
{
public:
    explicit BatchCellDelegate(BatchWindow *form)
        : EnterCommitDelegate(form, [form] { form->editNext(); })
        , m_form(form)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && m_form->model()->columnKind(index.column()) == batches::BatchColumn::Entry)
            line->setMaxLength(CountStringWidth);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || line->text() == index.data(Qt::EditRole).toString())
            return;
        if (m_form->model()->columnKind(index.column()) == batches::BatchColumn::Cost)
            m_form->stageCost(index.row(), line->text());
        else
            m_form->stageEntry(index.row(), line->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QBrush>()) {
            option->palette.setColor(QPalette::Highlight, background.value<QBrush>().color());
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    BatchWindow *m_form;
};

QString itemUnitFor(const batches::BatchItem &item, bool receiveUnit)
{
    return receiveUnit ? item.receiveUnit : item.countUnit;
}

} // namespace

BatchWindow::BatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_setup(std::move(setup))
    , m_batch(m_context.database, m_setup.type, m_context.now)
    , m_model(new batches::BatchItemsModel(m_setup.columns, this))
    , m_itemEntry(itemEntryOf(m_context))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
    m_model->setMarkExceeding(m_setup.markExceeding);

    buildFilters();
    buildGrid();
    buildHelp();
    buildButtons();
    auto *main = new QVBoxLayout(this);
    main->addLayout(m_filters);
    main->addWidget(m_grid, 1);
    main->addWidget(m_memo1);
    main->addLayout(m_buttons);
    resize(m_setup.size);
}

void BatchWindow::buildFilters()
{
    const ItemBatchFilters filters = buildItemBatchFilters(this, m_setup);
    m_filters = filters.layout;
    m_cbInventoryCategory = filters.category;
    m_findBox = filters.find;
    m_cbSort = filters.sort;
    m_dtcReceived = filters.date;
    m_ckbInactive = filters.inactive;
    if (m_cbSort)
        connect(m_cbSort, &QComboBox::activated, this, [this] {
            reloadItems();
            if (m_model->rowCount() > 0)
                m_grid->setCurrentIndex(m_model->index(0, m_model->columnOf(batches::BatchColumn::Entry)));
        });
    if (m_ckbInactive)
        connect(m_ckbInactive, &QCheckBox::toggled, this, [this] {
            m_everyItem = false;
            reloadItems();
        });
    connect(m_cbInventoryCategory, &QComboBox::activated, this, [this] {
        m_everyItem = false;
        reloadItems();
    });
    connect(m_findBox, &QLineEdit::textEdited, this, &BatchWindow::findItem);
}

void BatchWindow::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_setup.gridName);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new BatchCellDelegate(this));
    QList<int> widths;
    for (const batches::BatchColumnSpec &column : m_setup.columns)
        widths << column.width;
    setUpTypingGrid(m_grid, widths);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BatchWindow::buildHelp()
{
    m_memo1 = notesText(QStringLiteral("Memo1"), m_setup.help.join(QLatin1Char('\n')), this);
    m_memo1->setFocusPolicy(Qt::NoFocus);
    m_memo1->setMaximumHeight(m_memo1->fontMetrics().height() * 7);
}

void BatchWindow::buildButtons()
{
    const ItemBatchButtons buttons = buildItemBatchButtons(this, m_setup);
    m_buttons = buttons.layout;
    m_btnSave = buttons.save;
    m_btnClose = buttons.close;
    m_btnNew = buttons.newItem;
    m_btnEdit = buttons.editItem;
    connect(m_btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &BatchWindow::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &BatchWindow::editItem);
}

void BatchWindow::showError(const QString &text) const
{
    Messages::error(text);
}

void BatchWindow::prepare()
{
    m_model->setShowFigures(m_setup.onHandFigures && m_context.canUserDoOperation(permission::CountFigures));
    try {
        loadCategories();
        openBatch();
        reloadItems();
    } catch (const db::DbError &e) {
        showError(e.message());
    }
}

void BatchWindow::loadCategories()
{
    if (m_dtcReceived)
        m_dtcReceived->setDate(m_context.now().date());
    loadItemCategories(m_cbInventoryCategory, m_context.database);
}

void BatchWindow::openBatch()
{
    batches::offerOpenBatch(m_batch, m_setup.openQuestion);
}

int BatchWindow::currentItem() const
{
    return currentItemNumber(m_grid, *m_model);
}

void BatchWindow::selectItem(int item)
{
    selectItemOrFirst(m_grid, *m_model, item, m_model->columnOf(batches::BatchColumn::Entry));
}

void BatchWindow::reloadItems()
{
    const int item = currentItem();
    batches::BatchItemFilter filter;
    if (!m_everyItem)
        filter.category = m_cbInventoryCategory->currentText();
    if (!m_setup.inactiveBox || m_everyItem)
        filter.activity = batches::BatchItemFilter::Activity::All;
    else if (m_ckbInactive->isChecked())
        filter.activity = batches::BatchItemFilter::Activity::Inactive;
    if (m_cbSort)
        filter.sort = m_cbSort->currentText();
    try {
        m_model->setItems(batches::listBatchItems(m_context.database, filter));
        m_model->setStagedRows(m_batch.openRows());
    } catch (const db::DbError &e) {
        showError(e.message());
    }
    selectItem(item);
}

void BatchWindow::listEveryItem()
{
    m_everyItem = true;
    reloadItems();
}

void BatchWindow::findItem(const QString &text)
{
    findItemByDescription(m_grid, *m_model, text, m_model->columnOf(batches::BatchColumn::Entry));
}

void BatchWindow::editNext()
{
    const QModelIndex current = m_grid->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() + 1 : 0;
    for (; row < m_model->rowCount(); ++row, column = 0)
        for (; column < m_model->columnCount(); ++column) {
            const QModelIndex next = m_model->index(row, column);
            if (!m_model->flags(next).testFlag(Qt::ItemIsEditable))
                continue;
            m_grid->setCurrentIndex(next);
            if (!m_grid->editTriggers().testFlag(QAbstractItemView::CurrentChanged))
                m_grid->edit(next);
            return;
        }
}

void BatchWindow::done(int result)
{
    commitOpenEditors(m_grid);
    QDialog::done(result);
}

bool BatchWindow::stageEntry(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const batches::BatchItem item = m_model->item(row);
    const QString typed = text.trimmed();
    const batches::BatchEntry entry
        = batches::ReadBatchEntry(typed, itemUnitFor(item, m_setup.entryInReceiveUnit), item.units);
    const double units = Round5(entry.units);
    const bool accepted = entry.status == batches::BatchEntry::Status::Quantity && units > 0;
    try {
        if (accepted) {
            m_batch.stage(item.number, units, typed);
        } else {
            // An entry that is no quantity above 0 takes the item out of the batch; an emptied
            // cell does so without a word.
            if (entry.status != batches::BatchEntry::Status::Empty)
                Messages::plain(m_setup.refusal);
            m_batch.withdraw(item.number);
        }
        if (const std::optional<batches::StagedRow> staged = m_batch.openRow(item.number))
            m_model->setStagedRow(*staged);
        else
            m_model->clearStagedRow(item.number);
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    return accepted;
}

bool BatchWindow::stageCost(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const int item = m_model->item(row).number;
    if (text.trimmed().isEmpty() && !m_model->stagedRow(item))
        return true;
    Money cost;
    if (!text.trimmed().isEmpty()) {
        const std::optional<Money> amount = typed::parseMoney(text);
        if (!amount) {
            showError(QStringLiteral("Cost must be a number."));
            return false;
        }
        if (*amount < Money()) {
            showError(QStringLiteral("Cost can not be negative."));
            return false;
        }
        cost = *amount;
    }
    try {
        m_batch.stageCost(item, cost);
        if (const std::optional<batches::StagedRow> staged = m_batch.openRow(item))
            m_model->setStagedRow(*staged);
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    return true;
}

void BatchWindow::newItem()
{
    const std::optional<QString> newKey = enterNewItem(this, m_context, m_itemEntry);
    if (!newKey)
        return;
    reloadItems();
    if (!newKey->isEmpty())
        selectItem(newKey->toInt());
}

void BatchWindow::editItem()
{
    if (editItemEntry(this, m_context, m_itemEntry, currentItem()))
        reloadItems();
}
