// The Home page and its center on each engine: the panels shown at first and after the
// chooser, kept per user; the links of the panels; a panel whose query fails.
#include "app/common/UserRegistry.h"
#include "app/data/PermissionCodes.h"
#include "app/frame/ui/TformAppFrame.h"
#include "app/home/QuickViewPanels.h"
#include "app/home/ui/QuickViewGroup.h"
#include "app/home/ui/QuickViewPanel.h"
#include "app/home/ui/TformCenterHome.h"
#include "app/home/ui/TformHomePage.h"
#include "app/home/ui/TformSelectQuickViews.h"
#include "app/pages/ProgramPages.h"
#include "app/pages/ui/PageBrowser.h"
#include "app/services/ProgramContext.h"
#include "app/services/ui/CenterActionManager.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "tests/app/home/HomeFixture.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace {

using hometest::ItemRow;

class HomePageTest : public hometest::HomeTablesTest
{
protected:
    void SetUp() override
    {
        // The panels a case chose or closed are kept per user; every case starts without any.
        QSettings(UserRegistry::fileName(), QSettings::IniFormat).clear();
        // The settings are cleared before the base SetUp, so they are gone even when the database
        // is not valid and the case returns early.
        HomeTablesTest::SetUp();
        if (!db.isValid())
            return;
        // An English-US default locale fixes the month names and the dollar format the captions
        // and amounts are checked against, e.g. 3600 cents shown as $36.00.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        addVendor(QStringLiteral("AC"), QStringLiteral("Acme"));
        // One open order of $42.00 from vendor AC; its number is kept for the link tests.
        order = addOrder(QStringLiteral("AC"), Money::fromCents(4200));
        addRecipe(QStringLiteral("Burger"), QStringLiteral("P1"));
        // Two sales of P1, four for $36.00 in the month of the fixed today and one for $9.00 in
        // the month before, so the current and previous month panels each get one row.
        addSale(QStringLiteral("P1"), 4, Money::fromCents(3600), QDate(2025, 1, 10));
        addSale(QStringLiteral("P1"), 1, Money::fromCents(900), QDate(2024, 12, 10));
        // alertValue 1 in the default Case unit, with no receipt layer, puts the item under its
        // alert level, so it shows in the alerts panel.
        ItemRow low;
        low.alertValue = 1;
        item = addItem(low);
    }

    void TearDown() override
    {
        // Frees the shared application services the center case registers with, and restores the
        // system locale, before the tables are torn down.
        TdcApplicationServices::FreeApplicationServices();
        QLocale::setDefault(QLocale::system());
        HomeTablesTest::TearDown();
    }

    HomeContext context()
    {
        HomeContext c;
        c.database = db;
        // A fixed today keeps the month captions and the sales periods the same on every run.
        c.today = [] { return QDate(2025, 1, 20); };
        c.pagesFolder = QStringLiteral(TALVENMARK_SOURCE_DIR "/pages");
        // Operations in denied are refused; the set starts empty.
        c.canUserDoOperation = [this](int operation) { return !denied.contains(operation); };
        // Records the key and closes the order in the table, as receiving would, so a re-read
        // panel loses that row.
        c.receiveOrder = [this](QWidget *, const QString &key) {
            received << key;
            db.exec(R"(UPDATE "PurchaseOrders" SET "Status" = 'Closed' WHERE "Number" = ?)", { key.toLongLong() });
        };
        // Records each jump as center|value|field instead of switching centers.
        c.goToCenter = [this](const QString &center, const QString &value, const QString &field) {
            wentTo << center + '|' + value + '|' + field;
        };
        // Records the codes the page passes to the chooser and answers with chooserAnswer.
        c.chooseQuickViews = [this](QWidget *, const QString &codes) {
            chooserCodes << codes;
            return chooserAnswer;
        };
        return c;
    }

    std::unique_ptr<TformHomePage> makePage()
    {
        // UpdatePanels is called here, so every case has the visible panels read as soon as
        // makePage returns.
        auto page = std::make_unique<TformHomePage>(context(), nullptr, nullptr);
        page->UpdatePanels();
        return page;
    }

    static QSet<QuickView> shown(const TformHomePage &page) { return page.visiblePanels(); }

    qint64 order = 0;
    qint64 item = 0;
    QSet<int> denied;
    QStringList received;
    QStringList wentTo;
    QStringList chooserCodes;
    // Empty unless a case sets it; an empty answer means no panel ticked, while "Cancel" keeps the
    // panels as they are.
    QString chooserAnswer;
};

