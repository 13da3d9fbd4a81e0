#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace server {

// The last business day of the sample sales unless the server's set-up names another; every
// sample date is counted back from it, so the data are the same on every computer and every
// run that takes the same day.
QDate sampleBaseDate();
// Number of business days the sample orders cover, ending with the base date.
inline constexpr int SampleSalesDays = 42;

// Fills the register program's product types, products, orders and order lines of the
// sample data: several weeks of paid, refunded, pending and voided orders whose lines cover
// every case the sales import tells apart (portions, half and third portions, added,
// removed and normally included modifiers, lines without a product, products whose type
// keeps no stock, lines already taken over). The orders end with `lastBusinessDay`.
void seedRegisterSampleData(const db::Database &db, const QDate &lastBusinessDay = sampleBaseDate());

} // namespace server
