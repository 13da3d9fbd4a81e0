/*
 * Copies five consecutive columns of the query's current row into ItemUnits, the three
 * descriptions as text and the two sizes as doubles.
 */
#include "inventory/batches/ReadItemUnits.h"

#include <QSqlQuery>
#include <QVariant>

namespace batches {

ItemUnits readItemUnits(const QSqlQuery &query, int first)
{
    ItemUnits units;
    units.caseDescription = query.value(first).toString();
    units.packageDescription = query.value(first + 1).toString();
    units.unitDescription = query.value(first + 2).toString();
    units.packageSize = query.value(first + 3).toDouble();
    units.usableQuantity = query.value(first + 4).toDouble();
    return units;
}

} // namespace batches
