/*
 * Maps report records and item types to file names and writes a record as a report file: the
 * header built from the record's properties, then the template bytes. reportExtensions fixes the
 * extension order that itemTypeExtension indexes, and reportFilePath uses both to settle the path
 * WriteReportFile actually writes. fixImportedTemplate rewrites imported templates and checks them
 * against the marker list from sqlFixMarkers.
 */
#include "reports/files/ReportFiles.h"

#include "reports/files/ReportFileHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {

const QStringList &reportExtensions()
{
    static const QStringList extensions { QStringLiteral(".rtm"), QStringLiteral(".ctm"), QStringLiteral(".dtm") };
    return extensions;
}

} // namespace

QString SanitizeFileName(const QString &name)
{
    QString sanitized = name;
    // Each of the nine characters becomes a space: Sales: Q1/Q2 becomes "Sales  Q1 Q2".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        sanitized.replace(c, QLatin1Char(' '));
    return sanitized;
}

QString itemTypeExtension(int itemType)
{
    // The list is indexed from 1, so item type 1 gives .rtm; a type outside the range gives an
    // empty extension.
    if (itemType >= ReportRecord::Report && itemType <= ReportRecord::DataModule)
        return reportExtensions().at(itemType - 1);
    return {};
}

int itemTypeFromFileName(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".dtm")))
        return ReportRecord::DataModule;
    if (lower.endsWith(QLatin1String(".ctm")))
        return ReportRecord::CodeModule;
    // The test ignores case; any other ending, or none, counts as a report.
    return ReportRecord::Report;
}

QString reportFilePath(const QString &path, int itemType)
{
    const QString extension = itemTypeExtension(itemType);
    if (extension.isEmpty())
        return path;
    // Compared without case: for a report, Sales.RTM is kept, Sales.ctm becomes Sales.rtm and
    // Sales.txt becomes Sales.txt.rtm.
    const QString ending = path.right(4).toLower();
    if (ending == extension)
        return path;
    // A report saved as a code module would come back as one.
    if (reportExtensions().contains(ending))
        return path.chopped(4) + extension;
    return path + extension;
}

QString WriteReportFile(const ReportRecord &record, const QString &folderName, const QString &path, QString *error)
{
    const QString target = reportFilePath(path, record.ItemType);
    ReportFileHeader header;
    header.folderName = folderName;
    header.author = record.Author;
    header.version = record.Version;
    header.category = record.Category;
    header.factoryReport = record.FactoryReport;
    header.description = record.Description;
    header.password = record.Password;
    header.dateCreated = record.DateCreated;
    header.dateModified = record.DateModified;

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray front = header.encode();
        if (file.write(front) == front.size() && file.write(record.Template) == record.Template.size() && file.commit())
            return target;
    }
    if (error)
        *error = file.errorString();
    return {};
}

QStringList exportFilePaths(const QString &folder, const QList<ReportRecord> &records)
{
    const QDir dir(folder);
    QSet<QString> taken;
    QStringList paths;
    for (const ReportRecord &record : records) {
        const QString base = SanitizeFileName(record.Name);
        const QString extension = itemTypeExtension(record.ItemType);
        QString name = base + extension;
        // Names are compared case-folded, so a second Sales becomes Sales (1).rtm and a third
        // Sales (2).rtm; a path is answered for every record, in order.
        for (int i = 1; taken.contains(name.toCaseFolded()); ++i)
            name = QStringLiteral("%1 (%2)%3").arg(base).arg(i).arg(extension);
        taken.insert(name.toCaseFolded());
        paths << dir.filePath(name);
    }
    return paths;
}

const QStringList &sqlFixMarkers()
{
    static const QStringList markers { QStringLiteral("CONVERT("), QStringLiteral("TIMESTAMPDIFF("),
        QStringLiteral("TIMESTAMPADD("), QStringLiteral("CURRDATE("), QStringLiteral("CURRENT_DATE("),
        QStringLiteral("CURRENT_TIME("), QStringLiteral("CURRENT_TIMESTAMP("), QStringLiteral("CURTIME("),
        QStringLiteral("NOW("), QStringLiteral("MONTH("), QStringLiteral("HOUR("), QStringLiteral("MINUTE("),
        QStringLiteral("SECOND("), QStringLiteral("WEEK("), QStringLiteral("YEAR("), QStringLiteral("DAYOFWEEK("),
        QStringLiteral("DAYOFYEAR("), QStringLiteral("MONTHNAME("), QStringLiteral("DAYOFMONTH("),
        QStringLiteral("DAYNAME("), QStringLiteral("QUARTER("), QStringLiteral("SQL_"), QStringLiteral("IIF(") };
    return markers;
}

ImportedTemplate fixImportedTemplate(const QByteArray &templateBytes)
{
    QString text = QString::fromUtf8(templateBytes);
    // The flag is taken before replacing. When it is false the original bytes are kept, because
    // decoding and re-encoding could alter bytes that are not valid UTF-8.
    const bool replaced = text.contains(QLatin1String("daADS"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("dtAdvantage"), Qt::CaseInsensitive);
    text.replace(QLatin1String("daADS"), QLatin1String("daDBISAM"), Qt::CaseInsensitive);
    text.replace(QLatin1String("dtAdvantage"), QLatin1String("dtDBISAM"), Qt::CaseInsensitive);
    ImportedTemplate result;
    // Untouched bytes stay exactly as they came.
    result.bytes = replaced ? text.toUtf8() : templateBytes;
    // Markers are matched without case in the text after the replacements, and any one of them is
    // enough.
    for (const QString &marker : sqlFixMarkers())
        if (text.contains(marker, Qt::CaseInsensitive))
            result.needsFixing = true;
    return result;
}
