#pragma once

#include "app/common/Money.h"
#include "inventory/batches/BatchHolds.h"
#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace batches {

// The batch windows and the type their staging rows carry. The on-hand count and the initial
// count stage different things under the same idea (a difference to the books against a
// counted quantity), so each has a type of its own: neither offers, loads, discards or saves
// the other's rows.
enum class BatchType {
    Count, // on-hand count: "Count" is the stock on hand minus the counted quantity
    InitialCount, // initial count: "Count" is the counted quantity
    Adjustment, // multiple adjustment: "Count" is the quantity to take away
    Receipt, // multiple receipts: "Count" is the quantity received
};
// The stored "Type": "Count", "Initial", "Adjustment", "Receipt".
QString batchTypeName(BatchType type);

// One staging row: an item's entry in a batch.
struct StagedRow
{
    qint64 rowId = 0; // the row's record identifier
    int item = 0;
    double count = 0;
    QString countString; // the entry as the user typed it
    Money cost;
    QString comment;
    QDate transferDate; // when the item was first staged in the batch
};

// An entry of a window's batch that its save did not apply: another window removed the row,
// applied it, or changed it, while this window had the batch open.
struct UnappliedEntry
{
    int item = 0;
    QString description; // the item's description, or "Item <number>" when the item is gone
    QString typed; // the entry as this window staged it
    bool changed = false; // the row is still open with another entry; otherwise it is gone
};

// What a save of a window's batch applies: its rows as the window staged them, locked, by item,
// and the window's entries that another window removed or changed meanwhile.
struct RowsToSave
{
    QMap<int, StagedRow> rows;
    QList<UnappliedEntry> unapplied;
};

// Another window took the batch of this one: this window let go of it (its connection to the
// database server was lost, and with it the hold) and the other took it before this one could
// take it again. The window goes on with a fresh batch.
class BatchTaken : public db::DbError
{
public:
    explicit BatchTaken(int batch);
    int batch() const { return m_batch; }

private:
    int m_batch;
};

// The staging rows of one batch window in "InventoryTransactions": one row per item and batch,
// "Open" while the batch is edited and "Closed" once the row has been applied. The window
// works on one batch at a time: an open batch it loaded, or a fresh one whose number is taken
// from BatchNumbers with its first entry. Reads and writes touch only rows of the window's type.
//
// The window holds its batch while it has it open (BatchHolds): a batch another window holds
// is neither offered, loaded nor discarded, and only the holder writes to it. Every write to
// the batch first makes sure the hold is still there and takes it again where it was lost with
// a connection (BatchTaken when another window took the batch meanwhile). The window also
// keeps its entries as it staged them: a save applies a row only when it is still as this
// window staged it, and names the others (RowsToSave).
class StagingBatch
{
public:
    using Clock = std::function<QDateTime()>;

    StagingBatch(db::Database db, BatchType type, Clock clock);
    ~StagingBatch();
    StagingBatch(const StagingBatch &) = delete;
    StagingBatch &operator=(const StagingBatch &) = delete;

    BatchType type() const { return m_type; }
    const db::Database &database() const { return m_db; }
    // The batch being edited; 0 for a fresh batch that has no entry yet.
    int number() const { return m_number; }

    // Continues the oldest batch of this type that has open rows and that no other window
    // holds (the one the window offers to load), holding it; answers its number, or 0 (and
    // changes nothing) when there is none.
    int loadOldestOpenBatch();
    // Continues a batch, holding it; false, changing nothing, when another window holds it.
    bool load(int batch);
    // Deletes the open rows of this type in every batch that no other window holds, whatever
    // its number (the user declined to load), and starts a fresh batch.
    void discardOpenRows();
    // Starts a fresh batch, whose number is taken with its first entry; lets go of the batch held.
    void startNew();
    // Lets go of the batch (the window closed), keeping its number and entries: an entry staged
    // later takes it again.
    void letGo();

    // This batch's open rows, by item (an item's first row where it has two).
    QMap<int, StagedRow> openRows() const;
    // The item's open row of this batch (its first where it has two), or nothing.
    std::optional<StagedRow> openRow(int item) const;

