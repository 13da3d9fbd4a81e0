#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace sample {

// Adds to the generated sample what the purchasing windows show best: an order received in part
// the day before the base date, its rest on back order and one line still to come; and an order
// with transport fees, dated for receiving on the base date, whose lines wait to be ticked.
// Each takes three active items of one vendor (the first vendors by code that have them).
// Deterministic; runs inside the caller's transaction. Throws db::DbError.
void addSamplePurchasing(const db::Database &db, const QDate &baseDate);

} // namespace sample
