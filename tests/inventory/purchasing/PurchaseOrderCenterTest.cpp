// The Purchase Orders center: its actions by permission, what each opens and refreshes, the
// print, the closed rows; and every purchasing window on the sample, rendered for people to look at.
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/ui/TformCenterPurchaseOrder.h"
#include "inventory/purchasing/ui/TformChangePOItem.h"
#include "inventory/purchasing/ui/TformPurchaseOrderEntry.h"
#include "inventory/purchasing/ui/TformPurchaseOrderReceive.h"
#include "inventory/purchasing/ui/TformShoppingList.h"
#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/center/CenterPanel.h"
#include "tests/inventory/purchasing/PurchasingFixture.h"
#include "tests/support/ActionCaptions.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <functional>

using namespace potest;
using testsupport::actionCaptions;

// Drives the Purchase Orders center inside a test panel with its launchers replaced by recorders.
// Each action's effect can then be checked as a line in calls, without opening real windows.
class PurchaseOrderCenter : public PurchasingWindowTest, public testsupport::CenterPanel<TformCenterPurchaseOrder>
{
protected:
    void SetUp() override
    {
        PurchasingWindowTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // Starts each test with the same permission set the permission test's "allowed" case uses.
        allowedOperations = { 1003 };
        const qint64 item = rows->addItem();
        // Builds three orders on one item, with the middle one Closed. orders keeps them in
        // creation order, so orders[1] is the closed one.
        for (const char *status : { "Open", "Closed", "Open" }) {
            OrderSpec spec;
            spec.status = QString::fromLatin1(status);
            const qint64 order = rows->addOrder(spec);
            LineSpec line;
            line.item = item;
            rows->addLine(order, line);
            orders.append(order);
        }
        openPanel(1000, 500);
    }
    void TearDown() override
    {
        // The panel is closed before the base teardown releases what it depends on.
        closePanel();
        PurchasingWindowTest::TearDown();
    }

    TformCenterPurchaseOrder &makeCenter()
    {
        // The entry recorder writes "entry <key> <mode>", adding " delete" for deletes. An edit on
        // order 5 with an empty mode records "entry 5 ", with a trailing space. A non-empty
        // entryAnswer is handed back as the new key, which the center then follows.
        newCenter(context()).setEntryLauncher(
            [this](QWidget *, const QString &key, const QString &mode, bool deleteOrder, QString &newKey) {
                calls << QStringLiteral("entry %1 %2%3").arg(key, mode, deleteOrder ? QStringLiteral(" delete") : "");
                if (!entryAnswer.isEmpty())
                    newKey = entryAnswer;
            });
        // The receive recorder notes only the key and whether it was opened for viewing. It never
        // hands back a key.
        center->setReceiveLauncher([this](QWidget *, const QString &key, bool viewMode, QString &) {
            calls << QStringLiteral("receive %1%2").arg(key, viewMode ? QStringLiteral(" view") : QString());
        });
        center->setShoppingListLauncher([this](QWidget *) {
            calls << QStringLiteral("shopping list");
            // Calls the current answer at trigger time, so a test can swap it between triggers.
            return shoppingListAnswer();
        });
        return showCenter();
    }
    TformChildListPO &list() { return *center->MainListForm(); }
    // Moves the grid's current row. The center reads its key from there.
    void standOn(int row) { list().gridList->setCurrentIndex(list().queryList->index(row, 0)); }

    QList<qint64> orders;
    QStringList calls;
    QString entryAnswer;
    // The default answers that the shopping list made no orders.
    std::function<QList<qint64>()> shoppingListAnswer = [] { return QList<qint64>(); };
};

