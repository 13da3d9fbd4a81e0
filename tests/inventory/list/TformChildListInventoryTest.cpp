/*
 * Tests the inventory list window on two items. Flour is counted by the case and has one receipt
 * layer, an open order line, and sales and waste on three days. Sugar is counted by the pound and
 * belongs to a vendor code with no vendor row. The tests check that the detail panel follows the
 * highlighted row, and how the history chart's kind and date limits interact. They also check what
 * a closed window saves and a new one restores, that a closed detail panel is not computed, the
 * empty list, and the permission on recipe links.
 */
#include "inventory/list/ui/TformChildListInventory.h"

#include "app/common/UserRegistry.h"
#include "app/list/ListQueryModel.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/items/ui/InventoryItemEntryServices.h"
#include "inventory/list/InventoryHistoryModel.h"
#include "inventory/list/ui/OptionalDateEdit.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/MessageScript.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QStandardItemModel>
#include <QTableView>

using listtest::InventoryListTest;
using testsupport::MessageScript;

// Adds two items with distinct history to the list fixture. Flour's Sale reductions fall on d1, d2
// and d3, and its Waste on d1 and d3, so each history kind has a different set of dates to filter.
class InventoryListWindow : public InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco Foods"));
        flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
        // "GONE" is never added as a vendor, so sugar's vendor lookup finds nothing.
        sugar = addCountedItem(QStringLiteral("Sugar"), QStringLiteral("Lb"), 6, 2, QStringLiteral("GONE"));
        addLayer(flour, 30, 30, d1);
        // The odd quantity tests display rounding: 7.125 shows as "7.13".
        addLayer(sugar, 7.125, 7.125, d1);
        addOrderLine(flour, 4, QStringLiteral("Open"));
        addReduction(flour, QStringLiteral("Sale"), 2, d1);
        addReduction(flour, QStringLiteral("Sale"), 3, d2);
        addReduction(flour, QStringLiteral("Sale"), 5, d3);
        addReduction(flour, QStringLiteral("Waste"), 1, d1, 2);
        addReduction(flour, QStringLiteral("Waste"), 1, d3, 2);
    }

    // Reads the rows the history model currently holds, as ISO date strings, so each expectation
    // can compare plain text.
    static QStringList historyDates(const TformChildListInventory &list)
    {
        QStringList out;
        for (const InventoryHistoryRow &row : list.queryHistory->history().rows)
            out << row.date.toString(Qt::ISODate);
        return out;
    }

    static void highlight(TformChildListInventory &list, qint64 item)
    {
        // locate returns a negative row when the number is missing. The assert stops the test
        // before an invalid index is set.
        const int row = list.queryList->locate(QStringLiteral("Number"), QString::number(item));
        ASSERT_GE(row, 0);
        list.gridList->setCurrentIndex(list.queryList->index(row, 0));
    }

    qint64 flour = 0;
    qint64 sugar = 0;
    const QDate d1 { 2026, 2, 2 };
    const QDate d2 { 2026, 2, 3 };
    const QDate d3 { 2026, 2, 4 };
};

