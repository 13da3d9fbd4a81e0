/*
 * Builds the application tables for tests and fills them row by row. createAppTables provisions
 * the server's tables and then empties "Staff", "Groups" and "Permissions", so that addStaff,
 * addGroup and denyOperation insert only the rows a test names. AppTablesTest runs that
 * preparation for each engine after the base setup.
 */
#include "tests/app/AppTables.h"

#include "server/provisioning/AppDatabase.h"

namespace apptest {

void createAppTables(const db::Database &db)
{
    server::provisionAppDatabase(db, false);
    // Each test states its own staff, groups and denied operations.
    for (const char *table : { "Staff", "Groups", "Permissions" })
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(QString::fromLatin1(table))));
}

void addStaff(const db::Database &db, const StaffRow &row)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Staff" ("Code", "Password", "Status", "Security Group", "First Name", )"
                           R"("Last Name", "Fingerprint Template") VALUES (?, ?, ?, ?, ?, ?, ?))"),
        { row.code, row.password, row.status, row.group, row.firstName, row.lastName,
            row.fingerprint.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(row.fingerprint) });
}

void addGroup(const db::Database &db, int number, const QString &description)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Groups" ("Number", "Description") VALUES (?, ?))"), { number, description });
}

void denyOperation(const db::Database &db, int group, int operation)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Permissions" ("Group Number", "Operation") VALUES (?, ?))"),
        { group, operation });
}

void AppTablesTest::SetUp()
{
    EngineTest::SetUp();
    // When the base setup leaves no valid database, nothing is provisioned or deleted.
    if (!db.isValid())
        return;
    createAppTables(db);
}

} // namespace apptest
