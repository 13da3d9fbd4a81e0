#pragma once

// Whether the logged-in user's group may do the operation (app/data/PermissionCodes.h),
// asked of the running program's data module; false while there is none or nobody logged in.
bool loggedInUserMay(int operation);
