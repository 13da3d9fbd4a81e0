#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/SearchCriterion.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The SQL the engine runs for a data view: the view's own SELECT wrapped as a derived table,
// restricted by the search criteria and sorted. Every criterion value is a bound parameter:
// a value is never part of the statement's text.
namespace report {

struct BoundSql
{
    QString sql;
    QVariantList params;
};

// The condition one criterion puts on a column (already quoted and qualified), its values
// appended to `params`. Throws ReportError when a value does not fit the field's type or the
// operator lacks its values. An empty text when the criterion restricts nothing.
//
// Operators on NULL: equal, less, greater, like, between and in-list never match NULL; their
// negations (not equal, not like, not between, not in list) do, so that "not equal to X"
// keeps the rows that have no value. Blank matches NULL and ''; not blank neither.
// Like takes "*" or "%" for any text and "?" or "_" for one character; a value without any
// of them matches values that begin with it; case does not count.
// A date without a time of day compared with a date-time field stands for the whole day.
QString criterionCondition(
    const QString &column, FieldType type, const SearchCriterion &criterion, QVariantList &params);

// The rows of `view` as the generator reads them. `columns` are the view's actual column
// names (criteria, sort and link fields are matched to them ignoring case); `criteria` those
// of this view; `master` and its criteria restrict a detail view to the master's rows.
// Throws MissingFieldError for a criterion, sort or link field the view does not offer.
struct ViewQuery
{
    const DataView *view = nullptr;
    QStringList columns;
    QList<FieldType> types; // per column; Unknown where not known
    QList<SearchCriterion> criteria;
    const DataView *master = nullptr;
    QStringList masterColumns;
    QList<FieldType> masterTypes;
    QList<SearchCriterion> masterCriteria;
};
BoundSql buildViewQuery(const ViewQuery &query);

// The statement that reads no row but names the view's columns.
QString columnsProbe(const DataView &view);
// The statement that reads the first non-NULL value of one column (to learn its type).
QString sampleProbe(const DataView &view, const QString &column);
// The index of a column matched ignoring case; -1 when missing.
int columnIndex(const QStringList &columns, const QString &name);

} // namespace report
