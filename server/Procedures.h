#pragma once

#include "platform/db/Session.h"

namespace server {

// The server's procedures "GetDateTime", "UnRegApp", "RegApp" and "SetupDB", installed as
// the sessions' procedure handler. Programs and tests call this once at start.
void installProcedures();

// Runs one procedure on the session's parameter list. Inputs are found by name (a list is
// not emptied between calls); the answer goes into the first parameter named "Result",
// which is added when there is none. Throws DbError for an unknown procedure and for
// failures of the server's databases.
void runProcedure(db::Session &session, const QString &name, db::RemoteParams &params);

// "RegApp" answers.
enum RegAppResult { RegAppFailed = 0, RegAppRegistered = 1, RegAppRegistryFailed = 2, RegAppAlreadyRegistered = 3 };

} // namespace server
