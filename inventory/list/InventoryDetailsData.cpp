/*
 * Reads one inventory item's details for display and turns its quantities and costs into text. The
 * details are its on-hand and on-order figures, its vendor's name, the recipes that use it, and
 * its purchase, sales or adjustment history. The helpers in the unnamed namespace round to cents
 * from decimal text, format fixed two-decimal figures, and build date limits. Every query binds
 * its values positionally, so each value is appended to params in the order its placeholder
 * appears in the SQL text.
 */
#include "inventory/list/InventoryDetailsData.h"

#include "app/common/RixCommon.h"
#include "app/data/StockOnHand.h"
#include "inventory/items/InventoryItemData.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// A quantity rounded to whole cents once, from the shortest decimal that reads back as the
// stored value: 7.12495 gives 7.12 (rounding it to four decimals first would give 7.13).
// Halves go away from zero, or to the even neighbour.
std::int64_t roundedCents(double value, bool halvesToEven)
{
    // Values that are not finite, or too large for exact text, fall back to plain rounding, which
    // takes halves away from zero even when halvesToEven is set.
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return std::llround(value * 100.0);
    char buffer[64];
    // Fixed format with no precision gives the shortest decimal that reads back as the same
    // double, for example "7.12495" or "2.125".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, written.ptr);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // A figure like "3" has no fraction, so it is padded to "00" and both digits exist. substr(0,
    // npos) then takes the whole text as the integer part.
    if (fraction.size() < 2)
        fraction.resize(2, '0');
    // For "2.125" this gives 212 cents with "5" left over, exactly half. Halves to even keep 212,
    // and halves away from zero give 213.
    std::int64_t cents = std::stoll(text.substr(0, point)) * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
    const std::string rest = fraction.substr(2);
    int beyondHalf = -1; // below, at or above half a cent
    if (!rest.empty() && rest[0] > '5')
        beyondHalf = 1;
    else if (!rest.empty() && rest[0] == '5')
        beyondHalf = rest.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
    if (beyondHalf > 0 || (beyondHalf == 0 && (!halvesToEven || cents % 2 != 0)))
        ++cents;
    // The sign was removed before the digits were read, so -2.125 rounds like 2.125 and becomes
    // -213.
    return negative ? -cents : cents;
}

// The shortest text of a figure that has at most two decimals: "2.5", "3", "0.33".
QString generalText(std::int64_t cents)
{
    return InventoryNumberText(double(cents) / 100.0);
}

// Always two decimals: "7.13", "7.00".
QString fixedTwo(std::int64_t cents)
{
    // The sign is handled apart from the magnitude, so -705 cents gives "-7.05" rather than a
    // negative remainder.
    const std::int64_t whole = std::llabs(cents) / 100;
    const std::int64_t part = std::llabs(cents) % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QLatin1Char('0'));
}

// Two decimals, halves away from zero, from the amount's four exact decimals: 7.125 gives 7.13.
QString fixedTwo(Money amount)
{
    const std::int64_t units = amount.units();
    // The amount holds four decimals as an integer. 71250 plus 50 is 71300, which divided by 100
    // is 713, or "7.13". Negatives subtract 50 because the division truncates toward zero.
    return fixedTwo((units >= 0 ? units + 50 : units - 50) / 100);
}

double roundTwo(double value)
{
    // Round5 is applied first, then std::round takes the value to cents with halves away from
    // zero.
    return std::round(Round5(value) * 100.0) / 100.0;
}

// The date limit on a column, with its bound values.
QString dateCondition(const QString &column, const InventoryHistoryRange &range, QVariantList &params)
{
    // With both bounds the limit is inclusive at each end. The date values are appended after
    // whatever params already holds.
    if (range.start.isValid() && range.end.isValid()) {
        params << db::dateValue(range.start) << db::dateValue(range.end);
        return QStringLiteral(" AND (%1 BETWEEN ? AND ?)").arg(column);
    }
    if (range.start.isValid()) {
        params << db::dateValue(range.start);
        return QStringLiteral(" AND (%1 >= ?)").arg(column);
    }
    if (range.end.isValid()) {
        params << db::dateValue(range.end);
        return QStringLiteral(" AND (%1 <= ?)").arg(column);
    }
    // With neither bound valid, no condition and no value is added.
    return {};
}

} // namespace

QString InventoryHistoryTitle(InventoryHistoryKind kind)
{
    switch (kind) {
    case InventoryHistoryKind::Purchases:
        return QStringLiteral("Purchases");
    case InventoryHistoryKind::Sales:
        return QStringLiteral("Sales");
    case InventoryHistoryKind::Adjustments:
        return QStringLiteral("Adjustments");
    }
    // Reached only for a value outside the three kinds.
    return {};
}

