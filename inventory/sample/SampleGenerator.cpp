// The sample generator's run and the steps every part of it shares.
#include "inventory/sample/SampleGenerator.h"

#include "app/common/RixCommon.h"
#include "inventory/sample/SamplePurchasing.h"
#include "inventory/sample/SampleStockWindows.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sample::generation {

// m_start lies HistoryDays (112) before the base date. The fixed seed makes every run draw the
// same random sequence. The stock engine reads its clock through the lambda, so callers set m_now
// before each stock change to stamp it.
Generator::Generator(const db::Database &db, const QDate &baseDate)
    : m_db(db)
    , m_sql(db)
    , m_base(baseDate)
    , m_start(baseDate.addDays(-HistoryDays))
    , m_random(20250302u)
    , m_engine(db, [this] { return m_now; })
{
}

// Order matters: writeCategories adds the categories of the built recipes, so buildRecipes must
// come first. writeItems assigns each item's database number, which the stock layers, orders and
// counts written later refer to.
void Generator::run()
{
    readRegister();
    buildItems();
    buildRecipes();
    planUsage();
    writeCategories();
    writeVendors();
    writeItems();
    writeRecipes();
    writeOpeningStock();
    // Every day from m_start through the base date is lived through, 113 days in all.
    for (QDate day = m_start; day <= m_base; day = day.addDays(1))
        simulateDay(day);
    writeOpenOrders();
    writeCountDates();
    addStockWindowSamples(m_db, m_base);
    addSamplePurchasing(m_db, m_base);
}

qint64 Generator::insert(const QString &sql, const QVariantList &params)
{
    // "Number" is passed as the column whose new value comes back as the row's key.
    return m_sql.insert(sql, params, QStringLiteral("Number"));
}

QVariant Generator::stamp(const QDate &day, int hour, int minute) const
{
    return db::dateTimeValue(QDateTime(day, QTime(hour, minute)));
}

void Generator::simulateDay(const QDate &day)
{
    // No delivery is received on the first day; the opening stock, written the evening before
    // m_start, covers it.
    for (int v = 0; v < sampleVendors().size(); ++v)
        if (sampleVendors()[v].deliveryDay == day.dayOfWeek() && day > m_start)
            receiveOrder(v, day);
    // Production runs on Mondays and Thursdays before the day's sales, and the Sunday count comes
    // last, after sales and waste.
    if (day.dayOfWeek() == Qt::Monday || day.dayOfWeek() == Qt::Thursday)
        produce(day);
    sell(day);
    wasteAndTransfers(day);
    if (day.dayOfWeek() == Qt::Sunday)
        count(day);
}

Money Generator::priceOn(const Item &item, const QDate &day) const
{
    // Prices drift week by week and arrive at today's case cost.
    const double weeks = double(day.daysTo(m_base)) / 7.0;
    // Example: a 40.00 case with drift 0.002, eight weeks (56 days) before the base date, costs
    // 40.00 × (1 − 0.016) = 39.36; on the base date it is exactly the catalogue cost.
    return Money::fromDouble(item.caseCost.toDouble() * (1.0 - item.drift * weeks)).roundedToCents();
}

void Generator::receive(const Item &item, double received, Money cost, qint64 orderLine, const QString &vendor,
    const QDate &day, bool allocate)
{
    stock::NewLayer layer;
    layer.item = item.number;
    layer.productCode = QString();
    layer.purchaseOrderLine = orderLine;
    layer.cost = cost;
    layer.received = Round5(received);
    layer.vendor = vendor;
    layer.dateReceived = day;
    // Allocation by inventory and day is asked only when the kitchen expected no stock (projected
    // under 0.0001), the only time reductions can be waiting for this layer.
    if (allocate && item.projected < 0.0001)
        layer.allocation = stock::LayerOrder::ByInventoryAndDay;
    m_engine.receive({ layer });
}

void Generator::takeAway(
    Item &item, const QString &type, double quantity, const QDate &day, const QString &comment, const QTime &at)
{
    quantity = Round5(quantity);
    // After Round5, a zero quantity books nothing and leaves the projected stock unchanged.
    if (quantity == 0)
        return;
    // The engine stamps the adjustment with m_now through the clock lambda given in the
    // constructor.
    m_now = QDateTime(day, at);
    m_engine.AdjustStock(QString::number(item.number), false, type, quantity, Money(), day, comment);
    item.projected -= quantity;
}

} // namespace sample::generation
