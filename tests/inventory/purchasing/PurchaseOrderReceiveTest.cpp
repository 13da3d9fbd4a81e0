// The receiving window and the receive-unit dialog: what they show, what they refuse, and that
// view mode writes nothing.
#include "app/common/InternationalFormats.h"
#include "inventory/list/ui/OptionalDateEdit.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/TformChangePOItem.h"
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QAbstractItemDelegate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace potest;

// Drives the purchase order receiving window, its line model and delegate, the change-unit dialog
// and the ShowChangePOItem and ReceivePurchaseOrder launchers against the seeded test database.
// sixtyForty builds the order most tests open: two ticked lines, one worth 60 and one of 4 bags at
// 10 worth 40. It keeps their line numbers so receipts can be found after a save. Each test opens
// the window in receive or view mode and acts through the fee edit, date picker, grid or buttons.
// It then checks totals, stored receipts and the inventory digest, while MessageScript lists the
// dialogs expected and their answers.
class PurchaseOrderReceive : public PurchasingWindowTest
{
protected:
    // An order of two lines worth 60 and 40, both ticked.
    qint64 sixtyForty(const OrderSpec &spec = {})
    {
        const qint64 item = rows->addItem();
        const qint64 order = rows->addOrder(spec);
        LineSpec sixty;
        sixty.item = item;
        // Two received units make this line worth 60, the cost later offered to the unit dialog.
        sixty.quantityReceived = 2;
        sixty.received = true;
        m_sixty = rows->addLine(order, sixty);
        LineSpec forty = sixty;
        forty.receivedUnit = QStringLiteral("Bag");
        forty.quantityReceived = 4;
        // 4 bags at 10 make 40, so the two lines split any fee 60:40.
        forty.receivedCost = 10;
        m_forty = rows->addLine(order, forty);
        return order;
    }

    // Line numbers kept by sixtyForty; m_forty finds that line's receipt after a save.
    qint64 m_sixty = 0;
    qint64 m_forty = 0;
};

TEST_P(PurchaseOrderReceive, TheFeeIsSharedAmongTheLinesAndAddedToTheReceivedTotal)
{
    const qint64 order = sixtyForty();
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, false));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Receive Purchase Order"));
    // Received total with no fee: 60 + 40.
    EXPECT_EQ(form.receivedTotalText(), QStringLiteral("$100.00"));
    form.feeEdit()->setText(QStringLiteral("10"));
    // Leaving the fee edit commits the typed fee and shares it out.
    form.feeLeft();
    ReceiveLinesModel *lines = form.linesModel();
    // The fee of 10 splits by line value: 10 × 60/100 = 6.00 and 10 × 40/100 = 4.00.
    EXPECT_EQ(lines->data(lines->index(0, ReceiveLinesModel::FeesColumn), Qt::DisplayRole), QStringLiteral("6.00"));
    EXPECT_EQ(lines->data(lines->index(1, ReceiveLinesModel::FeesColumn), Qt::DisplayRole), QStringLiteral("4.00"));
    EXPECT_EQ(form.receivedTotalText(), QStringLiteral("$110.00"));
    // An unticked line keeps its share but leaves the received total.
    lines->toggle(1, ReceiveLinesModel::ReceivedColumn);
    EXPECT_EQ(form.receivedTotalText(), QStringLiteral("$70.00"));
    {
        testsupport::MessageScript script;
        // A negative fee is refused, and the fee stays at 10.00.
        script.expectError(QStringLiteral("-3 is not a valid amount for the fees."));
        form.feeEdit()->setText(QStringLiteral("-3"));
        form.feeLeft();
    }
    EXPECT_EQ(lines->fee(), Money::fromCents(1000));

    lines->toggle(1, ReceiveLinesModel::ReceivedColumn);
    // Once the line is ticked again and received, the order closes.
    ASSERT_TRUE(form.saveAndReceive());
    EXPECT_EQ(rows->orderStatus(order), QStringLiteral("Closed"));
    // The 40 line's receipt carries its fee share: 40 + 4 = 44.00.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral(R"(SELECT "Received Cost" FROM "InventoryReceipts" )"
                                                          R"(WHERE "Purchase Order Number" = ?)"),
                  { m_forty })),
        Money::fromCents(4400));
}

