/*
 * Looks up the dictionary's tables and fields by name. Table names and field names are compared
 * without regard to case. Each lookup scans its list in order, so when names repeat, the first
 * match wins.
 */
#include "platform/report/ReportDictionary.h"

namespace report {

namespace {

bool sameTable(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ReportDictionary::Join::connects(const QString &table) const
{
    return sameTable(table1, table) || sameTable(table2, table);
}

// Answers table1 whenever `table` is not table1, so a table that the join does not touch also gets
// table1; call connects() first when that matters.
QString ReportDictionary::Join::otherTable(const QString &table) const
{
    return sameTable(table1, table) ? table2 : table1;
}

const ReportDictionary::Table *ReportDictionary::table(const QString &tableName) const
{
    for (const Table &t : tables)
        if (sameTable(t.name, tableName))
            return &t;
    return nullptr;
}

QList<ReportDictionary::Field> ReportDictionary::fieldsOf(const QString &tableName) const
{
    QList<Field> list;
    for (const Field &f : fields)
        if (sameTable(f.table, tableName))
            list.append(f);
    return list;
}

const ReportDictionary::Field *ReportDictionary::field(const QString &tableName, const QString &fieldName) const
{
    for (const Field &f : fields)
        if (sameTable(f.table, tableName) && f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace report
