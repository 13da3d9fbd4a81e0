#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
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

// The staging rows of one batch window in "InventoryTransactions": one row per item and batch,
// "Open" while the batch is edited and "Closed" once the row has been applied. The window
// works on one batch at a time: an open batch it loaded, or a fresh one whose number is taken
// from BatchNumbers with its first entry. Reads and writes touch only rows of the window's type.
class StagingBatch
{
public:
    using Clock = std::function<QDateTime()>;

    StagingBatch(db::Database db, BatchType type, Clock clock);

    BatchType type() const { return m_type; }
    const db::Database &database() const { return m_db; }
    // The batch being edited; 0 for a fresh batch that has no entry yet.
    int number() const { return m_number; }

    // The oldest batch of this type that still has open rows (the one the window offers to
    // load), or 0 when there is none.
    int oldestOpenBatch() const;
    // Continues an open batch.
    void load(int batch) { m_number = batch; }
    // Deletes every open row of this type, whatever its batch (the user declined to load).
    void discardOpenRows() const;
    // Starts a fresh batch; its number is taken with its first entry.
    void startNew() { m_number = 0; }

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
    bool setComment(int item, const QString &comment) const;
    // Deletes the item's open row of this batch, if it has one.
    void withdraw(int item) const;
    // Moves the rows of this batch that are still open into a fresh batch and continues with
    // that one; answers its number, or 0 (and starts a fresh batch) when no row was open.
    int moveOpenRowsToNewBatch();

    // For a save, inside the caller's transaction: locks the item's open row of this batch and
    // answers it, or nothing when the row is not open any more (saved meanwhile, withdrawn).
    std::optional<StagedRow> lockOpenRow(int item) const;
    // Marks the row applied, with the count and cost the save settled on.
    void closeRow(const StagedRow &row, double count, Money cost) const;
    // For a save of the whole batch, inside the caller's transaction: locks every open row of
    // this batch and answers them by item (an item's first row where it has two); rows saved or
    // withdrawn meanwhile are not among them.
    QMap<int, StagedRow> lockOpenRows() const;
    // Marks the rows applied, each with the count and cost it carries, a few hundred rows per
    // statement.
    void closeRows(const QList<StagedRow> &rows) const;

    // The first key of the PostgreSQL advisory lock that serializes the staging of one batch
    // (the second is the batch number): two windows on one loaded batch never stage an item twice.
    static constexpr int AdvisoryLockClass = 0x5109;

private:
    void lockBatch(int batch) const;
    // The open rows of this batch by item, an item's first staged row where it has two;
    // `lockClause` follows the statement (empty, or the engine's row lock).
    QMap<int, StagedRow> openRowsByItem(const QString &lockClause) const;
    std::optional<StagedRow> openRowOf(int item, const QString &lockClause) const;
    QVariant openRowId(int batch, int item) const;
    void insertRow(
        int batch, int item, double count, const QString &countString, Money cost, const QString &comment) const;

    db::Database m_db;
    BatchType m_type;
    Clock m_clock;
    int m_number = 0;
};

} // namespace batches
