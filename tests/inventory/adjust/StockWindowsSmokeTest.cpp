// The adjustment window and the on-hand count on the sample inventory, rendered for people to
// look at.
#include "inventory/adjust/ui/TformAdjust.h"
#include "inventory/count/ui/TformAdjustCount.h"
#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

class StockWindowsSmoke : public listtest::InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        allowedOperations = { 1001, 1005, 1010 };
        ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    }

    qint64 first(const QString &sql) const { return db.scalar(sql).toLongLong(); }
};

TEST_P(StockWindowsSmoke, SmokeAdjustsAnItem)
{
    const qint64 item = first(QStringLiteral(R"(SELECT MIN("Inventory Number") FROM "InventoryReceipts" )"
                                             R"(WHERE "Remaining" > 0)"));
    TformAdjust form(db, [] { return itemtest::fixedNow(); });
    ASSERT_TRUE(form.prepare(int(item), false, QString(), QString(), 0, Money(), QDate(), QString()));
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
    TformAdjust form(db, [] { return itemtest::fixedNow(); });
    ASSERT_TRUE(form.prepare(int(recipe), true, QString(), QString(), 0, Money(), QDate(), QString()));
    form.typeList()->setCurrentIndex(form.typeList()->findText(QStringLiteral("Sale")));
    form.quantityBox()->setText(QStringLiteral("4"));
    form.priceBox()->setText(QStringLiteral("38.00"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Adjust Recipe"));
    testsupport::saveScreen(&form, QStringLiteral("TformAdjust_Recipe"));
}

TEST_P(StockWindowsSmoke, SmokeCountsTheSampleStock)
{
    TformAdjustCount form(context());
    form.prepare();
    ASSERT_GT(form.model()->rowCount(), 50);
    // A few counts typed, in each of the entry forms.
    const QStringList entries { QStringLiteral("3"), QStringLiteral("1+2"), QStringLiteral("2+0+5") };
    for (int i = 0; i < entries.size(); ++i)
        ASSERT_TRUE(form.stageEntry(i * 3, entries[i]));
    form.grid()->setCurrentIndex(form.model()->index(6, 5));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("On-Hand Count"));
    EXPECT_EQ(form.model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Enter Count"));
    form.resize(980, 640);
    testsupport::saveScreen(&form, QStringLiteral("TformAdjustCount"));
}

TALVENMARK_ON_BOTH_ENGINES(StockWindowsSmoke);
