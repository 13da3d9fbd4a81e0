/*
 * Tests the single-item adjustment window, TformAdjust, by driving its widgets on the CountTest
 * fixture. Each test opens a window with openAdjust and fills it with fill. It then calls adjust()
 * and checks the result through onHand and the InventoryReductions rows that moved() reads. A
 * MessageScript scope states the one box each refused step must show. The cases cover the order of
 * the input checks, how a measurement turns the typed number into units, recipes, comments, and a
 * movement that fails.
 */
#include "app/common/RixCommon.h"
#include "inventory/adjust/ui/TformAdjust.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/count/CountFixture.h"
#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/MessageScript.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

using counttest::CountTest;
using testsupport::MessageScript;

namespace {

// One InventoryReductions row as moved() reads it.
struct MovedRow
{
    QString type;
    double quantity = 0;
    Money cost;
    QString comment;
};

} // namespace

class AdjustWindow : public CountTest
{
protected:
    // prepare's result goes to EXPECT_TRUE, so a failing prepare marks the test but the window is
    // still returned. recipe switches the window to a recipe. unitDescription presets the
    // measurement by name.
    std::unique_ptr<TformAdjust> openAdjust(qint64 key, bool recipe = false, const QString &unitDescription = {})
    {
        auto form = std::make_unique<TformAdjust>(db, testsupport::fixedClock());
        EXPECT_TRUE(form->prepare(int(key), recipe, unitDescription, QString(), 0, Money(), QDate(), QString()));
        return form;
    }

    // Fills the window as a user would: the quantity, the measurement's entry, the type.
    static void fill(TformAdjust &form, const QString &quantity, int measurement, const QString &type)
    {
        form.quantityBox()->setText(quantity);
        form.measurementList()->setCurrentIndex(measurement);
        // findText returns -1 for a type the list lacks, so an empty type leaves nothing chosen;
        // the cases rely on this to reach "Please choose a type."
        form.typeList()->setCurrentIndex(form.typeList()->findText(type));
    }

    QList<MovedRow> moved(qint64 item) const
    {
        // Rows carrying StockFixture::HistoryComment are left out, so stock the fixtures wrote
        // does not count as movement. COALESCE keeps rows whose comment is null. The rows are
        // ordered by "Number", so index 0 is the first row written.
        QSqlQuery query = db.exec(QStringLiteral(R"(SELECT "Type", "Quantity", "Cost", "Comment" FROM )"
                                                 R"("InventoryReductions" WHERE "Inventory Number" = ? AND )"
                                                 R"(COALESCE("Comment", '') <> ? ORDER BY "Number")"),
            { item, stocktest::StockFixture::HistoryComment });
        QList<MovedRow> rows;
        while (query.next())
            rows.append({ query.value(0).toString(), query.value(1).toDouble(), Money::fromVariant(query.value(2)),
                query.value(3).toString() });
        return rows;
    }
};

TEST_P(AdjustWindow, ChecksEverythingAndShowsOnlyTheLastFailingCheck)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    const qint64 recipe = addRecipe(QStringLiteral("Bread"));
    struct Case
    {
        bool recipe;
        const char *quantity, *price;
        int measurement;
        const char *type, *message;
    };
    // Most cases fail more than one check, and only one message is expected. Read together, they
    // place the checks in the order quantity, measurement, price, type. For example, "abc" with no
    // type shows only the type message, and "abc" with measurement -1 shows the measurement
    // message. For a recipe, measurement -1 is never the error.
    const Case cases[] = {
        { false, "abc", "", 0, "", "Please choose a type." },
        { false, "", "", 0, "Waste", "Quantity can not be blank." },
        { false, "abc", "", 0, "Waste", "Quantity must be a number." },
        { false, "2", "", -1, "Waste", "Please choose a measurement." },
        { false, "abc", "", -1, "Waste", "Please choose a measurement." },
        { true, "2", "x", -1, "Sale", "Price must be a number." },
        { true, "abc", "x", -1, "", "Please choose a type." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        auto form = openAdjust(c.recipe ? recipe : flour, c.recipe);
        fill(*form, QString::fromUtf8(c.quantity), c.measurement, QString::fromUtf8(c.type));
        form->priceBox()->setText(QString::fromUtf8(c.price));
        // The script lives inside the loop body, so each case's expected box is checked when its
        // iteration ends.
        MessageScript script;
        script.expectError(QString::fromUtf8(c.message));
        EXPECT_FALSE(form->adjust());
        EXPECT_FALSE(form->savePressed());
    }
    // After all seven refusals the stock is untouched and no row was written.
    EXPECT_EQ(onHand(flour), 30);
    EXPECT_TRUE(moved(flour).isEmpty());
}

