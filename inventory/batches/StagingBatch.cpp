/*
 * Keeps one window's staging rows in "InventoryTransactions" with three pieces of state: the batch
 * number (0 before the first entry), the entries as last staged or loaded, and the BatchHolds. A
 * write goes through ensureHeld and then writeEntry. In one transaction, writeEntry takes a fresh
 * held number when needed, locks the batch, lets a callback update or insert the item's row and
 * rereads it into the entries, restoring them on failure. A save calls lockRowsToSave, closeRows
 * on the rows it answers and moveRowsToNewBatch for entries left open, then settle after the
 * commit or resume before a retry.
 */
#include "inventory/batches/StagingBatch.h"

#include "app/common/RixCommon.h"
#include "inventory/batches/BatchNumbers.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSqlQuery>

namespace batches {

namespace {

// Widths of the text columns of "InventoryTransactions": PostgreSQL refuses longer text.
constexpr int CountStringWidth = 15;
// Text is cut with left() before binding, so a 120-character comment stores its first 100
// characters.
constexpr int CommentWidth = 100;

const QString Open = QStringLiteral("Open");
const QString Closed = QStringLiteral("Closed");

// The quoted record identifier column, also the sort key that picks an item's first row.
QString recordId()
{
    return db::quoteIdent(QString::fromLatin1(db::RecordIdColumn));
}

// Reads by position: indexes 0 to 6 follow rowColumns(), so the two must change together.
StagedRow readRow(const QSqlQuery &query)
{
    StagedRow row;
    row.rowId = query.value(0).toLongLong();
    row.item = query.value(1).toInt();
    row.count = query.value(2).toDouble();
    row.countString = query.value(3).toString();
    row.cost = Money::fromVariant(query.value(4));
    row.comment = query.value(5).toString();
    row.transferDate = db::readDate(query.value(6));
    return row;
}

// Whether an open row is still the entry as a window staged it: the same row, with the same
// figures.
bool sameEntry(const StagedRow &row, const StagedRow &entry)
{
    // The transfer date is not compared, so a row that differs only there still matches.
    return row.rowId == entry.rowId && row.count == entry.count && row.countString == entry.countString
        && row.cost == entry.cost && row.comment == entry.comment;
}

QString rowColumns()
{
    return recordId()
        + QStringLiteral(R"(, "Inventory Number", "Count", "Count String", "Cost", "Comment", "Transfer Date")");
}

} // namespace

QString batchTypeName(BatchType type)
{
    // InitialCount is stored as "Initial"; the final empty return is reached only for a value
    // outside the four enumerators.
    switch (type) {
    case BatchType::Count:
        return QStringLiteral("Count");
    case BatchType::InitialCount:
        return QStringLiteral("Initial");
    case BatchType::Adjustment:
        return QStringLiteral("Adjustment");
    case BatchType::Receipt:
        return QStringLiteral("Receipt");
    }
    return {};
}

BatchTaken::BatchTaken(int batch)
    : db::DbError(QStringLiteral("While this window's connection to the database server was lost, another window took "
                                 "over its batch. The entries typed here stay with that window; this window goes on "
                                 "with a new batch."))
    , m_batch(batch)
{
}

StagingBatch::StagingBatch(db::Database db, BatchType type, Clock clock)
    : m_db(std::move(db))
    , m_type(type)
    , m_clock(std::move(clock))
    , m_holds(std::make_unique<BatchHolds>(m_db))
{
}

StagingBatch::~StagingBatch() = default;

QList<int> StagingBatch::openBatches() const
{
    // Batches come ordered by their smallest record identifier: batch 7 (rows 50 and 90) precedes
    // batch 5 (row 60).
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT "Batch Number" FROM "InventoryTransactions" )"
                                               R"(WHERE "Type" = ? AND "Status" = ? GROUP BY "Batch Number" )"
                                               R"(ORDER BY MIN(%1))")
                                    .arg(recordId()),
        { batchTypeName(m_type), Open });
    QList<int> batches;
    while (query.next())
        batches << query.value(0).toInt();
    return batches;
}

int StagingBatch::loadOldestOpenBatch()
{
    // A batch held elsewhere is skipped, not waited for.
    for (const int batch : openBatches())
        if (load(batch))
            return batch;
    return 0;
}

