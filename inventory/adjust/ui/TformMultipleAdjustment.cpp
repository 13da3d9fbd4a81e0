/*
 * Builds the "Multiple Adjustment" batch window on top of the shared batch window. A fixed setup
 * value gives its title, batch type, columns, refusal text and help, and this class adds an
 * adjustment type list and a per-item "Comment" button. "Comment" writes the dialog's text to the
 * current batch's entry for the highlighted item. "Adjust" insists on a type, asks for
 * confirmation and runs the adjustment engine with progress. It then reports the applied count,
 * the entries skipped for exceeding stock and the unapplied ones, and prints the transfer form
 * when the type and applied count call for it.
 */
#include "inventory/adjust/ui/TformMultipleAdjustment.h"

#include "app/common/Messages.h"
#include "app/common/TypedValues.h"
#include "app/common/ui/BuddyLabel.h"
#include "app/common/ui/FormControls.h"
#include "app/data/ProgramOptions.h"
#include "app/dialogs/ui/TformComment.h"
#include "inventory/adjust/TransferPrint.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using batches::BatchColumn;

// The window's fixed setup: six columns ending with the editable entry column, and markExceeding
// to ask for red marking of entries above stock on hand. The empty strings in the help list
// separate its paragraphs.
BatchWindowSetup multipleAdjustmentSetup()
{
    BatchWindowSetup setup;
    setup.objectName = QStringLiteral("formMultipleAdjustment");
    setup.title = QStringLiteral("Multiple Adjustment");
    setup.type = batches::BatchType::Adjustment;
    setup.openQuestion = QStringLiteral("Inventory has found an open adjustment batch, would you like to load it?");
    setup.columns = { { BatchColumn::Description, QStringLiteral("Description"), 36 },
        { BatchColumn::CaseTotal, QStringLiteral("Case"), 16 },
        { BatchColumn::PackageTotal, QStringLiteral("Package"), 16 },
        { BatchColumn::UnitTotal, QStringLiteral("Unit"), 16 },
        { BatchColumn::CountUnit, QStringLiteral("Count Unit"), 10 },
        { BatchColumn::Entry, QStringLiteral("Enter Adjustment"), 21 } };
    setup.markExceeding = true;
    setup.refusal = QStringLiteral("Adjustments must be a positive number.");
    setup.saveCaption = QStringLiteral("Adjust");
    setup.saveName = QStringLiteral("btnAdjustInventory");
    setup.help = { QStringLiteral("The value entered in the adjustment section will adjust your inventory levels by "
                                  "the value entered, based on your counting unit."),
        QString(),
        QStringLiteral("Items marked in red have exceeded current stock levels and must be changed to allow an "
                       "adjustment to be made for that item."),
        QString(),
        QStringLiteral("Note: You can enter an adjustment using a + to do a count by different units.  If you enter "
                       "2+3+4, your inventory will be adjusted by 2 case units"),
        QStringLiteral("3 package units, and 4 recipe units.  You may also enter 2+ to only adjust by case units.") };
    return setup;
}

// Formats a quantity with formatNumber at precision 5 and adds a space and the unit name, or gives
// the number alone when the name is empty.
QString unitsText(double units, const QString &unitName)
{
    const QString number = typed::formatNumber(units, 5);
    return unitName.isEmpty() ? number : number + QLatin1Char(' ') + unitName;
}

} // namespace

// The adjustment engine works on the context's database and clock. The comment asker starts as
// AskComment and can be swapped through setCommentAsker. The type list and button are added after
// the base window has built its filter and button layouts.
TformMultipleAdjustment::TformMultipleAdjustment(InventoryItemEntryContext context, QWidget *parent)
    : BatchWindow(context, multipleAdjustmentSetup(), parent)
    , m_adjustment(context.database, context.now)
    , m_askComment(&AskComment)
{
    buildTypeAndComment();
}

