#pragma once

#include "platform/report/ReportDictionary.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

// Data views built from the dictionary: a manager picks a table, the tables joined to it and
// the fields to print; the builder writes the SQL (every name quoted, joins as the dictionary
// defines them) and the view's field list with types and dictionary names.
namespace report {

struct ViewChoice
{
    struct Column
    {
        QString table;
        QString field;
    };

    QString name;
    QString table;
    // Joined in this order; each joins a table that is already in the view.
    QStringList joinedTables;
    QList<Column> columns;
};

struct BuiltView
{
    DataView view;
    // A criterion for each chosen field that the dictionary marks for automatic search.
    QList<SearchCriterion> criteria;
};

// The tables that a dictionary join connects with one of `tablesInView` and that are not in it
// yet, in the dictionary's order.
QStringList joinableTables(const ReportDictionary &dictionary, const QStringList &tablesInView);

// Builds the view; throws ReportError saying what is wrong with the choice (a table or field
// the dictionary lacks, a table that joins none before it, a join the builder cannot write).
BuiltView buildDictionaryView(const ReportDictionary &dictionary, const ViewChoice &choice);

} // namespace report
