// The order entry and its launcher: new, copied and edited orders saved in one piece, the
// checks before a save and a delete, and where the launcher sends an order.
#include "app/search/PopupSearchLauncher.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

using namespace potest;

// Drives the purchase order entry window and the EditPurchaseOrder launcher against a seeded test
// database, once per suite parameter. The fixture adds two vendors, and orderWith builds orders
// whose lines are ordered and received in the same number of cases. Each test opens a
// TformPurchaseOrderEntry on a new order, a copy or a stored one, and acts through its grid,
// delegate and buttons. It then checks the stored rows through PurchaseOrderData, the row helper
// or an inventory digest. A MessageScript lists the dialogs the code must raise, each with the
// answer it gets, and whenModal answers the windows the launcher opens.
class PurchaseOrderEntry : public PurchasingWindowTest
{
protected:
    void SetUp() override
    {
        // The base setup may stop early, and the vendors are only added when it went through.
        PurchasingWindowTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // GFS supplies the item of another vendor in the item search test.
        rows->addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco"));
        rows->addVendor(QStringLiteral("GFS"), QStringLiteral("Gordon"));
    }
    // The windows' context with the pop-up search `search`.
    PurchasingContext searchingContext(PopupSearchLauncher search)
    {
        // Copies the usual context and swaps only its pop-up search, so editInventoryItem calls
        // the test's lambda instead of a real search window.
        PurchasingContext context = purchasingContext();
        context.popupSearch = std::move(search);
        return context;
    }

    // Built anew on each call over the test database, so reads after a save see the stored rows.
    PurchaseOrderData data() const { return PurchaseOrderData(db); }

    // An order of the vendor with one line per item spec, each ordered `cases` at its case cost.
    qint64 orderWith(const QList<qint64> &items, double cases = 2, const QString &status = QStringLiteral("Open"))
    {
        OrderSpec spec;
        spec.status = status;
        // Number of the new order, which the lines below are attached to.
        const qint64 order = rows->addOrder(spec);
        for (qint64 item : items) {
            LineSpec line;
            line.item = item;
            line.ordered = cases;
            // The received quantity equals the ordered one, so no line of these orders is partly
            // received.
            line.quantityReceived = cases;
            rows->addLine(order, line);
        }
        return order;
    }
};

TEST_P(PurchaseOrderEntry, ANewOrderIsWrittenOnlyBySaveAndGetsItsNumberFromTheInsert)
{
    // Received Default makes new lines start received, and with Change Inventory Price off their
    // change-cost flag stays unset; both show in the stored line below.
    setOption(QStringLiteral("Received Default"), true);
    setOption(QStringLiteral("Change Inventory Price"), false);
    ItemSpec spec;
    spec.parValue = 5;
    spec.minimumOrder = 1;
    const qint64 item = rows->addItem(spec);
    // Stored first, so the saved order's number must come after it.
    const qint64 before = rows->addOrder(); // an order of someone else

    {
        // Kept in its own block so the window is destroyed before the counts; only the earlier
        // order and no line may exist, which shows that rejecting writes nothing.
        TformPurchaseOrderEntry cancelled(purchasingContext());
        cancelled.openNew();
        cancelled.chooseVendor(QStringLiteral("SYS"));
        cancelled.addItem();
        cancelled.linesModel()->setData(cancelled.linesModel()->index(0, 0), item);
        cancelled.reject();
    }
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 1);
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrderItems")), 0);

    TformPurchaseOrderEntry form(purchasingContext());
    form.openNew();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Purchase Order"));
    // A new order has no number until it is inserted.
    EXPECT_EQ(form.orderNumberText(), QString());
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$0.00"));
    EXPECT_FALSE(form.removeButton()->isEnabled());
    form.chooseVendor(QStringLiteral("SYS"));
    form.addItem();
    ASSERT_TRUE(form.linesModel()->setData(form.linesModel()->index(0, 0), item));
    // Choosing the item fills the quantity from its par value of 5 cases, which is at or above the
    // minimum of 1.
    EXPECT_EQ(form.linesModel()->line(0).quantityOrdered, 5);
    // Five cases at 30 each give 150.00 before anything is saved.
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$150.00"));
    form.expectedPicker()->setDate(today().addDays(4));
    ASSERT_TRUE(form.save());

    // The number the save received from the insert.
    const qint64 number = form.savedNumber();
    EXPECT_GT(number, before);
    const PurchaseOrder order = *data().find(number);
    EXPECT_EQ(order.vendor, QStringLiteral("SYS"));
    EXPECT_EQ(order.vendorName, QStringLiteral("Sysco"));
    EXPECT_EQ(order.status, QStringLiteral("Open"));
    EXPECT_EQ(order.dateOrdered, today());
    EXPECT_EQ(order.dateExpected, today().addDays(4));
    // With Received Default on, the order's received date follows the expected date picked above,
    // and so does the line's.
    EXPECT_EQ(order.dateReceived, today().addDays(4));
    EXPECT_EQ(order.orderTotal, Money::fromCents(15000));
    EXPECT_EQ(order.feeAmount, Money());
    const QList<PurchaseOrderLine> lines = data().lines(number);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].item, item);
    EXPECT_EQ(lines[0].position, 1);
    EXPECT_EQ(lines[0].status, QStringLiteral("Open"));
    EXPECT_TRUE(lines[0].received);
    EXPECT_FALSE(lines[0].changeCost);
    // The received quantity copies the 5 ordered, in the Case unit.
    EXPECT_EQ(lines[0].quantityReceived, 5);
    EXPECT_EQ(lines[0].receivedUnit, QStringLiteral("Case"));
    EXPECT_EQ(lines[0].dateReceived, today().addDays(4));
}

