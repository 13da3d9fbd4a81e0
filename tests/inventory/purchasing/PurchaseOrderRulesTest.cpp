// The purchasing rules that need no database: routing of the order launcher, suggested and
// shopping-list quantities, validation, fee shares.
#include "inventory/purchasing/PurchaseOrder.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"
#include "inventory/purchasing/ShoppingList.h"
#include "tests/support/LocaleScope.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Route = PurchaseOrderRoute;

// Facts for an order that exists: the first field is set true. The default-built `none` below
// stands for an unknown key and routes to NotFound or New.
PurchaseOrderFacts facts(const char *status, bool outstanding, bool received)
{
    return { true, QString::fromLatin1(status), outstanding, received };
}

// A case of 4 bags of 12 lb (48 lb) costing 30.00, received and counted for par in cases. The
// tests below convert with these figures.
PurchaseItem flour()
{
    PurchaseItem item;
    item.number = 7;
    item.units.caseDescription = QStringLiteral("Case");
    item.units.packageDescription = QStringLiteral("Bag");
    item.units.unitDescription = QStringLiteral("Lb");
    item.units.packageSize = 4;
    item.units.usableQuantity = 12;
    item.caseCost = Money::fromCents(3000);
    item.receiveUnit = QStringLiteral("Case");
    item.parUnit = QStringLiteral("Case");
    return item;
}

} // namespace

// The mode is matched only as spelled, "rEcEiVe" or "cOpY". A lowercase "receive" routes to Edit.
// closeFirst is set only for an open order with nothing outstanding, which opens in View.
TEST(PurchaseOrderRoutingTest, StatusLinesModeAndDeleteFlagChooseTheWindow)
{
    const PurchaseOrderFacts none {};
    struct Case
    {
        const char *name;
        bool keyEmpty;
        const char *mode;
        bool deleteFlag;
        PurchaseOrderFacts facts;
        Route route;
        bool closeFirst;
    } cases[] = {
        { "new order", true, "", false, none, Route::New, false },
        { "delete without a key", true, "", true, none, Route::Nothing, false },
        { "unknown key", false, "", false, none, Route::NotFound, false },
        { "unknown key to receive", false, "rEcEiVe", false, none, Route::NotFound, false },
        { "unknown key to copy", false, "cOpY", false, none, Route::NotFound, false },
        { "copy", false, "cOpY", false, facts("Closed", false, true), Route::Copy, false },
        { "copy without a key", true, "cOpY", false, none, Route::New, false },
        { "edit an open order", false, "", false, facts("Open", true, false), Route::Edit, false },
        { "edit with a back order left", false, "", false, facts("Open", true, true), Route::Edit, false },
        { "edit an order all received", false, "", false, facts("Open", false, true), Route::View, true },
        { "edit an order without lines", false, "", false, facts("Open", false, false), Route::View, true },
        { "edit a closed order", false, "", false, facts("Closed", false, true), Route::View, false },
        { "edit a closed order with open lines", false, "", false, facts("Closed", true, false), Route::View, false },
        { "receive an open order", false, "rEcEiVe", false, facts("Open", true, true), Route::Receive, false },
        { "receive an order all received", false, "rEcEiVe", false, facts("Open", false, true), Route::View, true },
        { "receive a closed order", false, "rEcEiVe", false, facts("Closed", false, true), Route::View, false },
        { "mode in another case", false, "receive", false, facts("Open", true, false), Route::Edit, false },
        { "delete a closed order", false, "", true, facts("Closed", false, false), Route::RefuseClosedDelete, false },
        { "delete with a received line", false, "", true, facts("Open", true, true), Route::RefuseReceivedDelete,
            false },
        { "delete an open order", false, "", true, facts("Open", true, false), Route::ConfirmDelete, false },
        { "delete an open order without lines", false, "", true, facts("Open", false, false), Route::ConfirmDelete,
            false },
    };
    for (const Case &c : cases) {
        const PurchaseOrderRouting routing
            = routePurchaseOrder(c.keyEmpty, QString::fromLatin1(c.mode), c.deleteFlag, c.facts);
        EXPECT_EQ(int(routing.route), int(c.route)) << c.name;
        EXPECT_EQ(routing.closeFirst, c.closeFirst) << c.name;
    }
}

