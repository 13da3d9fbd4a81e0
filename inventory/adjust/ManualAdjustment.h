#pragma once

#include "inventory/items/ItemUnits.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace adjust {

// What the adjustment window moves: an item with its three units, or a recipe.
struct AdjustTarget
{
    bool recipe = false;
    int number = 0;
    QString name; // the item's "Description" or the recipe's "Name"
    items::ItemUnits units; // items only
};

// The item or recipe by number, or nothing when it is not there.
std::optional<AdjustTarget> FindAdjustTarget(const db::Database &db, int number, bool recipe);

// What the user entered in the adjustment window.
struct AdjustmentInput
{
    bool recipe = false;
    QString quantity;
    QString price; // recipe mode only
    QString measurement; // item mode: the chosen unit name; empty when none is chosen
    bool measurementChosen = false;
    QString type; // empty when none is chosen
};

// The checks made on Adjust, all of them in order: the text of the last that fails, or empty.
QString AdjustmentValidationError(const AdjustmentInput &input);

// A typed quantity in the chosen measurement as units of the item. The measurement is
// compared with the case, the package and the unit name in that order, each match overriding
// the one before, so with two equal names the later decides (unit over package over case).
double AdjustmentUnits(const items::ItemUnits &item, const QString &measurement, double quantity);

// Which entry of the measurement list a preset unit description selects: the case, then the
// package when its name equals the description, else the unit when its name does; -1 without
// a description.
int PresetMeasurement(const items::ItemUnits &item, const QString &unitDescription);

} // namespace adjust
