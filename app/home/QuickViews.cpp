/*
 * Reads the Home page's quick views from the database and turns them into the small HTML tables
 * the panels show. QuickViewData runs one query per view. topSellers is called with the days from
 * salesPeriod, and inventoryAlerts filters alertItems through isInventoryAlert, which uses
 * stockInAlertUnit. The *Content functions build rows with headingRow and indentedRow, wrap them
 * in table, HTML-escape each name, and count the rows that set a panel's designed height. The
 * queries share no state beyond the Database each QuickViewData holds.
 */
#include "app/home/QuickViews.h"

#include "app/common/RixCommon.h"
#include "app/common/TypedValues.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>

namespace {

// The Home page's read of the stock on hand: the items whose layers hold stock, with the sum of
// their "Remaining". The Home page lies below the inventory library and cannot reach the stock
// engine's own reading (inventory/stock/StockOnHand.h), so it reads the same sum here; a test
// holds the two to the same figures.
QString stockTotals()
{
    // The subquery is parenthesised so it can be spliced through %1 and given an alias. Layers
    // whose Remaining is 0 are filtered out, so an item whose layers are all empty has no row
    // here, and alertItems' LEFT JOIN plus COALESCE then gives it 0.
    return QStringLiteral(R"((SELECT "Inventory Number", SUM("Remaining") AS "Total" FROM "InventoryReceipts" )"
                          R"(WHERE "Remaining" <> 0 GROUP BY "Inventory Number"))");
}

QDate firstOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate lastOfMonth(const QDate &day)
{
    // daysInMonth follows the calendar, so February ends on the 29th in a leap year.
    return QDate(day.year(), day.month(), day.daysInMonth());
}

// A heading line, then a line indented to x 25 with cells from x 25 and x 75.
QString headingRow(const QString &heading)
{
    // colspan 3 lets the heading run across the indent column and both cells.
    return QStringLiteral("<tr><td colspan=\"3\">%1</td></tr>").arg(heading);
}

QString indentedRow(const QString &first, const QString &second)
{
    return QStringLiteral("<tr><td width=\"25\"></td><td width=\"50\" style=\"padding-right: 6px;\">%1</td>"
                          "<td>%2</td></tr>")
        .arg(first, second);
}

// As wide as the panel, so a name wraps only when the panel cannot hold it.
QString table(const QString &rows)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">%1</table>").arg(rows);
}

} // namespace

SalesPeriod salesPeriod(QuickView view, const QDate &today, const QLocale &locale)
{
    // InventoryAlerts and PurchaseOrders fall through to an empty period with null dates and no
    // caption.
    switch (view) {
    case QuickView::CurrentSales:
        return { firstOfMonth(today), lastOfMonth(today),
            QStringLiteral("Top Sales for ") + locale.monthName(today.month(), QLocale::LongFormat) };
    case QuickView::LastMonthSales: {
        // Moving back from the first of the month keeps the day at 1. For example, any day in
        // January gives December of the year before, with its own last day as the end.
        const QDate month = firstOfMonth(today).addMonths(-1);
        return { month, lastOfMonth(month),
            QStringLiteral("Top Sales for ") + locale.monthName(month.month(), QLocale::LongFormat) };
    }
    case QuickView::YearSales:
        // The year to date ends on today, not at year end.
        return { QDate(today.year(), 1, 1), today, QStringLiteral("Top Sales Year to Date") };
    case QuickView::InventoryAlerts:
    case QuickView::PurchaseOrders:
        break;
    }
    return {};
}

std::optional<double> stockInAlertUnit(const AlertItem &item)
{
    // The test is written as !(x > 0), so zero, negative and NaN sizes are all refused. This also
    // keeps the divisions below from dividing by zero.
    if (!(item.packageSize > 0) || !(item.usableQuantity > 0))
        return std::nullopt;
    // Worked example: a total of 48 units, package size 6 and usable quantity 4 gives 48 / 6 / 4 =
    // 2 when the alert unit names the case, 48 / 4 = 12 when it names the package, and 48
    // otherwise.
    double stock = item.total;
    // A case named like its package is divided down to cases once, not again to packages.
    if (item.alertUnit == item.caseDescription)
        stock = stock / item.packageSize / item.usableQuantity;
    else if (item.alertUnit == item.packageDescription)
        stock = stock / item.usableQuantity;
    return Round5(stock);
}

