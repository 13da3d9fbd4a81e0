#pragma once

#include "app/common/Money.h"

#include <QtGlobal>
#include <optional>
#include <vector>

// The rule of a return of received stock to its vendor, apart from reading and writing the rows:
// both of the engine's paths read the layer, plan the return with it and write the plan.
namespace stock {

// The layer a return takes from, as read under its item's lock.
struct ReturnedLayer
{
    double received = 0;
    double remaining = 0;
    Money receivedCost;
    double returned = 0; // the quantities of its earlier "Return" reductions
};

// A reduction that took stock from the layer ("Overage" and "Return" rows aside), newest first.
struct LayerConsumption
{
    qint64 number = 0;
    double quantity = 0;
};

// What the return writes: the consumption that waits for stock again (the rows detached whole,
// and at most one row of which only a part waits, on a copy), the layer's new "Remaining", and
// the "Return" reduction's quantity and cost.
struct ReturnPlan
{
    struct Split
    {
        qint64 number = 0;
        double keeps = 0; // the quantity the row keeps on the layer
        double waits = 0; // the quantity of its copy, waiting for stock
    };
    std::vector<qint64> detached;
    std::optional<Split> split;
    double remaining = 0;
    double units = 0;
    Money cost;
};

// Whether the layer's stock left covers the return of `units`, so that no consumption needs
// to be read.
bool returnCoveredByStock(const ReturnedLayer &layer, double units);

// Plans the return of `units` of the layer, the money coming back being the layer's cost of
// them plus `fees`: when the stock left covers it, "Remaining" is lowered by it, else it drops
// to 0 and as much of the newest consumption as the rest needs waits for stock again. Throws
// db::DbError when the layer cannot give that much back or its rows do not add up.
ReturnPlan planReturn(
    const ReturnedLayer &layer, const std::vector<LayerConsumption> &newestFirst, double units, Money fees);

} // namespace stock
