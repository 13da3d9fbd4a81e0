#pragma once

#include "platform/db/Schema.h"

#include <QList>

namespace server {

// Creates the tables of the system database ("RIX System Data"): the list windows' field
// metadata and the report dictionary (MDFieldInventory, MDTableInventory,
// ReportJoinInventory), the report store and its folders, and the report criteria lookups.
// The fields listed for the inventory program's tables are those of `inventoryTables`, its
// layouts (the server knows nothing of inventory: the program that links the setup library
// hands them in). Seeds go only into tables created now; a second run changes nothing.
void provisionSystemDatabase(const db::Database &db, const QList<db::TableLayout> &inventoryTables);

} // namespace server
