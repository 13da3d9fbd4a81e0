#pragma once

#include "app/list/ListFields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// One statement and its bound values.
struct SqlText
{
    QString sql;
    QVariantList params;
};

// The list's query, ready to be read a page at a time. Rows are ordered by the sort field
// (NULL lowest: first ascending, last descending) and then by the tie column, the row's
// number, so the order is total and the same on both engines. With a tie column the pages
// continue after the last row read (keyset); without one they are read by offset.
struct ListStatement
{
    QString selectList; // the columns the list selects, hidden key columns last
    QString table;
    QString where; // "WHERE (...)" or empty
    QVariantList params; // the where clause's values
    QString sortField; // empty: ordered by the tie column alone
    bool ascending = true;
    QString tieColumn; // empty: no total order, pages by offset
    int keyColumns = 0; // hidden columns at the end of the select list: sort field, tie column

    QString orderBy() const;
    // The whole query (no paging).
    SqlText all() const;
    // The first page.
    SqlText firstPage(int limit) const;
    // The page after the row whose sort and tie values are given (keyset paging).
    SqlText pageAfter(int limit, const QVariant &lastSort, const QVariant &lastTie) const;
    // The page at an offset (without a tie column).
    SqlText pageAt(int limit, int offset) const;
    // How many rows come before the row with these sort and tie values.
    SqlText countBefore(const QVariant &sort, const QVariant &tie) const;
    // The sort and tie values of the row whose key column matches the key, ignoring case.
    SqlText keyRow(const QString &keyField, const QString &key) const;

    bool keyset() const { return !tieColumn.isEmpty(); }
    bool sortsByTieOnly() const { return sortField.isEmpty() || sortField == tieColumn; }

private:
    QString whereWith(const QString &condition) const;
};

// What the find panel asks for, turned into a clause with bound values.
struct FindClause
{
    enum class Status {
        None, // no value or no field: the list shows all rows
        Added, // the clause filters the list
        Invalid, // the value does not fit the field's type; message says why
        Unsearchable, // the field's type cannot be searched; message says so
    };
    Status status = Status::None;
    QString sql; // the condition inside "WHERE (...)"
    QVariantList params;
    QString message;
};

// Builds the SQL of a list window: the select list from the saved columns or the field
// metadata, the find clause and the order. Holds the list's state between runs: the select
// list only ever grows while the window lives (later column choices add to it).
class ListQueryBuilder
{
public:
    enum class BaseBuild { Kept, FromColumns, FromMetadata };

    void setTable(const QString &table) { m_table = table; }
    QString table() const { return m_table; }
    void setPrimaryKeyField(const QString &field) { m_primaryKeyField = field; }
    void setCenterNameField(const QString &field) { m_centerNameField = field; }
    // The columns the table has; when known, columns it lacks (a layout saved before a field
    // went away) are left out of the query instead of failing it.
    void setTableFields(const QStringList &fields) { m_tableFields = fields; }
    // The row number that orders ties; empty when the table has none.
    void setTieColumn(const QString &column) { m_tieColumn = column; }

    // Field definitions from the metadata rows (every row; memo and large types included).
    static QList<ListFieldDef> fieldDefsFrom(const QList<ListFieldMetadata> &metadata);
    void setFieldDefs(const QList<ListFieldDef> &defs) { m_fieldDefs = defs; }
    const QList<ListFieldDef> &fieldDefs() const { return m_fieldDefs; }
    const ListFieldDef *fieldDef(const QString &name) const;
    // The default column list: the "View Default" rows in metadata order.
    static QStringList DefaultColumns(const QList<ListFieldMetadata> &metadata);

    // Builds the select list when it is empty, then adds what the column list and the
    // required fields lack.
    BaseBuild BuildBaseSQL(const QStringList &columnList, const QList<ListFieldMetadata> &metadata);
    QStringList baseColumns() const { return m_baseColumns; } // "*" alone selects every column
    QString baseSelect() const; // "SELECT ..." as the list's first line

    // The clause for a find value in a field (by field name).
    FindClause findClause(const QString &findText, const QString &fieldName) const;

    QString sortField() const { return m_sortField; }
    void setSortField(const QString &field) { m_sortField = field; }
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending) { m_ascending = ascending; }
    // A click on a column title: a new column sorts ascending, the same one flips.
    void sortByTitle(const QString &field);
    // The field the list is ordered by: the sort field, else the name field, else the key.
    QString effectiveSortField() const;
    QString lastSortField() const { return m_lastSortField; }

    // The statement for a run with this find clause (None adds no condition). Records the
    // sort field as the last one used.
    ListStatement statement(const FindClause &find);

private:
    bool hasTableField(const QString &field) const;
    void addColumn(const QString &field);

    QString m_table;
    QString m_primaryKeyField;
    QString m_centerNameField;
    QStringList m_tableFields;
    QString m_tieColumn;
    QList<ListFieldDef> m_fieldDefs;
    QStringList m_baseColumns;
    QString m_sortField;
    QString m_lastSortField;
    bool m_ascending = true;
};
