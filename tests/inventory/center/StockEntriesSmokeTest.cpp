// The Inventory center's stock windows on the sample inventory, rendered for people to look
// at, and every entry of the center opening its window there.
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/adjust/ui/TformMultipleAdjustment.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/costs/ui/TformChangePrice.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/count/ui/TformInitialCount.h"
#include "inventory/list/ui/TformChildListInventory.h"
#include "inventory/receipts/ui/TformManualReceive.h"
#include "inventory/receipts/ui/TformMultipleReceipts.h"
#include "inventory/returns/ui/TformReturn.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/inventory/stock/SampleStockTest.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

class StockEntriesSmoke : public stocktest::SampleStockTest
{
protected:
    // Runs the action and closes the window of type Window it opens, keeping its title.
    template <typename Window> static void open(QAction *action, QStringList &titles)
    {
        // The handler is registered before the trigger because the window runs modally inside
        // trigger(). Rejecting it lets trigger() return.
        testsupport::whenModal<Window>([&titles](Window &form) {
            titles << form.windowTitle();
            form.reject();
        });
        action->trigger();
    }
    // The sample item returned to its vendor on the last day.
    qint64 returnedItem() const
    {
        // The lowest-numbered item with a Return reduction: a stocked item with receipts that the
        // single-item windows can open on.
        return db
            .scalar(
                QStringLiteral(R"(SELECT MIN("Inventory Number") FROM "InventoryReductions" WHERE "Type" = 'Return')"))
            .toLongLong();
    }
    // Types entries into a batch window's first rows that have stock: every `step`-th of them.
    // An entry of cases, packages and units ("1+2") goes to an item whose cases, packages and
    // units all differ. Answers the rows they were typed into, in order.
    template <typename Window> QList<int> enterSome(Window &form, const QStringList &entries, int step = 3)
    {
        // A row fits when its item has stock. An entry with '+' also needs package size and usable
        // quantity above 1; with package size 1, a case would equal a package.
        auto fits = [&form](int row, const QString &entry) {
            const batches::BatchItem &item = form.model()->item(row);
            return item.onHand > 0
                && (!entry.contains(QLatin1Char('+')) || (item.units.packageSize > 1 && item.units.usableQuantity > 1));
        };
        QList<int> rows;
        // Checks rows 0, step, 2·step and so on, offering each the next unplaced entry, and stops
        // once every entry is placed or the rows run out. A row that doesn't fit is skipped, and
        // the same entry waits for the next candidate.
        for (int row = 0; row < form.model()->rowCount() && rows.size() < entries.size(); row += step)
            if (fits(row, entries[rows.size()])) {
                EXPECT_TRUE(form.stageEntry(row, entries[rows.size()]));
                rows.append(row);
            }
        return rows;
    }
    // The units a batch window staged for the item of a row, or -1 when none; and what cases,
    // packages and units of that item come to in units.
    template <typename Window> static double staged(const Window &form, int row)
    {
        // Staged rows are looked up by item number, not by grid row.
        const batches::StagedRow *staged = form.model()->stagedRow(form.model()->item(row).number);
        return staged ? staged->count : -1;
    }
    template <typename Window> static double inUnits(const Window &form, int row, int cases, int packages, int units)
    {
        const items::ItemUnits &item = form.model()->item(row).units;
        // Say package size 4 and usable quantity 6: "1+2" is 1·4·6 + 2·6 + 0 = 36 units.
        return cases * item.packageSize * item.usableQuantity + packages * item.usableQuantity + units;
    }
};

// The sample holds four closed adjustment rows carrying a cost, two receipts with purchase order 0
// on one day, and one return. checkInvariants() answers an empty string when the stock tables
// agree.
TEST_P(StockEntriesSmoke, TheSampleHoldsATransferAMarketPurchaseAndAReturn)
{
    // The transfer's batch, closed, each row with the cost it moved.
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryTransactions" WHERE "Type" = 'Adjustment' )"
                                       R"(AND "Status" = 'Closed' AND "Cost" > 0)"))
                  .toInt(),
        4);
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts" WHERE "Purchase Order Number" = 0 )"
                                       R"(AND "Date Received" = ?)"),
                    { db::dateValue(QDate(2025, 3, 1)) })
                  .toInt(),
        2);
    EXPECT_GT(returnedItem(), 0);
    EXPECT_EQ(stocktest::StockFixture(db).checkInvariants().toStdString(), "");
}

