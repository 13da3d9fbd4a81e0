// The shopping list on a database: what it reads, the orders it makes, and the window's choices.
#include "inventory/purchasing/ShoppingList.h"

#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/TformShoppingList.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace potest;

// ShoppingListData tested against a real database with no window involved: what it reads, and the
// orders it writes from rows built by hand.
class ShoppingListReads : public PurchasingDataTest
{
};

TEST_P(ShoppingListReads, StockIsSummedPerItemAndOnOrderCountsOpenAndBackOrderedLines)
{
    // A vendor code stored twice must not count the item's stock twice.
    rows->addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco"));
    // The second vendor row shares the code SYS. The list must still hold a single row for the
    // item, named after the first row, "Sysco".
    rows->addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco East"));
    ItemSpec spec;
    // Par 10 sets the order quantity checked below. The reorder point stays at 4 while 3 cases are
    // on hand.
    spec.parValue = 10;
    spec.reorderPoint = 4;
    const int item = int(rows->addItem(spec));
    // The third field of each layer is what remains: 48 and 96 Lb give 144 Lb on hand, the 3 cases
    // checked below.
    stock->addLayer(item, { QDate(2026, 3, 1), 96, 48, Money::fromCents(6000) });
    stock->addLayer(item, { QDate(2026, 3, 5), 96, 96, Money::fromCents(6000) });
    // The same spec, reused as an inactive item, which the list must leave out.
    spec.description = QStringLiteral("Old flour");
    spec.inactive = true;
    rows->addItem(spec);
    // A Production item, also left out, so only the first item reaches the list.
    spec.description = QStringLiteral("Bread");
    spec.inactive = false;
    spec.type = QStringLiteral("Production");
    rows->addItem(spec);

    // A Closed order header whose line is still Open.
    OrderSpec closed;
    closed.status = QStringLiteral("Closed");
    const qint64 old = rows->addOrder(closed);
    const qint64 current = rows->addOrder();
    // On order is summed by line status, not by header. The Closed order's Open 1.0, plus Open 2.0
    // and Backordered 1.5 on the current order, gives 4.5. Received and Cancelled lines add
    // nothing.
    for (const auto &[order, status, cases] : { std::tuple { old, "Open", 1.0 }, std::tuple { current, "Open", 2.0 },
             std::tuple { current, "Backordered", 1.5 }, std::tuple { current, "Received", 5.0 },
             std::tuple { current, "Cancelled", 5.0 } }) {
        LineSpec line;
        line.item = item;
        line.status = QString::fromLatin1(status);
        line.ordered = cases;
        rows->addLine(order, line);
    }

    ShoppingListData data(db);
    const QHash<qint64, double> onOrder = data.onOrder();
    EXPECT_EQ(onOrder.value(item), 4.5);
    const QList<ShoppingRow> list = data.build();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].number, item);
    EXPECT_EQ(list[0].name, QStringLiteral("Sysco"));
    EXPECT_EQ(list[0].onHand, 3); // 144 lb of 48 a case
    EXPECT_EQ(list[0].onOrder, 4.5);
    EXPECT_EQ(list[0].orderQuantity, 2.5); // 7 to par, 4.5 on order
    EXPECT_EQ(list[0].parValue, 10);
}