TEST_P(PurchaseOrderCenter, WithoutPermissionOnlyViewingPrintingAndTheShoppingListAreOffered)
{
    struct Case
    {
        bool allowed;
        QStringList shown;
    } cases[] = {
        { true,
            { "Find PO...", "", "Create new PO...", "Edit this PO...", "Delete this PO...", "Copy this PO...", "",
                "Receive PO...", "View PO...", "Print PO...", "Shopping list...", "", "Customize view..." } },
        { false,
            { "Find PO...", "", "", "Receive PO...", "View PO...", "Print PO...", "Shopping list...", "",
                "Customize view..." } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.allowed ? "allowed" : "denied");
        // Set before the center is built for this case, and calls is cleared, so each case starts
        // fresh.
        allowedOperations = c.allowed ? QSet<int> { 1003 } : QSet<int> {};
        calls.clear();
        TformCenterPurchaseOrder &po = makeCenter();
        EXPECT_EQ(actionCaptions(po.CenterActions()), c.shown);
        EXPECT_EQ(list().queryList->rowCount(), 3);
        standOn(0);
        const QString key = list().KeyValue();

        // A double click edits, where editing is allowed.
        emit list().gridList->doubleClicked(list().gridList->currentIndex());
        {
            testsupport::MessageScript script;
            if (!c.allowed)
                script.expectPlain(QStringLiteral("Access Denied."));
            // When allowed, Receive opens the entry in its receive mode. Denied, it shows the
            // message and records nothing.
            po.actReceivePO->trigger();
        }
        // Preview opens the receive window in view mode in both cases. Generate runs the shopping
        // list in both cases.
        po.actPreviewRecord->trigger();
        po.actGenerate->trigger();
        QStringList expected;
        if (c.allowed)
            expected << QStringLiteral("entry %1 ").arg(key) << QStringLiteral("entry %1 rEcEiVe").arg(key);
        expected << QStringLiteral("receive %1 view").arg(key) << QStringLiteral("shopping list");
        EXPECT_EQ(calls, expected);
        // Dropping the center lets the next case build one with its own permissions.
        center.reset();
    }
}

// The orders the shopping list made are selected and brought into view at the end of a long list.
TEST_P(PurchaseOrderCenter, TheOrdersTheShoppingListMadeAreSelectedAndInView)
{
    // Sixty extra orders push the new ones far past the first screen of the grid, so bringing them
    // into view requires scrolling.
    for (int i = 0; i < 60; ++i)
        rows->addOrder();
    QList<qint64> made;
    shoppingListAnswer = [&] {
        // Orders are added only when the shopping list runs, after the list was first read, so the
        // center must requery to find them.
        made = { rows->addOrder(), rows->addOrder() };
        return made;
    };
    TformCenterPurchaseOrder &po = makeCenter();
    panel->show();
    // Lets the shown panel lay out, so the viewport has a real size before the visibility check.
    QApplication::processEvents();
    standOn(0);
    po.actGenerate->trigger();
    QTableView *grid = list().gridList;
    const QModelIndex first = grid->currentIndex();
    EXPECT_EQ(list().queryList->text(first.row(), QStringLiteral("Number")), QString::number(made[0]));
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(first))) << "the first new order is in view";
    QStringList selected;
    list().GetSelectedList(selected);
    // Sorted so the check does not depend on the order the selection is reported in.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QStringList { QString::number(made[0]), QString::number(made[1]) }));

    // Nothing made: the list stays on its row.
    shoppingListAnswer = [] { return QList<qint64>(); };
    standOn(2);
    const QString key = list().KeyValue();
    po.actGenerate->trigger();
    EXPECT_EQ(list().KeyValue(), key);
}

TEST_P(PurchaseOrderCenter, TheListFollowsWhatTheEntryHandsBack)
{
    TformCenterPurchaseOrder &po = makeCenter();
    standOn(0);
    EXPECT_TRUE(po.actEditRecord->isEnabled());
    const qint64 added = rows->addOrder();
    // Handing back the new number makes the center reread the list and move to it: 3 rows become
    // 4.
    entryAnswer = QString::number(added);
    po.actNewRecord->trigger();
    EXPECT_EQ(list().queryList->rowCount(), 4);
    EXPECT_EQ(list().KeyValue(), QString::number(added));

    // A delete that did not happen leaves the list as it was read.
    db.exec(QStringLiteral(R"(DELETE FROM "PurchaseOrders" WHERE "Number" = ?)"), { added });
    // An empty answer means the delete did not happen. The list is not reread and keeps 4 rows,
    // even though the order is already gone from the table.
    entryAnswer.clear();
    po.actDeleteRecord->trigger();
    EXPECT_EQ(list().queryList->rowCount(), 4);
    // Any non-empty answer means the delete happened. The reread then drops the missing order: 4
    // rows become 3.
    entryAnswer = QStringLiteral("x");
    po.actDeleteRecord->trigger();
    EXPECT_EQ(list().queryList->rowCount(), 3);
    EXPECT_TRUE(calls.last().endsWith(QStringLiteral(" delete")));
}

