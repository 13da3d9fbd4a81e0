/*
 * Loads the report data dictionary from the system database. The constructor reads the table and
 * field inventories once and keeps them, while joins are queried afresh on each call. Lookups by
 * table and field name ignore case. forDesigner converts all three into the designer's form, and
 * readOrEmpty turns a database error while reading into an empty dictionary and a warning.
 */
#include "reports/store/DataDictionary.h"

#include "platform/db/DbError.h"

#include <QDebug>
#include <QSqlQuery>

namespace {
bool flag(const QVariant &v)
{
    // A flag is set only when its trimmed text is "T" in either case; e.g. " t " is true, while
    // "Y", "1" or a null value are false.
    return v.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}
} // namespace

DataDictionary::DataDictionary(db::Database systemDatabase)
    : m_db(std::move(systemDatabase))
{
    // Tables come ordered by name and fields by table, then by their Number column, so fields()
    // returns a table's fields in that order.
    QSqlQuery t = m_db.exec(
        QStringLiteral(R"(SELECT "Table Name", "Table Alias" FROM "MDTableInventory" ORDER BY "Table Name")"));
    while (t.next())
        m_tables.append({ t.value(0).toString(), t.value(1).toString() });
    QSqlQuery f = m_db.exec(QStringLiteral(
        R"(SELECT "Table Name", "Field Name", "Field Alias", "Data Type", "Selectable", "Searchable", "Sortable", )"
        R"("Autosearch", "Mandatory", "Width Default" FROM "MDFieldInventory" ORDER BY "Table Name", "Number")"));
    while (f.next())
        m_fields.append({ f.value(0).toString(), f.value(1).toString(), f.value(2).toString(), f.value(3).toString(),
            flag(f.value(4)), flag(f.value(5)), flag(f.value(6)), flag(f.value(7)), flag(f.value(8)),
            f.value(9).toInt() });
}

QList<DataDictionary::Field> DataDictionary::fields(const QString &table) const
{
    QList<Field> list;
    for (const Field &f : m_fields)
        if (f.table.compare(table, Qt::CaseInsensitive) == 0)
            list.append(f);
    return list;
}

const DataDictionary::Field *DataDictionary::field(const QString &table, const QString &name) const
{
    for (const Field &f : m_fields)
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QList<DataDictionary::Join> DataDictionary::joins() const
{
    QList<Join> list;
    // A dictionary whose database is not valid answers no joins instead of querying.
    if (!m_db.isValid())
        return list;
    QSqlQuery q = m_db.exec(QStringLiteral(
        R"(SELECT "Table 1 Name", "Table 2 Name", "Join Type", "Field 1 Names", "Field 2 Names", "Operators" )"
        R"(FROM "ReportJoinInventory" ORDER BY "Number")"));
    // Field names and operators are stored as ';'-separated text; empty pieces are dropped, so
    // "A;;B;" gives two names.
    const auto split = [](const QVariant &v) { return v.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts); };
    while (q.next())
        list.append({ q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), split(q.value(3)),
            split(q.value(4)), split(q.value(5)) });
    return list;
}

report::ReportDictionary DataDictionary::forDesigner() const
{
    report::ReportDictionary d;
    for (const Table &t : m_tables)
        d.tables.append({ t.name, t.alias });
    for (const Field &f : m_fields)
        d.fields.append({ f.table, f.name, f.alias, f.type(), f.selectable, f.searchable, f.autosearch, f.mandatory });
    for (const Join &j : joins())
        d.joins.append({ j.table1, j.table2, j.joinType, j.fields1, j.fields2, j.operators });
    return d;
}

DataDictionary DataDictionary::readOrEmpty(const db::Database &systemDatabase)
{
    try {
        return DataDictionary(systemDatabase);
    } catch (const db::DbError &error) {
        qWarning().noquote() << "The report dictionary cannot be read:" << error.message();
        return {};
    }
}
