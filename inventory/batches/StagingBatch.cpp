#include "inventory/batches/StagingBatch.h"

#include "app/common/RixCommon.h"
#include "inventory/batches/BatchNumbers.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace batches {

namespace {

// Widths of the text columns of "InventoryTransactions": PostgreSQL refuses longer text.
constexpr int CountStringWidth = 15;
constexpr int CommentWidth = 100;

const QString Open = QStringLiteral("Open");
const QString Closed = QStringLiteral("Closed");

QString recordId()
{
    return db::quoteIdent(QString::fromLatin1(db::RecordIdColumn));
}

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

QString rowColumns()
{
    return recordId()
        + QStringLiteral(R"(, "Inventory Number", "Count", "Count String", "Cost", "Comment", "Transfer Date")");
}

} // namespace

QString batchTypeName(BatchType type)
{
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

StagingBatch::StagingBatch(db::Database db, BatchType type, Clock clock)
    : m_db(std::move(db))
    , m_type(type)
    , m_clock(std::move(clock))
{
}

int StagingBatch::oldestOpenBatch() const
{
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT "Batch Number" FROM "InventoryTransactions" )"
                                               R"(WHERE "Type" = ? AND "Status" = ? ORDER BY %1 LIMIT 1)")
                                    .arg(recordId()),
        { batchTypeName(m_type), Open });
    return query.next() ? query.value(0).toInt() : 0;
}

void StagingBatch::discardOpenRows() const
{
    m_db.exec(QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Type" = ? AND "Status" = ?)"),
        { batchTypeName(m_type), Open });
}

QMap<int, StagedRow> StagingBatch::openRowsByItem(const QString &lockClause) const
{
    QMap<int, StagedRow> rows;
    if (m_number == 0)
        return rows;
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" WHERE "Batch Number" = ? )"
                                               R"(AND "Type" = ? AND "Status" = ? ORDER BY %2)")
                                    .arg(rowColumns(), recordId())
            + lockClause,
        { m_number, batchTypeName(m_type), Open });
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
    return openRowsByItem(QString());
}

void StagingBatch::lockBatch(int batch) const
{
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), { AdvisoryLockClass, batch });
}

void StagingBatch::stage(int item, double count, const QString &countString, Money cost, const QString &comment)
{
    db::Transaction transaction(m_db);
    const int batch = m_number != 0 ? m_number : BatchNumbers(m_db).next();
    lockBatch(batch);
    const QVariant existing = openRowId(batch, item);
    const double stored = Round5(count);
    if (existing.isValid()) {
        m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = ?, "Count String" = ? WHERE %1 = ?)")
                      .arg(recordId()),
            { stored, countString.left(CountStringWidth), existing.toLongLong() });
    } else {
        insertRow(batch, item, stored, countString, cost, comment);
    }
    transaction.commit();
    m_number = batch;
}

void StagingBatch::stageCost(int item, Money cost)
{
    db::Transaction transaction(m_db);
    const int batch = m_number != 0 ? m_number : BatchNumbers(m_db).next();
    lockBatch(batch);
    const QVariant existing = openRowId(batch, item);
    if (existing.isValid())
        m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Cost" = ? WHERE %1 = ?)").arg(recordId()),
            { cost.toVariant(), existing.toLongLong() });
    else
        insertRow(batch, item, 0, QString(), cost, QString());
    transaction.commit();
    m_number = batch;
}

bool StagingBatch::setComment(int item, const QString &comment) const
{
    if (m_number == 0)
        return false;
    db::Transaction transaction(m_db);
    lockBatch(m_number);
    const QVariant existing = openRowId(m_number, item);
    if (!existing.isValid())
        return false;
    m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Comment" = ? WHERE %1 = ?)").arg(recordId()),
        { comment.left(CommentWidth), existing.toLongLong() });
    transaction.commit();
    return true;
}

