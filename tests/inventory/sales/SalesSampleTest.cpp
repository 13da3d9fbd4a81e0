// The three windows on the sample register and inventory, rendered for people to look at, and
// the sample register's whole range of business days imported and posted as a manager would.
#include "app/common/RixCommon.h"
#include "inventory/list/InventoryDetailsData.h"
#include "inventory/sales/ProductImport.h"
#include "inventory/sales/SalesImport.h"
#include "inventory/sales/SalesPosting.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "inventory/sales/ui/TformRIXCostUpdate.h"
#include "inventory/sample/SampleInventory.h"
#include "platform/db/SqlValues.h"
#include "server/provisioning/RegisterSampleData.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/Screenshot.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Each test starts from the recipe fixture's database, with the register's sample data and the
// sample inventory added on top.
class SalesSample : public recipetest::RecipeTest
{
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        // If the base setup skipped the test or failed fatally, nothing is seeded and the test
        // body does not run against a half-made database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The register's sample orders are seeded before the sample inventory is provisioned for
        // the same base date; a failed provisioning stops the test.
        server::seedRegisterSampleData(db);
        ASSERT_TRUE(sample::provisionSampleInventory(db, server::sampleBaseDate()));
    }

    // The first of SampleSalesDays business days ending on the base date, both ends included: with
    // 7 days and a base date of the 20th, this gives the 14th, and the 14th through the 20th make
    // 7 days.
    static QDate firstDay() { return server::sampleBaseDate().addDays(1 - server::SampleSalesDays); }

    // Lines of paid or refunded orders sold as a recipe of a product type that keeps stock and
    // not yet taken over.
    qint64 linesWaiting() const
    {
        // The bound values are true for the type's Inventory flag and false for the posted flag,
        // so a NULL or false "Posted To Inventory" both count as still waiting.
        return db
            .scalar(
                QStringLiteral(
                    R"(SELECT COUNT(*) FROM "OrderItems" oi INNER JOIN "Order" o ON o."Number" = oi."Order Number" )"
                    R"(INNER JOIN "ProductType" t ON t."Code" = oi."Type" )"
                    R"(WHERE o."Payment Status" IN ('Paid', 'Refund') AND t."Inventory" = ? )"
                    R"(AND oi."Product" IN (SELECT "RIX Product Code" FROM "Recipe") )"
                    R"(AND (oi."Posted To Inventory" IS NULL OR oi."Posted To Inventory" = ?))"),
                { true, false })
            .toLongLong();
    }

    qint64 itemNamed(const QString &description) const
    {
        // The tests treat 0 as no item with that description.
        return db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Inventory" WHERE "Description" = ?)"), { description })
            .toLongLong();
    }
};

TEST_P(SalesSample, SmokeRendersTheProductImport)
{
    // The form gets a fixed clock and a default price of 3000 cents, which is $30.00.
    TformImportProducts form(
        sales::ProductImport(db, [] { return itemtest::fixedNow(); }), [] { return Money::fromCents(3000); });
    form.loadProducts();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import Products"));
    // More than 30 rows are required first, so ticking rows 2, 3 and 7 below cannot run past the
    // list.
    ASSERT_GT(form.productList()->count(), 30);
    EXPECT_EQ(form.productList()->item(0)->text(), QStringLiteral("ALC01 - Draft Lager"));
    for (int row : { 2, 3, 7 })
        form.productList()->item(row)->setCheckState(Qt::Checked);
    testsupport::saveScreen(&form, QStringLiteral("TformImportProducts"));
}

TEST_P(SalesSample, SmokeRendersTheSalesImport)
{
    TformImportProductSales::Environment env;
    env.database = db;
    env.now = [] { return itemtest::fixedNow(); };
    TformImportProductSales form(env);
    // The range covers every business day of the sample register, so the screenshot shows the
    // whole span.
    form.setRange(firstDay(), server::sampleBaseDate());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import Recipe Sales"));
    EXPECT_EQ(form.height(), TformImportProductSales::OpeningHeight);
    EXPECT_EQ(form.importButton()->text(), QStringLiteral("Import Recipe Sales"));
    testsupport::saveScreen(&form, QStringLiteral("TformImportProductSales"));
}