TEST_P(StockEntriesSmoke, SmokeAdjustsManyItems)
{
    TformMultipleAdjustment form(context());
    form.prepare();
    ASSERT_GT(form.model()->rowCount(), 50);
    // "1+" is one case; "0+1+4" is one package and four units, which is checked against the staged
    // count below.
    const QList<int> rows = enterSome(
        form, { QStringLiteral("2"), QStringLiteral("1+"), QStringLiteral("500"), QStringLiteral("0+1+4") });
    form.typeList()->setCurrentIndex(form.typeList()->findText(QStringLiteral("Transfer Out")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Multiple Adjustment"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_DOUBLE_EQ(staged(form, rows[3]), inUnits(form, rows[3], 0, 1, 4));
    // Column 5 carries the adjustment entry's heading.
    EXPECT_EQ(
        form.model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Enter Adjustment"));
    testsupport::saveScreen(&form, QStringLiteral("TformMultipleAdjustment"));
}

TEST_P(StockEntriesSmoke, SmokeReceivesOneItem)
{
    TformManualReceive form(db, testsupport::fixedClock());
    // A single receipt opens on the returned item; prepare() fails when it can't load the item.
    ASSERT_TRUE(form.prepare(int(returnedItem())));
    form.quantityBox()->setText(QStringLiteral("2"));
    form.measurementList()->setCurrentIndex(0);
    form.costBox()->setText(QStringLiteral("64.80"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Purchase Inventory"));
    EXPECT_FALSE(form.nameLabel()->text().isEmpty());
    testsupport::saveScreen(&form, QStringLiteral("TformManualReceive"));
}

TEST_P(StockEntriesSmoke, SmokeReceivesManyItems)
{
    TformMultipleReceipts form(context());
    form.prepare();
    // With step 4 the candidates are rows 0, 4, 8 and so on. The costs below go on rows 0, 4 and
    // 8.
    const QList<int> rows = enterSome(form, { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3+2") }, 4);
    for (int row = 0; row < 12; row += 4)
        form.stageCost(row, QStringLiteral("42.50"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Multiple Receipts"));
    ASSERT_EQ(rows.size(), 3);
    // "3+2" is three cases and two packages, with no units.
    EXPECT_DOUBLE_EQ(staged(form, rows[2]), inUnits(form, rows[2], 3, 2, 0));
    testsupport::saveScreen(&form, QStringLiteral("TformMultipleReceipts"));
}

TEST_P(StockEntriesSmoke, SmokeReturnsAReceipt)
{
    TformReturn form(db, testsupport::fixedClock());
    // The return lists the item's receipts; at least one must be there to return from.
    ASSERT_TRUE(form.prepare(int(returnedItem())));
    ASSERT_GT(form.model()->rowCount(), 0);
    form.quantityBox()->setText(QStringLiteral("1"));
    form.feesBox()->setText(QStringLiteral("5.00"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Return Item"));
    EXPECT_NE(form.costLabel()->text(), QStringLiteral("$0.00"));
    testsupport::saveScreen(&form, QStringLiteral("TformReturn"));
}

TEST_P(StockEntriesSmoke, SmokeStartsTheCountOver)
{
    TformInitialCount form(context());
    form.prepare();
    // "1+2" lands on the second fitting row as one case and two packages.
    const QList<int> rows = enterSome(form, { QStringLiteral("4"), QStringLiteral("1+2"), QStringLiteral("12") });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Starting Count"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(staged(form, rows[1]), inUnits(form, rows[1], 1, 2, 0));
    EXPECT_EQ(form.model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Count"));
    testsupport::saveScreen(&form, QStringLiteral("TformInitialCount"));
}

TEST_P(StockEntriesSmoke, SmokeChangesCosts)
{
    TformChangePrice form(context());
    form.prepare();
    ASSERT_GT(form.vendorList()->count(), 5);
    // Both the combo and chooseVendor() get the same index, so the grid loads that vendor's items.
    form.vendorList()->setCurrentIndex(2);
    form.chooseVendor(2);
    ASSERT_GT(form.model()->rowCount(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change Inventory Cost"));
    testsupport::saveScreen(&form, QStringLiteral("TformChangePrice"));
}

// Every entry of the center opens its real window on the sample, standing on a stocked item.
TEST_P(StockEntriesSmoke, EveryStockEntryOfTheCenterOpensItsWindow)
{
    // A plain widget stands in for the main window's frame, as CenterPanel's panel does.
    QWidget panel;
    panel.resize(1200, 600);
    TformCenterInventory center(context());
    center.SetParentFrame(&panel);
    // Stands on the returned item, so the single-item windows have a stocked item with receipts.
    center.PassFindInfomation(QString::number(returnedItem()), QString());
    center.ShowCurrentChild(nullptr);
    ASSERT_EQ(center.MainListForm()->KeyValue(), QString::number(returnedItem()));

    QStringList titles;
    open<TformAdjust>(center.actAdjustInventory, titles);
    open<TformMultipleAdjustment>(center.actMultipleAdjust, titles);
    open<TformManualReceive>(center.actManualReceipt, titles);
    open<TformMultipleReceipts>(center.actMultipleReceipt, titles);
    open<TformReturn>(center.actReturn, titles);
    open<TformChangePrice>(center.actChangeCosts, titles);
    open<TformAdjustCount>(center.actAdjustCount, titles);
    // The titles come back in trigger order, one per window, which shows that each action opened
    // its own window.
    EXPECT_EQ(titles,
        (QStringList { "Adjust Inventory", "Multiple Adjustment", "Purchase Inventory", "Multiple Receipts",
            "Return Item", "Change Inventory Cost", "On-Hand Count" }));
}

TALVENMARK_ON_BOTH_ENGINES(StockEntriesSmoke);
