#pragma once

#include "platform/db/Database.h"

namespace server {

// Creates the tables of the system database ("RIX System Data"): the list windows' field
// metadata and the report dictionary (MDFieldInventory, MDTableInventory,
// ReportJoinInventory), the report store and its folders, and the report criteria lookups.
// Seeds go only into tables created now; a second run changes nothing.
void provisionSystemDatabase(const db::Database &db);

} // namespace server