TEST_P(HomePageTest, SmokeShowsThePageAndTheFirstRunPanels)
{
    auto page = makePage();
    page->FindAddress(
        ProgramPages::pageUrl(QStringLiteral(TALVENMARK_SOURCE_DIR "/pages"), QStringLiteral("HomePageInventory.htm")));
    page->resize(1000, 640);
    page->show();
    QApplication::processEvents();
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Home Page"));
    EXPECT_EQ(page->labQuickViews->text(), QStringLiteral("Quick View Panels"));
    // The side column holding the quick views is 245 pixels wide.
    EXPECT_EQ(page->panelQuickViews->width(), 245);
    EXPECT_TRUE(page->HomeBrowser->toPlainText().contains(QStringLiteral("Talvenmark Inventory")));
    // Without saved settings: this month's top sellers, the alerts and the orders.
    EXPECT_EQ(shown(*page),
        QSet<QuickView>({ QuickView::CurrentSales, QuickView::InventoryAlerts, QuickView::PurchaseOrders }));
    QuickViewPanel *sales = page->panel(QuickView::CurrentSales);
    EXPECT_EQ(sales->caption(), QStringLiteral("Top Sales for January"));
    // Only the sale in the current month counts: one row of $36.00.
    EXPECT_EQ(sales->content().rows, 1);
    EXPECT_TRUE(sales->contentText().contains(QStringLiteral("$36.00")));
    EXPECT_EQ(page->panel(QuickView::InventoryAlerts)->content().rows, 1);
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->content().rows, 1);
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->caption(), QStringLiteral("Open Purchase Orders"));
    // The hidden panels are not read.
    EXPECT_EQ(page->panel(QuickView::LastMonthSales)->content().rows, 0);
    // A hidden panel keeps its plain caption; the month name appears once the panel is read, as
    // the chooser case shows.
    EXPECT_EQ(page->panel(QuickView::LastMonthSales)->caption(), QStringLiteral("Top Sellers"));
    testsupport::saveScreen(page.get(), QStringLiteral("TformHomePage"));
}

// Before any sale is imported the top-sales panel says why it is empty, in a line that fits it.
TEST_P(HomePageTest, TopSalesSayWhyTheyAreEmptyBeforeSalesAreImported)
{
    // With no sales the panel has no rows and shows the noSalesHint text instead.
    db.exec(QStringLiteral(R"(DELETE FROM "Sales")"));
    auto page = makePage();
    page->resize(1000, 640);
    page->show();
    QApplication::processEvents();
    QuickViewPanel *sales = page->panel(QuickView::CurrentSales);
    EXPECT_EQ(sales->content().rows, 0);
    EXPECT_TRUE(sales->contentText().contains(noSalesHint()));
    EXPECT_TRUE(sales->contentLabel()->isVisible());
    // The label is at least as tall as its text needs at its width, so the hint is not clipped.
    EXPECT_GE(sales->contentLabel()->height(), sales->contentLabel()->heightForWidth(sales->contentLabel()->width()));
}

TEST_P(HomePageTest, TheChooserDecidesThePanelsAndTheChoiceIsKept)
{
    {
        auto page = makePage();
        // The answer is a comma list of panel names with a leading comma, the same form
        // chooserResult produces.
        chooserAnswer = QStringLiteral(",Top Sales - Previous Month,Open Purchase Orders");
        page->btnChoose->click();
        // The page passes its visible panels as codes: current 1, alerts 4 and orders 5 give
        // "145".
        EXPECT_EQ(chooserCodes, QStringList { "145" });
        EXPECT_EQ(shown(*page), QSet<QuickView>({ QuickView::LastMonthSales, QuickView::PurchaseOrders }));
        EXPECT_EQ(page->panel(QuickView::LastMonthSales)->caption(), QStringLiteral("Top Sales for December"));
        EXPECT_TRUE(page->panel(QuickView::LastMonthSales)->contentText().contains(QStringLiteral("$9.00")));
    }
    // The choice is written to the user's settings under the panel list key, with LMSales set to
    // 1.
    EXPECT_EQ(UserRegistry::readValue(QuickViewSettings::panelListKey(), QStringLiteral("LMSales")).toInt(), 1);
    {
        auto page = makePage();
        EXPECT_EQ(shown(*page), QSet<QuickView>({ QuickView::LastMonthSales, QuickView::PurchaseOrders }));
        chooserAnswer = QStringLiteral("Cancel");
        page->ConfigurePanels();
        // After the reload the kept panels give "52", orders (5) and previous month (2), and a
        // Cancel answer leaves them unchanged.
        EXPECT_EQ(chooserCodes.last(), QStringLiteral("52"));
        EXPECT_EQ(shown(*page), QSet<QuickView>({ QuickView::LastMonthSales, QuickView::PurchaseOrders }));
        // Nothing ticked hides every panel.
        chooserAnswer = QString();
        page->ConfigurePanels();
        EXPECT_TRUE(shown(*page).isEmpty());
    }
    // The empty choice is kept too: a fresh page shows nothing rather than the first-run panels.
    EXPECT_TRUE(shown(*makePage()).isEmpty());
}

