/*
 * Checks returning stock to a supplier from a receipt layer. The pure rules come first: the
 * validation message, the receive-unit factor and the cost preview. Then the return window is run
 * against a database. The ReturnItem fixture makes an item with a chosen receive unit and adds
 * receipt layers. It opens a prepared TformReturn, selects a grid row, types quantity and fees,
 * then calls returnStock. Results are read back from the layer's "Remaining" column and the item's
 * reduction rows, and each database test ends by expecting invariants() to be empty.
 */
#include "inventory/returns/ui/TformReturn.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/MessageScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using testsupport::MessageScript;

// ValidateReturn answers an empty string when the input passes; otherwise every check runs and the
// last failing one's message wins. So "abc" with fees "-5" fails both and shows the fees message,
// and a missing receipt outranks everything, even two unreadable numbers.
TEST(ReturnRules, EveryCheckIsMadeAndTheLastFailingOneIsShown)
{
    // Seven receive units are left: "7" is accepted exactly and "7.01" is over.
    returns::ReturnableReceipt receipt;
    receipt.remaining = 7;
    const struct
    {
        const char *quantity, *fees;
        bool withReceipt;
        const char *message;
    } cases[] = {
        { "3", "5", true, "" },
        { "7", "0", true, "" },
        { "abc", "0", true, "Quantity must be a number." },
        { "0", "0", true, "Quantity must be a positive number." },
        { "-1", "0", true, "Quantity must be a positive number." },
        { "7.01", "0", true, "Return amount must be less than or equal to the remaining amount." },
        { "3", "abc", true, "Additional Fees must be a number." },
        { "3", "-5", true, "Fees must be a positive number." },
        { "abc", "-5", true, "Fees must be a positive number." },
        { "3", "0", false, "No item found to return." },
        { "abc", "abc", false, "No item found to return." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " / " + c.fees);
        // A null receipt stands for no grid row being selected.
        returns::ReturnInput input { QString::fromLatin1(c.quantity), QString::fromLatin1(c.fees),
            c.withReceipt ? &receipt : nullptr };
        EXPECT_EQ(returns::ValidateReturn(input), QString::fromLatin1(c.message));
    }
}

// ReturnFactor answers counted units per receive unit. The case name multiplies both sizes, 2 x 12
// = 24; the package name gives 12; any other name gives 1. "Box", named as both case and package,
// gives 24, so the case match is tried first.
TEST(ReturnRules, TheReceiveUnitCountsCasesThenPackagesElseUnits)
{
    const items::ItemUnits item { QStringLiteral("Case"), QStringLiteral("Pack"), QStringLiteral("Ea"), 2, 12 };
    EXPECT_EQ(returns::ReturnFactor(item, QStringLiteral("Case")), 24);
    EXPECT_EQ(returns::ReturnFactor(item, QStringLiteral("Pack")), 12);
    EXPECT_EQ(returns::ReturnFactor(item, QStringLiteral("Ea")), 1);
    EXPECT_EQ(returns::ReturnFactor(
                  { QStringLiteral("Box"), QStringLiteral("Box"), QStringLiteral("Ea"), 2, 12 }, QStringLiteral("Box")),
        24);
    // Without sizes the receive unit is a unit, never a division by 0.
    EXPECT_EQ(
        returns::ReturnFactor({ QStringLiteral("Case"), QString(), QString(), 0, 12 }, QStringLiteral("Case")), 1);
}