TEST_P(ShoppingListReads, EachVendorGetsOneOrderOfItsSelectedRows)
{
    // Every row costs 30.00 a case, of 4 packages holding 12 usable units each, so a case is 48
    // units. The product code is derived from the description.
    auto row = [](const char *vendor, const char *description, double cases, const char *receiveUnit, bool select) {
        ShoppingRow r;
        r.vendorCode = QString::fromLatin1(vendor);
        r.name = r.vendorCode.isEmpty() ? QString() : r.vendorCode + QStringLiteral(" Foods");
        r.description = QString::fromLatin1(description);
        r.caseDescription = QStringLiteral("Case");
        r.packageDescription = QStringLiteral("Bag");
        r.receiveUnit = QString::fromLatin1(receiveUnit);
        r.packageSize = 4;
        r.usableQuantity = 12;
        r.orderQuantity = cases;
        r.cost = Money::fromCents(3000);
        r.extendedCost = r.cost.multipliedBy(cases);
        r.number = 40;
        r.productCode = QStringLiteral("P-") + r.description;
        r.select = select;
        return r;
    };
    // In vendor and description order, as the work table hands them over.
    const QList<ShoppingRow> list { row("", "Napkins", 1, "Case", true), row("AAA", "Beans", 2, "Case", true),
        row("AAA", "Corn", 1, "Bag", true), row("AAA", "Dill", 3, "Lb", true), row("AAA", "Eggs", 9, "Case", false),
        row("BBB", "Figs", 1, "Case", true), row("BBB", "Kale", 2, "Case", true) };
    // changeInventoryPrice comes out as changeCost on every line, and receivedDefault false as
    // received false.
    ShoppingListData::Options options;
    options.changeInventoryPrice = true;
    options.receivedDefault = false;
    // Only the date is kept: date ordered and date expected both come out as today.
    const QDateTime now(today(), QTime(11, 15));
    const QList<qint64> orders = ShoppingListData(db).createPurchaseOrders(list, options, now);
    ASSERT_EQ(orders.size(), 3);

    PurchaseOrderData data(db);
    const char *vendors[] = { "", "AAA", "BBB" };
    // Totals of the selected rows at 30.00 a case: the blank vendor has 1 case, so 30.00; AAA has
    // 2+1+3 cases, so 180.00, with Eggs unselected; BBB has 1+2, so 90.00. A blank vendor still
    // gets its own order.
    const qint64 totals[] = { 3000, 18000, 9000 };
    const int lineCounts[] = { 1, 3, 2 };
    for (int i = 0; i < 3; ++i) {
        const PurchaseOrder order = *data.find(orders[i]);
        EXPECT_EQ(order.vendor, QString::fromLatin1(vendors[i])) << i;
        EXPECT_EQ(order.status, QStringLiteral("Open")) << i;
        EXPECT_EQ(order.orderTotal, Money::fromCents(totals[i])) << i;
        EXPECT_EQ(order.dateOrdered, today()) << i;
        EXPECT_EQ(order.dateExpected, today()) << i;
        const QList<PurchaseOrderLine> lines = data.lines(orders[i]);
        ASSERT_EQ(lines.size(), lineCounts[i]) << i;
        for (int k = 0; k < lines.size(); ++k) {
            // Line positions number from 1, in the order the rows were handed over.
            EXPECT_EQ(lines[k].position, k + 1) << i;
            EXPECT_EQ(lines[k].status, QStringLiteral("Open")) << i;
            EXPECT_FALSE(lines[k].received) << i;
            EXPECT_TRUE(lines[k].changeCost) << i;
        }
    }
    EXPECT_EQ(data.find(orders[1])->vendorName, QStringLiteral("AAA Foods"));
    const QList<PurchaseOrderLine> aaa = data.lines(orders[1]);
    // Quantity and cost are converted into each row's receive unit. Beans in Case stay 2 at 30 a
    // case. Corn in Bag becomes 1×4 = 4 bags at 30/4 = 7.5. Dill in Lb becomes 3×4×12 = 144 Lb at
    // 30/48 = 0.625.
    EXPECT_EQ(aaa[0].quantityReceived, 2);
    EXPECT_EQ(aaa[0].receivedCost, 30);
    EXPECT_EQ(aaa[1].quantityReceived, 4);
    EXPECT_EQ(aaa[1].receivedCost, 7.5);
    EXPECT_EQ(aaa[1].receivedUnit, QStringLiteral("Bag"));
    EXPECT_EQ(aaa[2].quantityReceived, 144);
    EXPECT_EQ(aaa[2].receivedCost, 0.625);
    EXPECT_EQ(aaa[2].productCode, QStringLiteral("P-Dill"));
}

TEST_P(ShoppingListReads, ASelectedRowBelowZeroMakesNoOrderAtAll)
{
    // On its own this row would make an order for AAA. It rides along to show that one wrong
    // selected row stops every order.
    ShoppingRow sound;
    sound.vendorCode = QStringLiteral("AAA");
    sound.name = QStringLiteral("AAA Foods");
    sound.description = QStringLiteral("Beans");
    sound.caseDescription = QStringLiteral("Case");
    sound.receiveUnit = QStringLiteral("Case");
    sound.packageSize = 4;
    sound.usableQuantity = 12;
    sound.orderQuantity = 2;
    sound.cost = Money::fromCents(3000);
    sound.number = 40;
    sound.select = true;
    struct Case
    {
        const char *name;
        double quantity;
        qint64 cents;
        bool select;
        const char *problem;
    };
    // The message names the failing row by its description. An unselected row is not checked at
    // all, however negative it is.
    const Case cases[] = {
        { "cases below zero", -4, 3000, true, "Corn: Quantity can not be negative." },
        { "a case cost below zero", 2, -750, true, "Corn: Cost can not be negative." },
        { "a row not selected is not ordered", -4, -750, false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShoppingRow wrong = sound;
        wrong.description = QStringLiteral("Corn");
        wrong.orderQuantity = c.quantity;
        wrong.cost = Money::fromCents(c.cents);
        wrong.select = c.select;
        const QList<ShoppingRow> list { sound, wrong };
        EXPECT_EQ(negativeRowProblem(list), QString::fromLatin1(c.problem));
        // An empty problem means there is nothing to refuse, so no order creation is tried.
        if (*c.problem == 0)
            continue;
        // createPurchaseOrders throws the same text that negativeRowProblem returns.
        try {
            ShoppingListData(db).createPurchaseOrders(list, {}, QDateTime(today(), QTime(9, 0)));
            ADD_FAILURE() << "orders were made";
        } catch (const PurchaseOrderRuleError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.problem));
        }
        // Checked for each case: neither headers nor lines are written, not even for the sound
        // row.
        EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 0);
        EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrderItems")), 0);
    }
}

