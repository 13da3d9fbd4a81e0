#include "reports/files/ReportImport.h"

#include "platform/db/BusyLimit.h"
#include "platform/db/SqlValues.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TemplateFormat.h"
#include "reports/files/ReportFileHeader.h"
#include "reports/files/ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

// A file that cannot become a report: it is skipped with the reason.
class BadReportFile : public std::runtime_error
{
public:
    explicit BadReportFile(const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// A listed file that is no longer there when its turn comes: an import running at the same
// time took it, or someone moved it away. Nothing of it is left to import.
class GoneReportFile : public std::runtime_error
{
public:
    GoneReportFile()
        : std::runtime_error("gone")
    {
    }
};

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QString fixSqlMessage(int count)
{
    return QStringLiteral("The were at least %1 reports that need to have their SQL statements corrected.\n"
                          "To identify these reports, look for \"FIX SQL\" in the report description.")
        .arg(count);
}

ReportImport::ReportImport(db::Database systemDatabase)
    : m_db(std::move(systemDatabase))
    , m_store(m_db)
    , m_remove([](const QString &path) { return QFile::remove(path); })
{
}

int ReportImport::FindOrCreateFolder(const QString &name, const QDateTime &now) const
{
    return name.isEmpty() ? 0 : m_store.findOrCreateFolder(name, now);
}

QString ReportImport::MakeUniqueImportName(const QString &name, int folder) const
{
    return m_store.makeUniqueName(name, folder);
}

std::optional<int> ReportImport::factoryReportNamed(const QString &name, int folder, int itemType) const
{
    const QVariant found = m_db.scalar(
        QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE UPPER("Name") = UPPER(?) )"
                       R"(AND "Folder Number" = ? AND "Factory Report" > 0 AND COALESCE("Item Type", 1) = ? )"
                       R"(ORDER BY "Number" LIMIT 1)"),
        { name, folder, itemType });
    if (!found.isValid())
        return std::nullopt;
    return found.toInt();
}

void ReportImport::lockStore() const
{
    // SQLite: the transaction began IMMEDIATE and so already holds every other writer off.
    if (!m_db.isPostgres())
        return;
    try {
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { AdvisoryLockClass });
    } catch (const db::DbError &error) {
        if (!db::isBusy(error))
            throw;
        throw db::DbError(
            QStringLiteral("another import kept the report store busy for %1").arg(db::secondsText(m_busyLimit)),
            error.nativeCode(), error.message());
    }
}

namespace {

// Dates as the store writes them: what it keeps of the file's (ReportStore::keptDateTime), as
// the wall-clock text of its date field. An hour the clocks go through twice is one text,
// whichever of its two moments a reading of the store takes.
bool sameStoredDateTime(const QDateTime &stored, const QDateTime &fromFile)
{
    return db::dateTimeValue(stored) == db::dateTimeValue(ReportStore::keptDateTime(fromFile));
}

} // namespace

bool ReportImport::importedBefore(const QString &name, const ReportRecord &fromFile) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE "Folder Number" = ? )"
                       R"(AND COALESCE("Item Type", 1) = ? AND "Size" = ? AND COALESCE("Factory Report", 0) <= 0 )"
                       R"(ORDER BY "Number")"),
        { fromFile.FolderNumber, fromFile.ItemType, fromFile.Size });
    QList<int> candidates;
    while (q.next())
        candidates << q.value(0).toInt();
    static const QRegularExpression suffixed(QStringLiteral(" \\(([1-9]\\d{0,8})\\)\\z"));
    for (int number : candidates) {
        const std::optional<ReportRecord> r = m_store.find(number);
        // Every field the file carries, as the import wrote it: a file that differs in any of
        // them is another report (or a changed one), which comes in as a report of its own.
        if (!r || r->Template != fromFile.Template || r->Author != fromFile.Author || r->Version != fromFile.Version
            || r->Category != fromFile.Category || r->Description != fromFile.Description
            || r->FactoryReport != fromFile.FactoryReport || r->Password != fromFile.Password
            || !sameStoredDateTime(r->DateCreated, fromFile.DateCreated)
            || !sameStoredDateTime(r->DateModified, fromFile.DateModified))
            continue;
        // The name the import gave it: the file's, or the file's with a suffix made unique, as
        // the store cuts them to fit its name field. The engine compares them, each bound as the
        // name was when it was written: a name reads back from the store altered (a byte-order
        // mark at its start is dropped), but is written the same way every time.
        const QString asNamed = ReportStore::uniqueNameCandidate(name, 0);
        const QRegularExpressionMatch m = suffixed.match(r->Name);
        const QString withSuffix
            = m.hasMatch() ? ReportStore::uniqueNameCandidate(name, m.captured(1).toInt()) : asNamed;
        const QVariant named = m_db.scalar(
            QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE "Number" = ? AND "Name" IN (?, ?))"),
            { number, asNamed, withSuffix });
        if (named.isValid())
            return true;
    }
    return false;
}

