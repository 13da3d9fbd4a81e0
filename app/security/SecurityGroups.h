#pragma once

#include "app/data/ServerClock.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <stdexcept>

// One row of "Groups".
struct SecurityGroup
{
    int number = 0;
    QString description;
};

// A change the security rules refuse (the "Administrator" group, a name in use, members
// without a group to go to); its text is for the user.
class SecurityGroupError : public std::runtime_error
{
public:
    explicit SecurityGroupError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// The security groups of the application database ("Groups"), the operations each is denied
// ("Permissions": a row for a group and an operation denies it) and the staff that belong to
// them ("Staff"."Security Group"). The tables are the register program's too: this class only
// ever writes deny rows of the inventory program's own operations (above 1000), and every
// change of several rows is one transaction. Throws db::DbError.
class SecurityGroups
{
public:
    static constexpr int DescriptionLength = 25;

    SecurityGroups(db::Database database, ServerClock serverClock);

    // The group whose description is exactly "Administrator" may do everything: its name,
    // its operations and the group itself cannot be changed.
    static bool isAdministrator(const QString &description);
    static QString administratorName() { return QStringLiteral("Administrator"); }

    // Every group in the order of their numbers.
    QList<SecurityGroup> groups() const;
    // Every group but that one, in the order of their numbers.
    QList<SecurityGroup> otherGroups(int number) const;
    std::optional<SecurityGroup> group(int number) const;
    // Whether a group other than exceptNumber carries the name, ignoring case.
    bool nameTaken(const QString &name, int exceptNumber = 0) const;

    // The operations the group is denied, all of them (the register's included).
    QSet<int> deniedOperations(int group) const;
    // Replaces the group's deny rows of operations above 1000 by one row for each operation
    // of `denied` (in that order), dated by the server; rows of operations up to 1000 stay as
    // they are, and operations up to 1000 in `denied` are not written. All or nothing.
    void saveDeniedOperations(int group, const QList<int> &denied) const;

    // A new group of that name; answers its number.
    int addGroup(const QString &name) const;
    void renameGroup(int number, const QString &name) const;
    int memberCount(int number) const;
    // Moves the group's members to moveMembersTo (when given), then deletes the group's deny
    // rows and the group, all in one transaction. A group with members needs another group to
    // take them.
    void deleteGroup(int number, std::optional<int> moveMembersTo) const;

private:
    // Refuses a group that is gone and the "Administrator" group.
    void checkChangeable(int number) const;
    QString checkedName(const QString &name, int exceptNumber) const;

    db::Database m_db;
    ServerClock m_clock;
};
