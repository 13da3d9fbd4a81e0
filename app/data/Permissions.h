#pragma once

#include "app/data/LoggedInUser.h"
#include "platform/db/Database.h"

// The permission check behind every guarded action. "Permissions" holds the operations a
// security group may NOT do; a group that "Groups" does not have may do nothing at all.
class Permissions
{
public:
    Permissions(db::Database db, const LoggedInUser &user)
        : m_db(std::move(db))
        , m_user(user)
    {
    }

    // True when the group exists and no "Permissions" row denies it the operation.
    bool CheckPermission(int nOperation, int nUserGroup) const;
    // The same for the logged-in user's group (group 0 before any login: nothing allowed).
    bool CanUserDoOperation(int nOperation) const { return CheckPermission(nOperation, m_user.UserGroup); }

private:
    db::Database m_db;
    const LoggedInUser &m_user;
};
