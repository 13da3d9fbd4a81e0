#pragma once

#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/DesignTarget.h"

// The report engine's rows from a database of either engine. Dates and date-times are bound in
// the form both engines compare (db::dateValue, db::dateTimeValue). A template's SQL may come
// from an imported report file, so it runs as exactly one query, read a batch at a time
// (db::RowReader): however many rows it has, the reader keeps control between rows. A statement
// that fails, at once or at any row, becomes a ReportError carrying the database's own words.
class DatabaseDataSource : public report::DataSource
{
public:
    explicit DatabaseDataSource(db::Database database)
        : m_db(std::move(database))
    {
    }

    std::unique_ptr<report::RowCursor> query(const QString &sql, const QVariantList &params) override;
    // The SQL editor's test run of a view's statement: its column names and its first `maxRows`
    // rows (none below 0), or the database's words when it fails. The view runs inside a
    // statement with a bound limit, so text after the view's own SELECT is refused, not run.
    report::ViewTestRun testRun(const QString &viewSql, int maxRows);
    const db::Database &database() const { return m_db; }

private:
    db::Database m_db;
};
