#include "reports/store/ReportStore.h"

#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <QTextBoundaryFinder>

namespace {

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

QVariantList values(const ReportRecord &r)
{
    return { r.FolderNumber, r.Name, r.Size, r.ItemType, r.Template, r.Favorite, r.Author, r.Version, r.Category,
        r.Description, r.FactoryReport, r.Password, db::dateTimeValue(ReportStore::keptDateTime(r.DateModified)),
        db::dateTimeValue(ReportStore::keptDateTime(r.DateCreated)) };
}

// Sets one field of report `number`; false when there is no such report.
bool setField(const db::Database &database, int number, const QString &field, const QVariant &value)
{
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
    if (!q.next())
        return std::nullopt;
    return readRecord(q);
}

int ReportStore::insert(const ReportRecord &r) const
{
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
    params.append(r.Number);
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            R"(UPDATE "ReportItemInventory" SET "Folder Number" = ?, "Name" = ?, "Size" = ?, "Item Type" = ?, )"
            R"("Template" = ?, "Favorite" = ?, "Author" = ?, "Version" = ?, "Category" = ?, "Description" = ?, )"
            R"("Factory Report" = ?, "Password" = ?, "Date Modified" = ?, "Date Created" = ? WHERE "Number" = ?)"),
        params);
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
    return setField(m_db, number, QStringLiteral("Favorite"), !db::readBool(q.value(0)));
}

bool ReportStore::recycle(int number) const
{
    return m_db.exec(QStringLiteral(
                         R"(UPDATE "ReportItemInventory" SET "Folder Number" = ?, "Favorite" = ? WHERE "Number" = ?)"),
                   { ReportRecord::RecycleBin, false, number })
               .numRowsAffected()
        > 0;
}

std::optional<int> ReportStore::findByName(const QString &name, int folder, int exceptNumber) const
{
    const QVariant found = m_db.scalar(
        QStringLiteral(
            R"(SELECT "Number" FROM "ReportItemInventory" WHERE UPPER("Name") = UPPER(?) AND "Folder Number" = ? )"
            R"(AND "Number" <> ? ORDER BY "Number" LIMIT 1)"),
        { name, folder, exceptNumber });
    if (!found.isValid())
        return std::nullopt;
    return found.toInt();
}

std::optional<int> ReportStore::findFactoryReport(const QString &name) const
{
    const QVariant found
        = m_db.scalar(QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE UPPER("Name") = UPPER(?) )"
                                     R"(AND "Factory Report" > 0 AND "Folder Number" <> ? ORDER BY "Number" LIMIT 1)"),
            { name, ReportRecord::RecycleBin });
    if (!found.isValid())
        return std::nullopt;
    return found.toInt();
}

