/*
 * Reads and changes the security groups through one database handle. readGroups turns each SELECT
 * of number and description into SecurityGroup values. Each change to the Groups or Permissions
 * rows of an existing group opens a transaction, passes checkChangeable inside it and commits only
 * after its last write. Names pass through checkedName, which trims them and refuses blank,
 * overlong and taken ones. Dates modified come from the server clock given at construction.
 */
#include "app/security/SecurityGroups.h"

#include "app/data/PermissionCodes.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace {

// Column 0 is read as the number and column 1 as the description; a query with no rows gives an
// empty list.
QList<SecurityGroup> readGroups(QSqlQuery query)
{
    QList<SecurityGroup> result;
    while (query.next())
        result.append({ query.value(0).toInt(), query.value(1).toString() });
    return result;
}

} // namespace

SecurityGroups::SecurityGroups(db::Database database, ServerClock serverClock)
    : m_db(std::move(database))
    , m_clock(std::move(serverClock))
{
}

bool SecurityGroups::isAdministrator(const QString &description)
{
    return description == administratorName();
}

QList<SecurityGroup> SecurityGroups::groups() const
{
    return readGroups(m_db.exec(QStringLiteral(R"(SELECT "Number", "Description" FROM "Groups" ORDER BY "Number")")));
}

QList<SecurityGroup> SecurityGroups::otherGroups(int number) const
{
    return readGroups(m_db.exec(
        QStringLiteral(R"(SELECT "Number", "Description" FROM "Groups" WHERE "Number" <> ? ORDER BY "Number")"),
        { number }));
}

std::optional<SecurityGroup> SecurityGroups::group(int number) const
{
    const QList<SecurityGroup> found = readGroups(
        m_db.exec(QStringLiteral(R"(SELECT "Number", "Description" FROM "Groups" WHERE "Number" = ?)"), { number }));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The name is trimmed before the case-blind compare, so " sales " clashes with "Sales". A rename
// passes its own number, so keeping its name or changing only its letter case is allowed.
bool SecurityGroups::nameTaken(const QString &name, int exceptNumber) const
{
    return m_db
        .scalar(QStringLiteral(R"(SELECT 1 FROM "Groups" WHERE UPPER("Description") = UPPER(?) AND "Number" <> ?)"),
            { name.trimmed(), exceptNumber })
        .isValid();
}

QSet<int> SecurityGroups::deniedOperations(int group) const
{
    QSet<int> result;
    QSqlQuery query
        = m_db.exec(QStringLiteral(R"(SELECT "Operation" FROM "Permissions" WHERE "Group Number" = ?)"), { group });
    while (query.next())
        result.insert(query.value(0).toInt());
    return result;
}

void SecurityGroups::saveDeniedOperations(int group, const QList<int> &denied) const
{
    db::Transaction transaction(m_db);
    // checkChangeable runs before any write, so the Administrator group and a group that is gone
    // get no rows.
    checkChangeable(group);
    // One timestamp serves every row this save writes.
    const QVariant modified = db::dateTimeValue(m_clock());
    // Only rows above the register's range are cleared; the register program's deny rows stay as
    // they are.
    m_db.exec(QStringLiteral(R"(DELETE FROM "Permissions" WHERE "Group Number" = ? AND "Operation" > ?)"),
        { group, permission::LastRegisterOperation });
    QSet<int> written;
    for (int operation : denied) {
        // For example, denied {1003, 12, 1003} writes one row, for 1003: 12 lies in the register's
        // range and the repeated 1003 is skipped.
        if (operation <= permission::LastRegisterOperation || written.contains(operation))
            continue;
        written.insert(operation);
        m_db.exec(QStringLiteral(
                      R"(INSERT INTO "Permissions" ("Group Number", "Operation", "Date Modified") VALUES (?, ?, ?))"),
            { group, operation, modified });
    }
    transaction.commit();
}

int SecurityGroups::addGroup(const QString &name) const
{
    // exceptNumber 0 checks the new name against every existing group. The answer is the "Number"
    // value that insert reports for the new row.
    const QString description = checkedName(name, 0);
    return int(m_db.insert(QStringLiteral(R"(INSERT INTO "Groups" ("Description", "Date Modified") VALUES (?, ?))"),
        { description, db::dateTimeValue(m_clock()) }, QStringLiteral("Number")));
}

void SecurityGroups::renameGroup(int number, const QString &name) const
{
    db::Transaction transaction(m_db);
    // The group is checked before the name, so the Administrator group is refused even when the
    // new name is free.
    checkChangeable(number);
    const QString description = checkedName(name, number);
    m_db.exec(QStringLiteral(R"(UPDATE "Groups" SET "Description" = ?, "Date Modified" = ? WHERE "Number" = ?)"),
        { description, db::dateTimeValue(m_clock()), number });
    transaction.commit();
}

int SecurityGroups::memberCount(int number) const
{
    return m_db
        .scalar(QStringLiteral(R"(SELECT COUNT(*) AS "Total" FROM "Staff" WHERE "Security Group" = ?)"), { number })
        .toInt();
}

void SecurityGroups::deleteGroup(int number, std::optional<int> moveMembersTo) const
{
    db::Transaction transaction(m_db);
    checkChangeable(number);
    // The member count and the target check both happen inside the transaction, before any row
    // changes.
    if (memberCount(number) > 0) {
        // The target must be given, must differ from this group and must still exist; otherwise
        // the delete is refused with nothing changed.
        if (!moveMembersTo || *moveMembersTo == number || !group(*moveMembersTo))
            throw SecurityGroupError(QStringLiteral(
                "The members of this group must first be moved to another security group, and there is none to move "
                "them to."));
        m_db.exec(QStringLiteral(R"(UPDATE "Staff" SET "Security Group" = ? WHERE "Security Group" = ?)"),
            { *moveMembersTo, number });
    }
    // All of the group's deny rows are removed, the register's included, so no Permissions row
    // outlives its group.
    m_db.exec(QStringLiteral(R"(DELETE FROM "Permissions" WHERE "Group Number" = ?)"), { number });
    m_db.exec(QStringLiteral(R"(DELETE FROM "Groups" WHERE "Number" = ?)"), { number });
    transaction.commit();
}

void SecurityGroups::checkChangeable(int number) const
{
    const std::optional<SecurityGroup> found = group(number);
    if (!found)
        throw SecurityGroupError(QStringLiteral("This security group no longer exists."));
    if (isAdministrator(found->description))
        throw SecurityGroupError(QStringLiteral("The group \"Administrator\" cannot be changed."));
}

// For example, "  Sales  " becomes "Sales", then counts as 5 characters against DescriptionLength
// and is checked against the other groups' names.
QString SecurityGroups::checkedName(const QString &name, int exceptNumber) const
{
    const QString description = name.trimmed();
    if (description.isEmpty())
        throw SecurityGroupError(QStringLiteral("Enter a name for the group."));
    if (description.size() > DescriptionLength)
        throw SecurityGroupError(QStringLiteral("A group name has at most %1 characters.").arg(DescriptionLength));
    if (nameTaken(description, exceptNumber))
        throw SecurityGroupError(QStringLiteral("This group name already exists!"));
    return description;
}
