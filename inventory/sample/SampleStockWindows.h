#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace sample {

// What the Inventory center's stock windows leave in the sample on its last day: a transfer of
// a few items to the other kitchen made with the multiple adjustment (its batch kept, each row
// with the cost it moved, for the transfer form), two purchases received without an order and
// a damaged case returned to its vendor with a restocking fee. Runs inside the caller's
// transaction, after the stock history is written; the same base date gives the same rows.
void addStockWindowSamples(const db::Database &db, const QDate &baseDate);

} // namespace sample
