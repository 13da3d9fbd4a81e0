#pragma once

#include "platform/db/Database.h"

#include <QDate>

namespace sample {

// Creates the twelve inventory tables in the sample database and fills them with a
// restaurant's inventory: categories, vendors, a few hundred items, four months of weekly
// deliveries with their purchase orders, the sales, waste, transfers, production and counts
// that consumed them (moved through the stock engine), recipes tied to the register's
// products, imported sales (the latest not yet posted) and a few open orders. Every date is
// counted back from `baseDate`, the register sample's last business day, and the run is
// deterministic: the same base date gives the same rows on every engine and every run.
//
// When the register's products and first week of taken-over order lines are in the same
// database, the recipes take their names, prices and categories from the products and the
// imported sales come from those order lines.
//
// Runs in one transaction. Answers false, changing nothing, when any of the inventory tables
// already holds a row. Throws db::DbError.
bool provisionSampleInventory(const db::Database &db, const QDate &baseDate);

} // namespace sample