TEST_P(PurchaseOrderEntry, ACopyIsANewOpenOrderWithTheSourcesLines)
{
    setOption(QStringLiteral("Received Default"), true);
    const qint64 item = rows->addItem();
    OrderSpec spec;
    spec.status = QStringLiteral("Closed");
    spec.fee = Money::fromCents(500);
    const qint64 source = rows->addOrder(spec);
    LineSpec line;
    line.item = item;
    line.status = QStringLiteral("Received");
    // The source line is unticked and already received; the copy must reset both.
    line.received = false;
    line.changeCost = true;
    line.ordered = 3;
    rows->addLine(source, line);

    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openCopy(source));
    const PurchaseOrder copy = form.currentOrder();
    // Number 0 on the order and its line marks rows not yet inserted, so save writes new ones.
    EXPECT_EQ(copy.number, 0);
    EXPECT_EQ(copy.status, QStringLiteral("Open"));
    // The fee carries over from the source, while the received date is cleared.
    EXPECT_EQ(copy.feeAmount, Money::fromCents(500));
    EXPECT_EQ(copy.dateOrdered, today().addDays(-3));
    EXPECT_EQ(copy.dateExpected, today());
    EXPECT_FALSE(copy.dateReceived.isValid());
    ASSERT_EQ(form.linesModel()->lineCount(), 1);
    const PurchaseOrderLine &copied = form.linesModel()->line(0);
    EXPECT_EQ(copied.number, 0);
    EXPECT_EQ(copied.status, QStringLiteral("Open"));
    // Ticked again because Received Default is on, while changeCost is kept from the source.
    EXPECT_TRUE(copied.received);
    EXPECT_TRUE(copied.changeCost);
    EXPECT_EQ(copied.quantityOrdered, 3);
    ASSERT_TRUE(form.save());
    EXPECT_NE(form.savedNumber(), source);
    // The copy gets its own lines, and the source's line status and order status stay as they
    // were.
    EXPECT_EQ(rows->lineStatuses(form.savedNumber()), QStringLiteral("Open"));
    EXPECT_EQ(rows->lineStatuses(source), QStringLiteral("Received"));
    EXPECT_EQ(rows->orderStatus(source), QStringLiteral("Closed"));

    // A key past every stored order gets the not-found notice, and openCopy fails.
    testsupport::MessageScript script;
    script.expectInformation(QStringLiteral("Cannot find record"));
    TformPurchaseOrderEntry missing(purchasingContext());
    EXPECT_FALSE(missing.openCopy(source + 100));
}

