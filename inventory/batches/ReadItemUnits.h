#pragma once

#include "inventory/batches/BatchEntry.h"

class QSqlQuery;

namespace batches {

// The item's units from five consecutive columns of the query's current row, starting at
// `first`: "Case Description", "Package Description", "Unit Description", "Package Size" and
// "Usable Quantity", in that order.
ItemUnits readItemUnits(const QSqlQuery &query, int first);

} // namespace batches
