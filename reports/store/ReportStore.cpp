/*
 * Reads and writes the report rows and folder rows of the system database through parameterised
 * SQL, with each public method running one or two statements on the store's database handle.
 * readRecord and values map a ReportRecord to and from columns by position, so Columns, the INSERT
 * column list and the UPDATE SET list must name the same columns in the same order. findByName,
 * uniqueNameCandidate and makeUniqueName work together to give names that are unique in their
 * folder, cut with cutToFit so they fit NameCapacity. Dates pass through keptDateTime before they
 * are written.
 */
#include "reports/store/ReportStore.h"

#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <unicode/ubrk.h>

namespace {

// readRecord reads this select list by position: index 0 is "Number" and index 14 is "Date
// Created". Adding a column means changing both.
const QString Columns = QStringLiteral(
    R"("Number", "Folder Number", "Name", "Size", "Item Type", "Template", "Favorite", "Author", "Version", )"
    R"("Category", "Description", "Factory Report", "Password", "Date Modified", "Date Created")");

ReportRecord readRecord(const QSqlQuery &q)
{
    ReportRecord r;
    r.Number = q.value(0).toInt();
    r.FolderNumber = q.value(1).toInt();
    r.Name = q.value(2).toString();
    r.Size = q.value(3).toInt();
    // A null item type reads as a report rather than as 0.
    r.ItemType = q.value(4).isNull() ? ReportRecord::Report : q.value(4).toInt();
    r.Template = q.value(5).toByteArray();
    r.Favorite = db::readBool(q.value(6));
    r.Author = q.value(7).toString();
    r.Version = q.value(8).toString();
    r.Category = q.value(9).toString();
    r.Description = q.value(10).toString();
    r.FactoryReport = q.value(11).toInt();
    r.Password = q.value(12).toString();
    r.DateModified = db::readDateTime(q.value(13));
    r.DateCreated = db::readDateTime(q.value(14));
    return r;
}

// Lists every column but "Number", in the order of the INSERT column list and the UPDATE SET list;
// update appends the number for its WHERE. Dates outside the years 1 to 9999 go in as no date.
QVariantList values(const ReportRecord &r)
{
    return { r.FolderNumber, r.Name, r.Size, r.ItemType, r.Template, r.Favorite, r.Author, r.Version, r.Category,
        r.Description, r.FactoryReport, r.Password, db::dateTimeValue(ReportStore::keptDateTime(r.DateModified)),
        db::dateTimeValue(ReportStore::keptDateTime(r.DateCreated)) };
}

// Sets one field of report `number`; false when there is no such report.
bool setField(const db::Database &database, int number, const QString &field, const QVariant &value)
{
    // A column name cannot be a bound parameter, so it is quoted into the statement text while the
    // value and number are bound. Every caller in this file passes a fixed column name.
    return database
               .exec(QStringLiteral(R"(UPDATE "ReportItemInventory" SET %1 = ? WHERE "Number" = ?)")
                         .arg(db::quoteIdent(field)),
                   { value, number })
               .numRowsAffected()
        > 0;
}

} // namespace

bool ReportStore::isReadable() const
{
    try {
        // WHERE 1 = 0 fetches no rows, yet the statement still fails when the table or the
        // "Number" column is missing. That failure becomes the false answer.
        m_db.exec(QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE 1 = 0)"));
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

std::optional<ReportRecord> ReportStore::find(int number) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT %1 FROM "ReportItemInventory" WHERE "Number" = ?)").arg(Columns), { number });
    // No row means no report has that number, in any folder.
    if (!q.next())
        return std::nullopt;
    return readRecord(q);
}

int ReportStore::insert(const ReportRecord &r) const
{
    // The database supplies the new "Number"; the record's own Number is not written.
    return int(m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "ReportItemInventory" ("Folder Number", "Name", "Size", "Item Type", "Template", )"
            R"("Favorite", "Author", "Version", "Category", "Description", "Factory Report", "Password", )"
            R"("Date Modified", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        values(r), QStringLiteral("Number")));
}

bool ReportStore::update(const ReportRecord &r) const
{
    QVariantList params = values(r);
    // Number is the last parameter, matching the final placeholder, the one in the WHERE clause.
    params.append(r.Number);
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            R"(UPDATE "ReportItemInventory" SET "Folder Number" = ?, "Name" = ?, "Size" = ?, "Item Type" = ?, )"
            R"("Template" = ?, "Favorite" = ?, "Author" = ?, "Version" = ?, "Category" = ?, "Description" = ?, )"
            R"("Factory Report" = ?, "Password" = ?, "Date Modified" = ?, "Date Created" = ? WHERE "Number" = ?)"),
        params);
    // Zero rows affected means no report had that number.
    return q.numRowsAffected() > 0;
}