InventoryDetailsData::InventoryDetailsData(db::Database database)
    : m_db(std::move(database))
{
}

std::optional<InventoryItem> InventoryDetailsData::item(qint64 number) const
{
    return InventoryItemData(m_db).find(number);
}

InventoryItemFigures InventoryDetailsData::figures(qint64 number, const QString &vendorCode) const
{
    // Each total is an aggregate over the item's own rows only; none of them joins.
    QSqlQuery query = m_db.exec(QStringLiteral(R"(SELECT %1, )"
                                               R"((SELECT SUM("Quantity Ordered") FROM "PurchaseOrderItems" )"
                                               R"(WHERE "Inventory Number" = ? AND "Status" = 'Open'), )"
                                               R"((SELECT MIN("Name") FROM "Vendor" WHERE "Code" = ?), )"
                                               R"((SELECT COUNT(*) FROM "Vendor" WHERE "Code" = ?))")
                                    .arg(stock::onHandOfItem()),
        { number, number, vendorCode, vendorCode });
    InventoryItemFigures figures;
    // With no result row, the figures keep their defaults.
    if (!query.next())
        return figures;
    // A null sum, meaning no matching rows, leaves the default in place rather than a zero read
    // from null.
    if (!query.value(0).isNull())
        figures.onHand = Round5(query.value(0).toDouble());
    if (!query.value(1).isNull())
        figures.onOrder = Round5(query.value(1).toDouble());
    // The name is taken only when the count shows the vendor code exists. MIN picks a single name
    // if several rows share the code.
    if (query.value(3).toLongLong() > 0)
        figures.vendorName = query.value(2).toString();
    return figures;
}

QList<RelatedRecipe> InventoryDetailsData::relatedRecipes(qint64 number) const
{
    // The recipe lines are reduced to their recipe numbers before the recipes are read, so a
    // recipe that uses the item on several lines comes once, and every selected column is
    // the recipe's own.
    QSqlQuery query = m_db.exec(
        QStringLiteral(R"(SELECT "Recipe"."Number", "Recipe"."Name" FROM "Recipe" WHERE "Recipe"."Number" IN )"
                       R"((SELECT "RecipeItems"."Recipe Number" FROM "RecipeItems" )"
                       R"(WHERE "RecipeItems"."Inventory Number" = ?) ORDER BY "Recipe"."Number")"),
        { number });
    // The recipes come in ascending recipe number, one entry per recipe.
    QList<RelatedRecipe> recipes;
    while (query.next())
        recipes.append({ query.value(0).toLongLong(), query.value(1).toString() });
    return recipes;
}

