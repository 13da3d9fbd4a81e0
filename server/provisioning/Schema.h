#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Table definitions that create the same tables on both engines. Only the column types
// differ per engine; names, keys and indexes are the same.
namespace server {

enum class ColumnType {
    Text,     // VARCHAR(size)
    Memo,     // unbounded text
    Integer,
    Identity, // auto-increment number, the table's primary key
    Money,    // NUMERIC(19,4) on PostgreSQL, REAL rounded to four decimals on SQLite
    Double,
    Date,     // DATE / 'YYYY-MM-DD'
    DateTime, // TIMESTAMP / 'YYYY-MM-DD HH:MM:SS.zzz'
    Boolean,
    Blob,
};

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;
};

struct Index
{
    QString name; // the programs' name for it, e.g. "By Code"
    QStringList columns;
    bool unique = false;
    bool caseInsensitive = false; // on UPPER(column), so lookups ignore case on both engines
};

struct TableDef
{
    QString name;
    QList<Column> columns;
    QStringList primaryKey; // besides an Identity column, which is the key by itself
    QList<Index> indexes;
};

QString columnTypeSql(db::Engine engine, const Column &column);
QString createTableSql(db::Engine engine, const TableDef &table);
// Physical index name: the table name and the programs' index name.
QString physicalIndexName(const QString &table, const QString &index);

// Creates the table and its indexes when the table is missing; answers true when it was
// created now (seed rows go only into a table created now, so a second run changes nothing).
bool ensureTable(const db::Database &db, const TableDef &table);

// Inserts one row of values in the order of the column names.
void insertRow(const db::Database &db, const QString &table, const QStringList &columns, const QVariantList &values);

// After rows were inserted with explicit identity numbers: moves PostgreSQL's generator past
// the largest number so the next insert does not collide. SQLite needs nothing.
void syncIdentity(const db::Database &db, const QString &table, const QString &column);

} // namespace server
