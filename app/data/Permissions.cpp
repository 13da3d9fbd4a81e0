/*
 * Decides permissions as deny rows: a group missing from "Groups" gets nothing, and otherwise any
 * matching "Permissions" row refuses the operation.
 */
#include "app/data/Permissions.h"

bool Permissions::CheckPermission(int nOperation, int nUserGroup) const
{
    if (!m_db.scalar(QStringLiteral(R"(SELECT 1 FROM "Groups" WHERE "Number" = ?)"), { nUserGroup }).isValid())
        return false;
    const QVariant total = m_db.scalar(
        QStringLiteral(R"(SELECT COUNT(*) AS "Total" FROM "Permissions" WHERE "Group Number" = ? AND "Operation" = ?)"),
        { nUserGroup, nOperation });
    return total.toLongLong() == 0;
}