TEST_P(HomePageTest, ClosedPanelsAndTheirOrderAreKept)
{
    {
        auto page = makePage();
        page->show();
        QuickViewPanel *orders = page->panel(QuickView::PurchaseOrders);
        // Moving the orders panel to the front and closing the alerts panel are both kept for the
        // next page.
        page->QuickViewGroupPanels->movePanel(orders, 0);
        page->panel(QuickView::InventoryAlerts)->closeButton()->click();
        EXPECT_EQ(page->QuickViewGroupPanels->order().first(), QStringLiteral("panelPurchaseOrders"));
    }
    auto page = makePage();
    // The saved order lists all five panels, hidden ones included, while only the closed alerts
    // panel drops out of the visible set.
    EXPECT_EQ(page->QuickViewGroupPanels->order(),
        QStringList({ "panelPurchaseOrders", "panelCurrentSales", "panelLastMonthSales", "panelYearSales",
            "panelLowInventory" }));
    EXPECT_EQ(shown(*page), QSet<QuickView>({ QuickView::CurrentSales, QuickView::PurchaseOrders }));
}

TEST_P(HomePageTest, LinksOpenTheItemAndReceiveTheOrder)
{
    auto page = makePage();
    // The alerts link carries the item number; following it goes to the Inventory center keyed on
    // its Number field.
    page->panel(QuickView::InventoryAlerts)->contentLabel()->linkActivated(QString::number(item));
    EXPECT_EQ(wentTo, QStringList { QStringLiteral("Inventory|%1|Number").arg(item) });

    // Receiving asks for the purchase-order permission, as the Purchase Orders center does.
    denied = { permission::PurchaseOrders };
    {
        // The script checks that the refused receive shows the plain Access Denied message, and no
        // order is received.
        testsupport::MessageScript script;
        script.expectPlain(QStringLiteral("Access Denied."));
        page->panel(QuickView::PurchaseOrders)->contentLabel()->linkActivated(QString::number(order));
    }
    EXPECT_TRUE(received.isEmpty());
    denied.clear();
    // Called directly with the permission back, the slot receives the order and then reads the
    // orders panel again.
    page->orderLinkClicked(QString::number(order));
    EXPECT_EQ(received, QStringList { QString::number(order) });
    // The panel is read again when the receiving window closes.
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->content().rows, 0);

    // The page's own links go to the centers.
    wentTo.clear();
    // A link starting with ~ names a center and goes there with an empty value and field.
    page->HomeBrowser->followLink(QUrl(QStringLiteral("~Purchase Orders")));
    EXPECT_EQ(wentTo, QStringList { QStringLiteral("Purchase Orders||") });
}

TEST_P(HomePageTest, APanelThatCannotBeReadSaysSoAndTheOthersShow)
{
    // With the Sales table gone only the sales panel fails; it shows the error as text with
    // details in its tooltip, and the other panels still read their rows.
    db.exec(R"(DROP TABLE "Sales")");
    auto page = makePage();
    QuickViewPanel *sales = page->panel(QuickView::CurrentSales);
    EXPECT_TRUE(sales->contentText().contains(QStringLiteral("could not be read")));
    EXPECT_FALSE(sales->contentLabel()->toolTip().isEmpty());
    EXPECT_EQ(page->panel(QuickView::InventoryAlerts)->content().rows, 1);
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->content().rows, 1);
}

