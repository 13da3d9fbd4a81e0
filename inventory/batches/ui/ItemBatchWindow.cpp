/*
 * A base dialog for item batch windows. It owns the staging batch, the setup and the item-entry
 * launcher, builds the shared controls around a model the subclass supplies, and sends user
 * actions to virtual methods. The subclass constructor calls buildWindow once its model exists;
 * the launcher then calls prepare, which loads the categories and the date, offers an open batch
 * and lists the items. Typed cells reach the subclass through CellDelegate's stageTyped, and Enter
 * moves on through editNext. Closing commits open editors and lets the batch go before the dialog
 * ends.
 */
#include "inventory/batches/ui/ItemBatchWindow.h"

#include "app/common/Messages.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/EnterCommitDelegate.h"
#include "app/common/ui/FormControls.h"
#include "app/common/ui/NotesText.h"
#include "app/common/ui/ShortDateEdit.h"
#include "app/common/ui/TypingGrid.h"
#include "app/data/PermissionCodes.h"
#include "inventory/batches/BatchItems.h"
#include "inventory/batches/OfferOpenBatch.h"
#include "inventory/items/ui/TformInventoryEntry.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The longest text an entry-column editor accepts.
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
        // Only a line-edit editor in an entry column is capped; any other editor is returned
        // unchanged.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && m_form->isEntryColumn(index.column()))
            line->setMaxLength(CountStringWidth);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Unchanged text is dropped, so leaving a cell without editing stages nothing. The model
        // argument is ignored: the window stages the text and updates the model itself.
        if (!line || line->text() == index.data(Qt::EditRole).toString())
            return;
        m_form->stageTyped(index, line->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant background = index.data(Qt::BackgroundRole);
        // Cells without a brush background keep the normal selection colours.
        if (background.canConvert<QBrush>()) {
            option->palette.setColor(QPalette::Highlight, background.value<QBrush>().color());
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    ItemBatchWindow *m_form;
};

// m_batch and m_itemEntry are initialised from m_context and m_setup, which are declared earlier
// and so already moved in. Reordering the members would hand them moved-from values.
ItemBatchWindow::ItemBatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_setup(std::move(setup))
    , m_batch(m_context.database, m_setup.type, m_context.now)
    , m_itemEntry(itemEntryOf(m_context))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
}

// The grid and the help text must exist before the main layout adds them. The sort lambda from
// buildFilters reads m_grid only when it is activated, after this has run.
void ItemBatchWindow::buildWindow(QAbstractItemModel *model, const QList<int> &widths)
{
    buildFilters();
    buildGrid(model, widths);
    buildButtons();
    buildHelp();
    auto *main = new QVBoxLayout(this);
    main->addLayout(m_filters);
    // Only the grid takes extra height when the window grows.
    main->addWidget(m_grid, 1);
    main->addWidget(m_memo1);
    main->addLayout(m_buttons);
    resize(m_setup.size);
}

