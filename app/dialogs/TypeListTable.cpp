/*
 * Wraps one description lookup table whose name is chosen at construction. Reads sort by
 * description, while writes cut text to the field width and stamp the injected clock. Each
 * statement quotes the table name as an identifier.
 */
#include "app/dialogs/TypeListTable.h"

#include "platform/db/SqlValues.h"

#include <QFileInfo>

TypeListTable::TypeListTable(db::Database database, QString tableName, ServerClock serverClock)
    : m_db(std::move(database))
    , m_table(std::move(tableName))
    , m_clock(std::move(serverClock))
{
}

QString TypeListTable::kindName() const
{
    // completeBaseName drops only the last suffix, so "InventoryCategory" gives
    // "inventorycategory" and "a.b.c" gives "a.b".
    return QFileInfo(m_table).completeBaseName().toLower();
}

QList<TypeListTable::Row> TypeListTable::rows() const
{
    // Rows with a null description come first, then the rest by description, then by RecordID.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"RecordID\", \"Description\" FROM %1 "
                                           "ORDER BY \"Description\" NULLS FIRST, \"RecordID\"")
                                .arg(db::quoteIdent(m_table)));
    QList<Row> result;
    while (q.next())
        result.append({ q.value(0).toLongLong(), q.value(1).toString() });
    return result;
}

QStringList TypeListTable::descriptions() const
{
    QStringList result;
    for (const Row &row : rows())
        result.append(row.description);
    return result;
}

bool TypeListTable::contains(const QString &description) const
{
    // Comparing the cut text lets a description longer than 30 characters find the row it was
    // stored as.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Description\" = ?").arg(db::quoteIdent(m_table)),
                   { fitted(description) })
               .toLongLong()
        > 0;
}

// The field holds 30 characters; longer text is cut as the field would cut it, the same on
// both engines.
QString TypeListTable::fitted(const QString &description) const
{
    return description.left(DescriptionLength);
}

qint64 TypeListTable::append(const QString &description) const
{
    // The clock is read once per write, and the id returned comes from the insert's "RecordID"
    // column.
    return m_db.insert(QStringLiteral("INSERT INTO %1 (\"Description\", \"Date Modified\") VALUES (?, ?)")
                           .arg(db::quoteIdent(m_table)),
        { fitted(description), db::dateTimeValue(m_clock()) }, QStringLiteral("RecordID"));
}

void TypeListTable::rename(qint64 id, const QString &description) const
{
    m_db.exec(QStringLiteral("UPDATE %1 SET \"Description\" = ?, \"Date Modified\" = ? WHERE \"RecordID\" = ?")
                  .arg(db::quoteIdent(m_table)),
        { fitted(description), db::dateTimeValue(m_clock()), id });
}

void TypeListTable::remove(qint64 id) const
{
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE \"RecordID\" = ?").arg(db::quoteIdent(m_table)), { id });
}
