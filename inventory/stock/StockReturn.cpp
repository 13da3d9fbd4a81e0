#include "inventory/stock/StockReturn.h"

#include "app/common/RixCommon.h"
#include "platform/db/DbError.h"

namespace stock {

bool returnCoveredByStock(const ReturnedLayer &layer, double units)
{
    return Round5(layer.remaining - Round5(units)) >= 0;
}

ReturnPlan planReturn(
    const ReturnedLayer &layer, const std::vector<LayerConsumption> &newestFirst, double units, Money fees)
{
    const double returnable = Round5(layer.received - layer.returned);
    ReturnPlan plan;
    plan.units = Round5(units);
    if (plan.units <= 0 || plan.units > returnable)
        throw db::DbError(QStringLiteral("Return amount must be less than or equal to the remaining amount."));
    plan.remaining = Round5(layer.remaining - plan.units);
    if (plan.remaining < 0) {
        // The stock left does not cover the return: the newest consumption of the layer waits
        // for stock again, as much of it as the rest of the return needs.
        double need = Round5(plan.units - layer.remaining);
        for (const LayerConsumption &row : newestFirst) {
            if (need <= 0)
                break;
            if (row.quantity <= need) {
                plan.detached.push_back(row.number);
                need = Round5(need - row.quantity);
            } else {
                // Part of the row stays on the layer; the part needed waits, without cost, on a
                // copy that keeps the row's type, day, comment and creation time.
                plan.split = ReturnPlan::Split { row.number, Round5(row.quantity - need), need };
                need = 0;
            }
        }
        if (need > 0)
            throw db::DbError(
                QStringLiteral("The receipt's stock and consumption do not add up; nothing was returned."));
        plan.remaining = 0;
    }
    plan.cost = (layer.received > 0 ? layer.receivedCost.multipliedBy(plan.units / layer.received) : Money()) + fees;
    return plan;
}

} // namespace stock
