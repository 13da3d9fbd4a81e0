#pragma once

#include "platform/db/Database.h"
#include "reports/store/ReportRecord.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

// The text cut to at most `room` UTF-16 units at a boundary between characters as a reader sees
// them: never inside a surrogate pair, nor inside a flag, a joined emoji, a Hangul syllable or
// between a letter and its combining marks where that character fits. Only a first character
// longer than the room is cut between its code points (still never inside a pair).
QString cutToFit(const QString &text, qsizetype room);

// The report store of the system database: the reports of "ReportItemInventory" and the
// folders of "ReportFolderInventory". Reports are found by their number, whatever folder they
// are in. Every change of several columns is one statement; throws db::DbError.
class ReportStore
{
public:
    explicit ReportStore(db::Database systemDatabase)
        : m_db(std::move(systemDatabase))
    {
    }

    const db::Database &database() const { return m_db; }
    // The store's tables can be read: the first thing a host checks.
    bool isReadable() const;

    std::optional<ReportRecord> find(int number) const;
    // A new report: answers the number the database gave it.
    int insert(const ReportRecord &record) const;
    // Writes every column of the report with the record's number; false when it is gone.
    bool update(const ReportRecord &record) const;
    bool remove(int number) const;

    bool setName(int number, const QString &name) const;
    bool setFolder(int number, int folder) const;
    bool setPassword(int number, const QString &encoded) const;
    // Flips the favourite mark; false when the report is gone.
    bool toggleFavorite(int number) const;
    // Into the recycle bin: folder -2, favourite mark off.
    bool recycle(int number) const;

    // The number of the report of that name (ignoring case) in the folder, except `exceptNumber`.
    std::optional<int> findByName(const QString &name, int folder, int exceptNumber = -1) const;
    // The factory report of that name (ignoring case) that is not in the recycle bin; the oldest
    // when there are several.
    std::optional<int> findFactoryReport(const QString &name) const;
    // name, "name (1)", "name (2)", ...: the first that no report of the folder carries,
    // counting from the name as given (a number already in it is not read), cut so that it
    // fits the name field, suffix included.
    QString makeUniqueName(const QString &name, int folder) const;
    // The name makeUniqueName tries in its turn `i`: the name for 0, else the name with " (i)";
    // the name cut (cutToFit) so that the whole fits the name field.
    static QString uniqueNameCandidate(const QString &name, int i);

    // The longest report name the store keeps.
    static constexpr int NameCapacity = 60;
    // A date-time as the store keeps it: the store's date fields hold the years 1 to 9999, and
    // a moment outside them (or none) is kept as no date.
    static QDateTime keptDateTime(const QDateTime &time);

    // The reports of a folder in the order of their numbers, without templates.
    QList<ReportListing> reportsInFolder(int folder) const;

    QList<ReportFolder> folders() const;
    std::optional<ReportFolder> folder(int number) const;
    // The folder's name; "My Reports" for a number without a folder row.
    QString folderName(int number) const;
    // A new folder row with that name (its other fields empty); answers its number.
    int addFolder(const QString &name) const;
    // The first folder of that name (exactly), made at the top level when there is none;
    // answers its number.
    int findOrCreateFolder(const QString &name, const QDateTime &now) const;
    bool renameFolder(int number, const QString &name) const;

private:
    db::Database m_db;
};
