#pragma once

#include "inventory/batches/BatchEntry.h"

#include <QString>

namespace count {

// An item's stock on hand broken into whole cases, whole packages and the units beyond, as
// the batch windows show it: "1.00 Case", "0.00 Bag", "2.00 Lb".
struct OnHandFigures
{
    QString caseTotal;
    QString packageTotal;
    QString unitTotal;
};

// Stock in units counted out in whole cases of `packageSize` packages of `usableQuantity` units,
// then whole packages, the rest in units. Each step compares Round5 values, so a total that fills
// its cases and packages exactly leaves no residue (6 units in cases of 6 packages of 3 are 0
// cases, 2 packages, 0 units). Sizes of 0 split nothing: every part is 0.
struct WholeUnitSplit
{
    double cases = 0;
    double packages = 0;
    double units = 0;
};
WholeUnitSplit splitIntoWholeUnits(double total, double packageSize, double usableQuantity);

// The figures of `total` units; without the permission to see them (1005) every figure reads
// 0.00. An item without stock (found false) shows 0.00 of each of its three units.
OnHandFigures onHandFigures(bool found, double total, const batches::ItemUnits &item, bool showFigures);

} // namespace count