// previewCost is the receipt cost times the typed quantity over the remaining quantity, to the
// cent. For example, 105.5207 x 0.5 = 52.76035 shows as 52.76, x 2 = 211.0414 as 211.04, and a
// negative quantity gives a negative cost.
TEST(ReturnRules, TheReturnCostShownIsTheTypedShareOfTheOfferedCost)
{
    // One case offered for 105.5207.
    returns::ReturnableReceipt receipt;
    receipt.remaining = 1;
    receipt.cost = Money::fromUnits(1055207);
    const struct
    {
        double quantity;
        qint64 cents;
    } cases[] = { { 1, 10552 }, { 0.5, 5276 }, { 2, 21104 }, { 0, 0 }, { -1, -10552 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(receipt.previewCost(c.quantity), Money::fromCents(c.cents));
    }
    // Three and a third cases offered for 70.00: the offered quantity is what the grid shows.
    receipt.remaining = 10.0 / 3;
    receipt.cost = Money::fromCents(7000);
    // A plain share would be 70.00 x 3.33 / 3.3333 = 69.93; typing the 3.33 the grid shows counts
    // as the whole offer and previews the full 70.00.
    EXPECT_EQ(receipt.previewCost(3.33), Money::fromCents(7000));
}

// Database fixture for the return window, built on the count fixture; its tests are parameterised
// and instantiated by the macro at the end of the file.
class ReturnItem : public counttest::CountTest
{
protected:
    // A case of `packages` packs of `units` each, received in `receiveUnit`.
    qint64 returnableItem(const QString &receiveUnit, double packages = 2, double units = 12)
    {
        // With the default sizes a case holds 2 x 12 = 24 counted units, so a "Case" receive unit
        // divides quantities by 24.
        InventoryItem item = listtest::countedBy(QStringLiteral("Lb"), packages, units);
        item.description = QStringLiteral("Olive Oil");
        item.receiveUnit = receiveUnit;
        return addItem(item);
    }
    // Answers the new layer's number; a remaining below received stands for stock already consumed
    // from the layer.
    qint64 layer(qint64 item, double received, double remaining, Money cost, const QDate &day = QDate(2026, 2, 1))
    {
        return stocktest::StockFixture(db).addLayer(int(item), { day, received, remaining, cost });
    }
    std::unique_ptr<TformReturn> openReturn(qint64 item)
    {
        auto form = std::make_unique<TformReturn>(db, testsupport::fixedClock());
        // A failed prepare is recorded, but the form is still returned so the test goes on.
        EXPECT_TRUE(form->prepare(int(item)));
        return form;
    }
    static void choose(TformReturn &form, qint64 layerNumber)
    {
        // With no row matching the layer number, the grid's current row stays as it was.
        for (int row = 0; row < form.model()->rowCount(); ++row)
            if (form.model()->receipt(row).number == layerNumber)
                form.grid()->setCurrentIndex(form.model()->index(row, 0));
    }
    static QStringList shown(const TformReturn &form, int row)
    {
        QStringList cells;
        // The first three columns are quantity offered, unit and cost, as in { "10", "Case",
        // "100.00" }.
        for (int column = 0; column < 3; ++column)
            cells << form.model()->index(row, column).data().toString();
        return cells;
    }
    std::vector<stocktest::ReductionRow> reductions(qint64 item) const
    {
        return stocktest::StockFixture(db).reductions(int(item), true);
    }
    std::vector<stocktest::ReductionRow> returnRows(qint64 item) const
    {
        std::vector<stocktest::ReductionRow> rows;
        for (const stocktest::ReductionRow &row : reductions(item))
            if (row.type == QLatin1String("Return"))
                rows.push_back(row);
        return rows;
    }
    double remaining(qint64 layerNumber) const
    {
        return db
            .scalar(
                QStringLiteral(R"(SELECT "Remaining" FROM "InventoryReceipts" WHERE "Number" = ?)"), { layerNumber })
            .toDouble();
    }
};

// Ten cases of 24 units for 100.00, of which 60 units were sold.
TEST_P(ReturnItem, AReturnLowersTheLayerAndTheNextOneOffersWhatIsLeft)
{
    const qint64 oil = returnableItem(QStringLiteral("Case"));
    const qint64 delivery = layer(oil, 240, 180, Money::fromCents(10000));
    auto form = openReturn(oil);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Return Item"));
    EXPECT_EQ(form->unitLabel()->text(), QStringLiteral("Case"));
    ASSERT_EQ(form->model()->rowCount(), 1);
    // The offer is received over the factor, 240 / 24 = 10 cases, not the 180 remaining, at the
    // layer's whole cost.
    EXPECT_EQ(shown(*form, 0), (QStringList { "10", "Case", "100.00" }));
    form->quantityBox()->setText(QStringLiteral("3"));
    form->feesBox()->setText(QStringLiteral("5"));
    // The label is the cost share only, 100.00 x 3 / 10 = 30.00; the 5.00 fees are not in it.
    EXPECT_EQ(form->costLabel()->text(), QStringLiteral("$30.00"));
    // More than is offered shows what it would cost; the Return refuses it.
    form->quantityBox()->setText(QStringLiteral("20"));
    EXPECT_EQ(form->costLabel()->text(), QStringLiteral("$200.00"));
    form->quantityBox()->setText(QStringLiteral("3"));
    ASSERT_TRUE(form->returnStock());
    // savePressed stays false in the test where nothing could be returned.
    EXPECT_TRUE(form->savePressed());

    // The layer had 180 left: the 72 units come out of them and the 60 sold stay where they are.
    EXPECT_EQ(remaining(delivery), 108);
    EXPECT_EQ(reductions(oil).size(), 2u);
    const std::vector<stocktest::ReductionRow> returned = returnRows(oil);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].receipt, delivery);
    // 3 cases x 24 = 72 units, costing the 30.00 share plus 5.00 fees = 35.00.
    EXPECT_EQ(returned[0].quantity, 72);
    EXPECT_EQ(returned[0].cost, Money::fromCents(3500));
    EXPECT_EQ(returned[0].businessDay, QDate(2026, 3, 10));
    // Compared as std::string so a failure prints the invariant text.
    EXPECT_EQ(invariants().toStdString(), "");

    // Another delivery came meanwhile; the first is offered with 7 cases at 70.00.
    const qint64 later = layer(oil, 48, 48, Money::fromCents(2200), QDate(2026, 3, 1));
    // Reopening rebuilds the grid from the database: the delivery now offers (240 - 72) / 24 = 7
    // cases at 100.00 - 30.00 = 70.00.
    form = openReturn(oil);
    ASSERT_EQ(form->model()->rowCount(), 2);
    EXPECT_EQ(form->model()->receipt(0).number, later); // the newest first
    EXPECT_EQ(shown(*form, 1), (QStringList { "7", "Case", "70.00" }));
    choose(*form, delivery);
    form->quantityBox()->setText(QStringLiteral("7"));
    form->feesBox()->setText(QStringLiteral("0"));
    ASSERT_TRUE(form->returnStock());
    // Everything the layer received is gone back: the 60 sold are covered by the later delivery.
    EXPECT_EQ(remaining(delivery), 0);
    EXPECT_EQ(remaining(later), 0);
    // The later layer's 48 cover 48 of the 60 sold, so 60 - 48 = 12 wait as pending.
    EXPECT_EQ(pending(oil), 12);
    ASSERT_EQ(returnRows(oil).size(), 2u);
    EXPECT_EQ(returnRows(oil)[1].quantity, 168);
    EXPECT_EQ(returnRows(oil)[1].cost, Money::fromCents(7000));
    EXPECT_EQ(invariants().toStdString(), "");
    // The returned delivery is no longer offered; the later layer still is, though its remaining
    // is 0.
    form = openReturn(oil);
    ASSERT_EQ(form->model()->rowCount(), 1);
    EXPECT_EQ(form->model()->receipt(0).number, later);
}

