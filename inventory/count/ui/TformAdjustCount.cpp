/*
 * Sets up the on-hand count window on the shared batch window, giving it a CountItemsModel and the
 * count logic. A typed entry is read by the item's count unit and staged against current stock
 * through OnHandCount::stage, and the grid then shows the entry with refreshed figures; an empty
 * entry withdraws the item from the batch. Reloading lists the filtered items, refills the entries
 * from the batch's open rows and keeps the highlighted item. Saving asks for confirmation, applies
 * the batch with progress, reports applied and unapplied rows, and lists the items again.
 */
#include "inventory/count/ui/TformAdjustCount.h"

#include "app/common/RixCommon.h"
#include "app/common/ui/TypingGrid.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

namespace {

BatchWindowSetup countSetup()
{
    // The shared batch window takes its texts and names from this setup; the sort list is the
    // count's own, the orders OnHandCount::items accepts.
    BatchWindowSetup setup;
    setup.objectName = QStringLiteral("formAdjustCount");
    setup.title = QStringLiteral("On-Hand Count");
    setup.type = batches::BatchType::Count;
    setup.openQuestion = QStringLiteral("Inventory has found an open count batch, would you like to load it?");
    setup.sortNames = count::CountSortNames();
    setup.saveCaption = QStringLiteral("&Save Count");
    setup.saveName = QStringLiteral("btnAdjustInventory");
    setup.help = { QStringLiteral("The value entered in the new count window will set your inventory levels to the "
                                  "value entered, based on your counting unit."),
        QString(),
        QStringLiteral("If your physical count matches the value shown, you do not need to enter any adjustments."),
        QString(),
        QStringLiteral("Note: You can enter an adjustment using a + to do a count by different units.  If you enter "
                       "2+3+4, your inventory will be adjusted by 2 case units"),
        QStringLiteral("3 package units, and 4 recipe units.  You may also enter 2+ to only count by case units.") };
    return setup;
}

} // namespace

TformAdjustCount::TformAdjustCount(InventoryItemEntryContext context, QWidget *parent)
    : ItemBatchWindow(context, countSetup(), parent)
    , m_count(context.database, context.now)
    , m_model(new count::CountItemsModel(this))
{
    // Six widths, one per model column in order, from the description to the entry.
    buildWindow(m_model, { 36, 16, 16, 16, 10, 21 });
}

void TformAdjustCount::showFigures(bool show)
{
    m_model->setShowFigures(show);
}

void TformAdjustCount::stageTyped(const QModelIndex &index, const QString &text)
{
    // The grid's edit goes through the same checks as any entry; the result is dropped because
    // stageEntry already shows any error.
    stageEntry(index.row(), text);
}

int TformAdjustCount::currentItem() const
{
    return currentItemNumber(grid(), *m_model);
}

void TformAdjustCount::selectItem(int item)
{
    selectItemOrFirst(grid(), *m_model, item, count::CountItemsModel::EntryColumn);
}

void TformAdjustCount::findItem(const QString &text)
{
    findItemByDescription(grid(), *m_model, text, count::CountItemsModel::EntryColumn);
}

void TformAdjustCount::loadEntries()
{
    QHash<int, QString> entries;
    // Only open rows become entries, each shown as its countString.
    const QMap<int, batches::StagedRow> rows = batch().openRows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        entries.insert(it.key(), it.value().countString);
    m_model->setEntries(entries);
}

void TformAdjustCount::reloadItems()
{
    // Taken before the model is reset, since the reset loses the highlighted row.
    const int item = currentItem();
    count::CountFilter filter;
    filter.category = categoryList()->currentText();
    filter.inactive = inactiveBox()->isChecked();
    filter.sort = sortList()->currentText();
    try {
        m_model->setItems(m_count.items(filter));
        // Entries are refilled after the items, since setEntries announces only rows that exist.
        loadEntries();
    } catch (const db::DbError &e) {
        // When reading the items fails, the previous list stays; the highlighted item is restored
        // either way.
        showError(e.message());
    }
    selectItem(item);
}

bool TformAdjustCount::stageEntry(int row, const QString &text)
{
    // A row outside the list, such as -1 when nothing is highlighted, is refused before item()
    // would index past the list.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const count::CountItem &item = m_model->item(row);
    // The text is read against the item's count unit and units, so the result is already in units.
    const batches::BatchEntry entry = batches::ReadBatchEntry(text, item.countUnit, item.units);
    switch (entry.status) {
    case batches::BatchEntry::Status::NotANumber:
        showError(QStringLiteral("The count \"%1\" is not a number.").arg(text.trimmed()));
        return false;
    case batches::BatchEntry::Status::Negative:
        showError(QStringLiteral("The count \"%1\" is below zero; counts can not be negative.").arg(text.trimmed()));
        return false;
    // Only an empty entry and a valid quantity go on; the two refusals leave both the batch and
    // the grid unchanged.
    case batches::BatchEntry::Status::Empty:
    case batches::BatchEntry::Status::Quantity:
        break;
    }
    const int number = item.number;
    try {
        if (entry.status == batches::BatchEntry::Status::Empty) {
            // Clearing the cell withdraws the item from the batch; its figures stay as they were.
            currentBatch().withdraw(number);
        } else {
            // The difference is taken against the stock as it is now, which the figures show.
            const count::OnHandCount::OnHand onHand
                = m_count.stage(currentBatch(), number, Round5(entry.units), text.trimmed());
            // The figures switch to the stock read at staging, which can differ from the stock
            // that was listed.
            m_model->setOnHand(number, onHand.stocked, onHand.units);
        }
    } catch (const batches::BatchTaken &taken) {
        // Another window took the batch: batchTaken deals with it, and the cell keeps its previous
        // entry.
        batchTaken(taken);
        return false;
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    // Reached only after a successful stage or withdraw, so the grid shows the entry only once the
    // batch holds it.
    m_model->setEntry(number, text.trimmed());
    return true;
}

void TformAdjustCount::saveCount()
{
    if (!confirmAdjusting())
        return;
    count::OnHandCount::SaveResult result;
    const bool saved = adjustWithProgress([&](const BatchRowsProgress &progress) {
        // Runs under the progress display, whose callback OnHandCount::save reports to.
        result = m_count.save(currentBatch(), datePicker()->date(), progress);
    });
    // A failure applied nothing: every row stays open in this batch for the next save. A save
    // goes on with a fresh batch.
    if (saved) {
        tellItemsUpdated(result.applied);
        tellUnapplied(result.unapplied);
    }
    // Listed again whether or not the save went through, so the figures and entries match the
    // stock and batch as they now stand.
    reloadItems();
}

void ShowAdjustCount(const InventoryContext &context, QWidget *owner)
{
    TformAdjustCount form(context, owner);
    form.prepare();
    form.exec();
}