bool StagingBatch::load(int batch)
{
    // The hold is taken first, so a refused take leaves the hold, number and entries as they were.
    if (!m_holds->take(batch))
        return false;
    m_holds->releaseAllBut(batch);
    m_number = batch;
    m_entries = openRowsByItem(batch, QString());
    return true;
}

void StagingBatch::discardOpenRows()
{
    // Whether the transaction commits or throws, startNew runs, leaving a fresh batch and no hold.
    try {
        db::Transaction transaction(m_db);
        for (const int batch : openBatches()) {
            // A batch another window holds is that window's work; the held ones are let go of
            // only once their rows are gone for good.
            if (!m_holds->take(batch))
                continue;
            // Only Open rows of this type go; Closed rows with the same number stay.
            m_db.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Batch Number" = ? AND "Type" = ? )"
                                     R"(AND "Status" = ?)"),
                { batch, batchTypeName(m_type), Open });
        }
        transaction.commit();
    } catch (...) {
        startNew();
        throw;
    }
    startNew();
}

void StagingBatch::startNew()
{
    // Number 0 makes the next write allocate a fresh held number through writeEntry.
    m_number = 0;
    m_entries.clear();
    m_holds->releaseAllBut(0);
}

void StagingBatch::letGo()
{
    // ensureHeld takes the hold again before the next write, or throws BatchTaken.
    m_holds->releaseAllBut(0);
}

void StagingBatch::resume(const Position &position)
{
    // Releasing all but the saved number also drops a fresh number that an undone try took.
    m_number = position.number;
    m_entries = position.entries;
    m_holds->releaseAllBut(m_number);
}

void StagingBatch::settle()
{
    m_holds->releaseAllBut(m_number);
}

void StagingBatch::catchUp()
{
    // With no open row left, startNew drops the number and the hold.
    m_entries = openRowsByItem(m_number, QString());
    if (m_entries.isEmpty())
        startNew();
}

void StagingBatch::ensureHeld()
{
    // Throws only when the hold is neither kept nor retaken; taken keeps the number because
    // startNew zeroes it.
    if (m_number == 0 || m_holds->stillHeld(m_number) || m_holds->take(m_number))
        return;
    const int taken = m_number;
    startNew();
    throw BatchTaken(taken);
}

int StagingBatch::freshHeldNumber()
{
    // Inside the caller's transaction, next() keeps its lock until that transaction commits.
    const int batch = BatchNumbers(m_db).next();
    // Nobody else knows the number before the caller commits: the hold is there before its
    // rows can be seen.
    if (!m_holds->take(batch))
        throw db::DbError(QStringLiteral("The new batch %1 is held by another window.").arg(batch));
    return batch;
}

QMap<int, StagedRow> StagingBatch::openRowsByItem(int batch, const QString &lockClause) const
{
    QMap<int, StagedRow> rows;
    if (batch == 0)
        return rows;
    // lockClause comes after ORDER BY: empty, or forUpdate() to lock the rows for the caller's
    // transaction.
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" WHERE "Batch Number" = ? )"
                                               R"(AND "Type" = ? AND "Status" = ? ORDER BY %2)")
                                    .arg(rowColumns(), recordId())
            + lockClause,
        { batch, batchTypeName(m_type), Open });
    // Rows 12 and 15 for one item keep row 12.
    while (query.next()) {
        const StagedRow row = readRow(query);
        // An item's first row is the one its entries edit (openRowId).
        if (!rows.contains(row.item))
            rows.insert(row.item, row);
    }
    return rows;
}

QMap<int, StagedRow> StagingBatch::openRows() const
{
    return openRowsByItem(m_number, QString());
}

void StagingBatch::lockBatch(int batch) const
{
    // Only PostgreSQL gets an explicit lock, keyed by batch so writers of other batches do not
    // wait; it ends with the transaction.
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), { AdvisoryLockClass, batch });
}

void StagingBatch::noteEntry(int batch, int item)
{
    // Rereads the row, so the entry holds what is stored, such as a cost kept by an update; with
    // no row left, the item is dropped.
    if (const std::optional<StagedRow> row = openRowOf(batch, item, QString()))
        m_entries.insert(item, *row);
    else
        m_entries.remove(item);
}