TEST_P(AdjustWindow, TheMeasurementSaysHowManyUnitsMoveAndEqualNamesCountTheSmallerUnit)
{
    struct Case
    {
        const char *names; // case|package|unit
        int measurement;
        const char *typed;
        double units;
    };
    // The item has 4 packages to the case and 6 units to the package. So "1" case is 24 units and
    // "2" packages are 12. When names repeat, the smaller unit wins: "Case|EA|EA" at entry 1
    // counts "3" as 3 units, and "CS|CS|Oz" at entry 0 counts "2" as 2 packages, 12 units.
    // 1.123456 units round to 1.12346.
    const Case cases[] = {
        { "Case|Bag|Lb", 0, "1", 24 },
        { "Case|Bag|Lb", 1, "2", 12 },
        { "Case|Bag|Lb", 2, "5", 5 },
        { "Case|EA|EA", 1, "3", 3 }, // the package entry names the unit too: units
        { "CS|CS|Oz", 0, "2", 12 }, // the case entry names the package too: packages
        { "Case|Bag|Lb", 2, "1.123456", 1.12346 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.names << " #" << c.measurement << " " << c.typed);
        const QStringList names = QString::fromUtf8(c.names).split(QLatin1Char('|'));
        InventoryItem item = listtest::countedBy(names[2], 4, 6);
        item.caseDescription = names[0];
        item.packageDescription = names[1];
        item.unitDescription = names[2];
        const qint64 number = addItem(item);
        // A layer of 100 units, so onHand starts at 100.
        addLayer(number, 100, 100, QDate(2026, 2, 1));
        auto form = openAdjust(number);
        EXPECT_EQ(form->measurementList()->count(), 3);
        fill(*form, QString::fromUtf8(c.typed), c.measurement, QStringLiteral("Waste"));
        ASSERT_TRUE(form->adjust());
        // Round5 gives the expected value the same rounding: 100 - 1.12346 = 98.87654.
        EXPECT_DOUBLE_EQ(onHand(number), Round5(100 - c.units));
    }
}

TEST_P(AdjustWindow, APresetUnitDescriptionChoosesTheMeasurement)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    InventoryItem each = listtest::countedBy(QStringLiteral("EA"));
    each.packageDescription = QStringLiteral("EA");
    each.unitDescription = QStringLiteral("EA");
    const qint64 eggs = addItem(each);
    const struct
    {
        qint64 item;
        const char *preset;
        int chosen;
    } cases[] = { { flour, "", -1 }, { flour, "Lb", 2 }, { flour, "Bag", 1 }, { flour, "Case", 0 }, { flour, "Box", 0 },
        { eggs, "EA", 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preset);
        auto form = openAdjust(c.item, false, QString::fromUtf8(c.preset));
        EXPECT_EQ(form->measurementList()->currentIndex(), c.chosen);
    }
}

