// Recipe costs written back to the register's products, from the window and after a sales
// import when the program option asks for it.
#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/recipes/RecipeCost.h"
#include "inventory/sales/ProductCostUpdate.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/sales/SalesFixture.h"
#include "tests/support/MessageScript.h"

#include <QPushButton>

using salestest::day;

namespace {

class CostUpdateTest : public salestest::SalesTest
{
protected:
    // The fixture writes 0.01 for every product, so 0.01 read back means the product was not
    // written.
    Money standardCost(const QString &code) const
    {
        return Money::fromVariant(
            db.scalar(QStringLiteral(R"(SELECT "Standard Cost" FROM "Product" WHERE "Code" = ?)"), { code }));
    }
};

TEST_P(CostUpdateTest, EachLinkedProductGetsItsRecipeCostToFourDecimals)
{
    // 24.00 a case of 4 packages of 6: 1.00 an ounce; oil 7.00 a case of 1 x 3 pounds, half a
    // pound to the cup.
    recipetest::ItemSpec beefSpec;
    beefSpec.description = QStringLiteral("Beef");
    const qint64 beef = addItem(beefSpec);
    recipetest::ItemSpec oilSpec;
    oilSpec.description = QStringLiteral("Oil");
    oilSpec.caseCost = Money::fromCents(700);
    oilSpec.packageSize = 1;
    oilSpec.usableQuantity = 3;
    oilSpec.unit = QStringLiteral("Lb");
    oilSpec.conversionUnit = QStringLiteral("c");
    oilSpec.weightConversion = 0.5;
    const qint64 oil = addItem(oilSpec);
    for (const char *code : { "BRG", "FRY", "EMPTY", "TWICE" })
        addProduct(QString::fromLatin1(code), QString::fromLatin1(code));

    // At 1.00 an ounce, 4.33333 ounces are written as 4.3333, kept to four decimals (43333 units).
    const qint64 burger = addSoldRecipe(QStringLiteral("BRG"), { { beef, 4.33333 } });
    const qint64 fries = addRecipe(QStringLiteral("Fries"), QStringLiteral("Standard"), QStringLiteral("FRY"));
    addLine(fries, oil, 1, QStringLiteral("tbsp"));
    // A recipe without lines writes a zero cost, which differs from the fixture's 0.01.
    addRecipe(QStringLiteral("Special"), QStringLiteral("Standard"), QStringLiteral("EMPTY"));
    addSoldRecipe(QStringLiteral("TWICE"), { { beef, 1 } });
    // TWICE has two recipes, and the product ends with this later one's cost.
    const qint64 later = addSoldRecipe(QStringLiteral("TWICE"), { { beef, 2 } });
    addSoldRecipe(QStringLiteral("NOSUCH"), { { beef, 9 } });
    addRecipe(QStringLiteral("Unsold"), QStringLiteral("Sub Recipe"));

    TformRIXCostUpdate form(db);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Update Recipe Costs"));
    {
        testsupport::MessageScript script;
        // Five recipes name an existing product: BRG, FRY, EMPTY and TWICE's two. So the count is
        // 5 for four products. NOSUCH names no product and Unsold names none at all.
        script.expectInformation(QStringLiteral("5 Talvenmark product(s) were updated."));
        EXPECT_TRUE(form.updateProductCosts());
    }
    EXPECT_EQ(standardCost(QStringLiteral("BRG")), recipeCost(db, burger));
    EXPECT_EQ(standardCost(QStringLiteral("BRG")), Money::fromUnits(43333));
    EXPECT_EQ(standardCost(QStringLiteral("FRY")), recipeCost(db, fries));
    EXPECT_FALSE(standardCost(QStringLiteral("FRY")).isZero());
    EXPECT_EQ(standardCost(QStringLiteral("EMPTY")), Money());
    EXPECT_EQ(standardCost(QStringLiteral("TWICE")), recipeCost(db, later));
}

TEST_P(CostUpdateTest, WithoutLinkedRecipesNothingIsWritten)
{
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addRecipe(QStringLiteral("Unsold"));
    testsupport::MessageScript script;
    script.expectInformation(QStringLiteral("0 Talvenmark product(s) were updated."));
    TformRIXCostUpdate form(db);
    EXPECT_TRUE(form.updateProductCosts());
    // With no recipe linked, BRG keeps the fixture's 0.01.
    EXPECT_EQ(standardCost(QStringLiteral("BRG")), Money::fromCents(1));
}

TEST_P(CostUpdateTest, ASalesImportOffersTheCostUpdateWhenTheOptionIsOn)
{
    const qint64 beef = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    const qint64 burger = addSoldRecipe(QStringLiteral("BRG"), { { beef, 2 } });
    salestest::LineSpec line;
    line.product = QStringLiteral("BRG");
    addOrderWith(day(1), { line });

    // Both passes use the same database, which is why the sales message expects 1 recipe on the
    // first pass and 0 on the second.
    for (const bool option : { false, true }) {
        SCOPED_TRACE(option);
        TformImportProductSales::Environment env;
        env.database = db;
        env.now = [] { return itemtest::fixedNow(); };
        // Only when this answers true is a cost window expected. With false, no modal driver is
        // set and no second message is scripted.
        env.updateProductCosts = [option] { return option; };
        env.showCostUpdate = [this](QWidget *owner) {
            TformRIXCostUpdate costs(db, owner);
            costs.exec();
        };
        testsupport::MessageScript script;
        script.expectInformation(
            QStringLiteral("%1 Recipe(s) were updated with sales information.  ").arg(option ? 0 : 1));
        if (option) {
            script.expectInformation(QStringLiteral("1 Talvenmark product(s) were updated."));
            // Set before the import, so the update button is clicked once the cost window is shown
            // modally by showCostUpdate.
            testsupport::whenModal<TformRIXCostUpdate>(
                [](TformRIXCostUpdate &costs) { costs.updateButton()->click(); });
        }
        TformImportProductSales form(env);
        form.setRange(day(1), day(1));
        EXPECT_TRUE(form.importRecipeSales());
        // With the option off, BRG keeps the fixture's 0.01.
        EXPECT_EQ(standardCost(QStringLiteral("BRG")), option ? recipeCost(db, burger) : Money::fromCents(1));
    }
}

TALVENMARK_ON_BOTH_ENGINES(CostUpdateTest);

} // namespace