namespace {

// The code point that ends at `pos` and the one that begins there (a surrogate pair read as
// one); 0 where there is none.
char32_t codePointBefore(const QString &text, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    const char16_t last = text.at(pos - 1).unicode();
    if (QChar::isLowSurrogate(last) && pos >= 2 && QChar::isHighSurrogate(text.at(pos - 2).unicode()))
        return QChar::surrogateToUcs4(text.at(pos - 2).unicode(), last);
    return last;
}

char32_t codePointAt(const QString &text, qsizetype pos)
{
    if (pos >= text.size())
        return 0;
    const char16_t first = text.at(pos).unicode();
    if (QChar::isHighSurrogate(first) && pos + 1 < text.size() && QChar::isLowSurrogate(text.at(pos + 1).unicode()))
        return QChar::surrogateToUcs4(first, text.at(pos + 1).unicode());
    return first;
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// A code point drawn as part of the character before it: combining marks (accents, vowel
// signs, variation selectors), the joiners, skin tones, emoji tags, the halfwidth kana voicing
// marks and the Thai and Lao vowel AM.
bool joinsThePrevious(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0xFF9E
        || c == 0xFF9F || c == 0x0E33 || c == 0x0EB3;
}

// A code point drawn as part of the character after it (number signs of Arabic and Syriac,
// some Brahmi-derived marks).
bool joinsTheNext(char32_t c)
{
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 || c == 0x08E2
        || c == 0x0D4E || c == 0x110BD || c == 0x110CD;
}

// The Hangul jamo and syllables, which build one syllable block from a leading consonant, a
// vowel and a trailing consonant.
enum class Hangul { None, Leading, Vowel, Trailing, SyllableWithVowel, FullSyllable };

Hangul hangulKind(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
        return Hangul::Leading;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Hangul::Vowel;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Hangul::Trailing;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Hangul::SyllableWithVowel : Hangul::FullSyllable;
    return Hangul::None;
}

bool hangulJoins(char32_t before, char32_t after)
{
    const Hangul b = hangulKind(before);
    const Hangul a = hangulKind(after);
    if (b == Hangul::None || a == Hangul::None)
        return false;
    if (b == Hangul::Leading)
        return a != Hangul::Trailing;
    if (b == Hangul::Vowel || b == Hangul::SyllableWithVowel)
        return a == Hangul::Vowel || a == Hangul::Trailing;
    return a == Hangul::Trailing;
}

// Whether cutting the text at `pos` leaves whole characters as a reader sees them on both
// sides. Our own rules: Qt's boundary finder, given a run of Thai (or of another script it
// breaks by dictionary) with a flag or an emoji in it, answers a boundary between every two
// code units of the run, inside a surrogate pair and inside a flag too.
bool isCharacterBoundary(const QString &text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return true;
    if (QChar::isLowSurrogate(text.at(pos).unicode()) && QChar::isHighSurrogate(text.at(pos - 1).unicode()))
        return false;
    const char32_t before = codePointBefore(text, pos);
    const char32_t after = codePointAt(text, pos);
    if (before == u'\r' && after == u'\n')
        return false;
    if (joinsThePrevious(after) || before == 0x200D || joinsTheNext(before) || hangulJoins(before, after))
        return false;
    if (isRegionalIndicator(before) && isRegionalIndicator(after)) {
        // Flags are pairs of regional indicators counted from the first of a run: a cut after
        // an odd number of them would split a flag.
        qsizetype run = 0;
        for (qsizetype i = pos; i > 0 && isRegionalIndicator(codePointBefore(text, i)); i -= 2)
            ++run;
        return run % 2 == 0;
    }
    return true;
}

} // namespace

QString cutToFit(const QString &text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    if (room <= 0)
        return {};
    // The last boundary between characters as the reader sees them (a letter with its accents,
    // a pair of surrogates, a flag) that leaves the text within its room: where Qt's finder and
    // our own rules both see one.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype pos = room; pos > 0; --pos) {
        if (!isCharacterBoundary(text, pos))
            continue;
        characters.setPosition(pos);
        if (characters.isAtBoundary())
            return text.left(pos);
    }
    // One character longer than the room (a letter with very many marks): cut between its code
    // points, never inside a surrogate pair.
    const bool insidePair
        = QChar::isLowSurrogate(text.at(room).unicode()) && QChar::isHighSurrogate(text.at(room - 1).unicode());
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
    if (i <= 0)
        return cutToFit(name, NameCapacity);
    const QString suffix = QStringLiteral(" (%1)").arg(i);
    return cutToFit(name, NameCapacity - suffix.size()) + suffix;
}

QString ReportStore::makeUniqueName(const QString &name, int folder) const
{
    QString candidate = uniqueNameCandidate(name, 0);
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
    return f ? f->Name : QStringLiteral("My Reports");
}

int ReportStore::addFolder(const QString &name) const
{
    return int(m_db.insert(QStringLiteral(R"(INSERT INTO "ReportFolderInventory" ("Name") VALUES (?))"), { name },
        QStringLiteral("Number")));
}

int ReportStore::findOrCreateFolder(const QString &name, const QDateTime &now) const
{
    const QVariant found = m_db.scalar(
        QStringLiteral(R"(SELECT "Number" FROM "ReportFolderInventory" WHERE "Name" = ? ORDER BY "Number" LIMIT 1)"),
        { name });
    if (found.isValid())
        return found.toInt();
    return int(m_db.insert(
        QStringLiteral(
            R"(INSERT INTO "ReportFolderInventory" ("Name", "Parent Number", "Date Modified") VALUES (?, ?, ?))"),
        { name, 0, db::dateTimeValue(now) }, QStringLiteral("Number")));
}

bool ReportStore::renameFolder(int number, const QString &name) const
{
    return m_db.exec(QStringLiteral(R"(UPDATE "ReportFolderInventory" SET "Name" = ? WHERE "Number" = ?)"),
                   { name, number })
               .numRowsAffected()
        > 0;
}
