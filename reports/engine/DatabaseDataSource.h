#pragma once

#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/DesignTarget.h"
#include "platform/report/ReportGenerator.h"

// The report engine's rows from a database of either engine. Dates and date-times are bound in
// the form both engines compare (db::dateValue, db::dateTimeValue). A template's SQL may come
// from an imported report file, so it runs as exactly one query, read a batch at a time
// (db::RowReader): however many rows it has, the reader keeps control between rows, and the
// control given holds while the database works on the statement. A statement that fails, at
// once or at any row, becomes a ReportError carrying the database's own words.
class DatabaseDataSource : public report::DataSource
{
public:
    explicit DatabaseDataSource(db::Database database)
        : m_db(std::move(database))
    {
    }

    using report::DataSource::query;
    std::unique_ptr<report::RowCursor> query(
        const QString &sql, const QVariantList &params, const report::ReadControl &control) override;
    // The SQL editor's test run of a view's statement: its column names and its first `maxRows`
    // rows (none below 0), or the database's words when it fails. The view runs inside a
    // statement with a bound limit, so text after the view's own SELECT is refused, not run. It
    // may take as long as a report's run may read its data (`timeLimit`), no longer.
    report::ViewTestRun testRun(const QString &viewSql, int maxRows,
        std::chrono::milliseconds timeLimit = report::GenerateOptions::DefaultDataTimeLimit);
    const db::Database &database() const { return m_db; }

private:
    db::Database m_db;
};