bool ReportStore::remove(int number) const
{
    return m_db.exec(QStringLiteral(R"(DELETE FROM "ReportItemInventory" WHERE "Number" = ?)"), { number })
               .numRowsAffected()
        > 0;
}

bool ReportStore::setName(int number, const QString &name) const
{
    return setField(m_db, number, QStringLiteral("Name"), name);
}

bool ReportStore::setFolder(int number, int folder) const
{
    return setField(m_db, number, QStringLiteral("Folder Number"), folder);
}

bool ReportStore::setPassword(int number, const QString &encoded) const
{
    return setField(m_db, number, QStringLiteral("Password"), encoded);
}

bool ReportStore::toggleFavorite(int number) const
{
    // Only the flag is read: the report's template stays where it is.
    QSqlQuery q
        = m_db.exec(QStringLiteral(R"(SELECT "Favorite" FROM "ReportItemInventory" WHERE "Number" = ?)"), { number });
    if (!q.next())
        return false;
    // Writes the negation of the flag read above. A report deleted between the two statements
    // makes setField answer false.
    return setField(m_db, number, QStringLiteral("Favorite"), !db::readBool(q.value(0)));
}

bool ReportStore::recycle(int number) const
{
    // Folder and favourite mark change in one statement, so no row is ever written with only one
    // of them changed.
    return m_db.exec(QStringLiteral(
                         R"(UPDATE "ReportItemInventory" SET "Folder Number" = ?, "Favorite" = ? WHERE "Number" = ?)"),
                   { ReportRecord::RecycleBin, false, number })
               .numRowsAffected()
        > 0;
}

std::optional<int> ReportStore::findByName(const QString &name, int folder, int exceptNumber) const
{
    // UPPER on both sides makes "Sales" and "SALES" the same name, and with several matches the
    // lowest number wins. exceptNumber leaves one report out of the search.
    const QVariant found = m_db.scalar(
        QStringLiteral(
            R"(SELECT "Number" FROM "ReportItemInventory" WHERE UPPER("Name") = UPPER(?) AND "Folder Number" = ? )"
            R"(AND "Number" <> ? ORDER BY "Number" LIMIT 1)"),
        { name, folder, exceptNumber });
    // An invalid value means no row matched.
    if (!found.isValid())
        return std::nullopt;
    return found.toInt();
}

std::optional<int> ReportStore::findFactoryReport(const QString &name) const
{
    // Reports in the recycle bin (-2) are excluded, so a recycled factory report is not found.
    // Ordering by "Number" picks the lowest number.
    const QVariant found
        = m_db.scalar(QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE UPPER("Name") = UPPER(?) )"
                                     R"(AND "Factory Report" > 0 AND "Folder Number" <> ? ORDER BY "Number" LIMIT 1)"),
            { name, ReportRecord::RecycleBin });
    if (!found.isValid())
        return std::nullopt;
    return found.toInt();
}

QString cutToFit(const QString &text, qsizetype room)
{
    // Text that already fits comes back whole, and a room of zero or less gives the empty text.
    if (text.size() <= room)
        return text;
    if (room <= 0)
        return {};
    // The last boundary between characters as the reader sees them (a letter with its accents,
    // a pair of surrogates, a flag, an emoji sequence) that leaves the text within its room.
    // ICU's grapheme clusters follow the Unicode rules in every script; Qt's finder, given a run
    // of Thai holding a flag or an emoji, calls every code unit a boundary.
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *characters
        = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    qsizetype cut = 0;
    if (U_SUCCESS(status)) {
        // ubrk_preceding answers the last boundary strictly before room + 1, that is, at or before
        // room. Example: "abcde" with room 3 gives 3, so the result is "abc". For "abce" followed
        // by a combining accent (5 units) with room 4, offset 4 lies inside the last cluster, so
        // the answer is 3.
        const int32_t boundary = ubrk_preceding(characters, int32_t(room) + 1);
        // UBRK_DONE (no boundary before that offset) and a failed open both leave cut at 0, which
        // falls through to the code-point cut below.
        cut = boundary == UBRK_DONE ? 0 : boundary;
    }
    ubrk_close(characters);
    if (cut > 0)
        return text.left(cut);
    // One character longer than the room (a letter with very many marks): cut between its code
    // points, never inside a surrogate pair.
    const bool insidePair
        = QChar::isLowSurrogate(text.at(room).unicode()) && QChar::isHighSurrogate(text.at(room - 1).unicode());
    // At this point the text is longer than room and room is at least 1, so text.at(room) and
    // text.at(room - 1) both exist. Example: with room 1 and a surrogate pair at the start, the
    // cut is 0 units.
    return text.left(insidePair ? room - 1 : room);
}

