// The quick views' figures: the days of the top-sales panels, the top sellers, the inventory
// alerts and the open orders by vendor, and the panels' text built from them.
#include "app/home/QuickViews.h"

#include "tests/app/home/HomeFixture.h"

namespace {

using hometest::ItemRow;

const QLocale English(QLocale::English, QLocale::UnitedStates);

// "$0.00": the amount's decimal rounded, halves away from zero (1.005 is a half, although its
// binary fraction lies a hair below it).
TEST(PanelAmounts, RoundHalvesAwayFromZero)
{
    EXPECT_EQ(panelAmount(Money::fromUnits(10050), English), QStringLiteral("$1.01"));
    EXPECT_EQ(panelAmount(Money::fromUnits(1250), English), QStringLiteral("$0.13"));
    EXPECT_EQ(panelAmount(Money::fromUnits(12345000), English), QStringLiteral("$1,234.50"));
}

TEST(SalesPeriods, MonthsAndTheYearToDate)
{
    const struct
    {
        QDate today;
        QuickView view;
        QDate from, to;
        const char *caption;
    } cases[] = {
        { { 2025, 1, 15 }, QuickView::CurrentSales, { 2025, 1, 1 }, { 2025, 1, 31 }, "Top Sales for January" },
        { { 2025, 1, 15 }, QuickView::LastMonthSales, { 2024, 12, 1 }, { 2024, 12, 31 }, "Top Sales for December" },
        { { 2025, 1, 15 }, QuickView::YearSales, { 2025, 1, 1 }, { 2025, 1, 15 }, "Top Sales Year to Date" },
        { { 2024, 3, 31 }, QuickView::LastMonthSales, { 2024, 2, 1 }, { 2024, 2, 29 }, "Top Sales for February" },
        { { 2023, 3, 1 }, QuickView::LastMonthSales, { 2023, 2, 1 }, { 2023, 2, 28 }, "Top Sales for February" },
        { { 2024, 2, 29 }, QuickView::CurrentSales, { 2024, 2, 1 }, { 2024, 2, 29 }, "Top Sales for February" },
        { { 2024, 2, 29 }, QuickView::YearSales, { 2024, 1, 1 }, { 2024, 2, 29 }, "Top Sales Year to Date" },
        { { 2025, 12, 31 }, QuickView::CurrentSales, { 2025, 12, 1 }, { 2025, 12, 31 }, "Top Sales for December" },
        { { 2025, 12, 31 }, QuickView::YearSales, { 2025, 1, 1 }, { 2025, 12, 31 }, "Top Sales Year to Date" },
        { { 2025, 5, 31 }, QuickView::LastMonthSales, { 2025, 4, 1 }, { 2025, 4, 30 }, "Top Sales for April" },
    };
    for (const auto &c : cases) {
        const SalesPeriod period = salesPeriod(c.view, c.today, English);
        EXPECT_EQ(period.from, c.from) << c.today.toString(Qt::ISODate).toStdString() << " " << int(c.view);
        EXPECT_EQ(period.to, c.to) << c.today.toString(Qt::ISODate).toStdString() << " " << int(c.view);
        EXPECT_EQ(period.caption, QString::fromLatin1(c.caption));
    }
}

TEST(InventoryAlertRule, StockInTheAlertUnit)
{
    const auto item = [](double total, const char *alertUnit, double alertValue, double packageSize = 4,
                          double usable = 10, const char *caseName = "Case", const char *packageName = "Bag") {
        AlertItem a;
        a.total = total;
        a.alertUnit = QString::fromLatin1(alertUnit);
        a.alertValue = alertValue;
        a.packageSize = packageSize;
        a.usableQuantity = usable;
        a.caseDescription = QString::fromLatin1(caseName);
        a.packageDescription = QString::fromLatin1(packageName);
        a.unitDescription = QStringLiteral("Lb");
        return a;
    };
    const struct
    {
        AlertItem item;
        std::optional<double> stock;
        bool listed;
    } cases[] = {
        { item(80, "Case", 3), 2, true }, // 80 units are 2 cases of 4 bags of 10
        { item(80, "Case", 2), 2, false }, // not below
        { item(80, "Bag", 9), 8, true }, { item(80, "Lb", 80), 80, false }, { item(80, "Lb", 80.5), 80, true },
        { item(80, "Other", 81), 80, true }, // any other unit counts units
        // A case named like its package: divided down to cases once.
        { item(80, "Box", 3, 4, 10, "Box", "Box"), 2, true }, { item(0, "Case", 1), 0, true }, // no stock at all
        { item(0, "Case", 0), 0, false }, // an alert value of 0 never lists
        { item(5, "Case", 3, 0), std::nullopt, false }, // no package size
        { item(5, "Case", 3, 4, 0), std::nullopt, false }, // no usable quantity
        { item(5, "Case", 3, -1), std::nullopt, false },
        { item(1, "Case", 1, 3, 1), 0.33333, true }, // rounded to five decimals
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stockInAlertUnit(c.item), c.stock) << c.item.total << " " << c.item.alertUnit.toStdString();
        EXPECT_EQ(isInventoryAlert(c.item), c.listed) << c.item.total << " " << c.item.alertUnit.toStdString();
    }
}

