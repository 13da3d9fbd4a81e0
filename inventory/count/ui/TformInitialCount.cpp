/*
 * Builds the "Starting Count" batch window from a fixed setup and saves its counts. The setup
 * gives the columns, sort choices, captions, help text and size to BatchWindow, and the
 * constructor adds a rule that "Edit" is enabled only while the grid has rows. save asks for
 * confirmation and then runs InitialCount over the current batch. On a database error or a result
 * that left entries unapplied, it reports, reloads the grid and stays open. Only a full success
 * closes the window through accept, which ends the modal loop that ShowInitialCount runs.
 */
#include "inventory/count/ui/TformInitialCount.h"

#include "app/common/Messages.h"
#include "platform/db/DbError.h"

#include <QPushButton>

namespace {

using batches::BatchColumn;

// Built anew on each call. Each column entry pairs a batch column with its header text, and a "\n"
// in a header splits it over two lines.
BatchWindowSetup initialCountSetup()
{
    BatchWindowSetup setup;
    setup.objectName = QStringLiteral("formInitialCount");
    setup.title = QStringLiteral("Starting Count");
    setup.type = batches::BatchType::InitialCount;
    setup.openQuestion = QStringLiteral("Inventory has found an open receipt batch, would you like to load it?");
    setup.columns = { { BatchColumn::ProductCode, QStringLiteral("Vendor\nProduct Code"), 10 },
        { BatchColumn::Description, QStringLiteral("Inventory Item"), 29 },
        { BatchColumn::CaseCost, QStringLiteral("Purchase\nPrice"), 10 },
        { BatchColumn::PackageSize, QStringLiteral("Package\nSize"), 8 },
        { BatchColumn::UsableQuantity, QStringLiteral("Unit\nSize"), 8 },
        { BatchColumn::CountUnit, QStringLiteral("Count\nUnit"), 10 },
        { BatchColumn::Entry, QStringLiteral("Count"), 10 } };
    setup.sortNames = { QStringLiteral("By Description"), QStringLiteral("By Location"), QStringLiteral("By Bin") };
    setup.categoryCaption = QStringLiteral("Category:");
    setup.findCaption = QStringLiteral("Find Inventory Item:");
    setup.findName = QStringLiteral("isFind");
    setup.gridName = QStringLiteral("gridCount");
    // This window hides the date picker, the inactive box and the on-hand figures.
    setup.datePicker = false;
    setup.inactiveBox = false;
    setup.onHandFigures = false;
    // The text shown when a typed count is refused, here a negative one.
    setup.refusal = QStringLiteral("Initial counts can not be negative.");
    setup.saveCaption = QStringLiteral("&Save");
    setup.saveName = QStringLiteral("btnSave");
    setup.newCaption = QStringLiteral("Add");
    setup.newName = QStringLiteral("btnAdd");
    setup.editCaption = QStringLiteral("Edit");
    // The empty entries stand between the help paragraphs.
    setup.help = { QStringLiteral("The value entered in the count box will set your inventory levels to the value "
                                  "entered, based on your counting unit."),
        QString(),
        QStringLiteral("Cost is set based on the purchase price of the inventory item, select edit to change this "
                       "price before saving inventory."),
        QString(),
        QStringLiteral("Note: You can enter an adjustment using a + to do a count by different units.  If you enter "
                       "2+3+4, your inventory will be "),
        QStringLiteral("adjusted by 2 case units 3 package units, and 4 recipe units.  You may also enter 2+ to only "
                       "count by case units.") };
    setup.size = QSize(820, 600);
    return setup;
}

} // namespace

TformInitialCount::TformInitialCount(InventoryItemEntryContext context, QWidget *parent)
    : BatchWindow(context, initialCountSetup(), parent)
{
    // With CustomizeWindowHint only the title hint is kept, so the title bar has no close button.
    // The window is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // "Edit" needs an item to edit.
    connect(
        model(), &QAbstractItemModel::modelReset, this, [this] { editButton()->setEnabled(model()->rowCount() > 0); });
}

void TformInitialCount::save()
{
    if (!Messages::confirm(QStringLiteral(
            "WARNING: Pressing save will delete current inventory stock, purchase and sales data and set initial "
            "stock levels to the values input here.  Do you wish to continue?")))
        return;
    // This prefix is shared by both failure paths. The only exception is a commit whose outcome is
    // unknown, whose message goes out alone.
    const QString notSet
        = QStringLiteral("Initial Stock could not be set, and no stock, purchase or sales data was changed:\n\n");
    // Declared outside the try block so the result can still be read after it.
    count::InitialCount::SaveResult saved;
    try {
        // A fresh InitialCount on the window's database and clock applies the whole current batch.
        saved = count::InitialCount(context().database, context().now).save(currentBatch());
    } catch (const db::DbError &e) {
        // Nothing was emptied or written: the entries stay staged for another try. Only a
        // connection that broke at the commit leaves that unknown, and its own words say so.
        Messages::plain(db::isCommitOutcomeUnknown(e) ? e.message() : notSet + e.message());
        // Refreshes the grid from the stored batch before the window waits for another try.
        reloadItems();
        return;
    }
    // A save can return without an error and still not set stock. In that case the lines it could
    // not apply are listed, one per line, after the shared prefix.
    if (!saved.stockSet()) {
        // The grid shows the batch as it stands now: what the next save would apply.
        Messages::plain(notSet + unappliedLines(saved.unapplied).join(QLatin1Char('\n')));
        reloadItems();
        return;
    }
    Messages::plain(QStringLiteral("Initial Stock has been set"));
    // Closes the dialog only after the success message, so exec in ShowInitialCount returns here.
    accept();
}

void ShowInitialCount(const InventoryContext &context, QWidget *owner)
{
    // The window lives on the stack and is destroyed when exec returns.
    TformInitialCount form(context, owner);
    form.prepare();
    form.exec();
}