TEST_P(InventoryListWindow, DetailsFollowTheHighlightedItem)
{
    addRecipeLine(addRecipe(QStringLiteral("Bread")), flour, QStringLiteral("Lb"));
    auto list = makeList();
    // Flour was added first and the list opens on its row, so the first expectations describe
    // flour.
    ASSERT_EQ(list->KeyValue(), QString::number(flour));
    EXPECT_EQ(list->lbDescription->text(), QStringLiteral("Flour"));
    // Consistent with 30 remaining at 6 × 2 = 12 per case: 30 / 12 = 2.5 cases. The reductions do
    // not lower the layer's Remaining column.
    EXPECT_EQ(list->lbOnHand->text(), QStringLiteral("2.5 Case(s)"));
    // Four comes from the single open order line.
    EXPECT_EQ(list->lbOnOrder->text(), QStringLiteral("4 Case(s)"));
    EXPECT_EQ(list->lbVendor->text(), QStringLiteral("Sysco Foods"));
    EXPECT_EQ(list->lbCaseCost->text(), QStringLiteral("24.00"));
    // Par, reorder and alert levels come from the base tomatoes item, which is why they use units
    // other than flour's.
    EXPECT_EQ(list->lbPar->text(), QStringLiteral("12 Can(s)"));
    EXPECT_EQ(list->lbReorder->text(), QStringLiteral("6 Can(s)"));
    EXPECT_EQ(list->lbAlert->text(), QStringLiteral("56 Oz(s)"));
    ASSERT_EQ(list->queryRecipes->rowCount(), 1);
    EXPECT_EQ(list->queryRecipes->item(0)->text(), QStringLiteral("Bread"));
    EXPECT_EQ(list->HistoryChart->title(), QStringLiteral("Purchases"));
    EXPECT_TRUE(list->actPurchases->isChecked());
    // Purchases is the default kind, and flour has one receipt layer, on d1.
    EXPECT_EQ(historyDates(*list), QStringList { "2026-02-02" });

    highlight(*list, sugar);
    EXPECT_EQ(list->lbOnHand->text(), QStringLiteral("7.13 Lb(s)"));
    // Sugar has no order lines, so zero shows in the count unit of the base item rather than
    // sugar's Lb.
    EXPECT_EQ(list->lbOnOrder->text(), QStringLiteral("0 Case(s)"));
    EXPECT_EQ(list->lbVendor->text(), QStringLiteral("(No Vendor)"));
    EXPECT_EQ(list->queryRecipes->rowCount(), 0);
}

TEST_P(InventoryListWindow, DatesLimitTheHistoryUntilTheKindChanges)
{
    auto list = makeList();
    // Usage is titled "Sales" and lists one date per day with a Sale reduction.
    list->actUsage->trigger();
    EXPECT_EQ(list->HistoryChart->title(), QStringLiteral("Sales"));
    EXPECT_TRUE(list->actUsage->isChecked());
    EXPECT_FALSE(list->actPurchases->isChecked());
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-02", "2026-02-03", "2026-02-04" }));
    EXPECT_EQ(list->HistorySeries->count(), 3);

    // Only an end date: the days up to and including it.
    list->dtcEnd->setDate(d2);
    // Ending at d2 keeps d1 and d2, so the end date is inclusive.
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-02", "2026-02-03" }));
    list->dtcStart->setDate(d2);
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-03" }));

    // Another kind shows all its dates until a date or "Show all" changes again.
    list->actAdjustments->trigger();
    // Changing the kind drops the date limits, so all of flour's Waste days, d1 and d3, come back.
    EXPECT_EQ(list->HistoryChart->title(), QStringLiteral("Adjustments"));
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-02", "2026-02-04" }));
    list->dtcEnd->setDate(d3);
    // Changing a date applies both controls again. Start d2 is still set, so d2..d3 keeps only the
    // d3 waste.
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-04" }));

    // Show all clears and disables both date controls. Clicking it again re-enables them but
    // leaves them empty.
    list->cbAll->click();
    EXPECT_TRUE(list->dtcStart->isEmpty());
    EXPECT_TRUE(list->dtcEnd->isEmpty());
    EXPECT_FALSE(list->dtcStart->isEnabled());
    EXPECT_EQ(historyDates(*list), (QStringList { "2026-02-02", "2026-02-04" }));
    list->cbAll->click();
    EXPECT_TRUE(list->dtcEnd->isEnabled());
    EXPECT_TRUE(list->dtcEnd->isEmpty());
}

