#pragma once

namespace os {

// Whether this desktop session is a remote one (a remote desktop or a forwarded login),
// where "this computer" is not the computer the user sits at.
bool isRemoteSession();

} // namespace os
