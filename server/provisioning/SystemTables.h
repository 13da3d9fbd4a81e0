#pragma once

#include "platform/db/Schema.h"

// The layouts of the system database's tables that the server provisions.
namespace server {

db::TableLayout fieldInventoryTable();
db::TableLayout tableInventoryTable();
db::TableLayout joinInventoryTable();
db::TableLayout reportItemTable();
db::TableLayout reportFolderTable();
db::TableLayout reportLookupTable();

} // namespace server
