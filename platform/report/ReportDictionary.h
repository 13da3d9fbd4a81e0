#pragma once

#include "platform/report/SearchCriterion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// What the designer knows of the database a report reads: the tables a report may use with
// the names people know them by, their fields with types and search flags, and the joins
// between tables. The program fills it from its own data dictionary.
struct ReportDictionary
{
    struct Table
    {
        QString name;
        QString alias;

        QString displayName() const { return alias.isEmpty() ? name : alias; }
    };
    struct Field
    {
        QString table;
        QString name;
        QString alias;
        FieldType type = FieldType::Unknown;
        bool selectable = true;
        bool searchable = false;
        bool autosearch = false;
        bool mandatory = false;

        QString displayName() const { return alias.isEmpty() ? name : alias; }
    };
    // Rows of `table1` meet rows of `table2` where each of `fields1` compares with the field of
    // `fields2` at the same position by the operator at that position ("=" when none is given).
    struct Join
    {
        QString table1;
        QString table2;
        QString joinType; // "INNER JOIN", "LEFT OUTER JOIN", ...
        QStringList fields1;
        QStringList fields2;
        QStringList operators;

        bool connects(const QString &table) const;
        // The table on the other side of the join from `table`.
        QString otherTable(const QString &table) const;
    };

    QList<Table> tables;
    QList<Field> fields;
    QList<Join> joins;

    const Table *table(const QString &name) const;
    QList<Field> fieldsOf(const QString &table) const;
    const Field *field(const QString &table, const QString &name) const;
};

} // namespace report