InventoryHistory InventoryDetailsData::history(
    qint64 number, InventoryHistoryKind kind, const InventoryHistoryRange &range) const
{
    InventoryHistory history;
    QVariantList params;
    QString sql;
    switch (kind) {
    case InventoryHistoryKind::Purchases:
        history.fields = { QStringLiteral("Quantity"), QStringLiteral("Purchase Unit"), QStringLiteral("Cost"),
            QStringLiteral("Date") };
        // The item number is bound before the date values that dateCondition appends, matching the
        // order of the placeholders.
        params << number;
        sql = QStringLiteral(R"(SELECT "InventoryReceipts"."Received", "Inventory"."Unit Description", )"
                             R"("InventoryReceipts"."Received Cost", "InventoryReceipts"."Date Received" )"
                             R"(FROM "InventoryReceipts" INNER JOIN "Inventory" )"
                             R"(ON ("Inventory"."Number" = "InventoryReceipts"."Inventory Number") )"
                             R"(WHERE ("InventoryReceipts"."Inventory Number" = ?))");
        sql += dateCondition(QStringLiteral(R"("InventoryReceipts"."Date Received")"), range, params);
        // A layer without a date comes first.
        sql += QStringLiteral(
            R"( ORDER BY "InventoryReceipts"."Date Received" NULLS FIRST, "InventoryReceipts"."Number")");
        break;
    case InventoryHistoryKind::Sales:
    case InventoryHistoryKind::Adjustments: {
        const bool sales = kind == InventoryHistoryKind::Sales;
        history.fields = sales
            ? QStringList { QStringLiteral("Quantity"), QStringLiteral("Unit Description"), QStringLiteral("Date") }
            : QStringList { QStringLiteral("Quantity"), QStringLiteral("Unit Description"), QStringLiteral("Type"),
                  QStringLiteral("Cost"), QStringLiteral("Date") };
        // The item's reductions are summed per day (and type) first; the item's unit name is
        // joined to the sums afterwards.
        params << number;
        // The comparison is "=" for sales and "<>" for adjustments, so adjustments cover every
        // reduction type except Sale.
        QString inner = QStringLiteral(R"(SELECT "Business Day", "Type", SUM("Quantity") AS "Quantity", )"
                                       R"(SUM("Cost") AS "Cost" FROM "InventoryReductions" )"
                                       R"(WHERE ("Inventory Number" = ?) AND ("Type" %1 'Sale'))")
                            .arg(sales ? QStringLiteral("=") : QStringLiteral("<>"));
        inner += dateCondition(QStringLiteral(R"("Business Day")"), range, params);
        inner += QStringLiteral(R"( GROUP BY "Business Day", "Type")");
        // The join's placeholder comes after the inner query's placeholders in the text, so this
        // second number is bound after the inner date values.
        params << number;
        sql = QStringLiteral(R"(SELECT "Days"."Quantity", "Inventory"."Unit Description", "Days"."Type", )"
                             R"("Days"."Cost", "Days"."Business Day" FROM (%1) AS "Days" )"
                             R"(INNER JOIN "Inventory" ON ("Inventory"."Number" = ?) )"
                             R"(ORDER BY "Days"."Business Day" NULLS FIRST, "Days"."Type")")
                  .arg(inner);
        break;
    }
    }
    QSqlQuery query = m_db.exec(sql, params);
    query.setForwardOnly(true);
    while (query.next()) {
        InventoryHistoryRow row;
        // Column positions differ by kind. Purchases carry cost at 2 and date at 3, the others
        // carry type at 2, cost at 3 and date at 4. Sales leave the row's cost unread.
        row.quantity = roundTwo(query.value(0).toDouble());
        row.unit = query.value(1).toString();
        if (kind == InventoryHistoryKind::Purchases) {
            row.cost = Money::fromVariant(query.value(2));
            row.date = db::readDate(query.value(3));
        } else {
            row.type = query.value(2).toString();
            if (kind == InventoryHistoryKind::Adjustments)
                row.cost = Money::fromVariant(query.value(3));
            row.date = db::readDate(query.value(4));
        }
        history.rows.append(row);
    }
    return history;
}

QString InventoryNumberText(double value)
{
    // Five decimals, then trailing zeros and a bare point are dropped: 2.50000 becomes "2.5" and
    // 3.00000 becomes "3". A tiny negative value that prints as "-0.00000" ends up as "0".
    QString text = QString::number(Round5(value), 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString InventoryOnHandText(const InventoryItem &item, std::optional<double> onHand)
{
    const double total = onHand.value_or(0);
    const items::ItemUnits units = item.units();
    QString text;
    // A total that is zero, negative or missing shows "0" in the count unit, as does a package
    // size or usable quantity that is not positive.
    if (total > 0 && units.packageSize > 0 && units.usableQuantity > 0) {
        // The names are compared in the order case, package, unit, exactly: a case and a
        // package of the same name count as cases.
        if (const std::optional<items::UnitLevel> level
            = units.levelOf(item.countUnit, items::UnitOrder::CasePackageUnit)) {
            // Cases and packages to the cent with halves to the even neighbour, units in "0.00".
            const double quantity = units.fromUnits(total, *level);
            // For 2.125, shown in cases this gives "2.12" (halves to even), and shown in units it
            // gives "2.13" (halves away, with both decimals kept).
            text = (*level == items::UnitLevel::Unit ? fixedTwo(roundedCents(quantity, false))
                                                     : generalText(roundedCents(quantity, true)))
                + QLatin1Char(' ') + item.countUnit;
        }
    } else {
        text = QStringLiteral("0 ") + item.countUnit;
    }
    return text + QStringLiteral("(s)");
}

QString InventoryOnOrderText(const InventoryItem &item, std::optional<double> onOrder)
{
    // A missing on-order figure shows as "0". The amount is always named in the case unit.
    const QString amount = onOrder ? InventoryNumberText(*onOrder) : QStringLiteral("0");
    return amount + QLatin1Char(' ') + item.caseDescription + QStringLiteral("(s)");
}

QString InventoryLevelText(double value, const QString &unit)
{
    return InventoryNumberText(value) + QLatin1Char(' ') + unit + QStringLiteral("(s)");
}

QString InventoryCaseCostText(Money cost)
{
    // The case cost keeps two decimals, rounded from the Money's four decimals with halves away
    // from zero.
    return fixedTwo(cost);
}
