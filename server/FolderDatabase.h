#pragma once

#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QString>

namespace server {

// The database kept in a folder below the root of the server on this computer, reached the
// way the setup utility writes the tables straight into the server's folders: through the
// session's server root, as the session's user. When the folder holds none yet, `create`
// makes it (as the data set-up procedure does); otherwise that is an error. The folder must
// be one below the root (serverFolderBelow). Throws DbError.
db::Database openFolderDatabase(db::Session &session, const QString &folder, bool create);

} // namespace server
