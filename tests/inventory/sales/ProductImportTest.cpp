// The register's products made into recipes: counts, refreshing, categories, codes and names
// with dashes, the window's questions, a failure that keeps nothing, and a second import.
#include "inventory/sales/ProductImport.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "inventory/sales/ui/TformImportProducts.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sales/SalesFixture.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/MessageScript.h"

#include <QListWidget>
#include <QSqlQuery>

namespace {

class ProductImportTest : public salestest::SalesTest
{
protected:
    // Each call builds a ProductImport on the test database, with the fixed time.
    sales::ProductImport productImport() const
    {
        return sales::ProductImport(db, [] { return itemtest::fixedNow(); });
    }

    std::unique_ptr<TformImportProducts> newForm() const
    {
        // The second argument gives new recipes their food cost percentage; 30.00 here appears as
        // 30 in recipeOf.
        auto form = std::make_unique<TformImportProducts>(productImport(), [] { return Money::fromCents(3000); });
        // Fills the product list that the tests then read and tick.
        form->loadProducts();
        return form;
    }

    // "name | category | menu price | type | food cost % | lines" of the recipe selling `code`.
    QString recipeOf(const QString &code) const
    {
        // One entry per recipe selling the code, in number order, joined with " // "; an empty
        // string means no recipe. The price prints through Money::toString with four decimals
        // (10.9500), and the last column counts the recipe's lines.
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT r."Name", r."Category", r."Menu Price", r."Recipe Type", )"
                                             R"(r."Food Cost Percentage", (SELECT COUNT(*) FROM "RecipeItems" ri )"
                                             R"(WHERE ri."Recipe Number" = r."Number") FROM "Recipe" r )"
                                             R"(WHERE r."RIX Product Code" = ? ORDER BY r."Number")"),
            { code });
        QStringList recipes;
        while (q.next())
            recipes << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                           .arg(q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)).toString(),
                               q.value(3).toString())
                           .arg(q.value(4).toDouble())
                           .arg(q.value(5).toLongLong());
        return recipes.join(QStringLiteral(" // "));
    }

    QStringList categories() const
    {
        // Sorted, so a comparison does not depend on insertion order.
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "Description" FROM "RecipeCategory" ORDER BY "Description")"));
        QStringList result;
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    // SDE01 has no category, and SLD01's "salads" differs only in letter case from the "Salads"
    // row one test adds first.
    void addProducts()
    {
        addProduct(QStringLiteral("BRG01"), QStringLiteral("Classic Burger"), QStringLiteral("Burgers"),
            Money::fromCents(1095));
        addProduct(
            QStringLiteral("BRG02"), QStringLiteral("Bacon Burger"), QStringLiteral("Burgers"), Money::fromCents(1295));
        addProduct(
            QStringLiteral("FSH-1"), QStringLiteral("Fish - Chips"), QStringLiteral("Mains"), Money::fromCents(1450));
        addProduct(QStringLiteral("SDE01"), QStringLiteral("Side Salad"), QString(), Money::fromCents(495));
        addProduct(
            QStringLiteral("SLD01"), QStringLiteral("Caesar Salad"), QStringLiteral("salads"), Money::fromCents(925));
    }
};

TEST_P(ProductImportTest, TickedProductsBecomeOrRefreshRecipesAndAreCountedExactly)
{
    addProducts();
    db.exec(QStringLiteral(R"(INSERT INTO "RecipeCategory" ("Description") VALUES ('Salads'))"));
    // The Caesar salad has a recipe already, with its own lines, type and food cost.
    const qint64 romaine = addStockedItem(QStringLiteral("Romaine"), 10);
    const qint64 caesar = addRecipe(QStringLiteral("Old Caesar"), QStringLiteral("Standard"), QStringLiteral("SLD01"));
    addLine(caesar, romaine, 3);
    db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Food Cost Percentage" = 26 WHERE "Number" = ?)"), { caesar });

    // GONE is no product, so it counts in neither total: four new recipes, and SLD01 refreshed.
    const sales::ProductImportResult first
        = productImport().importProducts({ QStringLiteral("BRG01"), QStringLiteral("BRG02"), QStringLiteral("FSH-1"),
                                             QStringLiteral("SDE01"), QStringLiteral("SLD01"), QStringLiteral("GONE") },
            Money::fromCents(3000));
    EXPECT_EQ(first.imported, 4);
    EXPECT_EQ(first.updated, 1);
    EXPECT_EQ(sales::ProductImport::resultText(first),
        QStringLiteral("4 product(s) were imported.\n1 product(s) were updated."));

    EXPECT_EQ(
        recipeOf(QStringLiteral("BRG01")), QStringLiteral("Classic Burger | Burgers | 10.9500 | Standard | 30 | 0"));
    EXPECT_EQ(recipeOf(QStringLiteral("FSH-1")), QStringLiteral("Fish - Chips | Mains | 14.5000 | Standard | 30 | 0"));
    EXPECT_EQ(recipeOf(QStringLiteral("SDE01")), QStringLiteral("Side Salad |  | 4.9500 | Standard | 30 | 0"));
    // The refresh takes name, category and price from the product but keeps the recipe's 26 food
    // cost and its one line.
    EXPECT_EQ(recipeOf(QStringLiteral("SLD01")), QStringLiteral("Caesar Salad | salads | 9.2500 | Standard | 26 | 1"));
    // Two products share a new category: one row. An existing one in another letter case stays one.
    EXPECT_EQ(
        categories(), QStringList({ QStringLiteral("Burgers"), QStringLiteral("Mains"), QStringLiteral("Salads") }));

    // Again: everything is refreshed, nothing is added.
    const QString digest = sampletest::inventoryDigest(db);
    // All five now have recipes, so this run only updates, and the inventory digest taken before
    // must be unchanged.
    const sales::ProductImportResult second
        = productImport().importProducts({ QStringLiteral("BRG01"), QStringLiteral("BRG02"), QStringLiteral("FSH-1"),
                                             QStringLiteral("SDE01"), QStringLiteral("SLD01") },
            Money::fromCents(2500));
    EXPECT_EQ(second.imported, 0);
    EXPECT_EQ(second.updated, 5);
    EXPECT_EQ(sampletest::inventoryDigest(db), digest);
}

