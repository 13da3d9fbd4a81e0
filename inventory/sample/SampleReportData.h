#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace sample {

// What the sample's reports read beyond the stock itself: the menu rated over the default period
// of its posted sales, as menu engineering rates it from the recipe entry. (The transfer form
// prints the batch of the last day's transfer, which the multiple adjustment leaves; see
// SampleStockWindows.h.) Runs inside the sample's transaction.
void writeSampleReportData(const db::Database &db, const QDate &baseDate);

} // namespace sample
