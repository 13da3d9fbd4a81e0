#pragma once

#include "platform/db/Database.h"

namespace sample {

// What the sample's reports read beyond the stock itself: the staging rows of the last
// transfer to the other kitchen as a closed adjustment batch (the transfer form prints a
// batch), and the menu-engineering table computed from the sample's recipes and sales the way
// the recipe entry computes it. Runs inside the sample's transaction.
void writeSampleReportData(const db::Database &db);

} // namespace sample
