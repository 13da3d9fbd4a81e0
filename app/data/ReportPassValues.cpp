/*
 * Scans the "name=value" entries in order and splits each at the first "=", so "a=b=c" gives name
 * "a" and value "b=c". The first match wins.
 */
#include "app/data/ReportPassValues.h"

QString ReportPassValues::GetReportPassValue(const QString &sFieldName) const
{
    for (const QString &entry : m_entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // An entry without a name ("=x") names nothing.
        if (equals <= 0)
            continue;
        if (entry.left(equals).compare(sFieldName, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return {};
}
