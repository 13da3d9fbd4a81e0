/*
 * Supplies the two refusal texts and a guard that shows the plain one and reports true when the
 * action is refused.
 */
#include "app/data/PermissionCodes.h"

#include "app/common/Messages.h"

namespace permission {

QString accessDeniedText()
{
    return QStringLiteral("Access Denied.");
}

QString accessDeniedWarningText()
{
    return QStringLiteral("Access denied.");
}

bool refuseUnless(bool allowed)
{
    if (allowed)
        return false;
    Messages::plain(accessDeniedText());
    return true;
}

} // namespace permission
