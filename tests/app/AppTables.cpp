#include "tests/app/AppTables.h"

namespace apptest {

void createAppTables(const db::Database &db)
{
    const bool pg = db.isPostgres();
    const QString serial = pg ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    const QString blob = pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    const QString money = pg ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("REAL");
    db.exec(QStringLiteral(R"(CREATE TABLE "ProgramOptions" ("Property" VARCHAR(30) NOT NULL, "Value" VARCHAR(50)))"));
    db.exec(QStringLiteral(R"(CREATE UNIQUE INDEX "ProgramOptions_By Property" ON "ProgramOptions" (UPPER("Property")))"));
    db.exec(QStringLiteral(R"(CREATE TABLE "Staff" ("Code" VARCHAR(10), "Password" VARCHAR(15), "Status" VARCHAR(15), )"
                           R"("Security Group" INTEGER, "First Name" VARCHAR(20), "Last Name" VARCHAR(20), )"
                           R"("Fingerprint Template" %1, "Last Login" TIMESTAMP))")
                .arg(blob));
    db.exec(QStringLiteral(R"(CREATE TABLE "Groups" ("Number" %1, "Description" VARCHAR(25), "Date Modified" TIMESTAMP))")
                .arg(serial));
    db.exec(QStringLiteral(R"(CREATE TABLE "Permissions" ("Group Number" INTEGER, "Operation" INTEGER, "Date Modified" TIMESTAMP))"));
    db.exec(QStringLiteral(R"(CREATE TABLE "Audit" ("Number" %1, "Type" VARCHAR(10), "Table" VARCHAR(30), )"
                           R"("Item ID" VARCHAR(20), "Description" TEXT, "Change Date" TIMESTAMP, "User Code" VARCHAR(10), )"
                           R"("Override By" VARCHAR(10), "Deleted Amount" %2))")
                .arg(serial, money));
}

void addStaff(const db::Database &db, const StaffRow &row)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Staff" ("Code", "Password", "Status", "Security Group", "First Name", )"
                           R"("Last Name", "Fingerprint Template") VALUES (?, ?, ?, ?, ?, ?, ?))"),
            {row.code, row.password, row.status, row.group, row.firstName, row.lastName,
             row.fingerprint.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(row.fingerprint)});
}

void addGroup(const db::Database &db, int number, const QString &description)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Groups" ("Number", "Description") VALUES (?, ?))"), {number, description});
}

void denyOperation(const db::Database &db, int group, int operation)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Permissions" ("Group Number", "Operation") VALUES (?, ?))"), {group, operation});
}

} // namespace apptest
