#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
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
};

class DataSource
{
public:
    virtual ~DataSource() = default;
    // Runs the statement; throws ReportError (or the source's own error) when it fails.
    virtual std::unique_ptr<RowCursor> query(const QString &sql, const QVariantList &params) = 0;
};

} // namespace report
