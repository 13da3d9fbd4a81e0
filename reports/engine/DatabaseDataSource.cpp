/*
 * Adapts the database's row reader to the report engine's cursor interface. query converts date
 * parameters, copies the engine's read limits into the reader's options and wraps the reader in a
 * QueryCursor. A database error raised while opening the reader or stepping to the next row is
 * turned into a report exception by throwReportError. testRun uses query to fetch a bounded sample
 * of a view and turns read errors into text in its result.
 */
#include "reports/engine/DatabaseDataSource.h"

#include "platform/db/RowReader.h"
#include "platform/db/SqlValues.h"
#include "platform/report/ReportErrors.h"

namespace {

// The reader's failures as the report engine knows them.
[[noreturn]] void throwReportError(const db::DbError &error)
{
    // A stopped read is either a cancellation or, for any other reason, the time limit; only other
    // database errors carry the database's message.
    if (const auto *stopped = dynamic_cast<const db::ReadStopped *>(&error)) {
        if (stopped->reason() == db::ReadStopped::Reason::Cancelled)
            throw report::RunCancelled();
        throw report::ReadTimeLimit();
    }
    throw report::ReportError(QStringLiteral("The data of the report cannot be read: %1").arg(error.message()));
}

class QueryCursor : public report::RowCursor
{
public:
    explicit QueryCursor(std::unique_ptr<db::RowReader> rows)
        : m_rows(std::move(rows))
        , m_columns(m_rows->columns())
    {
    }
    QStringList columns() const override { return m_columns; }
    bool next() override
    {
        try {
            return m_rows->next();
        } catch (const db::DbError &e) {
            // throwReportError never returns, so no value is needed after it.
            throwReportError(e);
        }
    }
    QVariant value(int column) const override { return m_rows->value(column); }
    QVariant take(int column) override { return m_rows->take(column); }

private:
    std::unique_ptr<db::RowReader> m_rows;
    QStringList m_columns;
};

} // namespace

std::unique_ptr<report::RowCursor> DatabaseDataSource::query(
    const QString &sql, const QVariantList &params, const report::ReadControl &control)
{
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant &p : params) {
        // Only QDate and QDateTime values are converted; every other parameter is bound as given.
        switch (p.metaType().id()) {
        case QMetaType::QDate:
            bound.append(db::dateValue(p.toDate()));
            break;
        case QMetaType::QDateTime:
            bound.append(db::dateTimeValue(p.toDateTime()));
            break;
        default:
            bound.append(p);
            break;
        }
    }
    db::ReadOptions options;
    options.deadline = control.deadline;
    options.keepWaiting = control.keepWaiting;
    options.largestValue = control.largestValue;
    try {
        return std::make_unique<QueryCursor>(std::make_unique<db::RowReader>(m_db, sql, bound, std::move(options)));
    } catch (const db::DbError &e) {
        throwReportError(e);
    }
}

report::ViewTestRun DatabaseDataSource::testRun(
    const QString &viewSql, int maxRows, std::chrono::milliseconds timeLimit)
{
    report::ViewTestRun run;
    report::ReadControl control;
    control.deadline = std::chrono::steady_clock::now() + timeLimit;
    control.largestValue = report::GenerateOptions::DefaultByteLimit;
    try {
        std::unique_ptr<report::RowCursor> cursor
            = query(QStringLiteral("SELECT * FROM (%1) AS \"v\" LIMIT ?").arg(viewSql), { qMax(0, maxRows) }, control);
        run.columns = cursor->columns();
        while (cursor->next()) {
            QVariantList row;
            for (int i = 0; i < run.columns.size(); ++i)
                row.append(cursor->value(i));
            run.rows.append(row);
        }
    } catch (const report::ReportError &e) {
        run.error = e.message();
    } catch (const report::ReadTimeLimit &) {
        // The limit is shown in seconds: 30000 ms reads as 30, and 1500 ms as 1.5.
        run.error = QStringLiteral("The data view was stopped: its rows did not all come within %1 seconds.")
                        .arg(QString::number(double(timeLimit.count()) / 1000.0));
    }
    return run;
}
