#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>

// Where the report engine reads its rows: the application database in the programs, anything
// that runs SQL SELECT statements with bound '?' values elsewhere. Dates and date-times are
// bound as QDate and QDateTime; the source hands them to its database in the database's form.
namespace report {

// The rows of one statement, read forward once.
class RowCursor
{
public:
    virtual ~RowCursor() = default;
    virtual QStringList columns() const = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // The value, for a caller that reads each value of a row once: the cursor may hand it over
    // instead of a copy.
    virtual QVariant take(int column) { return value(column); }
};

// How long a statement and the reading of its rows may go on, and who may stop them. Both hold
// while the database works on the statement, also when no row comes for ever.
struct ReadControl
{
    // Past it the source stops the statement and throws ReadTimeLimit.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // Asked on the caller's thread a few times a second while the database works and the rows
    // have not come; answering false stops the statement and the source throws RunCancelled. It
    // may process window events; the database's connection is the statement's while its rows
    // are read.
    std::function<bool()> keepWaiting;
    // The most bytes one value may take: a statement that makes a larger one fails with a
    // ReportError naming the bound, at the step that would make it, instead of making it first;
    // 0 leaves it to the database.
    qint64 largestValue = 0;
};

class DataSource
{
public:
    virtual ~DataSource() = default;
    // Runs the statement; throws ReportError (or the source's own error) when it fails, at
    // once or at any row, and RunCancelled or ReadTimeLimit when the control stops it.
    virtual std::unique_ptr<RowCursor> query(const QString &sql, const QVariantList &params, const ReadControl &control)
        = 0;
    std::unique_ptr<RowCursor> query(const QString &sql, const QVariantList &params)
    {
        return query(sql, params, ReadControl());
    }
};

} // namespace report
