// The Inventory center on the sample inventory, rendered for people to look at.
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListData.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformCustomizeView.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/center/ui/TformCenterInventory.h"
#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>

using listtest::InventoryListTest;

class InventoryCenterSmoke : public InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1001, 1002, 1010 };
        ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    }

    // The sample item with the most layers among those a recipe uses.
    qint64 busyItem() const
    {
        return db
            .scalar(QStringLiteral(R"(SELECT "Inventory Number" FROM "InventoryReceipts" WHERE "Inventory Number" IN )"
                                   R"((SELECT "Inventory Number" FROM "RecipeItems") GROUP BY "Inventory Number" )"
                                   R"(ORDER BY COUNT(*) DESC, "Inventory Number" LIMIT 1)"))
            .toLongLong();
    }
};

TEST_P(InventoryCenterSmoke, SmokeRendersTheCenterWithItemDetails)
{
    TformAppFrame frame;
    testsupport::hostCenters(frame);
    auto center = std::make_unique<TformCenterInventory>(context());
    const qint64 item = busyItem();
    ASSERT_GT(item, 0);
    center->PassFindInfomation(QString::number(item), QString());
    testsupport::showCenterIn(frame, *center);
    TformChildListInventory &list = *center->MainListForm();

    EXPECT_GT(list.queryList->rowCount(), 50);
    EXPECT_EQ(list.KeyValue(), QString::number(item));
    EXPECT_FALSE(list.lbOnHand->text().isEmpty());
    EXPECT_GT(list.queryRecipes->rowCount(), 0);
    EXPECT_GT(list.HistorySeries->count(), 3);
    // All seventeen entries but the four spacers.
    EXPECT_EQ(frame.navigationButtons().size(), 13);
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterInventory"));

    list.actUsage->trigger();
    QApplication::processEvents();
    EXPECT_GT(list.HistorySeries->count(), 3);
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterInventory_Sales"));
    center.reset();
}

TEST_P(InventoryCenterSmoke, SmokeRendersTheColumnChooser)
{
    auto list = makeList();
    const QList<ListFieldMetadata> metadata = ListData::LoadFieldMetadata(db, QStringLiteral("Inventory"));
    TformCustomizeView chooser;
    chooser.Load(list->ColumnList(), metadata);
    EXPECT_GT(chooser.lbSelected->count(), 3);
    EXPECT_GT(chooser.lbAvailable->count(), 3);
    testsupport::saveScreen(&chooser, QStringLiteral("TformCustomizeView_Inventory"));
}

TALVENMARK_ON_BOTH_ENGINES(InventoryCenterSmoke);