TEST_P(PurchaseOrderCenter, PrintingNeedsAReportChosenForPurchaseOrders)
{
    QList<std::tuple<int, QString, QList<ReportCriterion>>> printed;
    TformCenterPurchaseOrder &po = makeCenter();
    standOn(1);
    // The default context has no report printer, so printing is disabled.
    EXPECT_FALSE(po.actPrint->isEnabled()); // no report host yet
    PurchasingContext withPrinter = purchasingContext();
    withPrinter.reportPrinter = [&](int report, const QString &printer, const QList<ReportCriterion> &criteria) {
        printed.append({ report, printer, criteria });
        return true;
    };
    po.setContext(withPrinter);
    // Actions are re-evaluated only on this call, so the new context alone does not enable
    // printing.
    po.updateActions();
    ASSERT_TRUE(po.actPrint->isEnabled());

    // Report 0 means no report chosen, and printing does nothing. Report 12 prints once, with one
    // criterion matching the current order's Number.
    ApplicationServices().SetProgramOptionInteger(QStringLiteral("Purchase Order"), 0);
    po.actPrint->trigger();
    EXPECT_TRUE(printed.isEmpty());
    ApplicationServices().SetProgramOptionInteger(QStringLiteral("Purchase Order"), 12);
    po.actPrint->trigger();
    ASSERT_EQ(printed.size(), 1);
    const auto &[report, printer, criteria] = printed[0];
    EXPECT_EQ(report, 12);
    EXPECT_EQ(printer, QStringLiteral("Purchase"));
    ASSERT_EQ(criteria.size(), 1);
    EXPECT_EQ(criteria[0].pipeline, QStringLiteral("PurchaseOrders"));
    EXPECT_EQ(criteria[0].fieldName, QStringLiteral("Number"));
    EXPECT_EQ(criteria[0].fieldAlias, QStringLiteral("PO Number"));
    EXPECT_EQ(criteria[0].operatorOrdinal, 0);
    EXPECT_EQ(criteria[0].values, list().KeyValue());
    EXPECT_FALSE(criteria[0].mandatory);
}

TEST_P(PurchaseOrderCenter, ClosedOrdersAreShownOnTheButtonFace)
{
    makeCenter();
    // Closed orders are marked per row, and alternating colours are turned off.
    EXPECT_FALSE(list().gridList->alternatingRowColors());
    for (int row = 0; row < list().queryList->rowCount(); ++row) {
        const qint64 number = list().queryList->value(row, QStringLiteral("Number")).toLongLong();
        // Only the one Closed order from SetUp counts as closed.
        EXPECT_EQ(list().isClosedRow(row), number == orders[1]) << number;
    }
}

// Instantiates the center tests once per parameter the macro supplies.
TALVENMARK_ON_BOTH_ENGINES(PurchaseOrderCenter);

// ---- every window on the sample ----

class PurchasingWindowsSmoke : public PurchasingWindowTest
{
protected:
    void SetUp() override
    {
        PurchasingWindowTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        // Fills the database with the sample inventory for the date given. The smoke tests below
        // then read real-looking orders from it.
        ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    }

    // The sample's order with fees, waiting to be received.
    qint64 orderWithFees() const
    {
        // Picks the highest-numbered open order that has a fee. If there is none, the null result
        // converts to 0.
        return db
            .scalar(QStringLiteral(R"(SELECT MAX("Number") FROM "PurchaseOrders" WHERE "Status" = 'Open' )"
                                   R"(AND "Fee Amount" > 0)"))
            .toLongLong();
    }
};