// Puts the type list in row 2 of the filter grid and the Comment button at position 2 of the
// button row. The list starts with no selection, so save() can insist that a type is picked.
void TformMultipleAdjustment::buildTypeAndComment()
{
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("cbType"));
    m_cbType->addItems(adjust::MultipleAdjustmentTypes());
    m_cbType->setCurrentIndex(-1);
    m_cbType->setMinimumContentsLength(12);
    auto *label = buddyLabel(QStringLiteral("Type:"), m_cbType, this);
    filterLayout()->addWidget(label, 2, 0);
    filterLayout()->addWidget(m_cbType, 2, 1);

    m_btnComment = plainButton(QStringLiteral("Comment"), QStringLiteral("btnComment"), this);
    buttonLayout()->insertWidget(2, m_btnComment);
    connect(m_btnComment, &QPushButton::clicked, this, &TformMultipleAdjustment::askComment);
}

void TformMultipleAdjustment::askComment()
{
    m_comment.clear();
    QString text;
    // A cancelled dialog answers an empty comment, which clears the entry's comment as any
    // other answer replaces it.
    if (!m_askComment(this, text))
        text.clear();
    m_comment = text;
    // An item of 0 stands for no highlighted item, and then the text is dropped. The list is
    // reloaded only when setComment answers true.
    const int item = currentItem();
    try {
        if (item != 0 && currentBatch().setComment(item, m_comment))
            reloadItems();
    } catch (const batches::BatchTaken &taken) {
        batchTaken(taken);
    } catch (const db::DbError &e) {
        showError(e.message());
    }
    // The member holds the comment only while it is being attached and is empty between calls.
    m_comment.clear();
}

void TformMultipleAdjustment::save()
{
    // An index below 0 is the list's starting state with no type picked, so nothing runs.
    if (m_cbType->currentIndex() < 0) {
        Messages::plain(QStringLiteral("Please select an adjustment type"));
        return;
    }
    if (!confirmAdjusting())
        return;
    // The type text is read once before the work runs; the callback passes the batch, the type,
    // the picker's date and the progress reporter to the engine and keeps the result for
    // lastResult().
    const QString type = m_cbType->currentText();
    const bool saved = adjustWithProgress([&](const BatchRowsProgress &progress) {
        m_lastResult = m_adjustment.adjust(currentBatch(), type, datePicker()->date(), progress);
    });
    // A failure applied nothing: every row stays open in this batch for the next try.
    if (!saved) {
        reloadItems();
        return;
    }
    // After an adjustment the list shows every item until a filter is chosen again.
    listEveryItem();
    // The count is reported only when at least one row was applied; skipped and unapplied entries
    // are reported in turn, and transferPrinted decides from the type and applied count whether
    // the adjusted batch prints.
    if (m_lastResult.applied > 0)
        tellItemsUpdated(m_lastResult.applied);
    reportSkipped(m_lastResult.skipped);
    tellUnapplied(m_lastResult.unapplied);
    if (adjust::MultipleAdjustment::transferPrinted(type, m_lastResult.applied))
        printTransfer(m_lastResult.adjustedBatch);
}

void TformMultipleAdjustment::reportSkipped(const QList<adjust::SkippedAdjustment> &skipped) const
{
    if (skipped.isEmpty())
        return;
    QStringList lines { QStringLiteral("These items were not adjusted: the quantity entered is more than the stock "
                                       "on hand. Their entries are kept in the next batch.") };
    lines << QString();
    for (const adjust::SkippedAdjustment &item : skipped)
        lines << QStringLiteral("%1: %2 entered, %3 on hand")
                     .arg(item.description, unitsText(item.count, item.unitDescription),
                         unitsText(item.onHand, item.unitDescription));
    Messages::plain(lines.join(QLatin1Char('\n')));
}

// The report number comes from the program options. A missing option or a database error is shown
// and nothing prints, and a number of 0 or below prints nothing.
void TformMultipleAdjustment::printTransfer(int batch) const
{
    int report = 0;
    try {
        report = m_adjustment.transferReportNumber();
    } catch (const ProgramOptionError &e) {
        showError(QString::fromStdString(e.what()));
        return;
    } catch (const db::DbError &e) {
        showError(e.message());
        return;
    }
    if (report > 0)
        adjust::PrintTransfer(context().reportPrinter, report, batch);
}

// The window lives on the stack for the modal loop; prepare() must run before exec() so the list
// and batch are loaded.
void ShowMultipleAdjustment(const InventoryContext &context, QWidget *owner)
{
    TformMultipleAdjustment form(context, owner);
    form.prepare();
    form.exec();
}