class QuickViewDataTest : public hometest::HomeTablesTest
{
protected:
    QuickViewData data() const { return QuickViewData(db); }
};

TEST_P(QuickViewDataTest, TopSellersSumPerProductBeforeTakingOneRecipe)
{
    addRecipe(QStringLiteral("Burger"), QStringLiteral("P1"));
    addRecipe(QStringLiteral("Burger Deluxe"), QStringLiteral("P1")); // the same product
    addRecipe(QStringLiteral("<b>Soup</b>"), QStringLiteral("P2"));
    addRecipe(QStringLiteral("Salad"), QStringLiteral("P3"));
    // The days around February of a leap year.
    addSale(QStringLiteral("P1"), 2, Money::fromCents(2000), QDate(2024, 2, 1));
    addSale(QStringLiteral("P1"), 3, Money::fromCents(3050), QDate(2024, 2, 29));
    addSale(QStringLiteral("P1"), 9, Money::fromCents(9000), QDate(2024, 1, 31));
    addSale(QStringLiteral("P1"), 9, Money::fromCents(9000), QDate(2024, 3, 1));
    addSale(QStringLiteral("P2"), 1.5, Money::fromCents(6000), QDate(2024, 2, 10));
    addSale(QStringLiteral("P9"), 1, Money::fromCents(99900), QDate(2024, 2, 10)); // no recipe
    addSale(QStringLiteral("P3"), 1, Money::fromCents(100), QDate(2024, 2, 11));

    const QList<TopSeller> sellers = data().topSellers(QDate(2024, 2, 1), QDate(2024, 2, 29));
    ASSERT_EQ(sellers.size(), 3);
    EXPECT_EQ(sellers[0].name, QStringLiteral("<b>Soup</b>"));
    EXPECT_EQ(sellers[0].amount, Money::fromCents(6000));
    EXPECT_DOUBLE_EQ(sellers[0].quantity, 1.5);
    EXPECT_EQ(sellers[1].name, QStringLiteral("Burger")); // the product's first recipe, once
    EXPECT_EQ(sellers[1].amount, Money::fromCents(5050));
    EXPECT_DOUBLE_EQ(sellers[1].quantity, 5);
    EXPECT_EQ(sellers[2].productCode, QStringLiteral("P3"));

    const QuickViewContent content = topSellersContent(sellers, English);
    EXPECT_EQ(content.rows, 3);
    EXPECT_EQ(content.designedHeight(), 3 * 27 + 20);
    EXPECT_TRUE(content.html.contains(QStringLiteral("<b>&lt;b&gt;Soup&lt;/b&gt;</b>")));
    EXPECT_FALSE(content.html.contains(QStringLiteral("<b>Soup")));
    EXPECT_TRUE(content.html.contains(QStringLiteral(">1.5<")));
    EXPECT_TRUE(content.html.contains(QStringLiteral("$50.50")));
}

TEST_P(QuickViewDataTest, AtMostSixTopSellersByAmount)
{
    for (int i = 1; i <= 8; ++i) {
        addRecipe(QStringLiteral("Dish %1").arg(i), QStringLiteral("P%1").arg(i));
        addSale(QStringLiteral("P%1").arg(i), 1, Money::fromCents(100 * i), QDate(2025, 1, 5));
    }
    QStringList names;
    for (const TopSeller &seller : data().topSellers(QDate(2025, 1, 1), QDate(2025, 1, 31)))
        names << seller.name;
    EXPECT_EQ(names, QStringList({ "Dish 8", "Dish 7", "Dish 6", "Dish 5", "Dish 4", "Dish 3" }));
    EXPECT_TRUE(data().topSellers(QDate(2025, 2, 1), QDate(2025, 2, 28)).isEmpty());
    // None gives the designed 20 pixels and a line that says why the panel is empty.
    const QuickViewContent none = topSellersContent({});
    EXPECT_EQ(none.designedHeight(), 20);
    EXPECT_TRUE(none.html.contains(noSalesHint()));
}

