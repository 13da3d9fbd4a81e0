// The stock on hand is summed next to the stock engine; the Home page, which lies below the
// inventory library, reads the same sum for its alerts. Both must give every item the same figure.
#include "inventory/stock/StockOnHand.h"

#include "app/home/QuickViews.h"
#include "tests/inventory/stock/StockFixture.h"

#include <QHash>

using namespace stocktest;

class StockOnHand : public testsupport::EngineTest
{
};

TEST_P(StockOnHand, TheHomePageReadsTheSameStockAsTheInventory)
{
    StockFixture fixture(db);
    // Layers with stock, one with a remainder beyond five decimals; layers used up; no layers
    // but waiting reductions; nothing at all.
    const int stocked = fixture.addItem();
    fixture.addLayer(stocked, { QDate(2026, 2, 1), 10, 2.5, Money::fromCents(2500) });
    fixture.addLayer(stocked, { QDate(2026, 3, 1), 6, 5.0000004, Money::fromCents(1800) });
    const int usedUp = fixture.addItem();
    fixture.addLayer(usedUp, { QDate(2026, 2, 1), 4, 0, Money::fromCents(800) });
    const int waiting = fixture.addItem();
    fixture.addPending(waiting, { QDate(2026, 3, 8), 3 });
    const int untouched = fixture.addItem();

    const QHash<int, double> expected { { stocked, 7.5 }, { usedUp, 0 }, { waiting, 0 }, { untouched, 0 } };
    const QHash<int, stock::StockLevel> levels = stock::stockOnHand(db, expected.keys());
    QHash<int, double> home;
    for (const AlertItem &item : QuickViewData(db).alertItems())
        home.insert(int(item.number), item.total);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(testing::Message() << "item " << it.key());
        EXPECT_EQ(levels.value(it.key()).onHand, it.value());
        EXPECT_EQ(stock::stockOnHand(db, it.key()).onHand, it.value());
        ASSERT_TRUE(home.contains(it.key()));
        EXPECT_EQ(home.value(it.key()), it.value());
    }
}

TALVENMARK_ON_BOTH_ENGINES(StockOnHand);