TALVENMARK_ON_BOTH_ENGINES(ShoppingListReads);

class ShoppingListWindow : public PurchasingWindowTest
{
protected:
    void SetUp() override
    {
        PurchasingWindowTest::SetUp();
        // When the base setup stopped, no vendors or items are added.
        if (testsupport::setUpStopped())
            return;
        rows->addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco"));
        rows->addVendor(QStringLiteral("GFS"), QStringLiteral("Gordon"));
        // Three items of par 3 each. The window prices each row at 3 cases × 30.00 = 90.00, and
        // the totals below rely on this.
        for (const auto &[vendor, description] :
            { std::pair { "SYS", "Flour" }, std::pair { "GFS", "Butter" }, std::pair { "SYS", "Sugar" } }) {
            ItemSpec spec;
            spec.vendor = QString::fromLatin1(vendor);
            spec.description = QString::fromLatin1(description);
            spec.parValue = 3;
            items.append(rows->addItem(spec));
        }
    }

    // Item numbers in insertion order: Flour, Butter, Sugar.
    QList<qint64> items;
};

TEST_P(ShoppingListWindow, OrdersAreCreatedOnlyByWhoMayCreateThemAndFollowTheOptions)
{
    // With Received Default on, the created lines come out received, as the last count checks.
    setOption(QStringLiteral("Received Default"), true);
    // Under this operation set, creating orders is refused with Access Denied and nothing is
    // written. The set below lets it through.
    allowedOperations = { 1001 };
    TformShoppingList form(purchasingContext());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Shopping List"));
    ASSERT_EQ(form.model()->rowCount(), 3);
    // All three rows start selected: 3 × 90.00.
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$270.00"));
    EXPECT_EQ(form.selectCombo()->count(), 4); // All, None and the two vendors
    EXPECT_EQ(form.filterCombo()->itemText(1), QStringLiteral("Sysco"));
    {
        testsupport::MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        EXPECT_FALSE(form.createPurchaseOrders());
    }
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 0);

    allowedOperations = { 1003 };
    // Selecting by vendor name leaves the two SYS rows, 2 × 90.00 = 180.00, and so one order of
    // two lines.
    form.chooseSelection(QStringLiteral("Sysco"));
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$180.00"));
    ASSERT_TRUE(form.createPurchaseOrders());
    ASSERT_EQ(form.createdOrders().size(), 1);
    const qint64 order = form.createdOrders()[0];
    EXPECT_EQ(
        rows->count(QStringLiteral("PurchaseOrderItems"), QStringLiteral(R"("Purchase Order Number" = ?)"), { order }),
        2);
    // Counted over the whole table, which holds only this order's lines.
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrderItems"), QStringLiteral(R"("Received" = ?)"), { true }), 2);
}

