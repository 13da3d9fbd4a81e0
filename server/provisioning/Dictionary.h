#pragma once

#include <QList>
#include <QString>

// What the system database says about the tables the programs list and report on: each
// table's fields in table order with their type, for the list windows' field metadata and
// the report dictionary.
namespace server {

enum class FieldKind { String, Integer, AutoInc, Float, Currency, Boolean, Date, DateTime, Memo, Blob };

struct DictionaryField
{
    QString name;
    FieldKind kind;
    int size = 0;
};

struct DictionaryTable
{
    QString name;
    QList<DictionaryField> fields;
    QString keyField; // the list's key
    QString nameField; // the list's name column
    QStringList viewDefault; // the list's default columns
    QStringList alsoRequired; // always selected besides key and name
    bool inventoryTable = false; // one of the twelve tables of the inventory program
};

// The twelve inventory tables, then the other listed tables (register products, report store).
const QList<DictionaryTable> &dictionaryTables();

struct DictionaryJoin
{
    QString table1, table2, joinType, fields1, fields2, operators;
};
const QList<DictionaryJoin> &dictionaryJoins();

// "dtString", "dtInteger", ...: the type names of the list windows' metadata; money is
// listed as a floating value there and as "dtCurrency" in the report dictionary.
QString listTypeName(FieldKind kind);
QString dataTypeName(FieldKind kind);

} // namespace server
