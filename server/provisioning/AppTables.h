#pragma once

#include "platform/db/Schema.h"

// The layouts of the application database's tables that the server provisions.
namespace server {

db::TableLayout programOptionsTable();
db::TableLayout staffTable();
db::TableLayout groupsTable();
db::TableLayout permissionsTable();
db::TableLayout auditTable();
db::TableLayout meReportTable();
db::TableLayout productTypeTable();
db::TableLayout productTable();
db::TableLayout orderTable();
db::TableLayout orderItemsTable();

} // namespace server
