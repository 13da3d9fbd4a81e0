/*
 * A session counts as remote when XRDP_SESSION or SSH_CONNECTION is set and non-empty.
 */
#include "platform/os/RemoteSession.h"

#include <QtGlobal>

namespace os {

bool isRemoteSession()
{
    return !qEnvironmentVariableIsEmpty("XRDP_SESSION") || !qEnvironmentVariableIsEmpty("SSH_CONNECTION");
}

} // namespace os