bool isInventoryAlert(const AlertItem &item)
{
    const std::optional<double> stock = stockInAlertUnit(item);
    // An item whose stock cannot be converted is never an alert. Both sides go through Round5
    // before the comparison.
    return stock && *stock < Round5(item.alertValue);
}

QList<TopSeller> QuickViewData::topSellers(const QDate &from, const QDate &to, int limit) const
{
    // Sales are summed per product before the join. MIN("Number") picks one recipe per product,
    // and the INNER JOIN drops products that have no recipe. Ties in amount are broken by product
    // code, so LIMIT cuts at the same rows each time. The bound values fill from, to and limit in
    // that order.
    QSqlQuery query = m_db.exec(
        QStringLiteral(R"(SELECT "Sold"."RIX Product Code", "Sold"."AMOUNT", "Sold"."QUANTITY", "Recipe"."Name" )"
                       R"(FROM (SELECT "RIX Product Code", SUM("Retail Price") AS "AMOUNT", )"
                       R"(SUM("Quantity") AS "QUANTITY" FROM "Sales" )"
                       R"(WHERE "Business Day" BETWEEN ? AND ? GROUP BY "RIX Product Code") "Sold" )"
                       R"(INNER JOIN "Recipe" ON "Recipe"."Number" = )"
                       R"((SELECT MIN("First"."Number") FROM "Recipe" "First" )"
                       R"(WHERE "First"."RIX Product Code" = "Sold"."RIX Product Code") )"
                       R"(ORDER BY "Sold"."AMOUNT" DESC, "Sold"."RIX Product Code" LIMIT ?)"),
        { db::dateValue(from), db::dateValue(to), limit });
    QList<TopSeller> result;
    while (query.next())
        result.append({ query.value(0).toString(), query.value(3).toString(), Round5(query.value(2).toDouble()),
            Money::fromVariant(query.value(1)) });
    return result;
}

QList<AlertItem> QuickViewData::alertItems() const
{
    // ORDER BY 3 sorts on the TOTAL column, giving least stock first, with the item number
    // breaking ties. An item counts as active when Inactive is NULL or equals the bound false.
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            R"(SELECT "Inventory"."Description", "Inventory"."Number", COALESCE("Stock"."Total", 0) AS "TOTAL", )"
            R"("Inventory"."Alert Unit", "Inventory"."Alert Value", "Inventory"."Usable Quantity", )"
            R"("Inventory"."Package Size", "Inventory"."Package Description", )"
            R"("Inventory"."Unit Description", "Inventory"."Case Description" )"
            R"(FROM "Inventory" LEFT OUTER JOIN %1 "Stock" ON "Stock"."Inventory Number" = "Inventory"."Number" )"
            R"(WHERE ("Inventory"."Inactive" IS NULL OR "Inventory"."Inactive" = ?) )"
            R"(ORDER BY 3, "Inventory"."Number")")
            .arg(stockTotals()),
        { false });
    QList<AlertItem> result;
    while (query.next()) {
        // Each field is read by its column position in the SELECT above, so the two lists must
        // change together.
        AlertItem item;
        item.description = query.value(0).toString();
        item.number = query.value(1).toLongLong();
        item.total = Round5(query.value(2).toDouble());
        item.alertUnit = query.value(3).toString();
        item.alertValue = query.value(4).toDouble();
        item.usableQuantity = query.value(5).toDouble();
        item.packageSize = query.value(6).toDouble();
        item.packageDescription = query.value(7).toString();
        item.unitDescription = query.value(8).toString();
        item.caseDescription = query.value(9).toString();
        result.append(item);
    }
    return result;
}

QList<AlertItem> QuickViewData::inventoryAlerts() const
{
    QList<AlertItem> result;
    // Filtering keeps alertItems' order, so the alerts stay least stock first.
    for (const AlertItem &item : alertItems())
        if (isInventoryAlert(item))
            result.append(item);
    return result;
}

