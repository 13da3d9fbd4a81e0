#pragma once

#include "platform/db/Database.h"

namespace server {

// Creates the install database's table `Installables`, with a row for the Inventory program
// that offers the build being installed (so no newer build is offered).
void provisionInstallDatabase(const db::Database &db);

} // namespace server