TEST_P(PurchasingWindowsSmoke, SmokeRendersThePurchaseOrdersCenter)
{
    TformAppFrame frame;
    // The frame must host centers before one can be shown in it. The caption checked below comes
    // from the frame.
    testsupport::hostCenters(frame);
    auto center = std::make_unique<TformCenterPurchaseOrder>(context());
    testsupport::showCenterIn(frame, *center);
    EXPECT_GT(center->MainListForm()->queryList->rowCount(), 100);
    EXPECT_EQ(frame.mainCaption(), QStringLiteral("Purchase Orders List"));
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterPurchaseOrder"));
    // Released while the frame still exists.
    center.reset();
}

TEST_P(PurchasingWindowsSmoke, SmokeRendersTheEntryOnAnOpenOrder)
{
    // Opens the lowest-numbered open order, which the entry edits only if it is open.
    const qint64 order = db.scalar(QStringLiteral(R"(SELECT MIN("Number") FROM "PurchaseOrders" WHERE "Status" = )"
                                                  R"('Open')"))
                             .toLongLong();
    TformPurchaseOrderEntry form(purchasingContext());
    ASSERT_TRUE(form.openEdit(order));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Purchase Order"));
    EXPECT_GT(form.linesModel()->lineCount(), 1);
    EXPECT_NE(form.orderTotalText(), QStringLiteral("$0.00"));
    EXPECT_FALSE(form.vendorCombo()->currentText().isEmpty());
    testsupport::saveScreen(&form, QStringLiteral("TformPurchaseOrderEntry"));
}

TEST_P(PurchasingWindowsSmoke, SmokeRendersReceivingTheOrderWithFees)
{
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(orderWithFees(), false));
    // Marks every line received except the last, so the received total is non-zero while one line
    // stays unreceived.
    for (int row = 0; row < form.linesModel()->lineCount() - 1; ++row)
        form.linesModel()->toggle(row, ReceiveLinesModel::ReceivedColumn);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Receive Purchase Order"));
    EXPECT_NE(form.receivedTotalText(), QStringLiteral("$0.00"));
    testsupport::saveScreen(&form, QStringLiteral("TformPurchaseOrderReceive"));
}

TEST_P(PurchasingWindowsSmoke, SmokeRendersAReceivedOrderInViewMode)
{
    // A closed order opened in view mode shows its hold button as "Close".
    const qint64 order = db.scalar(QStringLiteral(R"(SELECT MAX("Number") FROM "PurchaseOrders" WHERE "Status" = )"
                                                  R"('Closed')"))
                             .toLongLong();
    TformPurchaseOrderReceive form(purchasingContext());
    ASSERT_TRUE(form.open(order, true));
    EXPECT_EQ(form.holdButton()->text(), QStringLiteral("Close"));
    testsupport::saveScreen(&form, QStringLiteral("TformPurchaseOrderReceive-view"));
}

TEST_P(PurchasingWindowsSmoke, SmokeRendersTheShoppingList)
{
    TformShoppingList form(purchasingContext());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Shopping List"));
    // The sample holds enough items below their levels to fill at least 10 rows from at least two
    // vendors.
    EXPECT_GE(form.model()->rowCount(), 10);
    EXPECT_GE(form.model()->vendorNames().size(), 2);
    EXPECT_NE(form.orderTotalText(), QStringLiteral("$0.00"));
    testsupport::saveScreen(&form, QStringLiteral("TformShoppingList"));
}

TEST_P(PurchasingWindowsSmoke, SmokeRendersTheReceiveUnitDialog)
{
    // Uses the first line's item of the order with fees. The current cost passed in is echoed back
    // as "42.5".
    const qint64 item = PurchaseOrderData(db).linesByNumber(orderWithFees()).first().item;
    TformChangePOItem dialog(purchasingContext());
    dialog.LoadItemUnits(item, 42.5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Unit"));
    EXPECT_EQ(dialog.currentCostText(), QStringLiteral("42.5"));
    testsupport::saveScreen(&dialog, QStringLiteral("TformChangePOItem"));
}

// Instantiates the smoke tests once per parameter the macro supplies.
TALVENMARK_ON_BOTH_ENGINES(PurchasingWindowsSmoke);