TEST_P(ProductImportTest, TheWindowListsEveryProductAndAsksBeforeItImports)
{
    addProducts();
    // An inactive product is still listed, as the five entries below show.
    db.exec(QStringLiteral(R"(UPDATE "Product" SET "Inactive" = ? WHERE "Code" = 'BRG02')"), { true });
    auto form = newForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Import Products"));
    QStringList entries;
    // Entries read "code - description", so the dashes in "FSH-1" and "Fish - Chips" appear as
    // stored; every box starts unchecked.
    for (int row = 0; row < form->productList()->count(); ++row) {
        entries << form->productList()->item(row)->text();
        EXPECT_EQ(form->productList()->item(row)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(entries,
        QStringList({ QStringLiteral("BRG01 - Classic Burger"), QStringLiteral("BRG02 - Bacon Burger"),
            QStringLiteral("FSH-1 - Fish - Chips"), QStringLiteral("SDE01 - Side Salad"),
            QStringLiteral("SLD01 - Caesar Salad") }));

    {
        testsupport::MessageScript script;
        script.expectInformation(QStringLiteral("No products have been selected to import."));
        EXPECT_FALSE(form->importProducts());
    }
    // Ticking all and then clearing all leaves none ticked, so only the two set below count.
    form->setAllChecked(true);
    form->setAllChecked(false);
    form->setChecked(QStringLiteral("FSH-1"), true);
    form->setChecked(QStringLiteral("BRG02"), true);
    {
        testsupport::MessageScript script;
        script.expectConfirm(
            QStringLiteral("2 products have been selected to import.  Are you sure you want to continue?"), false);
        // Answering No writes no recipe at all.
        EXPECT_FALSE(form->importProducts());
        EXPECT_EQ(sampletest::rowCount(db, QStringLiteral("Recipe")), 0);
    }
    {
        testsupport::MessageScript script;
        script
            .expectConfirm(
                QStringLiteral("2 products have been selected to import.  Are you sure you want to continue?"), true)
            .expectInformation(QStringLiteral("2 product(s) were imported.\n0 product(s) were updated."));
        EXPECT_TRUE(form->importProducts());
        // A finished import accepts the dialog.
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    EXPECT_EQ(recipeOf(QStringLiteral("FSH-1")), QStringLiteral("Fish - Chips | Mains | 14.5000 | Standard | 30 | 0"));
    EXPECT_EQ(
        recipeOf(QStringLiteral("BRG02")), QStringLiteral("Bacon Burger | Burgers | 12.9500 | Standard | 30 | 0"));
}

TEST_P(ProductImportTest, AFailedImportKeepsNothingAndTheWindowOpenWithItsTicks)
{
    addProducts();
    auto form = newForm();
    form->setChecked(QStringLiteral("SDE01"), true); // no category: its recipe comes first
    form->setChecked(QStringLiteral("SLD01"), true); // its new category cannot be written
    // Dropping the table makes SLD01's new category fail after SDE01's recipe has already been
    // written.
    db.exec(QStringLiteral(R"(DROP TABLE "RecipeCategory")"));

    // Yes to the question; the error carries the database engine's own words.
    class AnswerYes : public Messages::Presenter
    {
    public:
        // Stands in for the real message boxes: it records each one and answers Yes to the
        // confirmation and Ok to anything else.
        Messages::Answer show(Messages::Kind kind, const QString &text, const QString &, bool) override
        {
            boxes.append({ kind, text });
            return kind == Messages::Kind::Confirmation ? Messages::Answer::Yes : Messages::Answer::Ok;
        }
        QList<QPair<Messages::Kind, QString>> boxes;
    };
    auto presenter = std::make_shared<AnswerYes>();
    // install answers the presenter it replaces, which is put back straight after the import so
    // later code sees it again.
    const auto previous = Messages::install(presenter);
    const bool imported = form->importProducts();
    Messages::install(previous);

    EXPECT_FALSE(imported);
    EXPECT_NE(form->result(), QDialog::Accepted);
    // Exactly two boxes: the confirmation, then the error.
    ASSERT_EQ(presenter->boxes.size(), 2);
    EXPECT_EQ(presenter->boxes[1].first, Messages::Kind::Error);
    EXPECT_FALSE(presenter->boxes[1].second.isEmpty());
    EXPECT_EQ(sampletest::rowCount(db, QStringLiteral("Recipe")), 0) << "the first product's recipe went back too";
    // Rows 3 and 4 are SDE01 and SLD01 in the list's order.
    EXPECT_EQ(form->productList()->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(form->productList()->item(4)->checkState(), Qt::Checked);
}

TALVENMARK_ON_BOTH_ENGINES(ProductImportTest);

} // namespace