// The category and the find box; below them the sort list, the date and "Show Inactive" where
// the setup asks for them.
void ItemBatchWindow::buildFilters()
{
    m_filters = new QGridLayout;
    m_cbInventoryCategory = new QComboBox(this);
    m_cbInventoryCategory->setObjectName(QStringLiteral("cbInventoryCategory"));
    m_cbInventoryCategory->setMinimumContentsLength(20);
    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(m_setup.findName);
    m_filters->addWidget(buddyLabel(m_setup.categoryCaption, m_cbInventoryCategory, this), 0, 0);
    m_filters->addWidget(m_cbInventoryCategory, 0, 1);
    m_filters->addWidget(buddyLabel(m_setup.findCaption, m_findBox, this), 0, 2);
    m_filters->addWidget(m_findBox, 0, 3);

    auto *second = new QHBoxLayout;
    if (!m_setup.sortNames.isEmpty()) {
        m_cbSort = new QComboBox(this);
        m_cbSort->setObjectName(QStringLiteral("cbSort"));
        m_cbSort->addItems(m_setup.sortNames);
        m_cbSort->setCurrentIndex(-1);
        m_filters->addWidget(buddyLabel(QStringLiteral("Sort:"), m_cbSort, this), 1, 0);
        m_filters->addWidget(m_cbSort, 1, 1);
    }
    if (m_setup.datePicker) {
        m_dtcReceived = new ShortDateEdit(this);
        m_dtcReceived->setObjectName(QStringLiteral("dtcReceived"));
        m_dtcReceived->setCalendarPopup(true);
        m_filters->addWidget(buddyLabel(QStringLiteral("Date:"), m_dtcReceived, this), 1, 2);
        second->addWidget(m_dtcReceived);
    }
    second->addStretch(1);
    if (m_setup.inactiveBox) {
        m_ckbInactive = new QCheckBox(QStringLiteral("Show Inactive"), this);
        m_ckbInactive->setObjectName(QStringLiteral("ckbInactive"));
        second->addWidget(m_ckbInactive);
    }
    m_filters->addLayout(second, 1, 3);
    m_filters->setColumnStretch(3, 1);

    // activated fires only on a user's choice, so filling the list in loadCategories starts no
    // reload; toggled fires on any change of the box.
    connect(m_cbInventoryCategory, &QComboBox::activated, this, [this] { filterChosen(); });
    if (m_ckbInactive)
        connect(m_ckbInactive, &QCheckBox::toggled, this, [this] { filterChosen(); });
    if (m_cbSort)
        connect(m_cbSort, &QComboBox::activated, this, [this] {
            reloadItems();
            if (m_grid->model()->rowCount() > 0)
                m_grid->setCurrentIndex(m_grid->model()->index(0, entryColumn()));
        });
    // textEdited, unlike textChanged, fires only for the user's typing, so setting the box's text
    // from code does not search.
    connect(m_findBox, &QLineEdit::textEdited, this, [this](const QString &text) { findItem(text); });
}

void ItemBatchWindow::buildGrid(QAbstractItemModel *model, const QList<int> &widths)
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_setup.gridName);
    m_grid->setModel(model);
    // The delegate is parented to the window and calls back into it for editNext and stageTyped.
    m_grid->setItemDelegate(new CellDelegate(this));
    setUpTypingGrid(m_grid, widths);
}

// The new and edit buttons at the left, the save button and "&Close" at the right; none of them
// takes Enter from the grid.
void ItemBatchWindow::buildButtons()
{
    m_btnSave = new QPushButton(m_setup.saveCaption, this);
    m_btnSave->setObjectName(m_setup.saveName);
    m_btnClose = namedButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    m_btnNew = new QPushButton(m_setup.newCaption, this);
    m_btnNew->setObjectName(m_setup.newName);
    m_btnEdit = new QPushButton(m_setup.editCaption, this);
    m_btnEdit->setObjectName(m_setup.editName);
    for (QPushButton *button : { m_btnSave, m_btnClose, m_btnNew, m_btnEdit })
        button->setAutoDefault(false);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_btnNew);
    m_buttons->addWidget(m_btnEdit);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_btnSave);
    m_buttons->addWidget(m_btnClose);

    connect(m_btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNew, &QPushButton::clicked, this, &ItemBatchWindow::newItem);
    connect(m_btnEdit, &QPushButton::clicked, this, &ItemBatchWindow::editItem);
}

