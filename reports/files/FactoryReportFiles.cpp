/*
 * Turns each factory report into a report record and writes it as a file into a folder. It stops
 * with a ReportError at the first folder or file that cannot be made, and files written before the
 * failure stay on disk.
 */
#include "reports/files/FactoryReportFiles.h"

#include "platform/report/ReportErrors.h"
#include "reports/files/ReportFiles.h"
#include "reports/store/FactoryReports.h"

#include <QDir>

QStringList writeFactoryReportFiles(const QString &folder, const QDateTime &now)
{
    if (!QDir().mkpath(folder))
        throw report::ReportError(
            QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    QStringList written;
    for (const FactoryReport &factory : factoryReports()) {
        ReportRecord record;
        record.Name = factory.reportTemplate.name;
        record.ItemType = ReportRecord::Report;
        record.Author = QStringLiteral("Talvenmark");
        record.Version = QStringLiteral("1");
        record.Category = factory.category;
        record.Description = factory.reportTemplate.description;
        // Each record gets the same author, version 1, the factory flag 1 and `now` as both dates.
        record.FactoryReport = 1;
        record.Template = factory.text;
        record.DateCreated = record.DateModified = now;
        // The item type is Report, so each file gets that type's extension after the sanitized
        // name.
        const QString path = QDir(folder).filePath(SanitizeFileName(record.Name) + itemTypeExtension(record.ItemType));
        QString error;
        if (WriteReportFile(record, factory.folder, path, &error).isEmpty())
            throw report::ReportError(
                QStringLiteral("The report file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), error));
        written << path;
    }
    return written;
}