TEST_P(PurchaseOrderEntry, LinesBelowTheirMinimumAreKeptOnlyWhenTheUserSaysSo)
{
    ItemSpec spec;
    // Both items need 3 cases, and the order below asks for only 2 of each, so both lines fall
    // short.
    spec.minimumOrder = 3;
    spec.productCode = QStringLiteral("A1");
    const qint64 a = rows->addItem(spec);
    spec.productCode = QStringLiteral("B2");
    const qint64 b = rows->addItem(spec);
    const qint64 order = orderWith({ a, b }, 2);
    // Copies each item's product code onto its lines, because the refusal message names the lines
    // by those codes.
    db.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Product Code" = (SELECT "Product Code" FROM )"
                           R"("Inventory" WHERE "Inventory"."Number" = "PurchaseOrderItems"."Inventory Number"))"));
    // Digest of the inventory tables taken before any save, used to show that a refused save wrote
    // nothing.
    const QString before = sampletest::inventoryDigest(db);

    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openEdit(order));
    {
        testsupport::MessageScript script;
        // Answering no to the confirm brings an error that lists the code of every short line, in
        // line order.
        script
            .expectConfirm(QStringLiteral("This purchase order contains one or more items that are less than the "
                                          "minimum required order.  Would you like to continue anyways?"),
                false)
            .expectError(QStringLiteral("The following products need to be corrected:  A1 B2"));
        EXPECT_FALSE(form.save());
    }
    // A refused save leaves savePressed false, so the window does not count as saved.
    EXPECT_FALSE(form.savePressed());
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    {
        testsupport::MessageScript script;
        script.expectConfirm(
            QStringLiteral("This purchase order contains one or more items that are less than the minimum required "
                           "order.  Would you like to continue anyways?"),
            true);
        // Answering yes lets the same short lines be saved.
        EXPECT_TRUE(form.save());
    }
}

TEST_P(PurchaseOrderEntry, SavingAnOrderClearsItsFeeAndDatesWhatIsStillToCome)
{
    const qint64 item = rows->addItem();
    OrderSpec spec;
    spec.fee = Money::fromCents(700);
    const qint64 order = rows->addOrder(spec);
    LineSpec received;
    received.item = item;
    received.status = QStringLiteral("Received");
    rows->addLine(order, received);
    LineSpec open = received;
    open.status = QStringLiteral("Open");
    rows->addLine(order, open);
    // A third line at position 1200 with 10 cases; positions above 999 are kept out of the grid.
    LineSpec hidden = open;
    hidden.position = 1200;
    hidden.ordered = 10;
    rows->addLine(order, hidden);

    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openEdit(order));
    // The line beyond position 999 is not shown, yet its cost counts.
    EXPECT_EQ(form.grid()->model()->rowCount(), 2);
    // The hidden line's 10 cases are part of this total.
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$360.00"));
    form.expectedPicker()->setDate(today().addDays(7));
    ASSERT_TRUE(form.save());

    const PurchaseOrder stored = *data().find(order);
    // Saving resets the stored fee of 7.00 to zero.
    EXPECT_EQ(stored.feeAmount, Money());
    EXPECT_EQ(stored.dateReceived, today().addDays(7));
    EXPECT_EQ(stored.orderTotal, Money::fromCents(36000));
    const QList<PurchaseOrderLine> lines = data().linesByNumber(order);
    ASSERT_EQ(lines.size(), 3);
    // The received line's date stays today's, and only the open line takes the expected date
    // picked above.
    EXPECT_EQ(lines[0].dateReceived, today());
    EXPECT_EQ(lines[1].dateReceived, today().addDays(7));
    // linesByNumber returns the hidden line too, with its position unchanged.
    EXPECT_EQ(lines[2].position, 1200);
}

