#pragma once

#include "inventory/items/ItemUnits.h"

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

// The figures of `total` units; without the permission to see them (1005) every figure reads
// 0.00. An item without stock (found false) shows 0.00 of each of its three units.
OnHandFigures onHandFigures(bool found, double total, const items::ItemUnits &item, bool showFigures);

} // namespace count