TEST_P(InventoryListWindow, LayoutAndDatesSurviveARestart)
{
    QStringList columns;
    {
        // The window lives only inside this block. Destroying it is what saves the layout and
        // dates checked below.
        auto list = makeList();
        list->show();
        list->dtcStart->setDate(d1);
        // A new run of the list's query sets the dates back to those last saved.
        columns = QStringList { "Description\t30\tItem", "Vendor\t8\tVendor", "Case Cost\t12\tCase Cost" };
        list->SetColumnList(columns);
        list->RunQuery(QString());
        // Nothing has been saved yet, so the new query resets the start date to empty.
        EXPECT_TRUE(list->dtcStart->isEmpty());
        list->dtcStart->setDate(d1);
        list->dtcEnd->setDate(d3);
        list->SetDetailWidth(700);
        list->SetItemDetailWidth(260);
        list->SetGraphClosed(true);
    }
    // The window saved its positions under this test's own registry path.
    EXPECT_TRUE(UserRegistry::keyExists(registryPath() + QStringLiteral("\\WindowPositions\\")));
    // The dates are stored as program options, not under the registry path.
    EXPECT_EQ(ApplicationServices().GetProgramOptionDateTime(QStringLiteral("History Start Date")).date(), d1);
    EXPECT_EQ(ApplicationServices().GetProgramOptionDateTime(QStringLiteral("History End Date")).date(), d3);

    auto again = makeList();
    EXPECT_EQ(again->ColumnList(), columns);
    // Each column entry is field, width and caption separated by tabs, so the header shows "Item"
    // for Description.
    EXPECT_EQ(again->queryList->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Item"));
    EXPECT_EQ(again->DetailWidth(), 700);
    EXPECT_EQ(again->ItemDetailWidth(), 260);
    EXPECT_TRUE(again->GraphClosed());
    EXPECT_FALSE(again->DetailClosed());
    EXPECT_EQ(again->dtcStart->value(), d1);
    EXPECT_EQ(again->dtcEnd->value(), d3);
    // The saved dates are shown but limit nothing until the user changes one.
    EXPECT_EQ(again->HistoryRange().start, QDate());
}

TEST_P(InventoryListWindow, AClosedDetailPanelStaysClosedAndIsNotComputed)
{
    {
        auto list = makeList();
        list->show();
        // Closing the panel in the first window is what makes the closed state persist to the
        // second.
        list->ToggleDetailPanel();
        EXPECT_TRUE(list->DetailClosed());
    }
    // The query is run by hand here so the refresh count can be read after the panel state is
    // restored.
    auto again = makeList(false);
    again->RunQuery(QString());
    EXPECT_TRUE(again->DetailClosed());
    const int before = again->DetailRefreshCount();
    highlight(*again, sugar);
    // While the panel is closed, neither the highlight change nor an explicit refresh computes
    // details, so the count and the labels stay unchanged.
    again->RefreshItemDetails();
    EXPECT_EQ(again->DetailRefreshCount(), before);
    EXPECT_TRUE(again->lbOnHand->text().isEmpty());
    again->ToggleDetailPanel();
    EXPECT_FALSE(again->DetailClosed());
    // Reopening the panel computes details for the row highlighted while it was closed.
    EXPECT_EQ(again->lbOnHand->text(), QStringLiteral("7.13 Lb(s)"));
}

TEST_P(InventoryListWindow, AnEmptyListShowsAnEmptyGridAndNoDetails)
{
    // Removes every item before the window is built, so the first query returns no rows.
    db.exec(QStringLiteral(R"(DELETE FROM "Inventory")"));
    auto list = makeList();
    // The message is set after the query has run. The grid stays visible rather than being
    // replaced by a message.
    list->SetNoDataMessage(QStringLiteral("ignored"));
    EXPECT_EQ(list->queryList->rowCount(), 0);
    EXPECT_TRUE(list->gridList->isVisibleTo(list.get()));
    // With no row to highlight, details are never computed.
    EXPECT_EQ(list->DetailRefreshCount(), 0);
}

TEST_P(InventoryListWindow, RecipeLinksNeedPermission)
{
    const qint64 bread = addRecipe(QStringLiteral("Bread"));
    addRecipeLine(bread, flour, QStringLiteral("Lb"));
    qint64 opened = 0;
    // Replaces the recipe entry window with a recorder. It returns true, as an entry that opened.
    recipeEntry = [&](QWidget *, qint64 number) {
        opened = number;
        return true;
    };
    auto list = makeList();
    // Row 0 of the recipe list is Bread, flour's only recipe.
    list->OpenRecipe(0);
    EXPECT_EQ(opened, bread);

    opened = 0;
    // With no allowed operations, the same call shows the denial message instead of opening the
    // recipe.
    allowedOperations.clear();
    {
        MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        list->OpenRecipe(0);
    }
    EXPECT_EQ(opened, 0);
}

// Instantiates the parameterized tests above. Each one runs once per parameter the macro supplies.
TALVENMARK_ON_BOTH_ENGINES(InventoryListWindow);
