// The sample generator's sales: the register's products and taken-over sales, the sales rows
// and their posting to stock.
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleGenerator.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sample::generation {

void Generator::readRegister()
{
    // Without a Product table, nothing is read and the synthetic sales are used.
    if (!m_db.tableExists(QStringLiteral("Product")))
        return;
    QSqlQuery products
        = m_db.exec(QStringLiteral(R"(SELECT "Code", "Description", "Category", "Retail Price" FROM "Product")"));
    while (products.next())
        m_products.insert(products.value(0).toString(),
            { products.value(1).toString(), products.value(2).toString(), Money::fromVariant(products.value(3)) });
    // Register sales are used only when all three tables exist. The product list is still kept
    // when some are missing.
    if (!m_db.tableExists(QStringLiteral("ProductType")) || !m_db.tableExists(QStringLiteral("OrderItems"))
        || !m_db.tableExists(QStringLiteral("Order")))
        return;
    QSqlQuery types = m_db.exec(QStringLiteral(R"(SELECT "Code", "Inventory" FROM "ProductType")"));
    while (types.next())
        m_inventoryTypes.insert(types.value(0).toString(), db::readBool(types.value(1)));
    m_haveRegisterSales = true;
}

QMap<QString, QPair<double, Money>> Generator::productsSold(const QDate &day)
{
    QMap<QString, QPair<double, Money>> sold;
    const QDate registerFirst = m_base.addDays(-41);
    // Days from 41 days before the base date onward take the register's sales. These are read
    // lazily on the first request and reused afterwards.
    if (m_haveRegisterSales && day >= registerFirst) {
        if (m_registerSales.isEmpty())
            readRegisterSales();
        return m_registerSales.value(day);
    }
    for (const Recipe &recipe : m_recipes) {
        if (recipe.productCode.isEmpty() || recipe.def->dailySales <= 0)
            continue;
        const double mean = recipe.def->dailySales * dayFactor(day);
        // The quantity is the mean times a factor in [0.6, 1.4). For example, 10 daily sales on a
        // Friday give a mean of 14, and a random value of 500 makes that 14 × 1.0 = 14.
        const double quantity = std::round(mean * (0.6 + 0.8 * double(m_random.bounded(1000)) / 1000.0));
        if (quantity > 0)
            sold.insert(recipe.productCode, { quantity, recipe.menuPrice.multipliedBy(quantity) });
    }
    return sold;
}

void Generator::readRegisterSales()
{
    // Only lines already posted to inventory from paid or refunded orders are read, in
    // business-day order with null days first.
    QSqlQuery lines = m_db.exec(
        QStringLiteral(
            R"(SELECT "OrderItems"."Business Day", "OrderItems"."Product", "OrderItems"."Type", )"
            R"("OrderItems"."Quantity", "OrderItems"."Amount", "OrderItems"."Receipt Description", )"
            R"("OrderItems"."Multiple Portion", "OrderItems"."Portion Size", "OrderItems"."Normally Included" )"
            R"(FROM "OrderItems" INNER JOIN "Order" ON ("Order"."Number" = "OrderItems"."Order Number") )"
            R"(WHERE "OrderItems"."Posted To Inventory" = ? )"
            R"(AND ("Order"."Payment Status" = 'Paid' OR "Order"."Payment Status" = 'Refund') )"
            R"(ORDER BY "OrderItems"."Business Day" NULLS FIRST, "OrderItems"."Number")"),
        { true });
    while (lines.next()) {
        const QString product = lines.value(1).toString();
        // Lines for products without a recipe, or whose type does not count as inventory, are
        // ignored.
        if (product.isEmpty() || !m_recipeByCode.contains(product)
            || !m_inventoryTypes.value(lines.value(2).toString()))
            continue;
        const QString receipt = lines.value(5).toString();
        const int multiple = lines.value(6).toInt();
        // When the receipt text has '-' as its third character, or the line is normally included,
        // the multiplier becomes |multiple| − 1. For example, 1 becomes 0 and the line is skipped.
        const int m = (receipt.size() >= 3 && receipt.at(2) == QLatin1Char('-')) || db::readBool(lines.value(8))
            ? std::abs(multiple) - 1
            : multiple;
        const int portionSize = lines.value(7).toInt();
        // Portion sizes 1, 2 and 3 divide the quantity by 2, 4 and 3; any other size leaves it
        // whole. For example, quantity 2 at size 1 counts as 1.
        const double d = portionSize == 1 ? 2 : portionSize == 2 ? 4 : portionSize == 3 ? 3 : 1;
        if (m == 0)
            continue;
        auto &entry = m_registerSales[db::readDate(lines.value(0))][product];
        // Quantities and amounts accumulate per business day and product. Each step is rounded so
        // that repeated lines do not drift.
        entry.first = Round5(entry.first + Round5(lines.value(3).toDouble() * m / d));
        entry.second += Money::fromVariant(lines.value(4));
    }
    // An entry under a null date keeps the map non-empty, so productsSold never reads again when
    // no line qualified.
    if (m_registerSales.isEmpty())
        m_registerSales.insert(QDate(), {}); // read once
}

void Generator::sell(const QDate &day)
{
    const QDate lastPosted = m_base.addDays(-38);
    const QDate lastImported = m_base.addDays(-35);
    // Later sales are still in the register, waiting for the import; the kitchen orders
    // by the stock it sees, which they have not yet reduced.
    if (day > lastImported)
        return;
    const auto sold = productsSold(day);
    // Days up to 38 days before the base are posted to stock. The following three days are written
    // with Posted to Reductions false and move no stock.
    const bool posted = day <= lastPosted;
    const QVariant created = stamp(day.addDays(1), 6, 15);
    // Per item and unit of measure, as the posting adds them up.
    QMap<QPair<int, QString>, double> totals;
    for (auto it = sold.begin(); it != sold.end(); ++it) {
        m_sql.exec(
            QStringLiteral(R"(INSERT INTO "Sales" ("RIX Product Code", "Quantity", "Retail Price", "Business Day", )"
                           R"("Posted to Reductions", "Date Created") VALUES (?, ?, ?, ?, ?, ?))"),
            { it.key(), it->first, it->second.toVariant(), db::dateValue(day), posted, created });
        const auto recipe = m_recipeByCode.find(it.key());
        // A code without a recipe still gets its Sales row but adds nothing to the item totals.
        if (recipe == m_recipeByCode.end())
            continue;
        for (const Line &line : m_recipes[*recipe].lines)
            totals[{ line.item, line.unitOfMeasure }] += line.portion * it->first;
    }
    m_now = QDateTime(day.addDays(1), QTime(6, 20));
    std::vector<stock::Movement> movements;
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        Item &item = m_items[it.key().first];
        const double quantity = item.stockUnits(it.value(), it.key().second);
        // Unposted days and zero totals produce no movement and leave the projection alone.
        if (!posted || quantity == 0)
            continue;
        movements.push_back(stock::batchMovement(
            QString::number(item.number), false, QStringLiteral("Sale"), quantity, Money(), day, QString()));
        item.projected -= quantity;
    }
    // The day is posted as the sales posting posts it: one batch.
    m_engine.moveBatch(movements);
}

} // namespace sample::generation
