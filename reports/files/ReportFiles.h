#pragma once

#include "reports/store/ReportRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Report files: a report of the store written to a file with its folder name and properties in
// front (ReportFileHeader) and its template after them, and read back into a store
// (ReportImport). ".rtm" holds a report, ".ctm" a code module, ".dtm" a data module.

// The name with every backslash, slash, colon, asterisk, question mark, double quote,
// less-than, greater-than and vertical bar replaced by a blank.
QString SanitizeFileName(const QString &name);

// ".rtm", ".ctm" or ".dtm" for item types 1, 2 and 3; empty for any other.
QString itemTypeExtension(int itemType);
// The item type a file's extension stands for, ignoring case: ".dtm" 3, ".ctm" 2, any other 1.
int itemTypeFromFileName(const QString &path);
// The path a report of that item type is written to: a report-file extension of another type
// is replaced by the type's own, a path without one gets it; an item type without an
// extension leaves the path as it is.
QString reportFilePath(const QString &path, int itemType);

// Writes the report into a report file: the item type's extension is forced onto the path, the
// file replaces one of that name, and a failure leaves no file. `folderName` is the name of the
// report's folder. Answers the path written, or an empty text with the reason in `error`.
QString WriteReportFile(const ReportRecord &record, const QString &folderName, const QString &path, QString *error);

// The files an export of several reports writes into a folder, in the reports' order: each
// report's sanitized name with its item type's extension; a name an earlier report of the same
// export took (ignoring case) gets " (1)", " (2)", ... so that no report's file replaces another's.
QStringList exportFilePaths(const QString &folder, const QList<ReportRecord> &records);

// The template of an imported file as it is stored: the data-access and database-type names of
// templates made for another database engine ("daADS", "dtAdvantage") are replaced by this
// system's, ignoring case, and the template is searched (ignoring case) for SQL of that
// other engine that needs correcting.
struct ImportedTemplate
{
    QByteArray bytes;
    bool needsFixing = false;
};
ImportedTemplate fixImportedTemplate(const QByteArray &templateBytes);
// The markers of SQL that needs correcting, in the order they are searched.
const QStringList &sqlFixMarkers();
// "FIX SQL- " before the description of a report that needs correcting.
inline constexpr const char *FixSqlPrefix = "FIX SQL- ";