// The order's dates, the received date and the lines' dates are all written in the program's
// short date format, and a whole date typed over the received date dates the open lines.
TEST_P(PurchaseOrderReceive, EveryDateIsShownInTheShortDateFormatAndTakesATypedDate)
{
    ApplyInternationalFormats(QLocale(QStringLiteral("en_US")));
    // Resets the formats when the test ends, so later tests see the defaults.
    const auto reset = qScopeGuard([] { ResetInternationalFormats(); });
    const qint64 order = sixtyForty();
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, false));
    form.show();
    // Reads the shown text of a date edit found by its object name.
    const auto shown = [&form](const char *name) { return form.findChild<QDateEdit *>(name)->text(); };
    EXPECT_EQ(shown("dtcOrder"), QStringLiteral("3/7/26"));
    EXPECT_EQ(shown("dtcExpected"), QStringLiteral("3/10/26"));
    EXPECT_EQ(shown("dtcReceived"), QStringLiteral("3/10/26"));
    ReceiveLinesModel *lines = form.linesModel();
    EXPECT_EQ(lines->data(lines->index(0, ReceiveLinesModel::DateReceivedColumn), Qt::DisplayRole).toString(),
        QStringLiteral("3/10/26"));

    // Typing a whole date with a four-digit year and pressing Return sets the received date, which
    // is then copied into every line and shown with a two-digit year.
    form.receivedPicker()->selectAll();
    QTest::keyClicks(form.receivedPicker(), QStringLiteral("3/12/2026"));
    QTest::keyClick(form.receivedPicker(), Qt::Key_Return);
    EXPECT_EQ(form.receivedPicker()->value(), QDate(2026, 3, 12));
    for (int row = 0; row < lines->rowCount(); ++row)
        EXPECT_EQ(lines->data(lines->index(row, ReceiveLinesModel::DateReceivedColumn), Qt::DisplayRole).toString(),
            QStringLiteral("3/12/26"));
}

TEST_P(PurchaseOrderReceive, ViewModeShowsTheOrderAndWritesNothing)
{
    OrderSpec spec;
    spec.status = QStringLiteral("Closed");
    const qint64 order = sixtyForty(spec);
    const QString before = sampletest::inventoryDigest(db);
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, true));
    EXPECT_TRUE(form.viewMode());
    EXPECT_EQ(form.holdButton()->text(), QStringLiteral("Close"));
    // Every editing control is disabled; the streamed object name tells which one is not.
    for (QWidget *control : std::initializer_list<QWidget *> { form.receiveButton(), form.backOrderButton(),
             form.changeUnitButton(), form.cancelButton(), form.feeEdit(), form.receivedPicker() })
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(form.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

    form.grid()->setCurrentIndex(form.linesModel()->index(0, ReceiveLinesModel::ReceivedColumn));
    // Toggling is refused in view mode, and each call after it must change nothing.
    EXPECT_FALSE(form.linesModel()->toggle(0, ReceiveLinesModel::ReceivedColumn));
    form.backOrder();
    form.changeReceiveUnit();
    form.feeEdit()->setText(QStringLiteral("12"));
    form.feeLeft();
    form.receivedDateChosen(today().addDays(3));
    EXPECT_FALSE(form.saveAndReceive());
    // Hold only closes the window: savePressed stays false and the digest is unchanged.
    EXPECT_TRUE(form.hold());
    EXPECT_FALSE(form.savePressed());
    EXPECT_EQ(sampletest::inventoryDigest(db), before);
}

TEST_P(PurchaseOrderReceive, ReceivingAsksFirstWhenTheOptionSaysSoAndNeedsADate)
{
    // Save and Issue makes receiving ask before it writes.
    setOption(QStringLiteral("Save and Issue"), true);
    OrderSpec spec;
    // An invalid date leaves the order without a received date.
    spec.dateReceived = QDate();
    const qint64 order = sixtyForty(spec);
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, false));
    testsupport::MessageScript script;
    script.expectError(QStringLiteral("The Date Recieved cannot be left blank"));
    // Both hold and receive refuse to go on without a received date.
    EXPECT_FALSE(form.hold());
    script.expectError(QStringLiteral("The Date Recieved cannot be left blank"));
    EXPECT_FALSE(form.saveAndReceive());

    form.receivedPicker()->setValue(today());
    const QString question = QStringLiteral("Are you sure you want to receive stock and save this Purchase Order?\n"
                                            "Warning: This will prevent you from editing items marked Received.");
    script.expectOkCancel(question, false);
    // Declining the question writes no receipt.
    EXPECT_FALSE(form.saveAndReceive());
    EXPECT_EQ(rows->count(QStringLiteral("InventoryReceipts")), 0);
    script.expectOkCancel(question, true);
    EXPECT_TRUE(form.saveAndReceive());
    // Accepting writes one receipt per ticked line and stores the received date.
    EXPECT_EQ(rows->count(QStringLiteral("InventoryReceipts")), 2);
    EXPECT_EQ(PurchaseOrderData(db).find(order)->dateReceived, today());
}

