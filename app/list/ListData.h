#pragma once

#include "app/list/ListFields.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The list window's reads outside its own query: the field metadata of the system database
// and the shape of the listed table.
namespace ListData {

// The metadata rows of a table ("Table Name" matched regardless of case), in the order of
// the index "By Table Name", ties by the row number.
QList<ListFieldMetadata> LoadFieldMetadata(const db::Database &system, const QString &table);

struct TableShape
{
    QStringList fields; // every column, in table order
    QSqlRecord record; // the columns with their types
    QString tieColumn; // the row number that orders ties, empty when there is none
    QStringList moneyFields; // the columns that hold money, shown with two decimals
};

// The columns of the table; the tie column is the hidden row identifier when the table has
// one, else the key field when given. Throws DbError when the table cannot be read.
TableShape ReadTableShape(const db::Database &data, const QString &table, const QString &keyField);

// The find type of a column of a query without metadata; None for types the find panel
// does not offer.
ListFieldType FieldTypeOf(const QSqlField &field);

} // namespace ListData
