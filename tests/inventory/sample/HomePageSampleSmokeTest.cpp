// The Home center on the sample restaurant with every quick view shown, rendered for people to
// look at.
#include "app/frame/ui/TformAppFrame.h"
#include "app/home/ui/QuickViewPanel.h"
#include "app/home/ui/TformCenterHome.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/sample/SampleInventory.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/RegisterSampleData.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>

namespace {

// Application services are freed after each test, before the engine teardown, because the test
// gives them the frame's caption label.
class HomePageSampleSmoke : public testsupport::EngineTest
{
protected:
    void TearDown() override
    {
        TdcApplicationServices::FreeApplicationServices();
        EngineTest::TearDown();
    }
};

TEST_P(HomePageSampleSmoke, SmokeShowsEveryPanelOnTheSample)
{
    // The US English locale makes month names match the expected captions; it is put back to the
    // system locale at the end of the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    server::provisionAppDatabase(db, true);
    ASSERT_TRUE(sample::provisionSampleInventory(db, server::sampleBaseDate()));

    TformAppFrame frame;
    ApplicationServices().SetCenterLabel(frame.mainCaptionLabel());
    HomeContext context;
    context.database = db;
    context.pagesFolder = QStringLiteral(TALVENMARK_SOURCE_DIR "/pages");
    // A day within the sample's imported sales.
    context.today = [] { return QDate(2025, 1, 20); };
    context.canUserDoOperation = [](int) { return true; };
    auto center = std::make_unique<TformCenterHome>(context);
    center->SetParentFrame(frame.ChildFrame());
    frame.showMaximized();
    center->ShowCurrentChild(nullptr);
    TformHomePage *page = center->HomePage();
    // The home page exists only once the center has shown its child, so the page is fetched after
    // ShowCurrentChild.
    ASSERT_NE(page, nullptr);
    page->setVisiblePanels({ QuickView::CurrentSales, QuickView::LastMonthSales, QuickView::YearSales,
        QuickView::InventoryAlerts, QuickView::PurchaseOrders });
    page->UpdatePanels();
    QApplication::processEvents();

    EXPECT_EQ(frame.mainCaptionLabel()->text(), QStringLiteral("Home"));
    // With today fixed on January 20, this month's panel names January and last month's panel
    // names December.
    EXPECT_EQ(page->panel(QuickView::CurrentSales)->caption(), QStringLiteral("Top Sales for January"));
    EXPECT_EQ(page->panel(QuickView::LastMonthSales)->caption(), QStringLiteral("Top Sales for December"));
    for (QuickView view : { QuickView::CurrentSales, QuickView::LastMonthSales, QuickView::YearSales })
        EXPECT_EQ(page->panel(view)->content().rows, 6) << int(view);
    // Alerts and purchase orders need only some rows from the sample inventory.
    EXPECT_GT(page->panel(QuickView::InventoryAlerts)->content().rows, 0);
    EXPECT_GT(page->panel(QuickView::PurchaseOrders)->content().rows, 0);
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterHome_Sample"));
    QLocale::setDefault(QLocale::system());
}

TALVENMARK_ON_BOTH_ENGINES(HomePageSampleSmoke);

} // namespace
