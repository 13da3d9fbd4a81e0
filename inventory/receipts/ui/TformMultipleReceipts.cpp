/*
 * Sets up and runs the multiple receipts window on top of the shared BatchWindow.
 * `multipleReceiptsSetup` describes the window: its title, batch type, grid columns, sort choices,
 * refusal text and help lines. `save` hands the current batch to a MultipleReceipts object through
 * the progress dialog and keeps the answer in m_lastResult. It then either names the refused rows,
 * or lists every item again and reports the counts received and unapplied.
 */
#include "inventory/receipts/ui/TformMultipleReceipts.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "inventory/batches/ui/BatchSaveProgress.h"

#include <QDateEdit>
#include <QTableView>

namespace {

using batches::BatchColumn;

BatchWindowSetup multipleReceiptsSetup()
{
    BatchWindowSetup setup;
    setup.objectName = QStringLiteral("formMultipleReceipts");
    setup.title = QStringLiteral("Multiple Receipts");
    // The Receipt batch type selects which open batch the window offers to load and which rows it
    // stages.
    setup.type = batches::BatchType::Receipt;
    setup.openQuestion = QStringLiteral("Inventory has found an open receipt batch, would you like to load it?");
    setup.columns = { { BatchColumn::Description, QStringLiteral("Description"), 29 },
        { BatchColumn::CaseTotal, QStringLiteral("Case"), 15 },
        { BatchColumn::PackageTotal, QStringLiteral("Package"), 15 },
        { BatchColumn::UnitTotal, QStringLiteral("Unit"), 15 },
        { BatchColumn::ReceiveUnit, QStringLiteral("Receive Unit"), 10 },
        { BatchColumn::Entry, QStringLiteral("Quantity"), 20 },
        { BatchColumn::Cost, QStringLiteral("Total Cost"), 9 } };
    setup.sortNames
        = { QStringLiteral("By Description"), QStringLiteral("By Number"), QStringLiteral("By Product Code"),
              QStringLiteral("By Vendor"), QStringLiteral("By Location"), QStringLiteral("By Bin") };
    // The quantity typed in the Quantity column is taken in the row's receive unit.
    setup.entryInReceiveUnit = true;
    setup.refusal = QStringLiteral("Receipts can not be negative.");
    setup.saveCaption = QStringLiteral("Receive");
    // The object name is kept as it stands.
    setup.saveName = QStringLiteral("btnAdjustInventory");
    // Each string is one line of the help text; the empty string gives a blank line between the
    // two paragraphs.
    setup.help = { QStringLiteral("Enter a quantity and cost for the items you have purchased or would like to "
                                  "transfer in to the system in the grid above, and press the receive button to "),
        QStringLiteral("receive stock."), QString(),
        QStringLiteral("Note: You can enter a quantity using a + to do a count by different units.  If you enter "
                       "2+3+4, your inventory will be incremented by 2 case units 3 package units, "),
        QStringLiteral("and 4 recipe units.  You may also enter 2+ to only adjust by case units.") };
    setup.size = QSize(940, 620);
    return setup;
}

} // namespace

// The receipts share the window's database, and context.now serves as their clock.
TformMultipleReceipts::TformMultipleReceipts(InventoryItemEntryContext context, QWidget *parent)
    : BatchWindow(context, multipleReceiptsSetup(), parent)
    , m_receipts(context.database, context.now)
{
}

void TformMultipleReceipts::save()
{
    if (!Messages::confirmOk(QStringLiteral("Are you sure you want to enter these purchases?")))
        return;
    const bool saved
        = saveBatchWithProgress(this, QStringLiteral("Receiving Inventory..."), [&](const BatchRowsProgress &progress) {
              // The result is stored inside the lambda, so m_lastResult is replaced only when
              // receive returns. When it throws, the previous result stays.
              m_lastResult = m_receipts.receive(currentBatch(), datePicker()->date(), progress);
          });
    // A false answer means receive threw; the grid is reloaded from the batch as it stands.
    if (!saved) {
        // Nothing was received: every row stays open in this batch.
        reloadItems();
        return;
    }
    // The refused rows stay open in the same batch because no new batch was started, so the user
    // can correct them in the grid.
    if (!m_lastResult.refused.isEmpty()) {
        QStringList lines { QStringLiteral("Nothing was received. Each item needs a quantity above zero and a cost "
                                           "of zero or more; please correct these items:") };
        lines << QString();
        // Each refused row becomes one line: its description, its count shown to five decimals and
        // its cost as money.
        for (const receipts::RefusedReceipt &row : std::as_const(m_lastResult.refused))
            lines << QStringLiteral("%1: quantity %2, cost %3")
                         .arg(row.description, typed::formatNumber(row.count, 5), typed::formatMoney(row.cost));
        Messages::error(lines.join(QLatin1Char('\n')));
        return;
    }
    // After receiving the list shows every item until a filter is chosen again.
    listEveryItem();
    // The guard is needed because index(0, …) on an empty model is invalid. Otherwise the cursor
    // goes to the first row's quantity cell.
    if (model()->rowCount() > 0)
        grid()->setCurrentIndex(model()->index(0, model()->columnOf(batches::BatchColumn::Entry)));
    // The user is told how many rows were received and which entries other windows had changed in
    // the meantime.
    tellItemsUpdated(m_lastResult.received);
    tellUnapplied(m_lastResult.unapplied);
}

void ShowMultipleReceipts(const InventoryContext &context, QWidget *owner)
{
    // The form lives on the stack, and exec blocks until it closes.
    TformMultipleReceipts form(context, owner);
    form.prepare();
    form.exec();
}