void StagingBatch::writeEntry(int item, const std::function<void(int batch, const QVariant &existing)> &write)
{
    // Runs before the transaction, so BatchTaken comes before any write.
    ensureHeld();
    // Nonzero only when this call allocated the number, whose hold a failure releases.
    int fresh = 0;
    QMap<int, StagedRow> entries = m_entries;
    try {
        db::Transaction transaction(m_db);
        if (m_number == 0)
            fresh = freshHeldNumber();
        const int batch = fresh != 0 ? fresh : m_number;
        // Locked before openRowId is read, so two writers cannot both find no row and each insert
        // one.
        lockBatch(batch);
        write(batch, openRowId(batch, item));
        noteEntry(batch, item);
        transaction.commit();
        // Set only after the commit: a rolled-back first entry leaves the window at 0.
        m_number = batch;
    } catch (...) {
        // An undone first entry leaves its number unused: it is let go of.
        m_entries = entries;
        if (fresh != 0)
            m_holds->release(fresh);
        throw;
    }
}

void StagingBatch::stage(int item, double count, const QString &countString, Money cost, const QString &comment)
{
    writeEntry(item, [&](int batch, const QVariant &existing) {
        // The cost and comment arguments matter only for an inserted row.
        const double stored = Round5(count);
        if (existing.isValid())
            m_db.exec(
                QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = ?, "Count String" = ? WHERE %1 = ?)")
                    .arg(recordId()),
                { stored, countString.left(CountStringWidth), existing.toLongLong() });
        else
            insertRow(batch, item, stored, countString, cost, comment);
    });
}

void StagingBatch::stageCost(int item, Money cost)
{
    writeEntry(item, [&](int batch, const QVariant &existing) {
        // Without a row, the cost goes on a new row with count 0 and no count string.
        if (existing.isValid())
            m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Cost" = ? WHERE %1 = ?)").arg(recordId()),
                { cost.toVariant(), existing.toLongLong() });
        else
            insertRow(batch, item, 0, QString(), cost, QString());
    });
}

bool StagingBatch::setComment(int item, const QString &comment)
{
    // A fresh batch has no entries, so false comes back without a transaction.
    if (m_number == 0)
        return false;
    ensureHeld();
    QMap<int, StagedRow> entries = m_entries;
    try {
        db::Transaction transaction(m_db);
        lockBatch(m_number);
        const QVariant existing = openRowId(m_number, item);
        if (!existing.isValid())
            return false;
        m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Comment" = ? WHERE %1 = ?)").arg(recordId()),
            { comment.left(CommentWidth), existing.toLongLong() });
        noteEntry(m_number, item);
        transaction.commit();
    } catch (...) {
        m_entries = entries;
        throw;
    }
    return true;
}

QVariant StagingBatch::openRowId(int batch, int item) const
{
    // LIMIT 1 after the ORDER BY picks the first open row; callers test isValid() to choose
    // between update and insert.
    return m_db.scalar(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" )"
                                      R"(WHERE "Batch Number" = ? AND "Inventory Number" = ? )"
                                      R"(AND "Type" = ? AND "Status" = ? ORDER BY %1 LIMIT 1)")
                           .arg(recordId()),
        { batch, item, batchTypeName(m_type), Open });
}

void StagingBatch::insertRow(
    int batch, int item, double count, const QString &countString, Money cost, const QString &comment) const
{
    // Only inserts set the transfer date, from the clock, so it stays the date the item was first
    // staged.
    m_db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                             R"("Count String", "Cost", "Type", "Status", "Comment", "Transfer Date") )"
                             R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { batch, item, count, countString.left(CountStringWidth), cost.toVariant(), batchTypeName(m_type), Open,
            comment.left(CommentWidth), db::dateValue(m_clock().date()) });
}

void StagingBatch::withdraw(int item)
{
    if (m_number == 0)
        return;
    ensureHeld();
    // Deletes every open row of the item in the batch, not only the first.
    m_db.exec(
        QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Batch Number" = ? AND "Inventory Number" = ? )"
                       R"(AND "Type" = ? AND "Status" = ?)"),
        { m_number, item, batchTypeName(m_type), Open });
    m_entries.remove(item);
}

int StagingBatch::moveRowsToNewBatch(const QList<StagedRow> &rows)
{
    if (rows.isEmpty())
        return 0;
    // No transaction of its own: a failed save undoes the allocation and the move, and resume
    // drops the fresh hold.
    const int fresh = freshHeldNumber();
    QList<qint64> ids;
    QMap<int, StagedRow> carried;
    for (const StagedRow &row : rows) {
        ids << row.rowId;
        // Keyed by item: of two rows for one item, the later one in the list becomes the entry.
        carried.insert(row.item, row);
    }
    // Each IN-list statement binds the fresh number first, then its chunk of ids.
    db::forEachInList(ids, [&](const db::InList &list) {
        m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Batch Number" = ? WHERE %1 IN (%2))")
                      .arg(recordId(), list.marks),
            QVariantList { fresh } + list.values);
    });
    m_number = fresh;
    m_entries = carried;
    return fresh;
}

