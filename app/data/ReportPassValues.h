#pragma once

#include <QString>
#include <QStringList>

// Values handed to report scripts by name: entries "name=value". Nothing in the programs
// fills the list today, so report scripts read empty text.
class ReportPassValues
{
public:
    // The value of the first entry whose name equals sFieldName ignoring case; empty when none.
    QString GetReportPassValue(const QString &sFieldName) const;
    QStringList &entries() { return m_entries; }

private:
    QStringList m_entries;
};
