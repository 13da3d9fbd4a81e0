#pragma once

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// Writes tables and indexes from logical layouts, the same way on both engines:
// - every table gets the hidden row identifier "RecordID" (SQLite INTEGER PRIMARY KEY
//   AUTOINCREMENT, PostgreSQL BIGINT identity), never one of the declared fields;
// - an AutoInc field is an INTEGER identity on PostgreSQL and, on SQLite, an INTEGER that
//   the trigger "<Table>.<Field>.AutoInc" fills with the row identifier when it was
//   inserted NULL, so Database::insert(..., field) answers it on both; an explicit number
//   (a copy, an import) moves the counter past it in the same statement (the trigger
//   "<Table>.<Field>.Explicit"), so a later number never meets it;
// - index names carry the table (physicalIndexName); a case-insensitive index is on
//   UPPER(field), a descending one on field DESC.
namespace db {

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0; // characters, for String only
};

struct IndexDef
{
    QString name;
    QStringList fields; // matched to the declared fields regardless of letter case
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
};

struct TableLayout
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

// The engine's column type of a logical field ("VARCHAR(30)", "NUMERIC(19,4)", ...).
QString columnType(Engine engine, FieldType type, int size = 0);
// The column definition as it follows ADD COLUMN or CREATE TABLE; for AutoInc on SQLite
// the trigger is made by createAutoIncTrigger.
QString columnDefinition(Engine engine, const FieldDef &field);

// Creates the table with its fields and indexes in one transaction (on both engines DDL is
// transactional): it exists whole or not at all. Throws DbError.
void createTable(const Database &database, const TableLayout &layout);
// Creates one index on an existing table; its fields are matched to the table's fields
// regardless of letter case.
void createIndex(const Database &database, const QString &table, const IndexDef &index);
// The triggers of an AutoInc field: on SQLite the one that numbers it; on both engines the
// one that moves the counter past an explicit number.
void createAutoIncTrigger(const Database &database, const QString &table, const QString &field);
// After rows were inserted with explicit numbers in an AutoInc field: makes the numbers the
// database hands out next lie past the largest one there, so they cannot collide. On
// PostgreSQL it moves the identity's sequence; on SQLite, where the trigger copies the row
// identifier, it raises the table's row identifier counter (never lowers it).
void syncAutoInc(const Database &database, const QString &table, const QString &field);

} // namespace db