TEST(PurchaseOrderRulesTest, SuggestedCasesArePartLessStockButAtLeastTheRoundedMinimum)
{
    struct Case
    {
        const char *name;
        double par;
        const char *parUnit;
        double onHandCases;
        double minimum;
        double expected;
    } cases[] = {
        { "par 10, 3.6 on hand, minimum 2", 10, "Case", 3.6, 2, 6 },
        { "the same with minimum 8", 10, "Case", 3.6, 8, 8 },
        { "12 on hand: the minimum", 10, "Case", 12, 2, 2 },
        { "minimum 2.5 rounds to 2", 10, "Case", 12, 2.5, 2 },
        { "minimum 3.5 rounds to 4", 10, "Case", 12, 3.5, 4 },
        { "par in bags: 20 bags are 5 cases", 20, "Bag", 1, 0, 4 },
        { "par in pounds: 480 lb are 10 cases", 480, "Lb", 2.5, 0, 7 },
        { "par in an unknown unit counts cases", 10, "Each", 7, 0, 3 },
        { "nothing on hand, no par", 0, "Case", 0, 0, 0 },
    };
    for (const Case &c : cases) {
        PurchaseItem item = flour();
        item.parValue = c.par;
        item.parUnit = QString::fromLatin1(c.parUnit);
        item.minimumOrder = c.minimum;
        // Stock is passed in pounds: cases × 48.
        EXPECT_EQ(suggestOrderQuantity(item, c.onHandCases * 48), c.expected) << c.name;
    }
    // A par whose unit names both the package and the unit counts packages, once.
    PurchaseItem same = flour();
    same.units.unitDescription = same.units.packageDescription;
    same.parValue = 20;
    same.parUnit = QStringLiteral("Bag");
    EXPECT_EQ(suggestOrderQuantity(same, 0), 5);
}