TEST_P(AdjustWindow, ZeroMovesNothingAndANegativeQuantityPutsStockBack)
{
    stocktest::StockFixture stock(db);
    const qint64 flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Lb"), 4, 6);
    // The fixture layer leaves 30 on hand, as the 78 below shows.
    stock.addLayer(int(flour), { QDate(2026, 2, 1), 100, 30, Money::fromCents(5000) });

    auto zero = openAdjust(flour);
    EXPECT_EQ(zero->windowTitle(), QStringLiteral("Adjust Inventory"));
    EXPECT_EQ(zero->nameLabel()->text(), QStringLiteral("Flour"));
    EXPECT_EQ(zero->quantityBox()->text(), QStringLiteral("0"));
    fill(*zero, QStringLiteral("0"), 0, QStringLiteral("Waste"));
    // A quantity of 0 is accepted but writes no row.
    EXPECT_TRUE(zero->adjust());
    EXPECT_TRUE(moved(flour).isEmpty());

    auto back = openAdjust(flour);
    fill(*back, QStringLiteral("-2"), 0, QStringLiteral("Waste"));
    back->datePicker()->setDate(QDate(2026, 3, 8));
    ASSERT_TRUE(back->adjust());
    // "-2" at entry 0 is 2 cases of 24 units, so 48 units come back: 30 + 48 = 78. They are stored
    // as an "Overage" row of -48 on the date picked in the window.
    EXPECT_EQ(onHand(flour), 78);
    const QList<MovedRow> rows = moved(flour);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, QStringLiteral("Overage"));
    EXPECT_EQ(rows[0].quantity, -48);
    EXPECT_EQ(db::readDate(db.scalar(QStringLiteral(R"(SELECT "Business Day" FROM "InventoryReductions" )"
                                                    R"(WHERE "Type" = 'Overage')"))),
        QDate(2026, 3, 8));
    // invariants() is empty when every stock check holds. Comparing it as std::string prints the
    // message on failure.
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(AdjustWindow, ATransferOutCarriesTheCostOfWhatLeftTheLayer)
{
    stocktest::StockFixture stock(db);
    const qint64 wine = addCountedItem(QStringLiteral("Wine"), QStringLiteral("Lb"), 4, 6);
    stock.addLayer(int(wine), { QDate(2026, 2, 1), 10, 10, Money::fromCents(2500) });
    auto form = openAdjust(wine);
    // 6 of the layer's 10 units, which cost 25.00, carry 6/10 × 25.00 = 15.00.
    fill(*form, QStringLiteral("6"), 2, QStringLiteral("Transfer Out"));
    ASSERT_TRUE(form->adjust());
    EXPECT_EQ(form->transferCost(), Money::fromCents(1500));
    ASSERT_EQ(moved(wine).size(), 1);
    EXPECT_EQ(moved(wine)[0].cost, Money::fromCents(1500));

    // The batch mode of AdjustStock, as the batch windows call it, answers the same cost.
    EXPECT_DOUBLE_EQ(AdjustStock(context(), nullptr, QString::number(wine), false, true, QString(),
                         QStringLiteral("Transfer Out"), 2, 0, QDateTime(), QString()),
        5.0);
    EXPECT_EQ(onHand(wine), 2);
    EXPECT_EQ(invariants().toStdString(), "");
}

TEST_P(AdjustWindow, ARecipeOffersSaleChecksItsPriceAndMovesEveryIngredient)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    const qint64 salt = stockedItem(QStringLiteral("Salt"), 30);
    const qint64 bread = addRecipe(QStringLiteral("Bread"));
    addRecipeLine(bread, flour, QStringLiteral("Lb"));
    addRecipeLine(bread, salt, QStringLiteral("Lb"));
    auto form = openAdjust(bread, true);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Adjust Recipe"));
    EXPECT_EQ(form->adjustButton()->text(), QStringLiteral("Adjust Recipe"));
    EXPECT_EQ(form->nameLabel()->text(), QStringLiteral("Bread"));
    EXPECT_TRUE(form->measurementList()->isHidden());
    EXPECT_FALSE(form->priceBox()->isHidden());
    EXPECT_EQ(form->priceBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(form->typeList()->itemText(form->typeList()->count() - 1), QStringLiteral("Sale"));
    EXPECT_TRUE(form->helpText()->toPlainText().startsWith(
        QStringLiteral("Adjustments will decrease the amount of a specific inventory item for all items")));

    // A recipe hides the measurement list, so -1 is passed. "Sale" is the type that brings in the
    // price box.
    fill(*form, QStringLiteral("3"), -1, QStringLiteral("Sale"));
    form->priceBox()->setText(QStringLiteral("x"));
    {
        MessageScript script;
        script.expectError(QStringLiteral("Price must be a number."));
        EXPECT_FALSE(form->adjust());
    }
    form->priceBox()->setText(QStringLiteral("12.50"));
    ASSERT_TRUE(form->adjust());
    // Each line takes its portion (2) three times.
    EXPECT_EQ(onHand(flour), 24);
    EXPECT_EQ(onHand(salt), 24);
    EXPECT_EQ(moved(flour)[0].type, QStringLiteral("Sale"));
}