QList<OpenOrder> QuickViewData::openOrders() const
{
    // Because of the INNER JOIN, an order whose vendor code has no Vendor row is never listed.
    // Only orders whose Status is the bound "Open" are read.
    QSqlQuery query
        = m_db.exec(QStringLiteral(R"(SELECT "PurchaseOrders"."Number", "PurchaseOrders"."Vendor", "Vendor"."Name", )"
                                   R"("PurchaseOrders"."Order Total" FROM "PurchaseOrders" )"
                                   R"(INNER JOIN "Vendor" ON "Vendor"."Code" = "PurchaseOrders"."Vendor" )"
                                   R"(WHERE "PurchaseOrders"."Status" = ? )"
                                   R"(ORDER BY "Vendor"."Name" DESC, "PurchaseOrders"."Number")"),
            { QStringLiteral("Open") });
    QList<OpenOrder> result;
    while (query.next())
        result.append({ query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            Money::fromVariant(query.value(3)) });
    return result;
}

QString panelAmount(Money amount, const QLocale &locale)
{
    // The "$" is prefixed whatever the locale; the locale only shapes grouping and the decimal
    // mark.
    return QStringLiteral("$") + typed::formatFixed(amount, 2, typed::Grouping::AsLocale, locale);
}

QuickViewContent topSellersContent(const QList<TopSeller> &sellers, const QLocale &locale)
{
    QString rows;
    // Each seller adds two table lines, a name heading plus quantity and amount, yet counts as one
    // row in rows.
    for (const TopSeller &seller : sellers)
        rows += headingRow(QStringLiteral("<b>%1</b>").arg(seller.name.toHtmlEscaped()))
            + indentedRow(typed::formatNumber(seller.quantity, 2, locale), panelAmount(seller.amount, locale));
    // With no sellers the hint counts 0 rows, so the designed height is the caption alone, and
    // QuickViewPanel::fitHeight grows the panel to fit the hint's text.
    return { sellers.isEmpty() ? QStringLiteral("<i>%1</i>").arg(noSalesHint()) : table(rows), int(sellers.size()) };
}

QString noSalesHint()
{
    return QStringLiteral("No sales imported for these days yet (Recipes, \"Import sales...\").");
}

QuickViewContent inventoryAlertsContent(const QList<AlertItem> &alerts, const QLocale &locale)
{
    QString rows;
    for (const AlertItem &item : alerts) {
        // Items that cannot be converted fall back to their raw unit total. inventoryAlerts never
        // passes such items, but a list built from alertItems may.
        const double stock = stockInAlertUnit(item).value_or(item.total);
        rows += headingRow(
                    QStringLiteral("<a href=\"%1\">%2</a>").arg(item.number).arg(item.description.toHtmlEscaped()))
            + QStringLiteral("<tr><td width=\"25\"></td><td colspan=\"2\">%1&nbsp;&nbsp;%2(s)</td></tr>")
                  .arg(typed::formatNumber(stock, 2, locale), item.alertUnit.toHtmlEscaped());
    }
    // With no alerts the html is empty, and QuickViewPanel then hides its body and shrinks to the
    // caption.
    return { alerts.isEmpty() ? QString() : table(rows), int(alerts.size()) };
}

QuickViewContent openOrdersContent(const QList<OpenOrder> &orders, const QLocale &locale)
{
    QString rows;
    QString vendorName;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const OpenOrder &order = orders[i];
        // A heading is written only when the vendor name changes, so each vendor gets one heading
        // only if the orders arrive grouped by name, as openOrders returns them. For example,
        // vendors X, X, Y give two headings.
        if (i == 0 || order.vendorName != vendorName)
            rows += headingRow(QStringLiteral("<b>%1</b>").arg(order.vendorName.toHtmlEscaped()));
        vendorName = order.vendorName;
        rows += indentedRow(
            QStringLiteral("<a href=\"%1\">%1</a>").arg(order.number), panelAmount(order.orderTotal, locale));
    }
    return { orders.isEmpty() ? QString() : table(rows), int(orders.size()) };
}

QuickViewContent unreadableContent()
{
    // It counts one row so the panel keeps room for the message line.
    return { QStringLiteral("<i>This panel could not be read from the database.</i>"), 1 };
}
