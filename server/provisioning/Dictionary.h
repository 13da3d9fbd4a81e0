#pragma once

#include "platform/db/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the system database says about the tables the programs list and report on: each
// table's fields in table order with their type, for the list windows' field metadata and
// the report dictionary. The fields are those of the tables' own layouts, so a field added to
// a table is listed with it.
namespace server {

struct DictionaryTable
{
    db::TableLayout layout; // the table's name and fields
    QString keyField; // the list's key
    QString nameField; // the list's name column
    QStringList viewDefault; // the list's default columns
    QStringList alsoRequired; // always selected besides key and name
    bool inventoryTable = false; // one of the twelve tables of the inventory program
};

// The inventory tables of `inventoryTables` (the inventory program's layouts, in their
// order), then the other listed tables (register products, report store). Throws DbError
// when a handed layout is not one the lists know, or when the lists name a field that its
// layout lacks.
QList<DictionaryTable> dictionaryTables(const QList<db::TableLayout> &inventoryTables);

struct DictionaryJoin
{
    QString table1, table2, joinType, fields1, fields2, operators;
};
const QList<DictionaryJoin> &dictionaryJoins();

// "dtString", "dtInteger", ...: the type names of the list windows' metadata; money is
// listed as a floating value there and as "dtCurrency" in the report dictionary.
QString listTypeName(db::FieldType type);
QString dataTypeName(db::FieldType type);

} // namespace server