QVariant StagingBatch::openRowId(int batch, int item) const
{
    return m_db.scalar(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" )"
                                      R"(WHERE "Batch Number" = ? AND "Inventory Number" = ? )"
                                      R"(AND "Type" = ? AND "Status" = ? ORDER BY %1 LIMIT 1)")
                           .arg(recordId()),
        { batch, item, batchTypeName(m_type), Open });
}

void StagingBatch::insertRow(
    int batch, int item, double count, const QString &countString, Money cost, const QString &comment) const
{
    m_db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                             R"("Count String", "Cost", "Type", "Status", "Comment", "Transfer Date") )"
                             R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { batch, item, count, countString.left(CountStringWidth), cost.toVariant(), batchTypeName(m_type), Open,
            comment.left(CommentWidth), db::dateValue(m_clock().date()) });
}

void StagingBatch::withdraw(int item) const
{
    if (m_number == 0)
        return;
    m_db.exec(
        QStringLiteral(R"(DELETE FROM "InventoryTransactions" WHERE "Batch Number" = ? AND "Inventory Number" = ? )"
                       R"(AND "Type" = ? AND "Status" = ?)"),
        { m_number, item, batchTypeName(m_type), Open });
}

int StagingBatch::moveOpenRowsToNewBatch()
{
    if (m_number == 0)
        return 0;
    db::Transaction transaction(m_db);
    lockBatch(m_number);
    const bool anyOpen = m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "InventoryTransactions" WHERE "Batch Number" = ? )"
                                                    R"(AND "Type" = ? AND "Status" = ? LIMIT 1)"),
                                 { m_number, batchTypeName(m_type), Open })
                             .isValid();
    if (!anyOpen) {
        m_number = 0;
        return 0;
    }
    const int fresh = BatchNumbers(m_db).next();
    m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Batch Number" = ? WHERE "Batch Number" = ? )"
                             R"(AND "Type" = ? AND "Status" = ?)"),
        { fresh, m_number, batchTypeName(m_type), Open });
    transaction.commit();
    m_number = fresh;
    return fresh;
}

std::optional<StagedRow> StagingBatch::openRowOf(int item, const QString &lockClause) const
{
    if (m_number == 0)
        return std::nullopt;
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1 FROM "InventoryTransactions" WHERE "Batch Number" = ? )"
                                               R"(AND "Inventory Number" = ? AND "Type" = ? AND "Status" = ? )"
                                               R"(ORDER BY %2 LIMIT 1)")
                                    .arg(rowColumns(), recordId())
            + lockClause,
        { m_number, item, batchTypeName(m_type), Open });
    if (!query.next())
        return std::nullopt;
    return readRow(query);
}

std::optional<StagedRow> StagingBatch::openRow(int item) const
{
    return openRowOf(item, QString());
}

std::optional<StagedRow> StagingBatch::lockOpenRow(int item) const
{
    return openRowOf(item, m_db.forUpdate());
}

void StagingBatch::closeRow(const StagedRow &row, double count, Money cost) const
{
    m_db.exec(QStringLiteral(R"(UPDATE "InventoryTransactions" SET "Count" = ?, "Cost" = ?, "Status" = ? WHERE %1 = ?)")
                  .arg(recordId()),
        { Round5(count), cost.toVariant(), Closed, row.rowId });
}

QMap<int, StagedRow> StagingBatch::lockOpenRows() const
{
    return openRowsByItem(m_db.forUpdate());
}

void StagingBatch::closeRows(const QList<StagedRow> &rows) const
{
    // The settled values join the rows by their identifiers; the casts give PostgreSQL the
    // columns' types for the bound values.
    constexpr qsizetype Chunk = 300;
    for (qsizetype first = 0; first < rows.size(); first += Chunk) {
        const QList<StagedRow> chunk = rows.mid(first, Chunk);
        QStringList values;
        QVariantList params { Closed };
        for (const StagedRow &row : chunk) {
            values << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS DOUBLE PRECISION), CAST(? AS NUMERIC(19,4)))");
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