TEST_P(PurchaseOrderReceive, TheUserIsToldWhichTickedLineHadNoItemLeft)
{
    const qint64 order = sixtyForty();
    LineSpec gone;
    // A ticked line whose item number has no inventory row.
    gone.item = 9876;
    gone.received = true;
    gone.productCode = QStringLiteral("OLD-7");
    rows->addLine(order, gone);
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, false));
    testsupport::MessageScript script;
    script.expectWarning(QStringLiteral("These lines were not received because their inventory item no longer "
                                        "exists:\nline 3, product code OLD-7"));
    // The save still succeeds for the other lines; only the third stays Open, and the warning
    // names it with its product code.
    EXPECT_TRUE(form.saveAndReceive());
    EXPECT_EQ(rows->lineStatuses(order), QStringLiteral("Received,Received,Open"));
}

TEST_P(PurchaseOrderReceive, AChangedReceiveUnitSharesTheCostOverWhatWasReceived)
{
    const qint64 order = sixtyForty();
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, false));
    QString offeredItem;
    double offeredCost = -1;
    // Replaces the unit dialog: it sees the line's item number as text and its cost, and hands
    // back a new unit and a total cost.
    form.setChangeUnitDialog([&](QWidget *, QString &itemOrUnit, double &cost) {
        offeredItem = itemOrUnit;
        offeredCost = cost;
        itemOrUnit = QStringLiteral("Lb");
        cost = 72;
    });
    form.grid()->setCurrentIndex(form.linesModel()->index(0, ReceiveLinesModel::QuantityReceivedColumn));
    form.changeReceiveUnit();
    EXPECT_EQ(offeredItem, QString::number(form.linesModel()->line(0).item));
    EXPECT_EQ(offeredCost, 60);
    EXPECT_EQ(form.linesModel()->line(0).receivedUnit, QStringLiteral("Lb"));
    // The cost of 72 is shared over the 2 received: 72 / 2 = 36 per Lb.
    EXPECT_EQ(form.linesModel()->line(0).receivedCost, 36);

    form.linesModel()->setData(form.linesModel()->index(1, ReceiveLinesModel::QuantityReceivedColumn), 0.0);
    form.grid()->setCurrentIndex(form.linesModel()->index(1, ReceiveLinesModel::QuantityReceivedColumn));
    offeredCost = -1;
    testsupport::MessageScript script;
    // A line with 0 received gets this message, and the dialog is never called, so offeredCost
    // stays -1 and the unit stays Bag.
    script.expectPlain(QStringLiteral("Enter the quantity received before changing the receive unit."));
    form.changeReceiveUnit();
    EXPECT_EQ(offeredCost, -1);
    EXPECT_EQ(form.linesModel()->line(1).receivedUnit, QStringLiteral("Bag"));
}