// Stock a count put back into a layer ("Overage") stays attached: only as much of the newest
// consumption as the return needs waits for stock again.
TEST_P(ReturnItem, StockPutBackStaysOnTheLayerAndOnlyWhatIsNeededWaits)
{
    // The grid shows 10 Lb for 10 received, so here one receive unit is one counted unit.
    const qint64 oil = returnableItem(QStringLiteral("Lb"));
    const qint64 delivery = layer(oil, 10, 5, Money::fromCents(1000));
    stock::StockEngine engine(db, testsupport::fixedClock());
    // The shrinkage of -3 puts 3 back as an "Overage" of -3 and the waste takes 2: 5 + 3 - 2 = 6.
    engine.AdjustStock(QString::number(oil), false, QStringLiteral("Shrinkage"), -3, Money(), QDate(), QString());
    engine.AdjustStock(QString::number(oil), false, QStringLiteral("Waste"), 2, Money(), QDate(), QString());
    ASSERT_EQ(remaining(delivery), 6);

    auto form = openReturn(oil);
    EXPECT_EQ(shown(*form, 0), (QStringList { "10", "Lb", "10.00" }));
    form->quantityBox()->setText(QStringLiteral("10"));
    ASSERT_TRUE(form->returnStock());
    EXPECT_EQ(remaining(delivery), 0);
    // Returning all 10 leaves the layer no room: 5 sold + 2 wasted - 3 put back = 4 units too
    // many. The waste and 2 of the sales therefore move to receipt 0.
    double attachedOverage = 0;
    double waiting = 0;
    for (const stocktest::ReductionRow &row : reductions(oil)) {
        if (row.type == QLatin1String("Overage"))
            attachedOverage += row.receipt == delivery ? row.quantity : 0;
        if (row.receipt == 0)
            waiting += row.quantity;
    }
    EXPECT_EQ(attachedOverage, -3);
    EXPECT_EQ(waiting, 4); // the 2 wasted and 2 of the 5 sold
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(ReturnItem, AllThatIsOfferedCanBeReturnedAndNothingMore)
{
    // A case of 3 units: 11 units are offered as 3.67 cases.
    const qint64 oil = returnableItem(QStringLiteral("Case"), 3, 1);
    // 3 x 1 = 3 units a case, so 11 units show as 11 / 3 = 3.666..., rounded to 3.67.
    const qint64 delivery = layer(oil, 11, 11, Money::fromCents(1100));
    auto form = openReturn(oil);
    EXPECT_EQ(shown(*form, 0), (QStringList { "3.67", "Case", "11.00" }));
    form->quantityBox()->setText(QStringLiteral("3.68"));
    {
        // The script is scoped so its expected error covers only this call.
        MessageScript script;
        script.expectError(QStringLiteral("Return amount must be less than or equal to the remaining amount."));
        EXPECT_FALSE(form->returnStock());
    }
    form->quantityBox()->setText(QStringLiteral("3.67"));
    // 3.67 counts as the whole offer: all 11 units and the full 11.00 go back.
    ASSERT_TRUE(form->returnStock());
    EXPECT_EQ(remaining(delivery), 0);
    ASSERT_EQ(returnRows(oil).size(), 1u);
    EXPECT_EQ(returnRows(oil)[0].quantity, 11);
    EXPECT_EQ(returnRows(oil)[0].cost, Money::fromCents(1100));
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(ReturnItem, OnlyPaidLayersThatReceivedSomethingAreOffered)
{
    const qint64 oil = returnableItem(QStringLiteral("Case"));
    layer(oil, 12, 12, Money()); // put back by a count
    layer(oil, 0, 0, Money::fromCents(500)); // a charge without stock
    auto form = openReturn(oil);
    // Neither layer is offered: one has no cost, the other received nothing.
    EXPECT_EQ(form->model()->rowCount(), 0);
    form->quantityBox()->setText(QStringLiteral("1"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("No item found to return."));
        EXPECT_FALSE(form->returnStock());
    }
    EXPECT_FALSE(form->savePressed());
}

TALVENMARK_ON_BOTH_ENGINES(ReturnItem);