std::optional<StagedRow> StagingBatch::openRowOf(int batch, int item, const QString &lockClause) const
{
    if (batch == 0)
        return std::nullopt;
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" WHERE "Batch Number" = ? )"
                                               R"(AND "Inventory Number" = ? AND "Type" = ? AND "Status" = ? )"
                                               R"(ORDER BY %2 LIMIT 1)")
                                    .arg(rowColumns(), recordId())
            + lockClause,
        { batch, item, batchTypeName(m_type), Open });
    if (!query.next())
        return std::nullopt;
    return readRow(query);
}

std::optional<StagedRow> StagingBatch::openRow(int item) const
{
    return openRowOf(m_number, item, QString());
}

std::optional<StagedRow> StagingBatch::lockOpenRow(int item) const
{
    return openRowOf(m_number, item, m_db.forUpdate());
}

QMap<int, StagedRow> StagingBatch::lockOpenRows() const
{
    return openRowsByItem(m_number, m_db.forUpdate());
}

RowsToSave StagingBatch::lockRowsToSave()
{
    RowsToSave result;
    if (m_number == 0 || m_entries.isEmpty())
        return result;
    ensureHeld();
    // Locks every open row of the batch, even ones the window never staged.
    const QMap<int, StagedRow> locked = lockOpenRows();
    QList<int> unappliedItems;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        const auto row = locked.constFind(entry.key());
        // An entry staged as "12" whose row now reads "10" is unapplied with changed true; a row
        // deleted or closed meanwhile gives false.
        if (row != locked.cend() && sameEntry(*row, entry.value())) {
            result.rows.insert(entry.key(), *row);
            continue;
        }
        UnappliedEntry unapplied;
        unapplied.item = entry.key();
        unapplied.typed = entry.value().countString;
        unapplied.changed = row != locked.cend();
        result.unapplied.append(unapplied);
        unappliedItems << entry.key();
    }
    if (!result.unapplied.isEmpty()) {
        // An item gone from "Inventory" falls back to "Item <number>".
        QHash<int, QString> descriptions;
        db::forEachInList(unappliedItems, [&](const db::InList &list) {
            QSqlQuery query
                = m_db.exec(QStringLiteral(R"(SELECT "Number", "Description" FROM "Inventory" WHERE "Number" IN (%1))")
                                .arg(list.marks),
                    list.values);
            while (query.next())
                descriptions.insert(query.value(0).toInt(), query.value(1).toString());
        });
        for (UnappliedEntry &unapplied : result.unapplied)
            unapplied.description = descriptions.value(unapplied.item, QStringLiteral("Item %1").arg(unapplied.item));
    }
    return result;
}

void StagingBatch::closeRows(const QList<StagedRow> &rows) const
{
    // The settled values join the rows by their identifiers; the casts give PostgreSQL the
    // columns' types for the bound values.
    constexpr qsizetype Chunk = 300;
    // Each statement binds three values per row plus the status: 700 rows go as 300, 300 and 100,
    // the first two with 901 parameters.
    for (qsizetype first = 0; first < rows.size(); first += Chunk) {
        const QList<StagedRow> chunk = rows.mid(first, Chunk);
        QStringList values;
        QVariantList params { Closed };
        for (const StagedRow &row : chunk) {
            values << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS DOUBLE PRECISION), CAST(? AS NUMERIC(19,4)))");
            // Parameters follow the placeholders: Closed, then each row's id, rounded count and
            // cost; "column1" to "column3" are the VALUES list's default column names.
            params << row.rowId << Round5(row.count) << row.cost.toVariant();
        }
        m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Status" = ?, "Count" = "Settled"."column2", )"
                                 R"("Cost" = "Settled"."column3" FROM (VALUES %1) AS "Settled" )"
                                 R"(WHERE "InventoryTransactions".%2 = "Settled"."column1")")
                      .arg(values.join(QStringLiteral(", ")), recordId()),
            params);
    }
}

} // namespace batches
