#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

// The logical field types the programs work with. Other is a column of a type outside
// this list (found in a table we did not create); its declared type says what it is.
enum class FieldType { AutoInc, Integer, Float, Currency, Boolean, Date, DateTime, Memo, String, Blob, Other };

QString fieldTypeName(FieldType type);

// The hidden row identifier every table of ours carries; not one of the declared fields.
inline constexpr const char *RecordIdColumn = "RecordID";

struct FieldInfo
{
    QString name;
    FieldType type = FieldType::Other;
    int size = 0; // characters, for String only
    QString declaredType; // the engine's own spelling of the type
};

struct IndexColumn
{
    QString field; // the declared field's spelling, or the expression's text when no field matches
    bool descending = false;
    bool caseInsensitive = false; // the index is on UPPER(field)
};

struct IndexInfo
{
    QString name; // logical name: the physical name without its "<Table>." prefix
    QString physicalName;
    bool unique = false;
    // Covers only the rows of a WHERE clause: an aid to the engine's own queries, never one of
    // a table's named indexes.
    bool partial = false;
    QList<IndexColumn> columns;

    QStringList fields() const;
    bool descending() const; // every column descending
    bool caseInsensitive() const; // every column compared in upper case
};

struct TableInfo
{
    QString name;
    bool hasRecordId = false;
    QList<FieldInfo> fields; // declared fields in order, without the row identifier
    QList<IndexInfo> indexes; // secondary indexes in creation order, without the primary key

    // Field and index names match regardless of letter case.
    std::optional<FieldInfo> findField(const QString &name) const;
    std::optional<IndexInfo> findIndex(const QString &name) const;
};

// Reads what a live database holds, on either engine, from the engine's own catalogue.
class Catalog
{
public:
    explicit Catalog(Database database);

    QStringList tables() const; // sorted by name
    bool hasTable(const QString &table) const;
    // Throws DbError when the table does not exist.
    TableInfo table(const QString &table) const;
    QList<FieldInfo> fields(const QString &table) const;
    QList<IndexInfo> indexes(const QString &table) const;
    std::optional<FieldInfo> findField(const QString &table, const QString &field) const;
    std::optional<IndexInfo> findIndex(const QString &table, const QString &index) const;

private:
    TableInfo readSqlite(const QString &table) const;
    TableInfo readPostgres(const QString &table) const;

    Database m_db;
};

// Index names are per table in the programs' vocabulary; the engines keep them per schema,
// so the physical name carries the table: "Inventory.BY NUMBER". Throws DbError when the
// name is longer than PostgreSQL keeps (it would cut it silently).
QString physicalIndexName(const QString &table, const QString &index);
// The logical name of a physical index name of that table.
QString logicalIndexName(const QString &table, const QString &physical);

} // namespace db