TEST_P(SalesSample, SmokeRendersTheCostUpdate)
{
    TformRIXCostUpdate form(db);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Update Recipe Costs"));
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("labHeading"))->text(),
        QStringLiteral("Talvenmark Product Cost Update"));
    testsupport::saveScreen(&form, QStringLiteral("TformRIXCostUpdate"));
}

// The flow is to import every register product as a recipe, import and post the whole range of
// sales, then check stock, history and that repeating both steps changes nothing.
TEST_P(SalesSample, TheWholeRegisterIsImportedAndPostedOnce)
{
    auto now = [] { return itemtest::fixedNow(); };
    sales::ProductImport products(db, now);
    QStringList codes;
    for (const sales::RegisterProduct &product : products.products())
        codes << product.code;
    const sales::ProductImportResult recipes = products.importProducts(codes, Money::fromCents(3000));
    // Each code ends up either newly imported or updated, so the two counts together equal the
    // number of codes.
    EXPECT_EQ(recipes.imported + recipes.updated, codes.size());
    // The second import of the same codes must add nothing new.
    EXPECT_EQ(products.importProducts(codes, Money::fromCents(3000)).imported, 0);

    const qint64 patties = itemNamed(QStringLiteral("Burger Patties 6 oz"));
    ASSERT_NE(patties, 0);
    // Stock before posting, so that after posting the test can see the sold patties come off.
    const double pattiesBefore = stock::stockOnHand(db, int(patties)).onHand;
    const qint64 waiting = linesWaiting();
    ASSERT_GT(waiting, 500);

    sales::SalesImport import(db, now);
    EXPECT_TRUE(import.hasPendingOrders(firstDay(), server::sampleBaseDate()));
    // The import must take over exactly the lines that linesWaiting counted, which ties its
    // selection to the same payment status, stock type and recipe rules.
    EXPECT_EQ(import.ImportOrderSales(firstDay(), server::sampleBaseDate()), waiting);
    EXPECT_EQ(linesWaiting(), 0);
    const sales::PostingResult posted = sales::SalesPosting(db, now).post();
    EXPECT_GT(posted.salesRows, 0);
    // No Sales row may be left unposted, whether the flag is NULL or false.
    EXPECT_EQ(sampletest::rowCount(db, QStringLiteral("Sales"),
                  QStringLiteral(R"("Posted to Reductions" IS NULL OR "Posted to Reductions" = ?)"), { false }),
        0);
    const QStringList failures = sampletest::stockEqualityFailures(db);
    // Only the first 10 failures are printed, to keep the message readable.
    EXPECT_TRUE(failures.isEmpty()) << failures.mid(0, 10).join(QLatin1Char('\n')).toStdString();

    // The item's details show the sales of the days just imported, and less stock.
    const InventoryHistory sold = InventoryDetailsData(db).history(
        patties, InventoryHistoryKind::Sales, { server::sampleBaseDate().addDays(-7), server::sampleBaseDate() });
    // The window from seven days before the base date through the base date spans 8 days, so at
    // least 7 rows means nearly every day has a sale.
    EXPECT_GE(sold.rows.size(), 7);
    EXPECT_LT(stock::stockOnHand(db, int(patties)).onHand, pattiesBefore);

    // The digest taken here must survive a second import and a second posting, each of which has
    // to report zero work.
    const QString digest = sampletest::inventoryDigest(db);
    EXPECT_EQ(import.ImportOrderSales(firstDay(), server::sampleBaseDate()), 0);
    EXPECT_EQ(sales::SalesPosting(db, now).post().salesRows, 0);
    EXPECT_EQ(sampletest::inventoryDigest(db), digest);
}

// Each TEST_P above runs once for each database engine, which is the test parameter.
TALVENMARK_ON_BOTH_ENGINES(SalesSample);

} // namespace
