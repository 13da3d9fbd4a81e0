/*
 * Reads, saves and deletes rows of the "Vendor" table through one database handle. save stamps the
 * modification time and opens a transaction. On PostgreSQL it also takes the vendor-save advisory
 * lock, so the duplicate check (codeExists) and code generation (MakeVendorCode) run together with
 * the insert that follows them. Stored rows are found and changed by the record identifier column.
 * vendorValues gives the column order the insert uses, and the update reuses that order without
 * the code. A refusal is reported in SaveResult with the control to correct.
 */
#include "inventory/vendors/VendorData.h"

#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int LastCandidate = 9999; // four digits keep the code at its length

// Widths of the columns of "Vendor": PostgreSQL refuses longer text.
QVariantList vendorValues(const Vendor &v)
{
    // The order matches the INSERT column list. The note is the only text that is not cut to a
    // width.
    return { v.code.left(10), v.accountNumber.left(15), v.name.left(30), v.street1.left(30), v.street2.left(30),
        v.city.left(20), v.state.left(20), v.zipCode.left(10), v.phone.left(20), v.fax.left(20), v.contact.left(50),
        v.note, db::dateTimeValue(v.dateModified) };
}

QString recordId()
{
    // The record identifier column's name is quoted before it goes into the SQL text.
    return db::quoteIdent(QString::fromLatin1(db::RecordIdColumn));
}

} // namespace

VendorData::VendorData(db::Database database)
    : m_db(std::move(database))
{
}

std::optional<Vendor> VendorData::find(const QString &code) const
{
    // Several rows may share a code, so ordering by the record identifier with LIMIT 1 picks the
    // earliest stored one.
    QSqlQuery query = m_db.exec(
        QStringLiteral(R"(SELECT %1, "Code", "Account Number", "Name", "Street 1", "Street 2", "City", "State", )"
                       R"("Zip Code", "Phone", "Fax", "Contact", "Note", "Date Modified" FROM "Vendor" )"
                       R"(WHERE "Code" = ? ORDER BY %1 LIMIT 1)")
            .arg(recordId()),
        { code });
    // No row with that code gives an empty result instead of a vendor.
    if (!query.next())
        return std::nullopt;
    Vendor v;
    v.rowId = query.value(0).toLongLong();
    v.code = query.value(1).toString();
    v.accountNumber = query.value(2).toString();
    v.name = query.value(3).toString();
    v.street1 = query.value(4).toString();
    v.street2 = query.value(5).toString();
    v.city = query.value(6).toString();
    v.state = query.value(7).toString();
    v.zipCode = query.value(8).toString();
    v.phone = query.value(9).toString();
    v.fax = query.value(10).toString();
    v.contact = query.value(11).toString();
    v.note = query.value(12).toString();
    v.dateModified = db::readDateTime(query.value(13));
    return v;
}

bool VendorData::codeExists(const QString &code) const
{
    // The match is exact, while MakeVendorCode gathers codes with LIKE.
    return m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "Vendor" WHERE "Code" = ? LIMIT 1)"), { code }).isValid();
}

QString VendorData::MakeVendorCode(const QString &name) const
{
    // One query answers which codes of the prefix are taken. The prefix holds only ASCII letters
    // and digits, so it adds no wildcard of its own; a code is taken only when it is the very
    // candidate, as in codeExists.
    const QString prefix = VendorCodePrefix(name);
    // taken holds every code that starts with the prefix. A candidate is compared to it by exact
    // string equality.
    QSet<QString> taken;
    QSqlQuery query = m_db.exec(
        QStringLiteral(R"(SELECT "Code" FROM "Vendor" WHERE "Code" LIKE ?)"), { prefix + QLatin1Char('%') });
    while (query.next())
        taken.insert(query.value(0).toString());
    // Candidates start at 0. If "ACECO00000" and "ACECO00001" are taken, the result is
    // "ACECO00002".
    for (int n = 0; n <= LastCandidate; ++n) {
        const QString candidate = VendorCodeCandidate(prefix, n);
        if (!taken.contains(candidate))
            return candidate;
    }
    // The result is empty only after all 10000 numbers are taken; save turns that into a refusal
    // on the code control.
    return {};
}

VendorData::SaveResult VendorData::save(const Vendor &vendor, const QDateTime &now) const
{
    SaveResult result;
    Vendor stored = vendor;
    // The stamp goes into the stored copy; the caller's vendor is left unchanged.
    stored.dateModified = now;
    // Each early return below leaves this transaction without calling commit(), so nothing of a
    // refused save is committed.
    db::Transaction transaction(m_db);
    // A transaction-scoped PostgreSQL advisory lock is held until the transaction ends, so saves
    // from other workstations wait here before checking codes. On SQLite no lock is taken at this
    // point.
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { AdvisoryLockClass });
    if (stored.isStored()) {
        // mid(1) drops the code, so an update never rewrites a stored vendor's code. The row id is
        // then bound to the WHERE clause.
        QVariantList params = vendorValues(stored).mid(1);
        params << stored.rowId;
        const QSqlQuery update = m_db.exec(
            QStringLiteral(R"(UPDATE "Vendor" SET "Account Number" = ?, "Name" = ?, "Street 1" = ?, "Street 2" = ?, )"
                           R"("City" = ?, "State" = ?, "Zip Code" = ?, "Phone" = ?, "Fax" = ?, "Contact" = ?, )"
                           R"("Note" = ?, "Date Modified" = ? WHERE %1 = ?)")
                .arg(recordId()),
            params);
        // If no row was updated, the row has gone; the result then has saved == false and no
        // control set.
        if (update.numRowsAffected() <= 0) {
            result.message = QStringLiteral("The vendor \"%1\" is no longer there: another workstation deleted it.")
                                 .arg(stored.code);
            return result;
        }
    } else {
        // A typed code is trimmed and upper-cased before the duplicate check: " ace1 " becomes
        // "ACE1".
        stored.code = stored.code.trimmed().toUpper();
        if (!stored.code.isEmpty()) {
            if (codeExists(stored.code)) {
                result.message = QStringLiteral("The code \"%1\" already exists for another vendor.").arg(stored.code);
                result.control = SaveResult::Control::Code;
                return result;
            }
        } else if (stored.name.trimmed().isEmpty()) {
            result.message = QStringLiteral("The name is not valid!");
            result.control = SaveResult::Control::Name;
            return result;
        } else {
            // The code is built from the name inside the same transaction and lock as the insert.
            stored.code = MakeVendorCode(stored.name);
            if (stored.code.isEmpty()) {
                result.message = QStringLiteral("Every code made from the name \"%1\" is taken; please type a code.")
                                     .arg(stored.name);
                result.control = SaveResult::Control::Code;
                return result;
            }
        }
        m_db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Account Number", "Name", "Street 1", "Street 2", )"
                                 R"("City", "State", "Zip Code", "Phone", "Fax", "Contact", "Note", "Date Modified") )"
                                 R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            vendorValues(stored));
    }
    // The commit is reached only after every check has passed and the write has run.
    transaction.commit();
    result.saved = true;
    // For an update this is the code the vendor came in with; for an insert it is the normalized
    // or generated code.
    result.code = stored.code;
    return result;
}

bool VendorData::remove(const Vendor &vendor) const
{
    const QSqlQuery query
        = m_db.exec(QStringLiteral(R"(DELETE FROM "Vendor" WHERE %1 = ?)").arg(recordId()), { vendor.rowId });
    // Deletes by record identifier alone; the result is false when no row had that identifier.
    return query.numRowsAffected() > 0;
}
