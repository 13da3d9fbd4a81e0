#pragma once

#include "platform/db/AdvisoryLocks.h"
#include "platform/db/BusyLimit.h"
#include "platform/db/Database.h"
#include "reports/store/ReportStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

// What one import of report files did.
struct ReportImportOutcome
{
    bool tablesOpened = true; // false: the report tables could not be opened, nothing was read
    QString error; // why the tables could not be opened
    int imported = 0; // files whose report was written
    int needFixing = 0; // of those, reports whose SQL needs correcting ("FIX SQL")
    QStringList skipped; // files not imported, each "file: why"; they stay where they are
    // Files that were no longer there when their turn came (an import running at the same time
    // took them): nothing was left to import.
    QStringList gone;
    // Files whose report is in the store but that could not be deleted; the recognised ones
    // (alreadyImported) among them too.
    QStringList notDeleted;
    // Of the files an import deletes, those whose report an earlier import already wrote (a run
    // that stopped before deleting them, or a delete that failed), every field the file carries
    // as it is in the store: not imported again, and deleted.
    QStringList alreadyImported;

    bool importedSomething() const { return imported > 0; }
};

// Reads report files into the report store of a system database. Each file is one
// transaction: its report (and a folder made for it) is written whole or not at all. A file
// that cannot be read (shorter than its header, a template this program cannot read, a name
// that is only an extension) is skipped and reported, and never deleted; the files after it
// are imported as usual.
//
// A file is deleted only after its report is committed, so a run that stops in between leaves
// the file behind. An import that deletes its files (the setup utility's, of the files waiting
// for it) therefore makes no second report of a file imported before: a user report is known
// by what the file put into it (its name as the import gave it, its folder, and every other
// field the file carries: size, template, author, version, category, description, password and
// dates), each as the store keeps it, so that a name or a date the store keeps altered is known
// too; a file that differs in any of them comes in as a report of its own. An import that
// keeps its files (the Reports center's) brings in every file it is given, a name already in
// the folder with a suffix. A factory report replaces itself anyway.
//
// Imports are serialised: each file's transaction first takes a lock that every import takes
// (on SQLite the transaction's own write lock), so two imports of the same files at once (two
// installs on one server) end as if one had run after the other. A listed file that the other
// import has imported and deleted in the meantime is reported as gone, not as a failure.
class ReportImport
{
public:
    explicit ReportImport(db::Database systemDatabase);

    // Imports the files in order. With `headerFolders` each report goes into the folder its
    // file names (found by name or made), into `folder` when its file names none; otherwise
    // every report goes into `folder`. A user report takes its file's name, made unique in its
    // folder; a factory report replaces the factory report of that name and item type in its
    // folder (keeping its name, password and favourite mark), and a user report of that name
    // stays beside it. `deleteFiles` deletes each file whose report was written, or was found
    // written by an import before (only such an import looks for that). `progress` is told the
    // number of files done before each file. `now` stamps the folders made.
    ReportImportOutcome ImportFiles(const QStringList &files, bool headerFolders, int folder, bool deleteFiles,
        const QDateTime &now, const std::function<void(int done)> &progress = {});

    // Deletes an imported file; true when it is gone. QFile::remove unless a test says otherwise.
    void setFileRemover(std::function<bool(const QString &path)> remover) { m_remove = std::move(remover); }
    // How long a file waits for another import (on SQLite for any other writer) to let go of the
    // store; then the file is skipped, saying so.
    void setBusyLimit(std::chrono::milliseconds limit) { m_busyLimit = limit; }

    // The folder of that name (exactly), made when missing; 0 for an empty name.
    int FindOrCreateFolder(const QString &name, const QDateTime &now) const;
    // name, "name (1)", "name (2)", ...: the first no report of the folder carries (ignoring
    // case), cut so that it fits the store's name field, suffix included.
    QString MakeUniqueImportName(const QString &name, int folder) const;

    static constexpr int DescriptionCapacity = 250;
    // The first key of the PostgreSQL advisory lock that serialises imports (the second is 0).
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::ReportImport);

private:
    enum class FileResult { Imported, AlreadyImported };
    // A waiting file (one the import deletes) is looked for among the reports imported before.
    FileResult importFile(
        const QString &file, bool headerFolders, int folder, bool waitingFile, const QDateTime &now, bool &needsFixing);
    // Waits, within the busy limit, until no other import works on the store.
    void lockStore() const;
    std::optional<int> factoryReportNamed(const QString &name, int folder, int itemType) const;
    // Whether the folder holds the user report that an earlier import of this file wrote.
    bool importedBefore(const QString &name, const ReportRecord &fromFile) const;

    db::Database m_db;
    ReportStore m_store;
    std::function<bool(const QString &path)> m_remove;
    std::chrono::milliseconds m_busyLimit = db::DefaultBusyLimit;
};

// The information after an import whose reports need their SQL corrected.
QString fixSqlMessage(int count);