TEST_P(ShoppingListWindow, ASortIsChangedOnlyAfterTheQuestionAndTheItemEntryNeedsItsPermission)
{
    TformShoppingList form(purchasingContext());
    QStringList opened;
    // The item entry is replaced by a recorder. An empty key stands for adding a new item.
    form.setItemEntry([&](QWidget *, const QString &key, const QString &, bool, const QString &, QString &) {
        opened << (key.isEmpty() ? QStringLiteral("new") : key);
    });
    const QString question
        = QStringLiteral("Changing the sort order will unselect all records, would you like to continue?");
    testsupport::MessageScript script;
    // Declining keeps the old sort and the selection, so the total stays 270.00.
    script.expectConfirm(question, false);
    form.chooseSort(QStringLiteral("By Bin"));
    EXPECT_EQ(form.sortCombo()->currentText(), QStringLiteral("By Vendor and Description"));
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$270.00"));
    // Accepting changes the sort and unselects every row, which drops the total to 0.00. Sorted by
    // description, Butter comes first.
    script.expectConfirm(question, true);
    form.chooseSort(QStringLiteral("By Description"));
    EXPECT_EQ(form.sortCombo()->currentText(), QStringLiteral("By Description"));
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$0.00"));
    EXPECT_EQ(form.model()->row(0).description, QStringLiteral("Butter"));

    // By description the rows are Butter, Flour, Sugar, so row 2 is Sugar, which is items[2].
    form.grid()->setCurrentIndex(form.model()->index(2, ShoppingListModel::OrderQuantityColumn));
    form.editInventory();
    form.addInventory();
    EXPECT_EQ(opened, (QStringList { QString::number(items[2]), QStringLiteral("new") }));
    // With no operations allowed, both edit and add are refused and the recorder gets nothing
    // more.
    allowedOperations = {};
    script.expectPlain(QStringLiteral("Access Denied."));
    form.editInventory();
    script.expectPlain(QStringLiteral("Access Denied."));
    form.addInventory();
    EXPECT_EQ(opened.size(), 2);
}

TEST_P(ShoppingListWindow, QuantitiesAreTypedInTheUsersOwnFormAndMoveTheTotal)
{
    // Under a German locale the comma is the decimal separator, so "4,5" reads as 4.5.
    testsupport::LocaleScope german(QLocale::German, QLocale::Germany);
    TformShoppingList form(purchasingContext());
    form.show();
    const QModelIndex quantity = form.model()->index(0, ShoppingListModel::OrderQuantityColumn);
    form.grid()->setCurrentIndex(quantity);
    form.grid()->edit(quantity);
    auto *edit = form.grid()->findChild<QLineEdit *>(QStringLiteral("edOrderQuantity"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("4,5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents(); // the grid commits a finished editor once the key is handled
    EXPECT_EQ(form.model()->row(0).orderQuantity, 4.5);
    // Row 0 at 4.5 cases × 30.00 = 135.00, plus the other two rows at 90.00 each.
    EXPECT_EQ(form.model()->total(), Money::fromCents(2 * 9000 + 13500));
}

TEST_P(ShoppingListWindow, AQuantityThatIsNoNumberOrBelowZeroIsRefusedWithAMessage)
{
    TformShoppingList form(purchasingContext());
    form.show();
    const QModelIndex quantity = form.model()->index(0, ShoppingListModel::OrderQuantityColumn);
    const Money total = form.model()->total();
    for (const auto &[typed, message] :
        { std::pair { "two", "Quantity must be a number." }, std::pair { "-5", "Quantity can not be negative." } }) {
        // Neither refused text reaches the model: the quantity stays 3 and the total stays
        // unchanged.
        SCOPED_TRACE(typed);
        form.grid()->setCurrentIndex(quantity);
        form.grid()->edit(quantity);
        auto *edit = qobject_cast<QLineEdit *>(form.grid()->indexWidget(quantity));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->objectName(), QStringLiteral("edOrderQuantity"));
        edit->setText(QString::fromLatin1(typed));
        testsupport::MessageScript script;
        script.expectError(QString::fromLatin1(message));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form.model()->row(0).orderQuantity, 3);
        EXPECT_EQ(form.model()->total(), total);
    }
    // Creating the orders with a refused text still in the cell stops: nothing is made.
    form.grid()->setCurrentIndex(quantity);
    // An editor still open with a refused text is checked when orders are created. Its error stops
    // the creation.
    form.grid()->edit(quantity);
    auto *open = qobject_cast<QLineEdit *>(form.grid()->indexWidget(quantity));
    ASSERT_NE(open, nullptr);
    open->setText(QStringLiteral("-1"));
    testsupport::MessageScript script;
    script.expectError(QStringLiteral("Quantity can not be negative."));
    EXPECT_FALSE(form.createPurchaseOrders());
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 0);
}

TEST_P(ShoppingListWindow, WithNothingToOrderThereIsNothingToCreate)
{
    // With par 0 no item falls short. The list is empty, and the buttons that create orders or
    // edit a row are disabled.
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Par Value" = 0)"));
    TformShoppingList form(purchasingContext());
    EXPECT_EQ(form.model()->rowCount(), 0);
    EXPECT_FALSE(form.createButton()->isEnabled());
    EXPECT_FALSE(form.editInventoryButton()->isEnabled());
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$0.00"));
}

TALVENMARK_ON_BOTH_ENGINES(ShoppingListWindow);