TEST_P(HomePageTest, TheCenterShowsTheHomePageAndRefreshesItOnEveryShow)
{
    TformAppFrame frame;
    ApplicationServices().SetCenterLabel(frame.mainCaptionLabel());
    QMenuBar bar;
    for (int i = 0; i < 9; ++i)
        bar.addAction(QStringLiteral("item %1").arg(i));
    CenterActionManager manager(&bar);
    manager.Tag = 4; // the Home center takes item 1 whatever the counter says
    RegisterHomeCenter(frame.ChildFrame(), manager, ProgramContext());
    EXPECT_EQ(bar.actions().at(1)->text(), QStringLiteral("Home"));
    // Registering takes the next tag, so 4 becomes 5.
    EXPECT_EQ(manager.Tag, 5);
    auto *center = qobject_cast<TformCenterHome *>(frame.ChildFrame()->findChild<TformCenterHome *>());
    ASSERT_NE(center, nullptr);
    center->setContext(context());

    // The value passed with HOME is ignored; the center only shows its page.
    ApplicationServices().GoToCenter(QStringLiteral("HOME"), QStringLiteral("ignored"), QString());
    TformHomePage *page = center->HomePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frame.mainCaptionLabel()->text(), QStringLiteral("Home"));
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->content().rows, 1);

    // A second open order is added after the page was read, then the Home menu item is triggered
    // again.
    addOrder(QStringLiteral("AC"), Money::fromCents(100));
    bar.actions().at(1)->trigger();
    // The same page and its single child form are reused, but the orders panel is read again and
    // now has 2 rows.
    EXPECT_EQ(center->HomePage(), page);
    EXPECT_EQ(center->ChildForms().size(), 1);
    EXPECT_EQ(page->panel(QuickView::PurchaseOrders)->content().rows, 2);
}

// Runs every HomePageTest case on each database engine.
TALVENMARK_ON_BOTH_ENGINES(HomePageTest);

TEST(QuickViewChooser, CodesTicksAndResults)
{
    // Codes per panel: current 1, previous 2, year 3, alerts 4, orders 5, always written in the
    // order 1, 4, 5, 3, 2 whatever order the set holds.
    const struct
    {
        QSet<QuickView> visible;
        const char *codes;
        QList<bool> ticks; // in list order: current, previous, year, alerts, orders
    } cases[] = {
        { { QuickView::CurrentSales, QuickView::InventoryAlerts, QuickView::PurchaseOrders }, "145",
            { true, false, false, true, true } },
        { { QuickView::LastMonthSales, QuickView::YearSales }, "32", { false, true, true, false, false } },
        { {}, "", { false, false, false, false, false } },
        { { QuickView::CurrentSales, QuickView::LastMonthSales, QuickView::YearSales, QuickView::InventoryAlerts,
              QuickView::PurchaseOrders },
            "14532", { true, true, true, true, true } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(visiblePanelCodes(c.visible), QString::fromLatin1(c.codes));
        EXPECT_EQ(chooserTicks(QString::fromLatin1(c.codes)), c.ticks) << c.codes;
        // What the chooser saves with those ticks brings the same panels back.
        EXPECT_EQ(visibleAfterChooser(chooserResult(c.ticks)), c.visible) << c.codes;
    }
    // chooserResult joins the names of the ticked panels, each after a comma, and no ticks give an
    // empty string.
    EXPECT_EQ(chooserResult({ false, true, false, true, false }),
        QStringLiteral(",Top Sales - Previous Month,Inventory Alerts"));
    EXPECT_EQ(chooserResult({ false, false, false, false, false }), QString());
    // Cancel yields no value, which the page takes as keeping its current panels.
    EXPECT_FALSE(visibleAfterChooser(QStringLiteral("Cancel")).has_value());
}

TEST(QuickViewChooser, SmokeTicksTheVisiblePanelsAndAnswers)
{
    // whenModal runs the lambda on the form once ShowQuickViewSelection opens it, so the answer
    // comes back from the call below.
    testsupport::whenModal<TformSelectQuickViews>([](TformSelectQuickViews &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Quick View Selection"));
        ASSERT_EQ(form.checks.size(), 5);
        EXPECT_TRUE(form.checks[0]->isChecked());
        EXPECT_FALSE(form.checks[1]->isChecked());
        EXPECT_TRUE(form.checks[3]->isChecked());
        testsupport::saveScreen(&form, QStringLiteral("TformSelectQuickViews"));
        form.checks[0]->setChecked(false);
        form.checks[2]->setChecked(true);
        // Unticking current and ticking year, starting from "145", saves year, alerts and orders.
        form.btnSave->click();
    });
    EXPECT_EQ(ShowQuickViewSelection(nullptr, QStringLiteral("145")),
        QStringLiteral(",Top Sales - Year to Date,Inventory Alerts,Open Purchase Orders"));
    // Cancelling answers the literal "Cancel" whatever was ticked.
    testsupport::whenModal<TformSelectQuickViews>([](TformSelectQuickViews &form) { form.btnCancel->click(); });
    EXPECT_EQ(ShowQuickViewSelection(nullptr, QStringLiteral("1")), QStringLiteral("Cancel"));
}

} // namespace
