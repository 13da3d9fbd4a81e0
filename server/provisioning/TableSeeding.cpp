/*
 * Helpers that a provisioning transaction calls in turn. It takes the provisioning lock first,
 * then creates each missing table from its layout or adds the fields an existing table lacks, then
 * inserts seed rows by field name with a fixed timestamp. A seed row whose counts differ and a
 * lock that stays busy are both reported as db::DbError.
 */
#include "server/provisioning/TableSeeding.h"

#include "platform/db/AdvisoryLocks.h"
#include "platform/db/BusyLimit.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"

#include <QDateTime>

namespace server {

void holdProvisioning(const db::Database &db)
{
    // Any engine but PostgreSQL returns at once, so the advisory lock is taken only through
    // pg_advisory_xact_lock.
    if (!db.isPostgres())
        return;
    try {
        // PostgreSQL releases a transaction-scoped advisory lock itself at commit or rollback, so
        // no unlock call follows. The key's second part is fixed at 0.
        db.exec(
            QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { db::advisoryKey(db::AdvisoryLock::Provisioning) });
    } catch (const db::DbError &error) {
        // Errors other than reaching the busy limit pass through unchanged.
        if (!db::isBusy(error))
            throw;
        // The new error keeps the driver's native code and full text; only the message shown
        // changes.
        throw db::DbError(QStringLiteral("Setting up the server's database %1 gave up: another run was setting it "
                                         "up and kept it busy. Try again when that run has ended.")
                              .arg(db.databaseName()),
            error.nativeCode(), error.fullText());
    }
}

bool ensureTable(const db::Database &db, const db::TableLayout &layout)
{
    // Existence alone decides here. An existing table is not compared with its layout;
    // ensureFields covers fields that are missing.
    if (db.tableExists(layout.name))
        return false;
    db::createTable(db, layout);
    return true;
}

void ensureFields(const db::Database &db, const db::TableLayout &layout)
{
    const db::TableInfo table = db::Catalog(db).table(layout.name);
    // The catalog is read once before the loop. Each field it lacks gets its own ALTER TABLE ADD
    // COLUMN with the engine's column definition.
    for (const db::FieldDef &field : layout.fields)
        if (!table.findField(field.name))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                        .arg(db::quoteIdent(layout.name), db::columnDefinition(db.engine(), field)));
}

db::IndexDef numberKey()
{
    return db::layout::index(QStringLiteral("By Number"), { QStringLiteral("Number") }, db::IndexOption::Unique);
}

QVariant seedTime()
{
    return db::dateTimeValue(QDateTime(QDate(2025, 1, 6), QTime(8, 0)));
}

void insertRow(const db::Database &db, const QString &table, const QStringList &fields, const QVariantList &values)
{
    // A mismatch is caught before any SQL runs, and the message names the table and both counts,
    // for example 3 fields and 2 values.
    if (fields.size() != values.size())
        throw db::DbError(QStringLiteral("Seed row for %1 has %2 fields and %3 values.")
                              .arg(table)
                              .arg(fields.size())
                              .arg(values.size()));
    QStringList quoted;
    QStringList marks;
    for (const QString &name : fields) {
        quoted << db::quoteIdent(name);
        marks << QStringLiteral("?");
    }
    // Names are quoted and each value is bound through its own "?". Fields Number and Name give
    // INSERT INTO table (Number, Name) VALUES (?, ?), with every name passed through quoteIdent.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(db::quoteIdent(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

} // namespace server