TEST_P(AdjustWindow, TheCommentGoesOnEveryRowAndACancelledDialogClearsIt)
{
    stocktest::StockFixture stock(db);
    const qint64 flour = addCountedItem(QStringLiteral("Flour"), QStringLiteral("Lb"), 4, 6);
    stock.addLayer(int(flour), { QDate(2026, 1, 1), 20, 20, Money::fromCents(1000) });
    // Two layers of 20 units, so the second pass of 15 must reach into the second layer.
    stock.addLayer(int(flour), { QDate(2026, 2, 1), 20, 20, Money::fromCents(1000) });

    for (const bool cancelled : { false, true }) {
        SCOPED_TRACE(cancelled);
        auto form = openAdjust(flour);
        // In the first pass, the second dialog's text replaces the first comment. In the cancelled
        // pass, both dialogs return false with empty text, so its rows carry no comment.
        form->setCommentAsker([&](QWidget *, QString &text) {
            text = cancelled ? QString() : QStringLiteral("Dropped on the floor");
            return !cancelled;
        });
        form->askComment(); // a comment first, replaced by the second dialog
        form->setCommentAsker([&](QWidget *, QString &text) {
            text = cancelled ? QString() : QStringLiteral("Spilled in the walk-in");
            return !cancelled;
        });
        form->commentButton()->click();
        fill(*form, QStringLiteral("15"), 2, QStringLiteral("Spoilage"));
        ASSERT_TRUE(form->adjust());
    }
    const QList<MovedRow> rows = moved(flour);
    ASSERT_EQ(rows.size(), 3); // 15 from the first layer; 5 from it and 10 from the second
    EXPECT_EQ(rows[0].comment, QStringLiteral("Spilled in the walk-in"));
    EXPECT_EQ(rows[1].comment, QString());
    EXPECT_EQ(rows[2].comment, QString());
}

TEST_P(AdjustWindow, AMovementThatFailsLeavesTheWindowOpenAndTheStockAsItWas)
{
    const qint64 flour = stockedItem(QStringLiteral("Flour"), 30);
    auto form = openAdjust(flour);
    fill(*form, QStringLiteral("4"), 2, QStringLiteral("Trim"));
    // The movement is made to fail for flour only, after the window is filled.
    injectReductionFault(flour);
    {
        testsupport::MessageRecorder boxes;
        EXPECT_FALSE(form->adjust());
        ASSERT_EQ(boxes.kinds(), (QList<Messages::Kind> { Messages::Kind::Error }));
    }
    EXPECT_FALSE(form->savePressed());
    // The window keeps the typed quantity, so the same window can be adjusted again once the
    // failure is removed: 30 - 4 = 26.
    EXPECT_EQ(form->quantityBox()->text(), QStringLiteral("4"));
    EXPECT_EQ(onHand(flour), 30);
    removeReductionFault();
    ASSERT_TRUE(form->adjust());
    EXPECT_EQ(onHand(flour), 26);
}

TEST_P(AdjustWindow, AKeyThatNamesNothingOpensNoWindow)
{
    MessageScript script;
    script.expectInformation(QStringLiteral("Cannot find record"));
    // Item key 999 names no item, so AdjustStock shows "Cannot find record" and returns 0 without
    // opening a window.
    EXPECT_EQ(AdjustStock(context(), nullptr, QStringLiteral("999"), false, false, QString(), QString(), 0, 0,
                  QDateTime(), QString()),
        0.0);
}

// Instantiates the TEST_P cases above; gtest runs none of them without an instantiation.
TALVENMARK_ON_BOTH_ENGINES(AdjustWindow);
