#pragma once

#include "platform/db/Database.h"
#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// The reports supplied with the system (reports/factory/): each a template in the report
// format, the folder it belongs in, its category and, for the purchase order and the transfer
// form, the program option that names the report the windows print.
struct FactoryReport
{
    QString file;
    QString folder;
    QString category;
    QString programOption;
    QByteArray text;
    report::ReportTemplate reportTemplate;
};

// Every factory report, read from the program's resources. Throws report::ReportError when one
// cannot be read.
QList<FactoryReport> factoryReports();

// Puts the factory reports into a report store that lacks them: each in its folder (made when
// missing) as a factory report of that name. A factory report already there stays as it is.
// Runs in one transaction. Answers, per program option, the number of the report it names.
// Throws db::DbError.
QMap<QString, int> installFactoryReports(const db::Database &systemDatabase, const QDateTime &now);
