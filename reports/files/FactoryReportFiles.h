#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Writes every factory report (reports/factory/) as a report file into `folder`, made when
// missing: named after the report, naming the folder the report belongs in, marked as a
// factory report. The setup utility imports such files from the server's "Report Import"
// folder. Answers the files written; throws report::ReportError when one cannot be written.
QStringList writeFactoryReportFiles(const QString &folder, const QDateTime &now);