TEST_P(PurchaseOrderEntry, QuantitiesAndCostsBelowZeroOrNotNumbersAreRefusedWithAMessage)
{
    const qint64 item = rows->addItem();
    const qint64 order = orderWith({ item }, 2);
    // A line stored below zero before it was refused is named when the order is saved.
    db.exec(
        QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Quantity Ordered" = -4 WHERE "Purchase Order Number" = ?)"),
        { order });
    const QString before = sampletest::inventoryDigest(db);
    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openEdit(order));
    {
        testsupport::MessageScript script;
        // The refusal names the line by its position and product code.
        script.expectError(QStringLiteral("Line 1, product code FL-1: Quantity can not be negative."));
        EXPECT_FALSE(form.save());
    }
    EXPECT_EQ(sampletest::inventoryDigest(db), before);

    PurchaseOrderLinesModel *lines = form.linesModel();
    QAbstractItemDelegate *delegate = form.grid()->itemDelegate();
    // Each case types a text into a fresh editor and commits it; an empty message means the text
    // must be taken without any dialog.
    struct Case
    {
        int column;
        const char *typed;
        const char *message;
    };
    const Case cases[] = {
        { PurchaseOrderLinesModel::QuantityColumn, "3", "" },
        { PurchaseOrderLinesModel::QuantityColumn, "three", "Quantity must be a number." },
        { PurchaseOrderLinesModel::QuantityColumn, "-5", "Quantity can not be negative." },
        { PurchaseOrderLinesModel::CostColumn, "cheap", "Cost must be a number." },
        { PurchaseOrderLinesModel::CostColumn, "-30", "Cost can not be negative." },
        { PurchaseOrderLinesModel::ReceivedCostColumn, "-7.5", "Cost can not be negative." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QModelIndex cell = lines->index(0, c.column);
        // The editor is owned here and deleted after each case, not by the grid.
        std::unique_ptr<QWidget> editor(delegate->createEditor(form.grid(), QStyleOptionViewItem(), cell));
        auto *box = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(box, nullptr);
        box->setText(QString::fromLatin1(c.typed));
        // A new script for each case, so each refused text must raise its own error.
        testsupport::MessageScript script;
        if (*c.message != 0)
            script.expectError(QString::fromLatin1(c.message));
        delegate->setModelData(box, lines, cell);
    }
    // Only the 3 was taken, and the refused costs left 30.00 per case, so the total is 3 × 30 =
    // 90.00.
    EXPECT_EQ(lines->line(0).quantityOrdered, 3);
    EXPECT_EQ(lines->line(0).orderCost, Money::fromCents(3000));
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$90.00"));

    // Saving with a refused text still in the cell stops, so the user can correct it.
    form.show();
    const QModelIndex quantity = lines->index(0, PurchaseOrderLinesModel::QuantityColumn);
    form.grid()->setCurrentIndex(quantity);
    form.grid()->edit(quantity);
    auto *open = qobject_cast<QLineEdit *>(form.grid()->indexWidget(quantity));
    ASSERT_NE(open, nullptr);
    // The text stays uncommitted in the open editor when save is pressed.
    open->setText(QStringLiteral("three"));
    {
        testsupport::MessageScript script;
        script.expectError(QStringLiteral("Quantity must be a number."));
        EXPECT_FALSE(form.save());
    }
    EXPECT_FALSE(form.savePressed());
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
    // A second save goes through and stores the 3 accepted earlier.
    ASSERT_TRUE(form.save());
    EXPECT_EQ(data().lines(order)[0].quantityOrdered, 3);
}

TEST_P(PurchaseOrderEntry, RemoveItemKeepsAReceivedLine)
{
    const qint64 item = rows->addItem();
    const qint64 order = orderWith({ item, item, item });
    // Marks the line at position 1 received; this is the only order with lines in the table.
    db.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Status" = 'Received' WHERE "Position" = 1)"));

    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openEdit(order));
    form.grid()->setCurrentIndex(form.linesModel()->index(0, 1));
    {
        testsupport::MessageScript script;
        script.expectPlain(
            QStringLiteral("This item has been received into stock and can not be removed from the Purchase Order."));
        // The received row is refused with a plain message and no question.
        form.removeItem();
    }
    form.grid()->setCurrentIndex(form.linesModel()->index(1, 1));
    {
        testsupport::MessageScript script;
        script.expectOkCancel(
            QStringLiteral("Are you sure you want to remove this Inventory Item from the Purchase Order?"), false);
        // Declining the question keeps all three lines.
        form.removeItem();
    }
    EXPECT_EQ(form.linesModel()->lineCount(), 3);
    {
        testsupport::MessageScript script;
        script.expectOkCancel(
            QStringLiteral("Are you sure you want to remove this Inventory Item from the Purchase Order?"), true);
        form.removeItem();
    }
    ASSERT_TRUE(form.save());
    // After the removal the save keeps the received line and renumbers the rest, so positions 1
    // and 3 become 1 and 2.
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received,Open"));
    QList<int> positions;
    for (const PurchaseOrderLine &line : data().lines(order))
        positions << line.position;
    EXPECT_EQ(positions, (QList<int> { 1, 2 }));
}