ReportImport::FileResult ReportImport::importFile(
    const QString &file, bool headerFolders, int folder, bool waitingFile, const QDateTime &now, bool &needsFixing)
{
    const QString name = QFileInfo(file).completeBaseName();
    if (name.trimmed().isEmpty())
        throw BadReportFile(QStringLiteral("it has no name to give its report"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(file))
            throw GoneReportFile();
        throw BadReportFile(QStringLiteral("it cannot be read (%1)").arg(in.errorString()));
    }
    const QByteArray bytes = in.readAll();
    in.close();
    ReportFileHeader header;
    if (!ReportFileHeader::decode(bytes, header))
        throw BadReportFile(QStringLiteral("it is shorter than a report file's header (%1 bytes)").arg(bytes.size()));
    const int itemType = itemTypeFromFileName(file);
    const ImportedTemplate fixed = fixImportedTemplate(bytes.mid(ReportFileHeader::Size));
    if (itemType == ReportRecord::Report) {
        try {
            report::readTemplate(fixed.bytes);
        } catch (const report::ReportError &error) {
            throw BadReportFile(QStringLiteral("its template cannot be read (%1)").arg(error.message()));
        }
    } else if (fixed.bytes.isEmpty() || !isUtf8(fixed.bytes)) {
        throw BadReportFile(QStringLiteral("it holds no readable template"));
    }
    needsFixing = fixed.needsFixing;

    // Waits for another import (or any other writer) no longer than the busy limit.
    const db::BusyLimit busyLimit(m_db, m_busyLimit);
    db::Transaction transaction(m_db);
    // Before anything of the store is read: two imports at once (two installs on one server)
    // each find what the other wrote, as if one ran after the other.
    lockStore();
    int target = folder;
    if (headerFolders)
        if (const int named = FindOrCreateFolder(header.folderName, now); named != 0)
            target = named;
    const QString description
        = (needsFixing ? QString::fromLatin1(FixSqlPrefix) + header.description : header.description)
              .left(DescriptionCapacity);
    const bool factory = header.factoryReport > 0;

    // A factory report brings the one supplied before up to date; a user's report of the same
    // name is no factory report and stays as it is.
    const std::optional<int> existing = factory ? factoryReportNamed(name, target, itemType) : std::nullopt;
    // What the file says of the report, whether it updates one or comes in new.
    const auto takeFile = [&](ReportRecord &record) {
        record.Author = header.author;
        record.Version = header.version;
        record.FactoryReport = factory ? header.factoryReport : 0;
        record.Category = header.category;
        record.Description = description;
        record.ItemType = itemType;
        record.FolderNumber = target;
        record.Size = int(bytes.size());
        record.DateModified = header.dateModified;
        record.DateCreated = header.dateCreated;
        record.Template = fixed.bytes;
    };
    if (existing) {
        ReportRecord record = *m_store.find(*existing);
        takeFile(record);
        m_store.update(record);
    } else {
        ReportRecord record;
        takeFile(record);
        record.Password = header.password;
        if (!factory && waitingFile && importedBefore(name, record))
            return FileResult::AlreadyImported;
        record.Name = MakeUniqueImportName(name, target);
        m_store.insert(record);
    }
    transaction.commit();
    return FileResult::Imported;
}

ReportImportOutcome ReportImport::ImportFiles(const QStringList &files, bool headerFolders, int folder,
    bool deleteFiles, const QDateTime &now, const std::function<void(int done)> &progress)
{
    ReportImportOutcome outcome;
    try {
        m_db.exec(QStringLiteral(R"(SELECT "Number", "Name" FROM "ReportFolderInventory" WHERE 1 = 0)"));
        m_db.exec(QStringLiteral(R"(SELECT "Number", "Name", "Template" FROM "ReportItemInventory" WHERE 1 = 0)"));
    } catch (const db::DbError &error) {
        outcome.tablesOpened = false;
        outcome.error = error.message();
        return outcome;
    }
    for (int i = 0; i < files.size(); ++i) {
        if (progress)
            progress(i);
        const QString &file = files.at(i);
        bool needsFixing = false;
        FileResult result = FileResult::Imported;
        try {
            result = importFile(file, headerFolders, folder, deleteFiles, now, needsFixing);
        } catch (const GoneReportFile &) {
            outcome.gone << QDir::toNativeSeparators(file);
            continue;
        } catch (const BadReportFile &bad) {
            outcome.skipped << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), bad.reason());
            continue;
        } catch (const db::DbError &error) {
            outcome.skipped << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), error.message());
            continue;
        }
        if (result == FileResult::AlreadyImported) {
            outcome.alreadyImported << QDir::toNativeSeparators(file);
        } else {
            ++outcome.imported;
            if (needsFixing)
                ++outcome.needFixing;
        }
        // A file another import deleted in the meantime is gone as asked.
        if (deleteFiles && !m_remove(file) && QFileInfo::exists(file))
            outcome.notDeleted << QDir::toNativeSeparators(file);
    }
    if (progress)
        progress(int(files.size()));
    return outcome;
}