TEST_P(PurchaseOrderReceive, TheUnitDialogOffersTheItemsUnitsAndAcceptsOnlyANumber)
{
    ItemSpec spec;
    spec.receiveUnit = QStringLiteral("Bag");
    const qint64 item = rows->addItem(spec);
    TformChangePOItem dialog(purchasingContext());
    // The cost shows rounded to two places, and for this item the first choice starts checked.
    dialog.LoadItemUnits(item, 60.456);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Unit"));
    EXPECT_TRUE(dialog.choice(1)->isChecked());
    EXPECT_EQ(dialog.currentCostText(), QStringLiteral("60.46"));
    dialog.newCostEdit()->setText(QStringLiteral("twelve"));
    {
        testsupport::MessageScript script;
        script.expectPlain(QStringLiteral("Cost must be a number"));
        // A cost that is not a number is refused with a plain message.
        EXPECT_FALSE(dialog.save());
    }
    dialog.choice(2)->setChecked(true);
    dialog.newCostEdit()->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(dialog.save());
    // The second choice records Lb together with the typed cost.
    EXPECT_EQ(dialog.recordedUnit(), QStringLiteral("Lb"));
    EXPECT_EQ(dialog.recordedCost(), 12.5);

    // The launcher keeps the given cost unless a new one above 0 was typed.
    QString unit = QString::number(item);
    double cost = 60;
    testsupport::whenModal<TformChangePOItem>([](TformChangePOItem &shown) { shown.save(); });
    // Saved with no new cost typed, the cost stays 60 and the unit becomes the item's Bag.
    ShowChangePOItem(purchasingContext(), nullptr, unit, cost);
    EXPECT_EQ(unit, QStringLiteral("Bag"));
    EXPECT_EQ(cost, 60);
    unit = QString::number(item);
    testsupport::whenModal<TformChangePOItem>([](TformChangePOItem &shown) { shown.reject(); });
    ShowChangePOItem(purchasingContext(), nullptr, unit, cost);
    // Rejecting hands back an empty unit.
    EXPECT_EQ(unit, QString());
}

// The grid's number cells: a typed number goes in, a blank box is 0, and a text that is no number
// or a number below zero is refused with a message and leaves the cell as it was.
TEST_P(PurchaseOrderReceive, TheGridsNumberCellsTakeWhatIsTyped)
{
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(sixtyForty(), false));
    ReceiveLinesModel *lines = form.linesModel();
    QAbstractItemDelegate *delegate = form.grid()->itemDelegate();
    struct Case
    {
        int column;
        const char *editorName;
        const char *typed;
        double stored;
        const char *message;
    };
    const Case cases[] = {
        { ReceiveLinesModel::QuantityReceivedColumn, "edQuantityReceived", "3.5", 3.5, "" },
        { ReceiveLinesModel::QuantityReceivedColumn, "edQuantityReceived", "abc", 3.5, "Quantity must be a number." },
        { ReceiveLinesModel::QuantityReceivedColumn, "edQuantityReceived", "-5", 3.5, "Quantity can not be negative." },
        { ReceiveLinesModel::QuantityReceivedColumn, "edQuantityReceived", " ", 0, "" },
        { ReceiveLinesModel::ReceivedCostColumn, "edReceivedCost", "12.25", 12.25, "" },
        { ReceiveLinesModel::ReceivedCostColumn, "edReceivedCost", "12,x", 12.25, "Cost must be a number." },
        { ReceiveLinesModel::ReceivedCostColumn, "edReceivedCost", "-7.5", 12.25, "Cost can not be negative." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QModelIndex cell = lines->index(0, c.column);
        std::unique_ptr<QWidget> editor(delegate->createEditor(form.grid(), QStyleOptionViewItem(), cell));
        auto *box = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(box, nullptr);
        // The delegate names its editor after the column.
        EXPECT_EQ(box->objectName(), QLatin1String(c.editorName));
        box->setText(QString::fromLatin1(c.typed));
        testsupport::MessageScript script;
        if (*c.message != 0)
            script.expectError(QString::fromLatin1(c.message));
        delegate->setModelData(box, lines, cell);
        EXPECT_EQ(lines->data(cell, Qt::EditRole).toDouble(), c.stored);
    }
    EXPECT_EQ(form.receivedTotalText(), QStringLiteral("$40.00"));
}

TEST_P(PurchaseOrderReceive, AnUnknownOrderOpensNothing)
{
    QString newKey = QStringLiteral("kept");
    testsupport::MessageScript script;
    script.expectInformation(QStringLiteral("Cannot find record"));
    // The receive launcher gives the not-found notice for an unknown key and leaves newKey as it
    // was.
    ReceivePurchaseOrder(purchasingContext(), nullptr, QStringLiteral("77"), false, newKey);
    EXPECT_EQ(newKey, QStringLiteral("kept"));
}

// Instantiates the parameterized suite, so each test above runs once per parameter value.
TALVENMARK_ON_BOTH_ENGINES(PurchaseOrderReceive);
