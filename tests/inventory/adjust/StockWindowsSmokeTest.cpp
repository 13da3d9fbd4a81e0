// The adjustment window and the on-hand count on the sample inventory, rendered for people to
// look at.
#include "app/common/RixCommon.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/stock/StockEngine.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/inventory/stock/SampleStockTest.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

class StockWindowsSmoke : public stocktest::SampleStockTest
{
protected:
    // Reads the query's single value as a number. A NULL value, as MIN gives over no rows, comes
    // back as 0 from toLongLong.
    qint64 first(const QString &sql) const { return db.scalar(sql).toLongLong(); }
};

TEST_P(StockWindowsSmoke, SmokeAdjustsAnItem)
{
    // The lowest-numbered item that still has a receipt layer with units left, so the window has
    // stock to show.
    const qint64 item = first(QStringLiteral(R"(SELECT MIN("Inventory Number") FROM "InventoryReceipts" )"
                                             R"(WHERE "Remaining" > 0)"));
    TformAdjust form(db, testsupport::fixedClock());
    // The false marks an item rather than a recipe. The recipe test passes true. The remaining
    // arguments are left empty or zero.
    ASSERT_TRUE(form.prepare(int(item), false, QString(), QString(), 0, Money(), QDate(), QString()));
    // Both lists are chosen by position, not by text, so what the screenshot shows follows the
    // order the lists are filled in.
    form.measurementList()->setCurrentIndex(1);
    form.typeList()->setCurrentIndex(1);
    form.quantityBox()->setText(QStringLiteral("2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Adjust Inventory"));
    EXPECT_FALSE(form.nameLabel()->text().isEmpty());
    testsupport::saveScreen(&form, QStringLiteral("TformAdjust"));
}

TEST_P(StockWindowsSmoke, SmokeAdjustsARecipe)
{
    const qint64 recipe = first(QStringLiteral(R"(SELECT MIN("Recipe Number") FROM "RecipeItems")"));
    TformAdjust form(db, testsupport::fixedClock());
    ASSERT_TRUE(form.prepare(int(recipe), true, QString(), QString(), 0, Money(), QDate(), QString()));
    // The type is chosen by its text. If "Sale" were missing, findText gives -1 and the list would
    // show no selection.
    form.typeList()->setCurrentIndex(form.typeList()->findText(QStringLiteral("Sale")));
    form.quantityBox()->setText(QStringLiteral("4"));
    form.priceBox()->setText(QStringLiteral("38.00"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Adjust Recipe"));
    // The shown name must match the "Recipe" row whose number was found above.
    EXPECT_EQ(form.nameLabel()->text(),
        db.scalar(QStringLiteral(R"(SELECT "Name" FROM "Recipe" WHERE "Number" = ?)"), { recipe }).toString());
    testsupport::saveScreen(&form, QStringLiteral("TformAdjust_Recipe"));
}

TEST_P(StockWindowsSmoke, SmokeCountsTheSampleStock)
{
    TformAdjustCount form(context());
    form.prepare();
    // More than 50 rows are needed before staging into rows 0, 3 and 6.
    ASSERT_GT(form.model()->rowCount(), 50);
    // A few counts typed, in each of the entry forms.
    const QStringList entries { QStringLiteral("3"), QStringLiteral("1+2"), QStringLiteral("2+0+5") };
    for (int i = 0; i < entries.size(); ++i)
        ASSERT_TRUE(form.stageEntry(i * 3, entries[i]));
    // Puts the cursor on the last staged row, in column 5, the "Enter Count" column checked below.
    form.grid()->setCurrentIndex(form.model()->index(6, 5));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("On-Hand Count"));
    EXPECT_EQ(form.model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Enter Count"));
    testsupport::saveScreen(&form, QStringLiteral("TformAdjustCount"));
}

// The sample's stock counted and adjusted through the windows, as a manager would at month end.
TEST_P(StockWindowsSmoke, CountingAndAdjustingTheSampleStockKeepsEveryLayerRight)
{
    stocktest::StockFixture stock(db);
    // An empty string means every layer check passed. Comparing as std::string prints any message
    // when one fails.
    ASSERT_EQ(stock.checkInvariants().toStdString(), "");
    TformAdjustCount form(context());
    form.prepare();
    const count::CountItemsModel &model = *form.model();
    // Every fourth item counted: some short, some over (beyond the layers, with sales waiting).
    QMap<int, double> counted;
    int differing = 0;
    const QStringList entries { QStringLiteral("0"), QStringLiteral("1+"), QStringLiteral("2+3+4"),
        QStringLiteral("7.5"), QStringLiteral("40") };
    // Entries repeat every five counted rows: row 0 "0", row 4 "1+", row 8 "2+3+4", row 12 "7.5",
    // row 16 "40", and row 20 starts again at "0".
    for (int row = 0; row < model.rowCount(); row += 4) {
        const QString entry = entries[(row / 4) % entries.size()];
        ASSERT_TRUE(form.stageEntry(row, entry));
        const count::CountItem &item = model.item(row);
        // The expected count uses the same reader as the window, in the item's count unit, then
        // goes through Round5.
        const double units = Round5(batches::ReadBatchEntry(entry, item.countUnit, item.units).units);
        counted.insert(item.number, units);
        // Only counts that differ from the on-hand are tallied, because the save's closing message
        // reports that number.
        differing += item.onHand != units ? 1 : 0;
    }
    {
        // The script answers the confirmation with yes and expects the summary message while
        // saveCount runs.
        testsupport::MessageScript script;
        script.expectOkCancel(QStringLiteral("Are you sure you want to adjust inventory with these values?  This will "
                                             "also close the current batch"),
            true);
        script.expectPlain(QString::number(differing) + QStringLiteral(" Inventory Items have been updated."));
        form.saveCount();
    }
    EXPECT_EQ(stock.checkInvariants().toStdString(), "");
    // Each counted item must end exactly at what was typed, whether short of its layers or over
    // them.
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        EXPECT_DOUBLE_EQ(stock::stockOnHand(db, it.key()).onHand, it.value()) << "item " << it.key();

    // QMap orders by key, so this is the highest counted item number and counted.last() is its
    // count.
    const int item = counted.lastKey();
    TformAdjust adjust(db, testsupport::fixedClock());
    ASSERT_TRUE(adjust.prepare(item, false, QString(), QString(), 0, Money(), QDate(), QString()));
    adjust.measurementList()->setCurrentIndex(2);
    adjust.typeList()->setCurrentIndex(adjust.typeList()->findText(QStringLiteral("Waste")));
    adjust.quantityBox()->setText(QStringLiteral("1.5"));
    ASSERT_TRUE(adjust.adjust());
    // The expected on-hand is the count less 1.5 and not below zero: 40 gives 38.5, and 0 stays 0.
    EXPECT_DOUBLE_EQ(stock::stockOnHand(db, item).onHand, std::max(0.0, counted.last() - 1.5));
    EXPECT_EQ(stock.checkInvariants().toStdString(), "");
}

TALVENMARK_ON_BOTH_ENGINES(StockWindowsSmoke);