    // Stages an item's entry in one transaction: edits the count of the item's open row of this
    // batch, keeping its cost and comment, or appends a row with the cost and comment given (the
    // first entry of a fresh batch takes the batch's number).
    void stage(int item, double count, const QString &countString, Money cost = {}, const QString &comment = {});
    // Stages an item's cost: edits the cost of its open row of this batch, or appends a row
    // without a quantity that carries the cost (a cost may be typed before the quantity).
    void stageCost(int item, Money cost);
    // Sets the comment of the item's open row of this batch; false, changing nothing, when the
    // item has no entry in the batch.
    bool setComment(int item, const QString &comment);
    // Deletes the item's open row of this batch, if it has one.
    void withdraw(int item);

    // For a save, inside the caller's transaction: makes sure the window still holds its batch
    // (BatchTaken otherwise), locks the batch's open rows and answers those that are as this
    // window staged them. The window's other entries are answered as unapplied; open rows the
    // window never staged are left alone.
    RowsToSave lockRowsToSave();
    // Marks the rows applied, each with the count and cost it carries, a few hundred rows per
    // statement.
    void closeRows(const QList<StagedRow> &rows) const;
    // For a save, inside the caller's transaction: moves the rows (the window's entries left
    // open by the save) into a fresh batch, held by this window, and continues with that one;
    // answers its number, or 0 (starting nothing) for no rows. settle() lets go of the old batch
    // once the save committed.
    int moveRowsToNewBatch(const QList<StagedRow> &rows);

    // After a save that applied nothing because rows of the batch were no longer as this window
    // staged them: the batch's open rows as now stored become the window's entries, which it
    // shows, so that the next save applies what the window shows. A batch left with no open row
    // is let go of for a fresh one.
    void catchUp();

    // Where the window stands: its batch and its entries as it staged them. A save that may be
    // tried again starts every try from where it stood (resume), which also lets go of a batch
    // that an undone try took.
    struct Position
    {
        int number = 0;
        QMap<int, StagedRow> entries;
    };
    Position position() const { return { m_number, m_entries }; }
    void resume(const Position &position);
    // After a save committed: lets go of every batch but the one the window continues with.
    void settle();

    // Without the window's bookkeeping: the batch's open rows locked for the caller's
    // transaction, and the item's open row locked.
    QMap<int, StagedRow> lockOpenRows() const;
    std::optional<StagedRow> lockOpenRow(int item) const;

    // The first key of the PostgreSQL advisory lock that serializes the staging of one batch
    // (the second is the batch number): two writers of one batch never stage an item twice.
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::StagingBatch);

private:
    // Before a write to the batch: holds it still, or again; BatchTaken (with a fresh batch
    // started) when another window took it.
    void ensureHeld();
    // One write of the item's entry in its own transaction: in the window's batch, or in a fresh
    // one (held by this window) for the first entry; `write` gets the batch and the item's open
    // row there (invalid when it has none). An undone write leaves the window as it stood.
    void writeEntry(int item, const std::function<void(int batch, const QVariant &existing)> &write);
    // A fresh batch number, held by this window, inside the caller's transaction.
    int freshHeldNumber();
    QList<int> openBatches() const;
    void lockBatch(int batch) const;
    // The open rows of a batch by item, an item's first staged row where it has two;
    // `lockClause` follows the statement (empty, or the engine's row lock).
    QMap<int, StagedRow> openRowsByItem(int batch, const QString &lockClause) const;
    std::optional<StagedRow> openRowOf(int batch, int item, const QString &lockClause) const;
    QVariant openRowId(int batch, int item) const;
    void insertRow(
        int batch, int item, double count, const QString &countString, Money cost, const QString &comment) const;
    // After a write of the item's row in `batch`: the row as now stored is the window's entry.
    void noteEntry(int batch, int item);

    db::Database m_db;
    BatchType m_type;
    Clock m_clock;
    int m_number = 0;
    // The window's entries as it last staged or loaded them, by item.
    QMap<int, StagedRow> m_entries;
    std::unique_ptr<BatchHolds> m_holds;
};

} // namespace batches
