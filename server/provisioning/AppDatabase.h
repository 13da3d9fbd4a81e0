#pragma once

#include "platform/db/Database.h"
#include "server/provisioning/RegisterSampleData.h"

namespace server {

// Creates the tables of an application database ("RIX Data", "RIX Sample") that the
// programs read but never create: program options, staff, security groups, permissions,
// audit, menu-engineering reports, and the register program's orders, order lines, product
// types and products. Seed rows go only into tables created by this call, so running it
// again changes nothing and keeps the data. `sample` adds the sample staff and the register
// program's sample sales, which end with `sampleEnd`.
void provisionAppDatabase(const db::Database &db, bool sample, const QDate &sampleEnd = sampleBaseDate());

// The PIN of the sample data's administrator, and of the live data's first administrator.
inline constexpr const char *SamplePin = "958";
inline constexpr const char *InitialAdministratorPin = "1234";

} // namespace server