// Three cases are ordered. The received quantity and cost follow the receive unit: 3 cases at 30,
// 12 bags at 7.5, or 144 lb at 0.625.
TEST(PurchaseOrderRulesTest, AChosenItemFillsTheLineInItsReceiveUnit)
{
    struct Case
    {
        const char *receiveUnit;
        double quantityReceived;
        double receivedCost;
    } cases[] = {
        { "Case", 3, 30 },
        { "Bag", 12, 7.5 },
        { "Lb", 144, 0.625 },
    };
    for (const Case &c : cases) {
        PurchaseItem item = flour();
        item.receiveUnit = QString::fromLatin1(c.receiveUnit);
        item.productCode = QStringLiteral("FL-1");
        PurchaseOrderLine line;
        line.quantityOrdered = 3;
        fillLineFromItem(line, item, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        EXPECT_EQ(line.quantityReceived, c.quantityReceived) << c.receiveUnit;
        EXPECT_EQ(line.receivedCost, c.receivedCost) << c.receiveUnit;
        EXPECT_EQ(line.orderCost, Money::fromCents(3000));
        EXPECT_EQ(line.receivedUnit, item.receiveUnit);
        EXPECT_EQ(line.productCode, QStringLiteral("FL-1"));

        // Typing the cases or the price afterwards keeps the received figures in step.
        line.quantityOrdered = 2;
        // Going from 3 to 2 cases scales the received quantity by 2/3. For example, 144 lb becomes
        // 96.
        orderQuantityEntered(line, item, QDateTime());
        EXPECT_EQ(line.quantityReceived, c.quantityReceived / 3 * 2) << c.receiveUnit;
        line.orderCost = Money::fromCents(3600);
        // Raising the case price from 30 to 36 scales the received cost by 1.2. For example, 7.5
        // becomes 9.
        orderCostEntered(line, item, QDateTime());
        EXPECT_DOUBLE_EQ(line.receivedCost, c.receivedCost * 1.2) << c.receiveUnit;
    }
}

TEST(PurchaseOrderRulesTest, ValidationNamesTheLinesBelowTheirMinimumWhenTheUserSaysNo)
{
    PurchaseItem a = flour();
    a.number = 1;
    a.minimumOrder = 3;
    PurchaseItem b = flour();
    b.number = 2;
    b.minimumOrder = 5;
    auto line = [](qint64 item, double ordered, const char *code, const char *status = "Open") {
        PurchaseOrderLine l;
        l.item = item;
        l.quantityOrdered = ordered;
        l.productCode = QString::fromLatin1(code);
        l.status = QString::fromLatin1(status);
        return l;
    };
    // Item 9 has no record, which makes the GONE line's item unknown.
    auto itemOf = [&](qint64 number) -> const PurchaseItem * { return number == 1 ? &a : number == 2 ? &b : nullptr; };
    // A1 orders 2 against a minimum of 3, and B2 orders 4 against 5 even though it is already
    // Received. Both are named. A3 meets its minimum, and GONE is not named.
    const QList<PurchaseOrderLine> lines { line(1, 2, "A1"), line(2, 4, "B2", "Received"), line(1, 3, "A3"),
        line(9, 0, "GONE") };
    int asked = 0;
    // Builds the minimum-order question. It counts each call and gives a fixed answer.
    auto answer = [&asked](bool yes) {
        return [&asked, yes] {
            ++asked;
            return yes;
        };
    };
    // The message has two spaces after the colon, and the product codes are separated by single
    // spaces.
    EXPECT_EQ(validatePurchaseOrder(QStringLiteral("Sysco"), lines, itemOf, answer(false)),
        QStringLiteral("The following products need to be corrected:  A1 B2"));
    EXPECT_EQ(validatePurchaseOrder(QStringLiteral("Sysco"), lines, itemOf, answer(true)), QString());
    // The question comes even without a vendor; the later rule wins only when answered No.
    EXPECT_EQ(validatePurchaseOrder(QString(), lines, itemOf, answer(true)),
        QStringLiteral("The Vendor cannot be left blank"));
    EXPECT_EQ(validatePurchaseOrder(QString(), lines, itemOf, answer(false)),
        QStringLiteral("The following products need to be corrected:  A1 B2"));
    EXPECT_EQ(asked, 4);
    // With no line below its minimum, the question is not asked, so the count stays at 4.
    EXPECT_EQ(validatePurchaseOrder(QStringLiteral("Sysco"), { line(1, 3, "A3") }, itemOf, answer(false)), QString());
    EXPECT_EQ(asked, 4);
}

TEST(PurchaseOrderRulesTest, ALineWithANegativeQuantityOrCostIsNamedAndRefused)
{
    // A line that passes: 4 cases at 30.00 received as 4 at 30. The position and product code
    // follow the argument.
    auto sound = [](int position) {
        PurchaseOrderLine line;
        line.item = 7;
        line.position = position;
        line.productCode = QStringLiteral("FL-%1").arg(position);
        line.status = QStringLiteral("Open");
        line.quantityOrdered = 4;
        line.orderCost = Money::fromCents(3000);
        line.quantityReceived = 4;
        line.receivedCost = 30;
        return line;
    };
    struct Case
    {
        const char *name;
        std::function<void(PurchaseOrderLine &)> change;
        const char *problem;
    };
    const Case cases[] = {
        { "sound", [](PurchaseOrderLine &) {}, "" },
        { "nothing ordered at no cost",
            [](PurchaseOrderLine &l) {
                l.quantityOrdered = l.quantityReceived = l.receivedCost = 0;
                l.orderCost = Money();
            },
            "" },
        { "cases ordered below zero", [](PurchaseOrderLine &l) { l.quantityOrdered = -4; },
            "Line 2, product code FL-2: Quantity can not be negative." },
        { "received below zero", [](PurchaseOrderLine &l) { l.quantityReceived = -144; },
            "Line 2, product code FL-2: Quantity can not be negative." },
        { "a case price below zero", [](PurchaseOrderLine &l) { l.orderCost = -Money::fromCents(1); },
            "Line 2, product code FL-2: Cost can not be negative." },
        { "a receive-unit cost below zero", [](PurchaseOrderLine &l) { l.receivedCost = -7.5; },
            "Line 2, product code FL-2: Cost can not be negative." },
        { "both below zero: the quantity is named",
            [](PurchaseOrderLine &l) {
                l.quantityReceived = -4;
                l.receivedCost = -7.5;
            },
            "Line 2, product code FL-2: Quantity can not be negative." },
        { "a received line is never written again",
            [](PurchaseOrderLine &l) {
                l.status = QStringLiteral("Received");
                l.quantityReceived = -4;
            },
            "" },
        { "a new line without an item is never written",
            [](PurchaseOrderLine &l) {
                l.item = 0;
                l.quantityOrdered = -4;
            },
            "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseOrderLine changed = sound(2);
        c.change(changed);
        EXPECT_EQ(negativeLineProblem({ sound(1), changed, sound(3) }), QString::fromLatin1(c.problem));
    }
    // The first line that fails is named.
    PurchaseOrderLine third = sound(3);
    third.orderCost = -Money::fromCents(500);
    PurchaseOrderLine second = sound(2);
    second.quantityOrdered = -1;
    // Both the second and the third lines fail, and only the first one in order is reported.
    EXPECT_EQ(negativeLineProblem({ sound(1), second, third }),
        QStringLiteral("Line 2, product code FL-2: Quantity can not be negative."));
    // The order's validation refuses it first, without asking about minimums.
    const PurchaseItem item = flour();
    // The vendor is also blank here, yet the negative-line message comes back, so this check runs
    // before the vendor check and before the minimum question.
    EXPECT_EQ(validatePurchaseOrder(
                  QString(), { second }, [&](qint64) { return &item; },
                  [] {
                      ADD_FAILURE() << "asked about minimums";
                      return true;
                  }),
        QStringLiteral("Line 2, product code FL-2: Quantity can not be negative."));
}

TEST(PurchaseOrderRulesTest, TotalsShowAsDollarsAndCents)
{
    testsupport::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(dollarText(Money()), QStringLiteral("$0.00"));
    // Money counts ten-thousandths: 12345678 units is 1234.5678, shown as $1234.57.
    EXPECT_EQ(dollarText(Money::fromUnits(12345678)), QStringLiteral("$1234.57"));
    EXPECT_EQ(dollarText(-Money::fromCents(550)), QStringLiteral("-$5.50"));
    // A half cent goes away from zero, as in every figure shown with two decimals.
    EXPECT_EQ(dollarText(Money::fromUnits(1250)), QStringLiteral("$0.13"));
    EXPECT_EQ(dollarText(-Money::fromUnits(1250)), QStringLiteral("-$0.13"));
}

// Each line's value is quantity × cost, and the fee is split by those values. Rounding leftovers
// go to the largest remainders, so the shares always sum to the fee.
TEST(FeeSharesTest, TheFeeIsSharedByReceivedValueAndAddsUpExactly)
{
    auto line = [](double quantity, double cost, const char *status = "Open") {
        PurchaseOrderLine l;
        l.quantityReceived = quantity;
        l.receivedCost = cost;
        l.status = QString::fromLatin1(status);
        return l;
    };
    struct Case
    {
        const char *name;
        QList<PurchaseOrderLine> lines;
        Money fee;
        QList<Money> shares;
    } cases[] = {
        { "60 and 40 share 10", { line(2, 30), line(4, 10) }, Money::fromCents(1000),
            { Money::fromCents(600), Money::fromCents(400) } },
        { "thirds keep the whole fee", { line(1, 5), line(1, 5), line(1, 5) }, Money::fromCents(1000),
            { Money::fromUnits(33334), Money::fromUnits(33333), Money::fromUnits(33333) } },
        // 1428.57, 2857.14 and 5714.29 ten-thousandths: the one left over goes to the largest remainder.
        { "1:2:4 share 1.00", { line(1, 1), line(1, 2), line(1, 4) }, Money::fromCents(100),
            { Money::fromUnits(1429), Money::fromUnits(2857), Money::fromUnits(5714) } },
        { "a cancelled line takes nothing", { line(2, 30), line(4, 10, "Cancelled") }, Money::fromCents(1000),
            { Money::fromCents(1000), Money() } },
        { "lines without value take nothing", { line(0, 30), line(4, 0) }, Money::fromCents(1000),
            { Money(), Money() } },
        { "no fee", { line(2, 30) }, Money(), { Money() } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(feeShares(c.lines, c.fee), c.shares) << c.name;

    // The received total: ticked lines rounded to cents each, and the fee.
    QList<PurchaseOrderLine> lines { line(3, 3.3351), line(1, 10), line(2, 1) };
    lines[0].received = true;
    lines[2].received = true;
    EXPECT_EQ(receivedOrderTotal(lines, Money::fromCents(150)), Money::fromCents(1001 + 200 + 150));
}

// An item is listed when stock is at or below the reorder point. The quantity is par less stock
// less what is on order, raised to the minimum. For example, 10 − 3.5 − 2 = 4.5 gives 5.
TEST(ShoppingListRulesTest, ItemsAtTheirReorderPointOrderBackToParLessWhatIsOnOrder)
{
    struct Case
    {
        const char *name;
        double par;
        const char *parUnit;
        double reorder;
        const char *reorderUnit;
        double onHandCases;
        double onOrder;
        double minimum;
        bool listed;
        double quantity;
    } cases[] = {
        { "par 10, reorder 4, 3.5 on hand, 2 on order", 10, "Case", 4, "Case", 3.5, 2, 1, true, 5 },
        { "the same with 5 on hand", 10, "Case", 4, "Case", 5, 2, 1, false, 0 },
        { "exactly at the reorder point", 10, "Case", 4, "Case", 4, 0, 0, true, 6 },
        { "par and reorder point in units", 480, "Lb", 192, "Lb", 3.5, 0, 0, true, 7 },
        { "par and reorder point in bags", 40, "Bag", 16, "Bag", 3.5, 0, 0, true, 7 },
        { "a need of 1 with minimum 3", 5, "Case", 4, "Case", 4, 0, 3, true, 3 },
        { "a need of 4 with minimum 3", 8, "Case", 4, "Case", 4, 0, 3, true, 4 },
        { "on order covers the need", 10, "Case", 4, "Case", 3.5, 7, 0, false, 0 },
        { "nothing in stock", 2, "Case", 0, "Case", 0, 0, 0, true, 2 },
    };
    for (const Case &c : cases) {
        ShoppingItem item;
        item.number = 3;
        item.units.caseDescription = QStringLiteral("Case");
        item.units.packageDescription = QStringLiteral("Bag");
        item.units.unitDescription = QStringLiteral("Lb");
        item.units.packageSize = 4;
        item.units.usableQuantity = 12;
        item.caseCost = Money::fromCents(1000);
        item.parValue = c.par;
        item.parUnit = QString::fromLatin1(c.parUnit);
        item.reorderPoint = c.reorder;
        item.reorderUnit = QString::fromLatin1(c.reorderUnit);
        // Stock is given in pounds at 48 per case. The row reports it back in cases.
        item.onHandUnits = c.onHandCases * 48;
        item.minimumOrder = c.minimum;
        const std::optional<ShoppingRow> row = shoppingListRow(item, c.onOrder);
        ASSERT_EQ(row.has_value(), c.listed) << c.name;
        if (!row)
            continue;
        EXPECT_EQ(row->orderQuantity, c.quantity) << c.name;
        // The extended cost is the 10.00 case cost times the quantity ordered.
        EXPECT_EQ(row->extendedCost, Money::fromCents(1000).multipliedBy(c.quantity)) << c.name;
        EXPECT_EQ(row->onHand, c.onHandCases) << c.name;
        EXPECT_EQ(row->onOrder, c.onOrder) << c.name;
        EXPECT_TRUE(row->select) << c.name;
    }
    // An item with a package size of 0 is never listed, even with a par set.
    ShoppingItem unsized;
    unsized.units.packageSize = 0;
    unsized.units.usableQuantity = 12;
    unsized.parValue = 5;
    EXPECT_FALSE(shoppingListRow(unsized, 0).has_value());
}
