// The sample generator's usage: how much of each item a day uses, and the waste, transfers
// and counts that take it away.
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleGenerator.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sample::generation {

double Generator::dayFactor(const QDate &day)
{
    switch (day.dayOfWeek()) {
    case Qt::Friday:
    case Qt::Saturday:
        return 1.4;
    case Qt::Sunday:
        return 1.1;
    case Qt::Monday:
        return 0.75;
    default:
        return 0.9;
    }
}

void Generator::planUsage()
{
    constexpr double averageDay = (1.4 * 2 + 1.1 + 0.75 + 0.9 * 3) / 7.0;
    for (const Recipe &recipe : m_recipes) {
        if (recipe.def->dailySales <= 0 || recipe.productCode.isEmpty())
            continue;
        for (const Line &line : recipe.lines) {
            Item &item = m_items[line.item];
            item.salesDaily += recipe.def->dailySales * averageDay * item.stockUnits(line.portion, line.unitOfMeasure);
            item.recipeUsed = true;
        }
    }
    for (Recipe &recipe : m_recipes) {
        if (recipe.producedItem < 0)
            continue;
        Item &produced = m_items[recipe.producedItem];
        produced.caseCost = recipeCost(recipe).roundedToCents();
        const double batchesDaily = produced.salesDaily / recipe.def->yield;
        for (const Line &line : recipe.lines) {
            m_items[line.item].productionDaily
                += batchesDaily * m_items[line.item].stockUnits(line.portion, line.unitOfMeasure);
            m_items[line.item].recipeUsed = true;
        }
    }
    for (Item &item : m_items) {
        double daily = item.salesDaily + item.productionDaily;
        if (daily <= 0)
            daily = item.group->casesPerWeek * item.caseUnits() / 7.0
                * (0.6 + 0.8 * double(m_random.bounded(100)) / 100.0);
        // Reorder with ten days of use left (a week until the next delivery and a margin),
        // in half cases; par a case above it or two weeks and a bit; alert at three days.
        const double caseUnits = item.caseUnits();
        item.reorderValue = std::max(0.5, std::ceil(daily * 10.0 / caseUnits * 2.0) / 2.0);
        item.parValue = std::max(std::ceil(item.reorderValue) + 1.0, std::ceil(daily * 16.0 / caseUnits));
        const double countUnits = item.unitsPer(item.group->countLevel);
        item.alertValue = std::max(1.0, std::round(daily * 3.0 / countUnits));
        m_usage.insert(item.name, daily);
    }
}

void Generator::wasteAndTransfers(const QDate &day)
{
    // Some produce spoils most days; meat is trimmed and prepared sauce thrown out now and then.
    struct Loss
    {
        const char *category, *type, *comment;
        int chance; // in a hundred
        double share; // of a case
    };
    static const Loss losses[] = {
        { "Produce", "Spoilage", "Past its prime", 70, 0.08 },
        { "Meat", "Trim", "Trim from portioning", 25, 0.03 },
        { "Seafood", "Spoilage", "Off smell at prep", 8, 0.05 },
        { "Dairy", "Spoilage", "Past date", 12, 0.1 },
        { "Prepared", "Waste", "End of shelf life", 15, 0.1 },
        { "Bakery", "Waste", "Stale", 20, 0.05 },
        { "Beer", "Waste", "Line cleaning", 10, 0.02 },
    };
    for (const Loss &loss : losses) {
        if (int(m_random.bounded(100)) >= loss.chance)
            continue;
        QList<int> candidates;
        for (int i = 0; i < m_items.size(); ++i)
            if (qstrcmp(m_items[i].group->category, loss.category) == 0 && m_items[i].recipeUsed)
                candidates << i;
        if (candidates.isEmpty())
            continue;
        Item &item = m_items[candidates[int(m_random.bounded(qsizetype(candidates.size())))]];
        const double quantity = std::min(onHand(item) * 0.5, item.caseUnits() * loss.share);
        takeAway(item, QString::fromLatin1(loss.type), quantity, day, QString::fromLatin1(loss.comment), QTime(21, 30));
    }
    // Every three weeks the sister kitchen borrows a few things.
    if (m_start.daysTo(day) % 21 == 10) {
        for (const char *name : { "Chicken Breast, Boneless", "Cheese, Mozzarella Shred", "Buns, Brioche Burger" }) {
            Item &item = m_items[itemIndex(name)];
            const double quantity = std::min(onHand(item) * 0.3, item.unitsPer(1) * 2);
            takeAway(item, stock::TransferOutType, quantity, day, TransferComment, QTime(15, 0));
        }
    }
}

void Generator::count(const QDate &day)
{
    const bool fullCount = (m_start.daysTo(day) / 7) % 4 == 3 && day <= m_base.addDays(-42);
    for (Item &item : m_items) {
        if (item.production)
            continue;
        if (!item.recipeUsed) {
            // Nothing but deliveries and counts moves these items: the stock is what is expected.
            const double have = std::max(0.0, Round5(item.projected));
            const double daily = m_usage.value(item.name);
            const double used = std::min(have, daily * 7.0 * (0.7 + 0.6 * double(m_random.bounded(100)) / 100.0));
            takeAway(item, QStringLiteral("Shrinkage"), used, day, QString(), QTime(22, 0));
            item.projected = Round5(have - Round5(used));
            item.lastCount = day;
        } else if (fullCount) {
            const double difference = item.salesDaily * 7.0 * (double(m_random.bounded(60)) / 1000.0 - 0.02);
            const double have = onHand(item);
            if (difference > 0 && have <= difference)
                continue;
            takeAway(item, QStringLiteral("Shrinkage"), difference, day, QString(), QTime(22, 0));
            item.lastCount = day;
        }
    }
}

} // namespace sample::generation
