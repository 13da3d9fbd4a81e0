/*
 * Checks how an inventory item's details are read and shown. The free functions turn on-hand,
 * on-order, level and case-cost figures into the text of the fields. InventoryDetailsData, built
 * over the fixture's database, answers an item's stock figures, its related recipes and its
 * history by kind and date range. Each parameterised test first fills the database through the
 * fixture's add helpers, then reads through a fresh InventoryDetailsData.
 */
#include "inventory/list/InventoryDetailsData.h"
#include "tests/inventory/list/InventoryListFixture.h"

using listtest::countedBy;
using listtest::InventoryListTest;

TEST(InventoryOnHandText, ShowsTheStockInTheCountUnit)
{
    // One row: an item made by countedBy with its count unit and, where given, its sizes; the
    // stored on-hand figure; the expected text.
    struct Case
    {
        InventoryItem item;
        std::optional<double> onHand;
        const char *expected;
    };
    // The first rows show how the figure is scaled: 30 units read as 2.5 Case(s) and 15 Bag(s).
    // Cases and packages drop needless decimals, while the unit always shows two ("7.00"). Zero,
    // negative and missing stock all read 0, as does a bag whose item has a zero size.
    const Case cases[] {
        { countedBy(QStringLiteral("Case")), 30, "2.5 Case(s)" },
        { countedBy(QStringLiteral("Bag")), 30, "15 Bag(s)" },
        { countedBy(QStringLiteral("Bag"), 6, 3), 10, "3.33 Bag(s)" },
        { countedBy(QStringLiteral("Lb")), 7.125, "7.13 Lb(s)" },
        { countedBy(QStringLiteral("Lb")), 7, "7.00 Lb(s)" },
        // Rounded once from the stored figure, not first to four decimals.
        { countedBy(QStringLiteral("Lb")), 7.12495, "7.12 Lb(s)" },
        { countedBy(QStringLiteral("Bag"), 6, 2), 2.2699, "1.13 Bag(s)" },
        // Cases and packages round halves to the even cent.
        { countedBy(QStringLiteral("Case"), 1, 1), 0.125, "0.12 Case(s)" },
        { countedBy(QStringLiteral("Case"), 1, 1), 0.135, "0.14 Case(s)" },
        { countedBy(QStringLiteral("Case")), 0, "0 Case(s)" },
        { countedBy(QStringLiteral("Case")), -4, "0 Case(s)" },
        { countedBy(QStringLiteral("Case")), std::nullopt, "0 Case(s)" },
        { countedBy(QStringLiteral("Bag"), 0, 2), 30, "0 Bag(s)" },
        { countedBy(QStringLiteral("Bag"), 6, 0), 30, "0 Bag(s)" },
        // A count unit that is none of the item's names shows only the suffix.
        { countedBy(QStringLiteral("Each")), 30, "(s)" },
    };
    // The loop is not parameterised, so the count unit and the stock (-999 for none) are streamed
    // to name the failing row.
    for (const Case &c : cases)
        EXPECT_EQ(InventoryOnHandText(c.item, c.onHand), QString::fromUtf8(c.expected))
            << c.item.countUnit.toStdString() << " " << c.onHand.value_or(-999);
}

TEST(InventoryOnHandText, OrderAndLevelsReadAsTheFieldsText)
{
    const InventoryItem item = countedBy(QStringLiteral("Case"));
    // No figure on order reads as 0 in the count unit.
    EXPECT_EQ(InventoryOnOrderText(item, std::nullopt), QStringLiteral("0 Case(s)"));
    EXPECT_EQ(InventoryOnOrderText(item, 3.5), QStringLiteral("3.5 Case(s)"));
    EXPECT_EQ(InventoryLevelText(12, QStringLiteral("Bag")), QStringLiteral("12 Bag(s)"));
    EXPECT_EQ(InventoryLevelText(0.25, QStringLiteral("Lb")), QStringLiteral("0.25 Lb(s)"));
    // Case cost shows exactly two decimals and no unit.
    EXPECT_EQ(InventoryCaseCostText(Money::fromCents(2400)), QStringLiteral("24.00"));
    EXPECT_EQ(InventoryCaseCostText(Money::fromUnits(123450)), QStringLiteral("12.35"));
}

