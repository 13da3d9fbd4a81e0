#pragma once

#include "server/provisioning/Schema.h"

// The layouts of the application database's tables that the server provisions.
namespace server {

TableDef programOptionsTable();
TableDef staffTable();
TableDef groupsTable();
TableDef permissionsTable();
TableDef auditTable();
TableDef meReportTable();
TableDef productTypeTable();
TableDef productTable();
TableDef orderTable();
TableDef orderItemsTable();

} // namespace server
