/*
 * Checks a data name, builds a timestamped backup file name from it, and writes the data folder's
 * database into that file through db::backupDatabase. BackupDataFolder checks the name first, then
 * whether there are tables, then the folder. It turns each refusal and each caught database error
 * into a ConversionBackupResult instead of throwing, and it marks damaged data apart from other
 * failures.
 */
#include "setup/ConversionBackup.h"

#include "platform/db/Catalog.h"
#include "platform/db/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

// zlib's level for the backup: what the conversion backup has always used.
constexpr int CompressionLevel = 6;

} // namespace

QString dataNameProblem(const QString &dataName)
{
    if (dataName.trimmed().isEmpty())
        return QStringLiteral("The data name is empty.");
    // A control character is reported as a two-digit hex escape, so a tab shows as \x09 instead of
    // printing invisibly.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : dataName)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return QStringLiteral("The data name \"%1\" holds the character \"%2\", which a file name cannot hold.")
                .arg(dataName,
                    c.category() == QChar::Other_Control
                        ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                        : QString(c));
    if (dataName.endsWith(QLatin1Char('.')) || dataName.endsWith(QLatin1Char(' ')))
        return QStringLiteral("The data name \"%1\" ends in a character a file name cannot end in.").arg(dataName);
    return {};
}

QString conversionBackupFileName(const QString &dataName, const QDateTime &time)
{
    // The leading space in the format separates the name from the time. The name is not checked
    // here, so BackupDataFolder runs dataNameProblem first.
    return dataName + time.toString(QStringLiteral(" yyyy-MMdd HHmmss")) + QStringLiteral(".dbz");
}

ConversionBackupResult BackupDataFolder(
    const QString &dataName, const db::Database &data, const QString &backupFolder, const QDateTime &now)
{
    ConversionBackupResult result;
    if (dataName.isEmpty() || !data.isValid()) {
        result.error = QStringLiteral("No data name or data folder was given for the backup.");
        return result;
    }
    if (const QString problem = dataNameProblem(dataName); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    try {
        // The catch clauses below also cover this catalog read, so damage found while listing the
        // tables is flagged as well.
        if (db::Catalog(data).tables().isEmpty()) {
            result.error = QStringLiteral("The data folder holds no tables to back up.");
            return result;
        }
        if (!QDir().mkpath(backupFolder)) {
            result.error
                = QStringLiteral("The backup folder %1 cannot be created.").arg(QDir::toNativeSeparators(backupFolder));
            return result;
        }
        const QDir folder(backupFolder);
        // chopped(4) strips ".dbz" so that the counter goes before the extension: when "X.dbz" is
        // taken, "X (1).dbz" is tried next, then "X (2).dbz".
        QString file = folder.filePath(conversionBackupFileName(dataName, now));
        // Two runs in the same second: the older backup stays.
        for (int i = 1; QFileInfo::exists(file); ++i)
            file = folder.filePath(
                conversionBackupFileName(dataName, now).chopped(4) + QStringLiteral(" (%1).dbz").arg(i));
        db::backupDatabase(data, file, db::conversionBackupDescription(dataName), CompressionLevel);
        result.made = true;
        result.file = file;
    } catch (const db::DatabaseDamaged &damage) {
        result.error = damage.message();
        result.damaged = true;
    } catch (const db::DbError &error) {
        result.error = error.message();
    }
    return result;
}

} // namespace setup
