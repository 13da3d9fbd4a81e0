#include "inventory/sample/SamplePurchasing.h"

#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"

#include <QSqlQuery>
#include <array>

namespace sample {

namespace {

// The first vendors by code with three active standard items each, and those items.
QList<QPair<QString, QList<qint64>>> vendorsWithItems(const db::Database &db, int vendors)
{
    QList<QPair<QString, QList<qint64>>> found;
    QSqlQuery codes = db.exec(QStringLiteral(R"(SELECT DISTINCT "Code" FROM "Vendor" ORDER BY "Code")"));
    QStringList all;
    while (codes.next())
        all << codes.value(0).toString();
    for (const QString &code : std::as_const(all)) {
        QSqlQuery items = db.exec(QStringLiteral(R"(SELECT "Number" FROM "Inventory" WHERE "Vendor" = ? )"
                                                 R"(AND "Type" = 'Standard' AND "Inactive" = ? )"
                                                 R"(AND "Package Size" > 0 AND "Usable Quantity" > 0 )"
                                                 R"(ORDER BY "Number" LIMIT 3)"),
            { code, false });
        QList<qint64> numbers;
        while (items.next())
            numbers << items.value(0).toLongLong();
        if (numbers.size() == 3)
            found.append({ code, numbers });
        if (found.size() == vendors)
            break;
    }
    return found;
}

PurchaseOrderLine caseLine(const PurchaseItem &item, double cases, const QDate &expected, const QDateTime &now)
{
    PurchaseOrderLine line;
    line.quantityOrdered = cases;
    line.status = postatus::open();
    fillLineFromItem(line, item, now);
    // Counted in cases, so the rest of a short delivery can go on back order.
    line.receivedUnit = item.units.caseDescription;
    line.quantityReceived = cases;
    line.receivedCost = item.caseCost.toDouble();
    line.dateReceived = expected;
    return line;
}

} // namespace

void addSamplePurchasing(const db::Database &db, const QDate &baseDate)
{
    const QList<QPair<QString, QList<qint64>>> vendors = vendorsWithItems(db, 2);
    if (vendors.size() < 2)
        return;
    PurchaseOrderData data(db);
    auto vendorName = [&db](const QString &code) {
        return db.scalar(QStringLiteral(R"(SELECT MIN("Name") FROM "Vendor" WHERE "Code" = ?)"), { code }).toString();
    };

    // An open order, saved at `ordered`, for the vendor's three items: `cases` cases of each,
    // expected (and to be received) on `expected`.
    auto saveOpenOrder = [&data, &vendorName](const QPair<QString, QList<qint64>> &vendor,
                             const std::array<double, 3> &cases, const QDate &expected, const QDateTime &ordered) {
        PurchaseOrder order;
        order.vendor = vendor.first;
        order.vendorName = vendorName(order.vendor);
        order.dateOrdered = ordered.date();
        order.dateExpected = expected;
        order.dateReceived = expected;
        order.status = postatus::open();
        QList<PurchaseOrderLine> lines;
        for (int i = 0; i < int(cases.size()); ++i) {
            PurchaseOrderLine line = caseLine(*data.item(vendor.second[i]), cases[i], expected, ordered);
            line.position = i + 1;
            lines.append(line);
        }
        order.number = data.save(order, lines, {}, ordered);
        return order;
    };

    // Received yesterday in part: the first line whole, six of the ten cases of the second with
    // the other four on back order, the third still to come.
    {
        const QDate expected = baseDate.addDays(-1);
        const QDateTime ordered(baseDate.addDays(-4), QTime(15, 20));
        const PurchaseOrder order = saveOpenOrder(vendors[0], { 4, 10, 3 }, expected, ordered);

        QList<PurchaseOrderLine> lines = data.linesByNumber(order.number);
        lines[0].received = true;
        lines[1].received = true;
        lines[1].quantityReceived = 6;
        PurchaseOrderLine rest = lines[1];
        rest.number = 0;
        rest.status = postatus::backordered();
        rest.received = false;
        rest.quantityOrdered = rest.quantityReceived = 4;
        rest.position = lines[1].position + 1;
        lines.append(rest);
        const QDateTime received(expected, QTime(10, 5));
        PurchaseOrderReceiver(db, [received] { return received; }).receive(*data.find(order.number), lines);
    }

    // Arriving today with transport fees; the lines wait to be ticked as they come off the truck.
    {
        const QDateTime ordered(baseDate.addDays(-2), QTime(16, 45));
        PurchaseOrder order = saveOpenOrder(vendors[1], { 2, 5, 1 }, baseDate, ordered);
        order.feeAmount = Money::fromCents(1850);
        PurchaseOrderReceiver(db, [ordered] { return ordered; }).hold(order, data.linesByNumber(order.number));
    }
}

} // namespace sample
