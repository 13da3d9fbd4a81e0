/*
 * Reads what the list window needs beyond its rows: the metadata rows of a table from the system
 * database, the listed table's columns from an empty query, its money columns from the catalog,
 * and the find type of a column taken from a query record.
 */
#include "app/list/ListData.h"

#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QSqlField>

namespace ListData {

QList<ListFieldMetadata> LoadFieldMetadata(const db::Database &system, const QString &table)
{
    QList<ListFieldMetadata> rows;
    // An invalid system database or an empty table name gives no rows, and no query is run.
    if (!system.isValid() || table.isEmpty())
        return rows;
    QSqlQuery query = system.exec(
        QStringLiteral(
            R"(SELECT "Field Name", "Field Alias", "Field Type", "Sortable", "Width Default", "View Default", )"
            R"("Query Requires" FROM "MDFieldInventory" WHERE UPPER("Table Name") = UPPER(?) )"
            R"(ORDER BY UPPER("Table Name") NULLS FIRST, "Number")"),
        { table });
    while (query.next()) {
        ListFieldMetadata row;
        row.fieldName = query.value(0).toString();
        row.fieldAlias = query.value(1).toString();
        row.fieldType = query.value(2).toString();
        // Only an exact "T" counts, so "t" or "Y" leave the field unsortable.
        row.sortable = query.value(3).toString() == QLatin1String("T");
        row.widthDefault = query.value(4).toInt();
        row.viewDefault = db::readBool(query.value(5));
        row.queryRequires = db::readBool(query.value(6));
        rows.append(row);
    }
    return rows;
}

TableShape ReadTableShape(const db::Database &data, const QString &table, const QString &keyField)
{
    TableShape shape;
    // The always-false condition returns no rows but still yields the record of column names and
    // types.
    QSqlQuery query = data.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(db::quoteIdent(table)));
    shape.record = query.record();
    for (int i = 0; i < shape.record.count(); ++i)
        shape.fields.append(shape.record.fieldName(i));
    const QString recordId = QString::fromLatin1(db::RecordIdColumn);
    // The hidden row identifier wins over the key field; with neither present, the tie column
    // stays empty.
    if (shape.fields.contains(recordId))
        shape.tieColumn = recordId;
    else if (shape.fields.contains(keyField))
        shape.tieColumn = keyField;
    // The list metadata calls money a floating-point field; the table itself knows better.
    for (const db::FieldInfo &field : db::Catalog(data).table(table).fields)
        if (field.type == db::FieldType::Currency)
            shape.moneyFields.append(field.name);
    return shape;
}

ListFieldType FieldTypeOf(const QSqlField &field)
{
    // Mapped by the column's value type alone; every type not listed, such as a byte array, gives
    // None.
    switch (field.metaType().id()) {
    case QMetaType::QString:
        return ListFieldType::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ListFieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ListFieldType::Float;
    case QMetaType::Bool:
        return ListFieldType::Boolean;
    case QMetaType::QDate:
        return ListFieldType::Date;
    case QMetaType::QTime:
        return ListFieldType::Time;
    case QMetaType::QDateTime:
        return ListFieldType::DateTime;
    default:
        return ListFieldType::None;
    }
}

} // namespace ListData