QDateTime ReportStore::keptDateTime(const QDateTime &time)
{
    // Other years are written in a form that neither engine reads back as a date (PostgreSQL
    // refuses a year before 1 outright).
    if (!time.isValid() || time.date().year() < 1 || time.date().year() > 9999)
        return {};
    return time;
}

QString ReportStore::uniqueNameCandidate(const QString &name, int i)
{
    // Turn 0 is the bare name, cut to NameCapacity.
    if (i <= 0)
        return cutToFit(name, NameCapacity);
    const QString suffix = QStringLiteral(" (%1)").arg(i);
    // The suffix is measured first so the name is cut to leave room for it. For turn 12, " (12)"
    // is 5 units, so the name keeps at most 55 units and the whole is at most 60.
    return cutToFit(name, NameCapacity - suffix.size()) + suffix;
}

QString ReportStore::makeUniqueName(const QString &name, int folder) const
{
    QString candidate = uniqueNameCandidate(name, 0);
    // Each candidate is checked against the folder ignoring case, one query per turn, and the loop
    // stops at the first free one.
    for (int i = 1; findByName(candidate, folder); ++i)
        candidate = uniqueNameCandidate(name, i);
    return candidate;
}

QList<ReportListing> ReportStore::reportsInFolder(int folder) const
{
    QList<ReportListing> list;
    QSqlQuery q
        = m_db.exec(QStringLiteral(R"(SELECT "Number", "Name", "Size", "Date Modified" FROM "ReportItemInventory" )"
                                   R"(WHERE "Folder Number" = ? ORDER BY "Number")"),
            { folder });
    // Only the listing columns are read, so no template is fetched for the list.
    while (q.next())
        list.append({ q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), db::readDateTime(q.value(3)) });
    return list;
}

QList<ReportFolder> ReportStore::folders() const
{
    QList<ReportFolder> list;
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT "Number", "Name", "Parent Number" FROM "ReportFolderInventory" ORDER BY "Number")"));
    while (q.next())
        list.append({ q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() });
    return list;
}

std::optional<ReportFolder> ReportStore::folder(int number) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral(R"(SELECT "Number", "Name", "Parent Number" FROM "ReportFolderInventory" WHERE "Number" = ?)"),
        { number });
    if (!q.next())
        return std::nullopt;
    return ReportFolder { q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() };
}

QString ReportStore::folderName(int number) const
{
    const std::optional<ReportFolder> f = folder(number);
    // Any number without a folder row reads as "My Reports".
    return f ? f->Name : QStringLiteral("My Reports");
}

int ReportStore::addFolder(const QString &name) const
{
    // Only the name is written; the other columns are left for the database to fill, and the new
    // number comes back.
    return int(m_db.insert(QStringLiteral(R"(INSERT INTO "ReportFolderInventory" ("Name") VALUES (?))"), { name },
        QStringLiteral("Number")));
}

int ReportStore::findOrCreateFolder(const QString &name, const QDateTime &now) const
{
    // Unlike findByName, the name is compared with plain = and no UPPER; when several folders
    // match, the lowest number is returned.
    const QVariant found = m_db.scalar(
        QStringLiteral(R"(SELECT "Number" FROM "ReportFolderInventory" WHERE "Name" = ? ORDER BY "Number" LIMIT 1)"),
        { name });
    if (found.isValid())
        return found.toInt();
    // A new folder is placed at the top level (parent 0) and stamped with `now`.
    return int(m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "ReportFolderInventory" ("Name", "Parent Number", "Date Modified") VALUES (?, ?, ?))"),
        { name, 0, db::dateTimeValue(now) }, QStringLiteral("Number")));
}

bool ReportStore::renameFolder(int number, const QString &name) const
{
    // Answers false when no folder has that number.
    return m_db.exec(QStringLiteral(R"(UPDATE "ReportFolderInventory" SET "Name" = ? WHERE "Number" = ?)"),
                   { name, number })
               .numRowsAffected()
        > 0;
}
