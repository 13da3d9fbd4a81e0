#pragma once

#include "platform/db/Database.h"

namespace sample {

// What the sample's reports read beyond the stock itself: the menu-engineering table computed
// from the sample's recipes and sales the way the recipe entry computes it. (The transfer form
// prints the batch of the last day's transfer, which the multiple adjustment leaves; see
// SampleStockWindows.h.) Runs inside the sample's transaction.
void writeSampleReportData(const db::Database &db);

} // namespace sample