TEST_P(QuickViewDataTest, InventoryAlertsOfActiveItemsLeastStockFirst)
{
    ItemRow none;
    none.description = QStringLiteral("Saffron <b>"); // no receipts at all
    none.alertValue = 1;
    const qint64 saffron = addItem(none);
    ItemRow low;
    low.description = QStringLiteral("Flour");
    low.alertValue = 2;
    const qint64 flour = addItem(low);
    addLayer(flour, 30);
    addLayer(flour, 10); // 40 lb: one case
    addLayer(flour, 0);
    ItemRow plenty = low;
    plenty.description = QStringLiteral("Sugar");
    addLayer(addItem(plenty), 400);
    ItemRow inactive = low;
    inactive.description = QStringLiteral("Old flour");
    inactive.inactive = true;
    addItem(inactive);
    ItemRow noAlert;
    noAlert.description = QStringLiteral("Salt");
    addItem(noAlert);
    ItemRow sameNames;
    sameNames.description = QStringLiteral("Eggs");
    sameNames.caseName = sameNames.packageName = sameNames.alertUnit = QStringLiteral("Flat");
    sameNames.packageSize = 1;
    sameNames.usableQuantity = 30;
    sameNames.alertValue = 3;
    addLayer(addItem(sameNames), 60); // two flats, not a fraction of one

    const QList<AlertItem> alerts = data().inventoryAlerts();
    ASSERT_EQ(alerts.size(), 3);
    EXPECT_EQ(alerts[0].number, saffron);
    EXPECT_EQ(alerts[0].total, 0);
    EXPECT_EQ(alerts[1].number, flour);
    EXPECT_EQ(alerts[1].total, 40);
    EXPECT_EQ(alerts[2].description, QStringLiteral("Eggs"));
    EXPECT_EQ(stockInAlertUnit(alerts[2]), 2);
    EXPECT_EQ(data().alertItems().size(), 5); // the inactive item is not read

    const QuickViewContent content = inventoryAlertsContent(alerts, English);
    EXPECT_EQ(content.rows, 3);
    EXPECT_TRUE(content.html.contains(QStringLiteral("<a href=\"%1\">Saffron &lt;b&gt;</a>").arg(saffron)));
    EXPECT_TRUE(content.html.contains(QStringLiteral("<a href=\"%1\">Flour</a>").arg(flour)));
    EXPECT_TRUE(content.html.contains(QStringLiteral("1&nbsp;&nbsp;Case(s)")));
    EXPECT_TRUE(content.html.contains(QStringLiteral("2&nbsp;&nbsp;Flat(s)")));
}

TEST_P(QuickViewDataTest, OpenOrdersUnderOneHeadingPerVendor)
{
    addVendor(QStringLiteral("AC"), QStringLiteral("Acme & Sons"));
    addVendor(QStringLiteral("ZE"), QStringLiteral("Zenith"));
    const qint64 first = addOrder(QStringLiteral("AC"), Money::fromCents(12345));
    addOrder(QStringLiteral("AC"), Money::fromCents(500), QStringLiteral("Closed"));
    const qint64 zenith = addOrder(QStringLiteral("ZE"), Money::fromCents(1000));
    const qint64 second = addOrder(QStringLiteral("AC"), Money::fromCents(99));
    addOrder(QStringLiteral("XX"), Money::fromCents(700)); // a vendor that is gone

    const QList<OpenOrder> orders = data().openOrders();
    ASSERT_EQ(orders.size(), 3);
    EXPECT_EQ(orders[0].number, zenith); // names descending
    EXPECT_EQ(orders[1].number, first);
    EXPECT_EQ(orders[2].number, second);

    const QuickViewContent content = openOrdersContent(orders, English);
    EXPECT_EQ(content.rows, 3);
    EXPECT_EQ(content.designedHeight(), 101);
    EXPECT_EQ(content.html.count(QStringLiteral("<b>Acme &amp; Sons</b>")), 1);
    EXPECT_EQ(content.html.count(QStringLiteral("<b>Zenith</b>")), 1);
    EXPECT_TRUE(content.html.contains(QStringLiteral("<a href=\"%1\">%1</a>").arg(first)));
    EXPECT_TRUE(content.html.contains(QStringLiteral("$123.45")));
    EXPECT_TRUE(content.html.contains(QStringLiteral("$0.99")));
    EXPECT_LT(content.html.indexOf(QStringLiteral("Zenith")), content.html.indexOf(QStringLiteral("Acme")));
}

TALVENMARK_ON_BOTH_ENGINES(QuickViewDataTest);

} // namespace
