/*
 * Provisions an application database inside one transaction. Each table is ensured in turn, and
 * its seed rows are written only when ensureTable answers true, so a second run finds every table
 * and writes nothing. The seeds depend on one another by number: permissions deny operations to
 * groups 2 and 3, and staff rows name groups 1 to 3 in Security Group. The sample flag switches
 * the staff list, adds the card-server option and, when all four register tables are new, writes
 * the register's sample sales.
 */
#include "server/provisioning/AppDatabase.h"

#include "platform/db/SqlValues.h"
#include "server/provisioning/AppTables.h"
#include "server/provisioning/RegisterSampleData.h"
#include "server/provisioning/TableSeeding.h"

#include <QDateTime>

namespace server {

namespace {

// Numbers 1 to 3 are written explicitly into the auto-increment column because Permissions and
// Staff refer to them by value; syncAutoInc is called on that same column after the inserts.
void seedGroups(const db::Database &db)
{
    const QStringList columns { QStringLiteral("Number"), QStringLiteral("Description"),
        QStringLiteral("Date Modified") };
    insertRow(db, QStringLiteral("Groups"), columns, { 1, QStringLiteral("Administrator"), seedTime() });
    insertRow(db, QStringLiteral("Groups"), columns, { 2, QStringLiteral("Manager"), seedTime() });
    insertRow(db, QStringLiteral("Groups"), columns, { 3, QStringLiteral("Kitchen Staff"), seedTime() });
    db::syncAutoInc(db, QStringLiteral("Groups"), QStringLiteral("Number"));
}

void seedPermissions(const db::Database &db)
{
    // A row denies the operation to the group. Managers run the kitchen's stock but not
    // security or the program's defaults; kitchen staff count, adjust and produce only.
    const QList<QPair<int, QList<int>>> denied {
        { 2, { 20, 1007, 1008, 1009 } },
        { 3, { 16, 17, 20, 1001, 1002, 1003, 1004, 1006, 1007, 1008, 1009 } },
    };
    const QStringList columns { QStringLiteral("Group Number"), QStringLiteral("Operation"),
        QStringLiteral("Date Modified") };
    // Each pair expands to one row per operation: group 2 gets 4 rows and group 3 gets 11, 15 in
    // all. The Administrator group has no rows, so nothing is denied to it.
    for (const auto &[group, operations] : denied)
        for (int operation : operations)
            insertRow(db, QStringLiteral("Permissions"), columns, { group, operation, seedTime() });
}

void seedStaff(const db::Database &db, bool sample)
{
    const QStringList columns { QStringLiteral("Code"), QStringLiteral("Password"), QStringLiteral("Status"),
        QStringLiteral("Security Group"), QStringLiteral("First Name"), QStringLiteral("Last Name") };
    // Latin-1 literals converted with fromLatin1 when the row is built; the field order matches
    // the columns list above.
    struct Person
    {
        const char *code, *pin, *status;
        int group;
        const char *first, *last;
    };
    const QList<Person> live { { "ADMIN", InitialAdministratorPin, "Full Time", 1, "Store", "Administrator" } };
    const QList<Person> sampleStaff {
        { "JM", SamplePin, "Full Time", 1, "Jordan", "Mills" },
        { "AK", "4417", "Full Time", 2, "Alina", "Kovac" },
        { "RT", "2580", "Part Time", 3, "Ruben", "Torres" },
        { "PS", "3692", "Part Time", 3, "Priya", "Shah" },
        { "LB", "7731", "Former Employee", 3, "Lucas", "Brandt" },
    };
    // Live data gets only the ADMIN account with the initial PIN; sample data gets five people
    // instead, the first an administrator with SamplePin. The PIN goes into Password, whose index
    // is not unique.
    for (const Person &p : sample ? sampleStaff : live)
        insertRow(db, QStringLiteral("Staff"), columns,
            { QString::fromLatin1(p.code), QString::fromLatin1(p.pin), QString::fromLatin1(p.status), p.group,
                QString::fromLatin1(p.first), QString::fromLatin1(p.last) });
}

// The sample restaurant's register works with a card server; a workstation uses its card
// reader for employee cards only once its own settings say so.
void seedSampleOptions(const db::Database &db)
{
    // Called only right after ProgramOptions was created, so the unique Property index cannot
    // already hold this option.
    insertRow(db, QStringLiteral("ProgramOptions"), { QStringLiteral("Property"), QStringLiteral("Value") },
        { QStringLiteral("Use Card Server"), QStringLiteral("T") });
}

} // namespace

void provisionAppDatabase(const db::Database &db, bool sample, const QDate &sampleEnd)
{
    // The commit comes only after every ensure and seed step below has returned.
    db::Transaction transaction(db);
    holdProvisioning(db);
    // Sample options go in only when ProgramOptions is created here; an existing options table is
    // left as it is.
    if (ensureTable(db, programOptionsTable()) && sample)
        seedSampleOptions(db);
    if (ensureTable(db, groupsTable()))
        seedGroups(db);
    if (ensureTable(db, permissionsTable()))
        seedPermissions(db);
    if (ensureTable(db, staffTable()))
        seedStaff(db, sample);
    ensureTable(db, auditTable());
    // MEReport is the one existing table given its current layout again: when ensureTable answers
    // false, ensureFields is called with the same layout.
    if (!ensureTable(db, meReportTable()))
        ensureFields(db, meReportTable());
    // All four register tables are ensured into separate flags first, because an && chain would
    // stop creating the later tables once one answered false.
    const bool productTypesNew = ensureTable(db, productTypeTable());
    const bool productsNew = ensureTable(db, productTable());
    const bool ordersNew = ensureTable(db, orderTable());
    const bool orderItemsNew = ensureTable(db, orderItemsTable());
    // Sample sales are written only when all four tables are new; if any one existed already, no
    // register sample data is seeded.
    if (sample && productTypesNew && productsNew && ordersNew && orderItemsNew)
        seedRegisterSampleData(db, sampleEnd);
    transaction.commit();
}

} // namespace server
