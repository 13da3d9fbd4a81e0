#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// Checks of a sample inventory that hold whichever way it was made.
namespace sampletest {

// Every layer: "Received" - "Remaining" equals the sum of its reductions (five decimals) and
// 0 <= "Remaining" <= "Received"; no pending reduction is negative. Answers the failures.
QStringList stockEqualityFailures(const db::Database &db);

// Every item against the item entry's save rules, in their order; answers "item: message"
// for each failing rule.
QStringList itemEntryFailures(const db::Database &db);

// Every recipe line names an existing item; a copied line names a sub-recipe that has a line of
// the same item and unit with the copy's "Quantity", and all copies of one sub-recipe in one
// recipe share one multiplier; positions run 1, 2, ... per recipe;
// "Extended Portion" follows the portion and the item's conversion.
QStringList recipeFailures(const db::Database &db);

// A digest of every row of the twelve tables, for telling whether anything changed.
QString inventoryDigest(const db::Database &db);

// Rows in a table.
qint64 rowCount(
    const db::Database &db, const QString &table, const QString &where = QString(), const QVariantList &params = {});

} // namespace sampletest
