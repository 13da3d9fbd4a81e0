#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace sample {

// What the sample's reports read beyond the stock itself: the staging rows of the last
// transfer to the other kitchen as a closed adjustment batch (the transfer form prints a
// batch), and the menu rated over the default period of its posted sales, as menu engineering
// rates it from the recipe entry. Runs inside the sample's transaction.
void writeSampleReportData(const db::Database &db, const QDate &baseDate);

} // namespace sample