TEST_P(PurchaseOrderEntry, TheItemSearchKeepsTheLinesItemWhenItsChoiceIsNotTheVendors)
{
    ItemSpec own;
    own.description = QStringLiteral("Sugar");
    const qint64 sugar = rows->addItem(own);
    ItemSpec other;
    other.description = QStringLiteral("Butter");
    other.vendor = QStringLiteral("GFS");
    // Butter belongs to GFS, while sugar and salt keep the spec's own vendor.
    const qint64 butter = rows->addItem(other);
    ItemSpec second = own;
    second.description = QStringLiteral("Salt");
    const qint64 salt = rows->addItem(second);
    const qint64 order = orderWith({ sugar });

    qint64 chosen = butter;
    QString startedOn;
    // Records the value the search starts on and hands back whichever item number chosen holds at
    // that moment.
    const PopupSearchLauncher search = [&](QWidget *, const PopupSearchRequest &request) -> std::optional<QString> {
        startedOn = request.startValue;
        return QString::number(chosen);
    };
    TformPurchaseOrderEntry form(searchingContext(search));
    ASSERT_TRUE(form.openEdit(order));
    form.grid()->setCurrentIndex(form.linesModel()->index(0, 0));
    {
        testsupport::MessageScript script;
        // Butter is from another vendor, so the window says so and the line keeps sugar.
        script.expectPlain(QStringLiteral("The selected item was not found for this vendor"));
        form.editInventoryItem();
    }
    // The search starts on the current line's item number.
    EXPECT_EQ(startedOn, QString::number(sugar));
    EXPECT_EQ(form.linesModel()->line(0).item, sugar);

    chosen = salt;
    form.editInventoryItem();
    EXPECT_EQ(form.linesModel()->line(0).item, salt);
    // Changing the item replaces the line's item rather than adding a line.
    EXPECT_EQ(form.linesModel()->lineCount(), 1);

    // Without the vendor filter every item may be chosen.
    form.setFilterChecked(false);
    chosen = butter;
    form.editInventoryItem();
    EXPECT_EQ(form.linesModel()->line(0).item, butter);
}

TEST_P(PurchaseOrderEntry, TheItemSearchRefillsTheLineAlsoWhenItHandsBackTheLinesOwnItem)
{
    ItemSpec spec;
    spec.description = QStringLiteral("Sugar");
    spec.parValue = 5;
    const qint64 sugar = rows->addItem(spec);
    const qint64 order = orderWith({ sugar }, 2);
    // The item is edited in the search: a new case cost and a product code of its own.
    const PopupSearchLauncher search = [&](QWidget *, const PopupSearchRequest &) -> std::optional<QString> {
        db.exec(
            QStringLiteral(R"(UPDATE "Inventory" SET "Case Cost" = 36, "Product Code" = 'SU-2' WHERE "Number" = ?)"),
            { sugar });
        return QString::number(sugar);
    };
    TformPurchaseOrderEntry form(searchingContext(search));
    ASSERT_TRUE(form.openEdit(order));
    form.grid()->setCurrentIndex(form.linesModel()->index(0, 0));
    form.editInventoryItem();
    const PurchaseOrderLine &line = form.linesModel()->line(0);
    EXPECT_EQ(line.item, sugar);
    EXPECT_EQ(line.orderCost, Money::fromCents(3600));
    EXPECT_EQ(line.receivedCost, 36);
    EXPECT_EQ(line.productCode, QStringLiteral("SU-2"));
    // The quantity is refilled from the par value of 5, replacing the 2 stored on the line.
    EXPECT_EQ(line.quantityOrdered, 5);
    // Five cases at the new cost of 36 give 180.00.
    EXPECT_EQ(form.orderTotalText(), QStringLiteral("$180.00"));
}