// details() builds a new reader on db at each call, so every read sees all rows added before it.
// d1, d2 and d3 are consecutive days in order.
class InventoryDetails : public InventoryListTest
{
protected:
    InventoryDetailsData details() const { return InventoryDetailsData(db); }
    const QDate d1 { 2026, 2, 2 };
    const QDate d2 { 2026, 2, 3 };
    const QDate d3 { 2026, 2, 4 };
};

// On hand sums the third argument of each of the item's layers: 12 + 0 + 18 = 30. The other item's
// 5 stays out. On order sums only Open lines, 2 + 1.5 = 3.5, leaving out the Received 7. The other
// item has only a Closed line and an unknown vendor code, so both figures come back empty rather
// than zero.
TEST_P(InventoryDetails, OnHandCountsLayersWithStockAndOnOrderOnlyOpenLines)
{
    const qint64 item = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    const qint64 other = addCountedItem(QStringLiteral("Sugar"), QStringLiteral("Case"), 6, 2, QStringLiteral("NONE"));
    addVendor(QStringLiteral("SYS"), QStringLiteral("Sysco Foods"));
    addLayer(item, 12, 12, d1);
    addLayer(item, 12, 0, d2);
    addLayer(item, 24, 18, d3);
    addLayer(other, 5, 5, d1);
    addOrderLine(item, 2, QStringLiteral("Open"));
    addOrderLine(item, 1.5, QStringLiteral("Open"));
    addOrderLine(item, 7, QStringLiteral("Received"));
    addOrderLine(other, 9, QStringLiteral("Closed"));

    const InventoryItemFigures figures = details().figures(item, QStringLiteral("SYS"));
    ASSERT_TRUE(figures.onHand.has_value());
    EXPECT_DOUBLE_EQ(*figures.onHand, 30);
    ASSERT_TRUE(figures.onOrder.has_value());
    EXPECT_DOUBLE_EQ(*figures.onOrder, 3.5);
    EXPECT_EQ(figures.vendorName, QStringLiteral("Sysco Foods"));

    const InventoryItemFigures none = details().figures(other, QStringLiteral("NONE"));
    EXPECT_FALSE(none.onOrder.has_value());
    EXPECT_FALSE(none.vendorName.has_value());
}

// Bread has two lines for the item yet appears once. Cake's line is added first, yet Bread comes
// first by number. Soup uses another item, and an item with no lines gets an empty list.
TEST_P(InventoryDetails, RelatedRecipesComeOnceEachInNumberOrder)
{
    const qint64 item = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    const qint64 bread = addRecipe(QStringLiteral("Bread"));
    const qint64 cake = addRecipe(QStringLiteral("Cake"));
    const qint64 soup = addRecipe(QStringLiteral("Soup"));
    addRecipeLine(cake, item, QStringLiteral("Lb"));
    addRecipeLine(bread, item, QStringLiteral("Lb"));
    addRecipeLine(bread, item, QStringLiteral("Bag"));
    addRecipeLine(soup, item + 1, QStringLiteral("Lb"));
    const QList<RelatedRecipe> expected { { bread, QStringLiteral("Bread") }, { cake, QStringLiteral("Cake") } };
    EXPECT_EQ(details().relatedRecipes(item), expected);
    EXPECT_TRUE(details().relatedRecipes(item + 5).isEmpty());
}

