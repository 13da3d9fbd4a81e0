#include "inventory/batches/ui/ItemBatchWindow.h"

#include "app/common/Messages.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int CountStringWidth = 15;

} // namespace

// Editable cells are typed into in place; Enter stores what was typed and moves on to the next
// editable cell. A coloured cell keeps its colour when selected, with black text.
class ItemBatchWindow::CellDelegate : public EnterCommitDelegate
{
public:
    explicit CellDelegate(ItemBatchWindow *form)
        : EnterCommitDelegate(form, [form] { form->editNext(); })
        , m_form(form)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && m_form->isEntryColumn(index.column()))
            line->setMaxLength(CountStringWidth);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || line->text() == index.data(Qt::EditRole).toString())
            return;
        m_form->stageTyped(index, line->text());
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
    ItemBatchWindow *m_form;
};

ItemBatchWindow::ItemBatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_setup(std::move(setup))
    , m_batch(m_context.database, m_setup.type, m_context.now)
    , m_itemEntry(&EditInventoryItem)
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
}

void ItemBatchWindow::buildWindow(QAbstractItemModel *model, const QList<int> &widths)
{
    buildFilters();
    buildGrid(model, widths);
    buildButtons();
    buildHelp();
    auto *main = new QVBoxLayout(this);
    main->addLayout(m_filters);
    main->addWidget(m_grid, 1);
    main->addWidget(m_memo1);
    main->addLayout(m_buttons);
    resize(m_setup.size);
}

void ItemBatchWindow::buildFilters()
{
    const ItemBatchFilters filters = buildItemBatchFilters(this, m_setup);
    m_filters = filters.layout;
    m_cbInventoryCategory = filters.category;
    m_findBox = filters.find;
    m_cbSort = filters.sort;
    m_dtcReceived = filters.date;
    m_ckbInactive = filters.inactive;
    connect(m_cbInventoryCategory, &QComboBox::activated, this, [this] { filterChosen(); });
    if (m_ckbInactive)
        connect(m_ckbInactive, &QCheckBox::toggled, this, [this] { filterChosen(); });
    if (m_cbSort)
        connect(m_cbSort, &QComboBox::activated, this, [this] {
            reloadItems();
            if (m_grid->model()->rowCount() > 0)
                m_grid->setCurrentIndex(m_grid->model()->index(0, entryColumn()));
        });
    connect(m_findBox, &QLineEdit::textEdited, this, [this](const QString &text) { findItem(text); });
}

void ItemBatchWindow::buildGrid(QAbstractItemModel *model, const QList<int> &widths)
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_setup.gridName);
    m_grid->setModel(model);
    m_grid->setItemDelegate(new CellDelegate(this));
    setUpTypingGrid(m_grid, widths);
}

void ItemBatchWindow::buildButtons()
{
    const ItemBatchButtons buttons = buildItemBatchButtons(this, m_setup);
    m_buttons = buttons.layout;
    m_btnSave = buttons.save;
    m_btnClose = buttons.close;
    m_btnNew = buttons.newItem;
    m_btnEdit = buttons.editItem;
    connect(m_btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &ItemBatchWindow::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &ItemBatchWindow::editItem);
}

// How an entry is typed, below the grid.
void ItemBatchWindow::buildHelp()
{
    m_memo1 = notesText(QStringLiteral("Memo1"), m_setup.help.join(QLatin1Char('\n')), this);
    m_memo1->setMaximumHeight(m_memo1->fontMetrics().height() * 7);
}

void ItemBatchWindow::showError(const QString &text) const
{
    Messages::error(text);
}

bool ItemBatchWindow::confirmAdjusting()
{
    return Messages::confirmOk(QStringLiteral(
        "Are you sure you want to adjust inventory with these values?  This will also close the current batch"));
}

bool ItemBatchWindow::adjustWithProgress(const std::function<void(const BatchRowsProgress &progress)> &save)
{
    return saveBatchWithProgress(this, QStringLiteral("Adjusting Inventory..."), save);
}

void ItemBatchWindow::tellItemsUpdated(int count)
{
    Messages::plain(QString::number(count) + QStringLiteral(" Inventory Items have been updated."));
}

void ItemBatchWindow::prepare()
{
    showFigures(m_setup.onHandFigures && m_context.canUserDoOperation(permission::CountFigures));
    try {
        loadCategories();
        batches::offerOpenBatch(m_batch, m_setup.openQuestion);
        reloadItems();
    } catch (const db::DbError &e) {
        showError(e.message());
    }
}

void ItemBatchWindow::loadCategories()
{
    if (m_dtcReceived)
        m_dtcReceived->setDate(m_context.now().date());
    loadItemCategories(m_cbInventoryCategory, m_context.database);
}

void ItemBatchWindow::editNext()
{
    const QAbstractItemModel &model = *m_grid->model();
    const QModelIndex current = m_grid->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() + 1 : 0;
    for (; row < model.rowCount(); ++row, column = 0)
        for (; column < model.columnCount(); ++column) {
            const QModelIndex next = model.index(row, column);
            if (!model.flags(next).testFlag(Qt::ItemIsEditable))
                continue;
            m_grid->setCurrentIndex(next);
            if (!m_grid->editTriggers().testFlag(QAbstractItemView::CurrentChanged))
                m_grid->edit(next);
            return;
        }
}

void ItemBatchWindow::done(int result)
{
    commitOpenEditors(m_grid);
    QDialog::done(result);
}

void ItemBatchWindow::newItem()
{
    const std::optional<QString> newKey = enterNewItem(this, m_context, m_itemEntry);
    if (!newKey)
        return;
    reloadItems();
    if (!newKey->isEmpty())
        selectItem(newKey->toInt());
}

void ItemBatchWindow::editItem()
{
    if (editItemEntry(this, m_context, m_itemEntry, currentItem()))
        reloadItems();
}
