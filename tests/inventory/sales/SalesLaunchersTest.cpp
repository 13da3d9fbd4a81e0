// The launchers the Recipes center and the main window call: each opens its window on the
// context's database, clock and program options.
#include "inventory/recipes/ui/RecipeContextOf.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/inventory/sales/SalesFixture.h"
#include "tests/support/MessageScript.h"

#include <QDateEdit>
#include <QListWidget>

using testsupport::whenModal;

namespace {

// Calls each launcher with the recipe context built from the fixture's context, with a whenModal
// handler set up beforehand to act on the window it opens. The product window imports one checked
// product, the sales window's default dates are read before it is rejected, and the cost window is
// only seen to open. Its checks show each window worked on the fixture's database, clock and
// program defaults.
class SalesLaunchersTest : public salestest::SalesTest
{
};

TEST_P(SalesLaunchersTest, EachLauncherOpensItsWindowOnTheApplicationDatabase)
{
    addProduct(QStringLiteral("BRG01"), QStringLiteral("Classic Burger"), QStringLiteral("Burgers"));
    addProduct(QStringLiteral("SLD01"), QStringLiteral("Caesar Salad"), QStringLiteral("Salads"));

    testsupport::MessageScript script;
    script
        .expectConfirm(
            QStringLiteral("1 products have been selected to import.  Are you sure you want to continue?"), true)
        .expectInformation(QStringLiteral("1 product(s) were imported.\n0 product(s) were updated."));
    // Two products listed, one checked: the confirmation counts 1 and the new recipe belongs to
    // SLD01.
    whenModal<TformImportProducts>([](TformImportProducts &form) {
        ASSERT_EQ(form.productList()->count(), 2);
        form.setChecked(QStringLiteral("SLD01"), true);
        form.importProducts();
    });
    ShowImportProducts(recipeContextOf(context()), nullptr);
    // The new recipe's ideal food cost is the program's default.
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT "Food Cost Percentage" FROM "Recipe" WHERE "RIX Product Code" = ?)"),
                    { QStringLiteral("SLD01") })
                  .toDouble(),
        30);

    QDate start;
    QDate end;
    whenModal<TformImportProductSales>([&](TformImportProductSales &form) {
        start = form.startDateEdit()->date();
        end = form.endDateEdit()->date();
        form.reject();
    });
    ShowImportProductSales(recipeContextOf(context()), nullptr);
    // The fixed clock gives a default range from the day before to the same day.
    EXPECT_EQ(start, itemtest::fixedNow().date().addDays(-1));
    EXPECT_EQ(end, itemtest::fixedNow().date());

    // Set only if the cost-update window was opened.
    bool shown = false;
    whenModal<TformRIXCostUpdate>([&](TformRIXCostUpdate &form) {
        shown = true;
        form.reject();
    });
    ShowCostUpdate(recipeContextOf(context()), nullptr);
    EXPECT_TRUE(shown);
}

TALVENMARK_ON_BOTH_ENGINES(SalesLaunchersTest);

} // namespace