// History rows of the same kind, date and type are summed: the two d2 sales make 2.25, and the two
// d2 waste rows make quantity 2 at cost 6. Purchase quantities are shown rounded to two decimals
// (6.126 as 6.13). Rows run by date whatever order they were added in, and the other item's sale
// never appears.
TEST_P(InventoryDetails, HistoryByKindAndDatesWithTheEndDateIncluded)
{
    const qint64 item = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    const qint64 other = addCountedItem(QStringLiteral("Sugar"), QStringLiteral("Case"));
    addLayer(item, 12, 12, d3, 2.25);
    addLayer(item, 6.126, 0, d1, 2);
    addReduction(item, QStringLiteral("Sale"), 1.5, d1);
    addReduction(item, QStringLiteral("Sale"), 2, d2);
    addReduction(item, QStringLiteral("Sale"), 0.25, d2);
    addReduction(item, QStringLiteral("Sale"), 4, d3);
    addReduction(item, QStringLiteral("Waste"), 1, d2, 3);
    addReduction(item, QStringLiteral("Waste"), 1, d2, 3);
    addReduction(item, QStringLiteral("Miscount"), -2, d2, -6);
    addReduction(item, QStringLiteral("Transfer"), 3, d3, 9);
    addReduction(other, QStringLiteral("Sale"), 50, d2);

    // Joins each row's date, quantity, unit, type and cost (or "-" when it has none) with spaces.
    // Purchases have an empty type, hence the double space.
    auto rows = [&](InventoryHistoryKind kind, InventoryHistoryRange range) {
        QStringList out;
        for (const InventoryHistoryRow &row : details().history(item, kind, range).rows)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(row.date.toString(Qt::ISODate))
                       .arg(row.quantity)
                       .arg(row.unit, row.type, row.cost ? row.cost->toString() : QStringLiteral("-"));
        return out;
    };
    const InventoryHistoryRange all;
    // Each kind names its own columns, and only purchases and adjustments carry a cost.
    EXPECT_EQ(details().history(item, InventoryHistoryKind::Purchases, all).fields,
        (QStringList { "Quantity", "Purchase Unit", "Cost", "Date" }));
    EXPECT_EQ(details().history(item, InventoryHistoryKind::Sales, all).fields,
        (QStringList { "Quantity", "Unit Description", "Date" }));
    EXPECT_EQ(details().history(item, InventoryHistoryKind::Adjustments, all).fields,
        (QStringList { "Quantity", "Unit Description", "Type", "Cost", "Date" }));

    EXPECT_EQ(rows(InventoryHistoryKind::Purchases, all),
        (QStringList { "2026-02-02 6.13 Lb  2.0000", "2026-02-04 12 Lb  2.2500" }));
    EXPECT_EQ(rows(InventoryHistoryKind::Sales, all),
        (QStringList { "2026-02-02 1.5 Lb Sale -", "2026-02-03 2.25 Lb Sale -", "2026-02-04 4 Lb Sale -" }));
    EXPECT_EQ(rows(InventoryHistoryKind::Adjustments, all),
        (QStringList {
            "2026-02-03 -2 Lb Miscount -6.0000", "2026-02-03 2 Lb Waste 6.0000", "2026-02-04 3 Lb Transfer 9.0000" }));

    // Only an end date: every day up to and including it.
    EXPECT_EQ(rows(InventoryHistoryKind::Sales, { QDate(), d2 }),
        (QStringList { "2026-02-02 1.5 Lb Sale -", "2026-02-03 2.25 Lb Sale -" }));
    // Only a start date: every day from it onwards, the start included.
    EXPECT_EQ(rows(InventoryHistoryKind::Sales, { d2, QDate() }),
        (QStringList { "2026-02-03 2.25 Lb Sale -", "2026-02-04 4 Lb Sale -" }));
    EXPECT_EQ(rows(InventoryHistoryKind::Adjustments, { d3, d3 }), (QStringList { "2026-02-04 3 Lb Transfer 9.0000" }));
    // A range ending on d2 leaves out the layer dated d3.
    EXPECT_EQ(rows(InventoryHistoryKind::Purchases, { d1, d2 }), (QStringList { "2026-02-02 6.13 Lb  2.0000" }));
}

// The dateless layer holding 5 is listed before the dated ones, which then run by date: 5, 4, 3.
TEST_P(InventoryDetails, ALayerWithoutADateComesFirstOnEitherEngine)
{
    const qint64 item = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Case"));
    addLayer(item, 3, 3, d2);
    addLayer(item, 5, 5, QDate());
    addLayer(item, 4, 4, d1);
    QList<double> quantities;
    for (const InventoryHistoryRow &row : details().history(item, InventoryHistoryKind::Purchases, {}).rows)
        quantities << row.quantity;
    EXPECT_EQ(quantities, (QList<double> { 5, 4, 3 }));
}

// Instantiates every TEST_P of InventoryDetails, on both engines as the macro's name says.
TALVENMARK_ON_BOTH_ENGINES(InventoryDetails);
