// The sample generator's deliveries: the weekly orders received, and those still open at the end.
#include "app/common/RixCommon.h"
#include "inventory/sample/SampleGenerator.h"
#include "platform/db/SqlValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sample::generation {

// Production items are never ordered. Back-ordered items are ordered only up to BackorderDays (85)
// before the base date, and inactive items up to InactiveDays (60). So base − 85 still orders a
// back-ordered item, while base − 84 does not.
bool Generator::orderable(const Item &item, const QDate &day) const
{
    if (item.production)
        return false;
    if (item.backordered && day > m_base.addDays(-BackorderDays))
        return false;
    return !(item.inactive && day > m_base.addDays(-InactiveDays));
}

QList<QPair<int, double>> Generator::orderLines(int vendor, const QDate &day, double lookAheadDays)
{
    QList<QPair<int, double>> lines;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        if (item.vendor != vendor || !orderable(item, day))
            continue;
        // This is the stock expected after lookAheadDays of sales. Example: projected 30, 4 a day
        // over 2 days gives 22. With a reorder point of 24 units, par 60 and 12-unit cases, that
        // orders ceil(38 / 12) = 4 cases.
        const double expected = item.projected - item.salesDaily * lookAheadDays;
        if (expected > item.reorderUnits())
            continue;
        // At least one case is ordered, even when the expected stock is already at or above par.
        const double cases = std::max(1.0, std::ceil((item.parUnits() - expected) / item.caseUnits()));
        lines.append({ i, cases });
    }
    return lines;
}

void Generator::receiveOrder(int vendor, const QDate &day)
{
    // A received order looks no days ahead; it fills from the projected stock of the delivery day
    // itself.
    const auto lines = orderLines(vendor, day, 0);
    // A vendor with nothing to order gets no purchase order that week.
    if (lines.isEmpty())
        return;
    const SampleVendor &v = sampleVendors()[vendor];
    const QString code = QString::fromLatin1(v.code);
    m_now = QDateTime(day.addDays(-2), QTime(11, 40));
    // The order goes in closed with a zero total; the real total is written once the lines are
    // summed.
    const qint64 order = insert(
        QStringLiteral(
            R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
            R"("Date Received", "Fee Amount", "Order Total", "Status", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { code, QString::fromUtf8(v.name), db::dateValue(day.addDays(-2)), db::dateValue(day), db::dateValue(day),
            Money::fromCents(v.feeCents).toVariant(), Money().toVariant(), QStringLiteral("Closed"),
            db::dateTimeValue(QDateTime(day, QTime(10, 30))) });
    // From here m_now, 10:15 on the delivery day, stamps the stock layers and the lines' Date
    // Modified.
    m_now = QDateTime(day, QTime(10, 15));
    Money total;
    int position = 0;
    for (const auto &[index, cases] : lines) {
        Item &item = m_items[index];
        const Money price = priceOn(item, day);
        const int level = item.group->receiveLevel;
        // The quantity received is in the receive unit. Example: 2 cases of 24 units received by
        // 6-unit packages gives 2 × 24 / 6 = 8.
        const double received = cases * item.caseUnits() / item.unitsPer(level);
        // The price is per case, so the line costs price × cases.
        const Money lineCost = price.multipliedBy(cases);
        total += lineCost;
        const qint64 line = insert(
            QStringLiteral(
                R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", "Product Code", )"
                R"("Quantity Ordered", "Order Cost", "Quantity Received", "Date Received", "Status", "Received", )"
                R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
                R"(VALUES (?, ?, (SELECT "Product Code" FROM "Inventory" WHERE "Number" = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            { order, item.number, item.number, cases, price.toVariant(), received, db::dateValue(day),
                QStringLiteral("Received"), true, item.levelName(level),
                price.toDouble() * item.unitsPer(level) / item.caseUnits(), false, ++position,
                db::dateTimeValue(m_now) });
        // The layer and the projected stock are in stock units (cases × units per case), not in
        // the receive unit.
        receive(item, cases * item.caseUnits(), lineCost, line, code, day, true);
        item.projected += cases * item.caseUnits();
    }
    // The stored total is the sum of the line costs; the vendor's fee is kept in its own column.
    m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
        { total.toVariant(), order });
}

// An open order has no received date, zero received on every line, and prices taken at the base
// date.
void Generator::writeOrder(int vendor, const QDate &ordered, const QDate &expected,
    const QList<QPair<int, double>> &lines, const QString &lineStatus)
{
    const SampleVendor &v = sampleVendors()[vendor];
    const QVariant modified = db::dateTimeValue(QDateTime(ordered, QTime(16, 10)));
    const qint64 order = insert(
        QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                       R"("Fee Amount", "Order Total", "Status", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
        { QString::fromLatin1(v.code), QString::fromUtf8(v.name), db::dateValue(ordered), db::dateValue(expected),
            Money::fromCents(v.feeCents).toVariant(), Money().toVariant(), QStringLiteral("Open"), modified });
    Money total;
    int position = 0;
    for (const auto &[index, cases] : lines) {
        const Item &item = m_items[index];
        const Money price = priceOn(item, m_base);
        const int level = item.group->receiveLevel;
        total += price.multipliedBy(cases);
        m_sql.exec(
            QStringLiteral(
                R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                R"("Product Code", "Quantity Ordered", "Order Cost", "Quantity Received", "Status", "Received", )"
                R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
                R"(VALUES (?, ?, (SELECT "Product Code" FROM "Inventory" WHERE "Number" = ?), ?, ?, 0, ?, ?, ?, ?, ?, ?, ?))"),
            { order, item.number, item.number, cases, price.toVariant(), lineStatus, false, item.levelName(level),
                price.toDouble() * item.unitsPer(level) / item.caseUnits(), false, ++position, modified });
    }
    m_sql.exec(QStringLiteral(R"(UPDATE "PurchaseOrders" SET "Order Total" = ? WHERE "Number" = ?)"),
        { total.toVariant(), order });
}

void Generator::writeOpenOrders()
{
    // The orders for the coming deliveries, placed over the last two days.
    for (int v = 0; v < sampleVendors().size(); ++v) {
        // This finds the vendor's first delivery day strictly after the base date.
        QDate next = m_base.addDays(1);
        while (next.dayOfWeek() != sampleVendors()[v].deliveryDay)
            next = next.addDays(1);
        // Only deliveries within three days get an open order. A base date on a Friday with a
        // Tuesday delivery is four days away, so it is skipped.
        if (m_base.daysTo(next) > 3)
            continue;
        // Orders look ahead over the days until the delivery, so the sales expected before it
        // count against the stock.
        const auto lines = orderLines(v, next, double(m_base.daysTo(next)));
        if (!lines.isEmpty())
            writeOrder(v, next.addDays(-2) < m_base ? next.addDays(-2) : m_base, next, lines, QStringLiteral("Open"));
    }
    // The vendor still owes what it put on back order.
    QMap<int, QList<QPair<int, double>>> owed;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].backordered)
            owed[m_items[i].vendor].append({ i, std::max(1.0, m_items[i].parValue) });
    // These orders are dated 80 days before the base date, with delivery expected 78 days before
    // (−85 + 5 and −85 + 7), and every line is left as "Backordered".
    for (auto it = owed.begin(); it != owed.end(); ++it)
        writeOrder(it.key(), m_base.addDays(-BackorderDays + 5), m_base.addDays(-BackorderDays + 7), it.value(),
            QStringLiteral("Backordered"));
}

} // namespace sample::generation
