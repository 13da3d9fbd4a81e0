#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace report {
class ReportEngine;
struct SearchCriterion;
} // namespace report

// The operators of a criteria line, by ordinal; 0 to 13 are the engine's search operators.
enum TCriteriaOperatorType {
    ctEqual = 0,
    ctNotEqual = 1,
    ctLessThan = 2,
    ctLessThanOrEqualTo = 3,
    ctGreaterThan = 4,
    ctGreaterThanOrEqualTo = 5,
    ctLike = 6,
    ctNotLike = 7,
    ctBetween = 8,
    ctNotBetween = 9,
    ctInList = 10,
    ctNotInList = 11,
    ctBlank = 12,
    ctNotBlank = 13,
    ctDate = 14, // a date given by a keyword: "today"
};

// The search criteria a window hands to the report host to print a report for given keys, one
// line per criterion: pipeline (data view; empty: the report's main view), field, alias,
// operator ordinal, values and "T"/"F" for mandatory, each followed by ";". The fields are not
// escaped: a ";" inside a field ends it. The host turns the criteria off the report's own
// search dialog and the lines into criteria of the report.
class TReportParam : public QStringList
{
public:
    // While true, CreateSearchCriteria adds nothing.
    bool IsSQL = false;

    void AddCriteria(const QString &sPipeline, const QString &sFieldName, const QString &sFieldAlias,
        TCriteriaOperatorType ctOperator, const QString &sValues, bool boMandatory);

    // Adds the lines' criteria to the engine. A line without a field is skipped. ctDate with
    // "today" (any case) becomes equal to the server's current date: the whole day, whatever
    // the time of day a date-time field holds. ctDate with any other keyword restricts nothing.
    // A line for "OrderItemNumber" also selects, by OR, the rows whose second "Number" field of
    // the main view is in the line's values (nothing more when the main view has no second one).
    // `serverTime` answers the server's current date and time.
    void CreateSearchCriteria(report::ReportEngine &aReport, const std::function<QDateTime()> &serverTime) const;

    // The values of the first line whose field is exactly sField; empty when there is none.
    QString GetValueAsString(const QString &sField) const;
    // Those values as a whole number; 0 when empty or not a whole number.
    int GetValueAsInteger(const QString &sField) const;
    // True when the lower-cased values are not empty and "true;t;" begins with them.
    bool GetValueAsBoolean(const QString &sField) const;

    // The fields of one line, split from the left at each ";".
    static QStringList splitLine(const QString &line);

private:
    static void addOrderItemCriterion(report::ReportEngine &aReport, const report::SearchCriterion &line);
};
