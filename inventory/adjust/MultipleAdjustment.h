#pragma once

#include "app/common/Money.h"
#include "inventory/batches/StagingBatch.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace adjust {

// The reasons the multiple adjustment offers: "Waste", "Spoilage", "Shrinkage", "Miscount",
// "Transfer Out".
QStringList MultipleAdjustmentTypes();

// An entry left unapplied because it asks for more than the item has on hand.
struct SkippedAdjustment
{
    int item = 0;
    QString description;
    QString unitDescription;
    double count = 0; // the quantity entered, in units
    double onHand = 0; // the stock on hand when the batch was adjusted
};

struct MultipleAdjustmentResult
{
    int rows = 0; // open rows of the batch when the adjustment began
    int applied = 0; // rows that moved stock
    int adjustedBatch = 0; // the number of the batch adjusted
    Money transferCost; // the cost taken from layers by "Transfer Out" rows
    QList<SkippedAdjustment> skipped; // kept, open, in the batch that follows
    int carriedBatch = 0; // the batch the skipped rows moved to; 0 when none was skipped
    // The window's entries that another window removed, applied or changed meanwhile: not
    // applied, and named to the user.
    QList<batches::UnappliedEntry> unapplied;
};

// The multiple adjustment: quantities staged for many items ("Adjustment" rows), taken out of
// stock for one reason through the stock engine.
class MultipleAdjustment
{
public:
    explicit MultipleAdjustment(db::Database db, stock::Clock clock = stock::systemClock());

    // Applies every row of the batch that is as the window staged it, all in one transaction
    // with their movements: the items are locked and, for each item whose stock on hand covers
    // its row's quantity, that quantity is taken away as `type` on `businessDay` with the row's
    // comment, every movement in one batch of the stock engine, and the row is closed carrying
    // the cost its movement returned. A row whose quantity exceeds the stock is not applied; the
    // rows left open move on to a fresh batch, which the window continues with, so that a
    // transfer form of the adjusted batch lists only what was moved. Without such rows the
    // window starts a fresh, empty batch. A row that another window removed, applied or changed
    // meanwhile is left as it is and answered in `unapplied`. A failure throws and changes
    // nothing: every row stays open in the batch.
    MultipleAdjustmentResult adjust(batches::StagingBatch &batch, const QString &type, const QDate &businessDay,
        const std::function<void(int done, int total)> &progress = {}) const;

    // The transfer form follows an adjustment that moved at least one row as "Transfer Out".
    static bool transferPrinted(const QString &type, int applied);
    // The program option "Inventory Transfer": the number of the transfer report, 0 when none is
    // chosen. Throws ProgramOptionError when the option holds no whole number.
    int transferReportNumber() const;

private:
    db::Database m_db;
    stock::Clock m_clock;
};

} // namespace adjust
