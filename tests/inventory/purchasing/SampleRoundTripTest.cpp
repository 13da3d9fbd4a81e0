// The road of stock coming in, on the sample: the shopping list proposes orders, they are made
// per vendor, one is received in part with a fee and the rest later, and the item figures the
// Inventory center shows follow every step while the layers keep their rule.
#include "inventory/list/InventoryDetailsData.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"
#include "inventory/purchasing/ShoppingList.h"
#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/inventory/sample/SampleChecks.h"

using namespace potest;

class SampleRoundTrip : public PurchasingDataTest
{
protected:
    InventoryItemFigures figures(qint64 item) const { return InventoryDetailsData(db).figures(item, QString()); }
};

TEST_P(SampleRoundTrip, TheShoppingListsOrdersAreReceivedInTwoRunsAndTheFiguresFollow)
{
    ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    ASSERT_EQ(sampletest::stockEqualityFailures(db).join(QLatin1Char('\n')).toStdString(), "");

    // The sample's own orders: one received in part with the rest on back order, one with fees.
    EXPECT_GE(rows->count(QStringLiteral("PurchaseOrders"),
                  QStringLiteral(R"("Status" = 'Open' AND "Number" IN (SELECT "Purchase Order Number" FROM )"
                                 R"("PurchaseOrderItems" WHERE "Status" = 'Received'))")),
        1);
    EXPECT_GE(
        rows->count(QStringLiteral("PurchaseOrders"), QStringLiteral(R"("Status" = 'Open' AND "Fee Amount" > 0)")), 1);

    ShoppingListData shopping(db);
    QList<ShoppingRow> proposed = shopping.build();
    ASSERT_GE(proposed.size(), 4);
    std::stable_sort(proposed.begin(), proposed.end(), [](const ShoppingRow &a, const ShoppingRow &b) {
        return a.vendorCode != b.vendorCode ? a.vendorCode < b.vendorCode : a.description < b.description;
    });
    QSet<QString> vendors;
    for (const ShoppingRow &row : std::as_const(proposed))
        vendors.insert(row.vendorCode);
    const QList<qint64> orders
        = shopping.createPurchaseOrders(proposed, {}, QDateTime(QDate(2025, 3, 2), QTime(17, 0)));
    ASSERT_EQ(orders.size(), vendors.size());
    // Nothing is proposed twice: what was ordered is on order now.
    EXPECT_TRUE(shopping.build().isEmpty());

    // The order with the most lines arrives in two deliveries, the first with a fee.
    PurchaseOrderData data(db);
    qint64 order = orders.first();
    for (qint64 candidate : orders)
        if (data.lines(candidate).size() > data.lines(order).size())
            order = candidate;
    QList<PurchaseOrderLine> lines = data.linesByNumber(order);
    ASSERT_GE(lines.size(), 2);
    const qint64 item = lines[0].item;
    const InventoryItemFigures before = figures(item);
    ASSERT_TRUE(before.onOrder.has_value());
    const double ordered = lines[0].quantityOrdered;

    PurchaseOrder header = *data.find(order);
    header.feeAmount = Money::fromCents(1250);
    lines[0].received = true;
    ReceiptRun run = PurchaseOrderReceiver(db).receive(header, lines);
    EXPECT_FALSE(run.closed);
    const InventoryItemFigures between = figures(item);
    EXPECT_EQ(between.onOrder.value_or(0), before.onOrder.value_or(0) - ordered);
    EXPECT_GT(between.onHand.value_or(0), before.onHand.value_or(0));
    EXPECT_EQ(sampletest::stockEqualityFailures(db).join(QLatin1Char('\n')).toStdString(), "");

    lines = data.linesByNumber(order);
    for (PurchaseOrderLine &line : lines)
        line.received = true;
    run = PurchaseOrderReceiver(db).receive(*data.find(order), lines);
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Closed"));
    EXPECT_EQ(figures(item).onOrder.value_or(0), between.onOrder.value_or(0));
    EXPECT_EQ(figures(item).onHand, between.onHand);
    // The fee reached the layers whole.
    const Money layers = Money::fromVariant(db.scalar(
        QStringLiteral(R"(SELECT SUM("Received Cost") FROM "InventoryReceipts" WHERE "Purchase Order Number" IN )"
                       R"((SELECT "Number" FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?))"),
        { order }));
    Money values;
    for (const PurchaseOrderLine &line : data.linesByNumber(order))
        values += receivedValue(line);
    EXPECT_EQ(layers, values + Money::fromCents(1250));
    EXPECT_EQ(sampletest::stockEqualityFailures(db).join(QLatin1Char('\n')).toStdString(), "");
}

TALVENMARK_ON_BOTH_ENGINES(SampleRoundTrip);