TEST_P(PurchaseOrderEntry, TheLauncherSendsAnOrderWhereItsStatusAndLinesSay)
{
    const qint64 item = rows->addItem();
    // A marker value, so the test can show when the launcher leaves the key out untouched.
    QString newKey = QStringLiteral("kept");

    // An unknown key stops with the message; nothing opens.
    {
        testsupport::MessageScript script;
        script.expectInformation(QStringLiteral("Cannot find record"));
        // An unknown key gets the not-found notice both without a mode and in receive mode, and
        // newKey keeps its marker.
        EditPurchaseOrder(purchasingContext(), nullptr, QStringLiteral("4711"), QString(), false, newKey);
        script.expectInformation(QStringLiteral("Cannot find record"));
        EditPurchaseOrder(
            purchasingContext(), nullptr, QStringLiteral("4711"), QStringLiteral("rEcEiVe"), false, newKey);
    }
    EXPECT_EQ(newKey, QStringLiteral("kept"));

    // Every line received: the order closes and is shown read-only.
    const qint64 finished = orderWith({ item });
    // Has no WHERE, but only this order has lines so far.
    db.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Status" = 'Received')"));
    bool viewed = false;
    // Answers the next receive window the launcher opens; hold closes it, and its button reads
    // Close in view mode.
    testsupport::whenModal<TformPurchaseOrderReceive>([&](TformPurchaseOrderReceive &window) {
        viewed = window.viewMode();
        EXPECT_EQ(window.holdButton()->text(), QStringLiteral("Close"));
        window.hold();
    });
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(finished), QString(), false, newKey);
    EXPECT_TRUE(viewed);
    EXPECT_EQ(rows->orderStatus(finished), QStringLiteral("Closed"));

    // An open order goes to receiving in receive mode.
    const qint64 open = orderWith({ item });
    bool receiving = false;
    testsupport::whenModal<TformPurchaseOrderReceive>([&](TformPurchaseOrderReceive &window) {
        receiving = !window.viewMode();
        window.reject();
    });
    // The mode text is matched regardless of case, so the mixed-case word still opens receiving.
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(open), QStringLiteral("rEcEiVe"), false, newKey);
    EXPECT_TRUE(receiving);
    // Receiving leaves newKey as it was.
    EXPECT_EQ(newKey, QStringLiteral("kept"));
}

TEST_P(PurchaseOrderEntry, AnOrderIsDeletedOnlyWhenNothingOfItWasReceived)
{
    const qint64 item = rows->addItem();
    // Three orders: one closed, one with its first line received, one with nothing received.
    const qint64 closed = orderWith({ item }, 2, QStringLiteral("Closed"));
    const qint64 partly = orderWith({ item, item });
    db.exec(QStringLiteral(R"(UPDATE "PurchaseOrderItems" SET "Status" = 'Received' WHERE "Purchase Order Number" = ? )"
                           R"(AND "Position" = 1)"),
        { partly });
    const qint64 open = orderWith({ item, item });
    QString newKey;
    // One script for the whole test; each expectation is queued just before the call that must
    // raise it.
    testsupport::MessageScript script;
    script.expectPlain(QStringLiteral("This Purchase Order is closed and can not be deleted."));
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(closed), QString(), true, newKey);
    script.expectPlain(
        QStringLiteral("This Purchase Order contains one or more received items and can not be deleted."));
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(partly), QString(), true, newKey);
    script.expectOkCancel(QStringLiteral("Are you sure you want to delete this Purchase Order?"), false);
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(open), QString(), true, newKey);
    // A declined delete leaves newKey empty and all three orders stored.
    EXPECT_EQ(newKey, QString());
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 3);

    script.expectOkCancel(QStringLiteral("Are you sure you want to delete this Purchase Order?"), true);
    EditPurchaseOrder(purchasingContext(), nullptr, QString::number(open), QString(), true, newKey);
    // A confirmed delete sets newKey to "x" and removes the order together with its lines.
    EXPECT_EQ(newKey, QStringLiteral("x"));
    EXPECT_EQ(rows->count(QStringLiteral("PurchaseOrders")), 2);
    EXPECT_EQ(
        rows->count(QStringLiteral("PurchaseOrderItems"), QStringLiteral(R"("Purchase Order Number" = ?)"), { open }),
        0);
}

// Instantiates the parameterized suite, so each test above runs once per parameter value.
TALVENMARK_ON_BOTH_ENGINES(PurchaseOrderEntry);
