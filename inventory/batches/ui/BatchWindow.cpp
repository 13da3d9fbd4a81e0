/*
 * An item batch window whose grid model is built from the setup's column list, with typed cells
 * sent either to entry staging or to cost staging. A reload builds a filter from the category,
 * "Show Inactive" and sort controls, or lists everything after listEveryItem. It then replaces the
 * model's items and staged rows and reselects the item that was current. Each staging call writes
 * to the batch first and then copies the batch's open row back into the model, so the grid shows
 * what the batch holds. If another window took the batch, or a database error occurs, the call
 * ends with false.
 */
#include "inventory/batches/ui/BatchWindow.h"

#include "app/common/Messages.h"
#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/TypingGrid.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

namespace {

QString itemUnitFor(const batches::BatchItem &item, bool receiveUnit)
{
    return receiveUnit ? item.receiveUnit : item.countUnit;
}

// One width per column spec, in the same order as the columns the model is built from.
QList<int> columnWidths(const QList<batches::BatchColumnSpec> &columns)
{
    QList<int> widths;
    for (const batches::BatchColumnSpec &column : columns)
        widths << column.width;
    return widths;
}

} // namespace

// Columns and flags are read through this->setup(), the base's copy, because the setup parameter
// was moved into the base. The model must exist before buildWindow, which installs it in the grid.
BatchWindow::BatchWindow(InventoryItemEntryContext context, BatchWindowSetup setup, QWidget *parent)
    : ItemBatchWindow(std::move(context), std::move(setup), parent)
    , m_model(new batches::BatchItemsModel(this->setup().columns, this))
{
    m_model->setMarkExceeding(this->setup().markExceeding);
    buildWindow(m_model, columnWidths(this->setup().columns));
    grid()->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The help text cannot take keyboard focus.
    helpText()->setFocusPolicy(Qt::NoFocus);
}

void BatchWindow::filterChosen()
{
    // A filter control changing ends listEveryItem's mode before the list is read again.
    m_everyItem = false;
    reloadItems();
}

void BatchWindow::showFigures(bool show)
{
    m_model->setShowFigures(show);
}

int BatchWindow::entryColumn() const
{
    return m_model->columnOf(batches::BatchColumn::Entry);
}

bool BatchWindow::isEntryColumn(int column) const
{
    return m_model->columnKind(column) == batches::BatchColumn::Entry;
}

void BatchWindow::stageTyped(const QModelIndex &index, const QString &text)
{
    if (m_model->columnKind(index.column()) == batches::BatchColumn::Cost)
        stageCost(index.row(), text);
    else
        stageEntry(index.row(), text);
}

int BatchWindow::currentItem() const
{
    return currentItemNumber(grid(), *m_model);
}

void BatchWindow::selectItem(int item)
{
    selectItemOrFirst(grid(), *m_model, item, entryColumn());
}

void BatchWindow::findItem(const QString &text)
{
    findItemByDescription(grid(), *m_model, text, entryColumn());
}

void BatchWindow::reloadItems()
{
    // Taken before the model is replaced, so the cursor can go back to the same item afterwards.
    const int item = currentItem();
    batches::BatchItemFilter filter;
    // Listing everything leaves the category unset.
    if (!m_everyItem)
        filter.category = categoryList()->currentText();
    // Without the inactive box, or when listing everything, items of any activity are listed.
    // Otherwise a checked box asks for inactive items, and an unchecked one keeps the filter's
    // default.
    if (!setup().inactiveBox || m_everyItem)
        filter.activity = batches::BatchItemFilter::Activity::All;
    else if (inactiveBox()->isChecked())
        filter.activity = batches::BatchItemFilter::Activity::Inactive;
    // The sort list exists only when the setup names sorts; before the user picks one, its text is
    // empty.
    if (sortList())
        filter.sort = sortList()->currentText();
    try {
        m_model->setItems(batches::listBatchItems(context().database, filter));
        m_model->setStagedRows(batch().openRows());
    } catch (const db::DbError &e) {
        // The error is shown and the reload still goes on to reselect the item.
        showError(e.message());
    }
    selectItem(item);
}

void BatchWindow::listEveryItem()
{
    m_everyItem = true;
    reloadItems();
}

bool BatchWindow::stageEntry(int row, const QString &text)
{
    // A row outside the model is refused before any item is read.
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const batches::BatchItem item = m_model->item(row);
    const QString typed = text.trimmed();
    // The text is read in the receive unit or the count unit, as the setup says, together with the
    // item's units.
    const batches::BatchEntry entry
        = batches::ReadBatchEntry(typed, itemUnitFor(item, setup().entryInReceiveUnit), item.units);
    // Rounded before the check, so a quantity whose rounded value is 0 is not accepted and
    // withdraws the item instead.
    const double units = Round5(entry.units);
    const bool accepted = entry.status == batches::BatchEntry::Status::Quantity && units > 0;
    try {
        if (accepted) {
            currentBatch().stage(item.number, units, typed);
        } else {
            // An entry that is no quantity above 0 takes the item out of the batch; an emptied
            // cell does so without a word.
            if (entry.status != batches::BatchEntry::Status::Empty)
                Messages::plain(setup().refusal);
            currentBatch().withdraw(item.number);
        }
        // Whatever was done, the model's row is refreshed from the batch: it is set while the
        // batch holds an open row for the item, and cleared otherwise.
        if (const std::optional<batches::StagedRow> staged = batch().openRow(item.number))
            m_model->setStagedRow(*staged);
        else
            m_model->clearStagedRow(item.number);
    } catch (const batches::BatchTaken &taken) {
        batchTaken(taken);
        return false;
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    // True only when a quantity was staged; a withdrawal answers false even when it succeeded.
    return accepted;
}

bool BatchWindow::stageCost(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const int item = m_model->item(row).number;
    // Clearing the cost of an item that has no staged row succeeds without touching the batch.
    if (text.trimmed().isEmpty() && !m_model->stagedRow(item))
        return true;
    // An empty text on a staged row stages a default-constructed Money, the same lower bound the
    // negative check compares against.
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
        currentBatch().stageCost(item, cost);
        // Unlike stageEntry, the model row is only ever set here, never cleared.
        if (const std::optional<batches::StagedRow> staged = batch().openRow(item))
            m_model->setStagedRow(*staged);
    } catch (const batches::BatchTaken &taken) {
        batchTaken(taken);
        return false;
    } catch (const db::DbError &e) {
        showError(e.message());
        return false;
    }
    return true;
}
