#include "reports/engine/DatabaseDataSource.h"

#include "platform/db/RowReader.h"
#include "platform/db/SqlValues.h"
#include "platform/report/ReportErrors.h"

#include <QSqlRecord>

namespace {

report::ReportError unreadable(const db::DbError &error)
{
    return report::ReportError(QStringLiteral("The data of the report cannot be read: %1").arg(error.message()));
}

class QueryCursor : public report::RowCursor
{
public:
    explicit QueryCursor(std::unique_ptr<db::RowReader> rows)
        : m_rows(std::move(rows))
    {
        const QSqlRecord record = m_rows->record();
        for (int i = 0; i < record.count(); ++i)
            m_columns.append(record.fieldName(i));
    }
    QStringList columns() const override { return m_columns; }
    bool next() override
    {
        try {
            return m_rows->next();
        } catch (const db::DbError &e) {
            throw unreadable(e);
        }
    }
    QVariant value(int column) const override { return m_rows->value(column); }

private:
    std::unique_ptr<db::RowReader> m_rows;
    QStringList m_columns;
};

} // namespace

std::unique_ptr<report::RowCursor> DatabaseDataSource::query(const QString &sql, const QVariantList &params)
{
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant &p : params) {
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
    try {
        return std::make_unique<QueryCursor>(std::make_unique<db::RowReader>(m_db, sql, bound));
    } catch (const db::DbError &e) {
        throw unreadable(e);
    }
}

report::ViewTestRun DatabaseDataSource::testRun(const QString &viewSql, int maxRows)
{
    report::ViewTestRun run;
    try {
        std::unique_ptr<report::RowCursor> cursor
            = query(QStringLiteral("SELECT * FROM (%1) AS \"v\" LIMIT ?").arg(viewSql), { qMax(0, maxRows) });
        run.columns = cursor->columns();
        while (cursor->next()) {
            QVariantList row;
            for (int i = 0; i < run.columns.size(); ++i)
                row.append(cursor->value(i));
            run.rows.append(row);
        }
    } catch (const report::ReportError &e) {
        run.error = e.message();
    }
    return run;
}
