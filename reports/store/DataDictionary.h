#pragma once

#include "platform/db/Database.h"
#include "platform/report/ReportDictionary.h"
#include "platform/report/SearchCriterion.h"

#include <QList>
#include <QString>

// The report dictionary of the system database: the tables and fields a report may use, with
// their aliases and types ("MDTableInventory", "MDFieldInventory"), and the joins between
// tables ("ReportJoinInventory"). Tables and fields are read once, when the dictionary is
// loaded; the joins are read each time they are asked for.
class DataDictionary
{
public:
    struct Table
    {
        QString name;
        QString alias;
    };
    struct Field
    {
        QString table;
        QString name;
        QString alias;
        QString dataType; // "dtString", "dtDate", ...
        bool selectable = false;
        bool searchable = false;
        bool sortable = false;
        bool autosearch = false;
        bool mandatory = false;
        int width = 0;

        report::FieldType type() const { return report::fieldTypeFromName(dataType); }
    };
    struct Join
    {
        QString table1, table2, joinType;
        QStringList fields1, fields2, operators;
    };

    DataDictionary() = default;
    // Reads tables and fields; throws db::DbError.
    explicit DataDictionary(db::Database systemDatabase);
    // The dictionary of the system database, or an empty one when it cannot be read (the reason
    // goes to the program's log): reports still open, their fields are then shown unlisted.
    static DataDictionary readOrEmpty(const db::Database &systemDatabase);

    const QList<Table> &tables() const { return m_tables; }
    QList<Field> fields(const QString &table) const;
    // The field of a table, names compared ignoring case; null when the dictionary lacks it.
    const Field *field(const QString &table, const QString &name) const;
    QList<Join> joins() const;
    // Tables, fields and joins as the report designer works with them.
    report::ReportDictionary forDesigner() const;

private:
    db::Database m_db;
    QList<Table> m_tables;
    QList<Field> m_fields;
};