// How an entry is typed, below the grid.
void ItemBatchWindow::buildHelp()
{
    m_memo1 = notesText(QStringLiteral("Memo1"), m_setup.help.join(QLatin1Char('\n')), this);
    // The help text is at most seven lines of its font high; the grid keeps the rest.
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

void ItemBatchWindow::tellUnapplied(const QList<batches::UnappliedEntry> &unapplied)
{
    if (unapplied.isEmpty())
        return;
    // The message is the explanation, then a blank line, then one line per entry.
    QStringList lines { QStringLiteral("These entries were not applied: another window removed, applied or changed "
                                       "them while this window had the batch open.") };
    lines << QString() << unappliedLines(unapplied);
    Messages::warning(lines.join(QLatin1Char('\n')));
}

QStringList ItemBatchWindow::unappliedLines(const QList<batches::UnappliedEntry> &unapplied)
{
    QStringList lines;
    // For example, an entry for Flour typed as 12 that another window changed reads: Flour ("12"):
    // changed by another window; the changed entry stays open.
    for (const batches::UnappliedEntry &entry : unapplied)
        lines << (entry.changed ? QStringLiteral("%1 (\"%2\"): changed by another window; the changed entry stays open")
                                : QStringLiteral("%1 (\"%2\"): removed or already applied by another window"))
                     .arg(entry.description, entry.typed);
    return lines;
}

void ItemBatchWindow::batchTaken(const batches::BatchTaken &taken)
{
    showError(taken.message());
    reloadItems();
}

void ItemBatchWindow::prepare()
{
    // Decided before any database read, so it holds even when loading fails: the setup must allow
    // the figures and the user must have the count-figures permission.
    showFigures(m_setup.onHandFigures && m_context.canUserDoOperation(permission::CountFigures));
    // Categories come first so that reloadItems reads the "All" choice. The open batch is settled
    // before the list reads the batch's rows. A database error skips the remaining steps.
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
    // Only windows with a date picker get today's date.
    if (m_dtcReceived)
        m_dtcReceived->setDate(m_context.now().date());
    // "All" first, then the categories in the order they were created.
    m_cbInventoryCategory->clear();
    m_cbInventoryCategory->addItem(QStringLiteral("All"));
    m_cbInventoryCategory->addItems(batches::itemCategories(m_context.database));
    m_cbInventoryCategory->setCurrentIndex(0);
}

void ItemBatchWindow::editNext()
{
    const QAbstractItemModel &model = *m_grid->model();
    const QModelIndex current = m_grid->currentIndex();
    // Without a current cell, the search starts at row 0, column 0; otherwise it starts just past
    // the current cell. At row 2, column 3 of a 5-column grid, column 4 of row 2 is tried, then
    // columns 0 to 4 of row 3, and so on.
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() + 1 : 0;
    // The column goes back to 0 only on moving to the next row, so the first row starts from the
    // column worked out above.
    for (; row < model.rowCount(); ++row, column = 0)
        for (; column < model.columnCount(); ++column) {
            const QModelIndex next = model.index(row, column);
            if (!model.flags(next).testFlag(Qt::ItemIsEditable))
                continue;
            m_grid->setCurrentIndex(next);
            // When the grid already starts editing on a change of the current cell, calling edit
            // again is skipped.
            if (!m_grid->editTriggers().testFlag(QAbstractItemView::CurrentChanged))
                m_grid->edit(next);
            // Past the last editable cell, nothing happens and the cursor stays where it was.
            return;
        }
}

void ItemBatchWindow::done(int result)
{
    // Committing comes before letGo, so the committed text is staged in the batch the window still
    // holds.
    commitOpenEditors(m_grid);
    m_batch.letGo();
    QDialog::done(result);
}

void ItemBatchWindow::newItem()
{
    const std::optional<QString> newKey = enterNewItem(this, m_context, m_itemEntry);
    // No key means nothing was entered, and the list stays as it is.
    if (!newKey)
        return;
    reloadItems();
    // An empty key reloads the list but leaves the cursor to reloadItems; otherwise the new item
    // is selected by its number.
    if (!newKey->isEmpty())
        selectItem(newKey->toInt());
}

void ItemBatchWindow::editItem()
{
    // The list is read again only when editItemEntry answers true; currentItem may be 0 when no
    // row is highlighted.
    if (editItemEntry(this, m_context, m_itemEntry, currentItem()))
        reloadItems();
}
