// The recipe windows on the sample inventory, rendered for people to look at, and the sample's
// recipes as the windows find them.
#include "app/frame/ui/TformAppFrame.h"
#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "inventory/recipes/RecipeCost.h"
#include "inventory/recipes/RecipeData.h"
#include "inventory/recipes/ui/TformCenterRecipe.h"
#include "inventory/recipes/ui/TformMEReport.h"
#include "inventory/recipes/ui/TformRecipeEntry.h"
#include "inventory/recipes/ui/TformRecipeProduction.h"
#include "inventory/recipes/ui/TformRecipeProjection.h"
#include "inventory/recipes/ui/TformRecipeSelection.h"
#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/recipes/RecipeFixture.h"
#include "tests/support/CenterFrame.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QTableView>

using recipetest::RecipeTest;

// The recipe windows, run over a freshly provisioned sample inventory dated 2025-03-02. SetUp
// returns early when the base set-up stopped, so provisioning runs only on a database that got
// through that set-up.
class RecipeWindowsSmoke : public RecipeTest
{
protected:
    void SetUp() override
    {
        RecipeTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1002, 1010, 1011 };
        ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    }

    // A name that matches no recipe yields an invalid value and therefore 0. The tests look up
    // names the sample is expected to hold.
    qint64 recipeNamed(const QString &name) const
    {
        return db.scalar(QStringLiteral(R"(SELECT "Number" FROM "Recipe" WHERE "Name" = ?)"), { name }).toLongLong();
    }
};

TEST_P(RecipeWindowsSmoke, SmokeRendersTheRecipesCenter)
{
    TformAppFrame frame;
    testsupport::hostCenters(frame);
    auto center = std::make_unique<TformCenterRecipe>(context());
    testsupport::showCenterIn(frame, *center);
    // The sample is expected to hold at least 24 recipes in the center's list, under the caption
    // "Recipes List".
    EXPECT_GE(center->MainListForm()->queryList->rowCount(), 24);
    EXPECT_EQ(frame.mainCaption(), QStringLiteral("Recipes List"));
    testsupport::saveScreen(&frame, QStringLiteral("TformCenterRecipe"));
    center.reset();
}

TEST_P(RecipeWindowsSmoke, SmokeRendersTheRecipeEntryWithACopiedBlock)
{
    // House Salad starts with a copied line, so the screenshot shows a copied block. A cost other
    // than "0.00" shows the lines were costed.
    TformRecipeEntry form(recipeContext());
    ASSERT_TRUE(form.openEdit(recipeNamed(QStringLiteral("House Salad"))));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Recipe Entry"));
    ASSERT_GT(form.linesModel()->lineCount(), 3);
    EXPECT_TRUE(form.linesModel()->isCopied(0));
    EXPECT_NE(form.figureText("labRecipeCost"), QStringLiteral("0.00"));
    // The last line is made current before the capture, so the picture shows a selected row at the
    // bottom of the grid.
    form.grid()->setCurrentIndex(form.linesModel()->index(form.linesModel()->lineCount() - 1, 1));
    testsupport::saveScreen(&form, QStringLiteral("TformRecipeEntry"));
}

namespace {

// The application's font for the life of the scope.
class FontScope
{
public:
    // Sets the point size for the whole application and restores the saved font in the destructor.
    // The font is therefore restored even when an ASSERT inside the loop returns from the test
    // early.
    explicit FontScope(int points)
        : m_original(QApplication::font())
    {
        QFont font = m_original;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~FontScope() { QApplication::setFont(m_original); }

private:
    QFont m_original;
};

} // namespace

// Opened from the Recipes center, the entry is centred on the main window, which fills the laptop
// screen. At the tests' font and at a desktop's 12-point one, where the fixed dialog is nearly as
// high as the room the laptop leaves, its frame lies inside that room, the title bar on screen.
TEST_P(RecipeWindowsSmoke, TheRecipeEntryOpensOnTheLaptopWithItsTitleBarOnScreen)
{
    // A 1366x768 screen, tried at the tests' 9-point font and at 12 points. The main window fills
    // the screen's available area and becomes the entry's parent, so the entry is placed relative
    // to it.
    QScreen *laptop = testsupport::testScreen(QSize(1366, 768));
    ASSERT_NE(laptop, nullptr);
    for (const int points : { 9, 12 }) {
        const FontScope font(points);
        QWidget main;
        main.setGeometry(laptop->availableGeometry());
        main.show();
        TformRecipeEntry form(recipeContext(), &main);
        ASSERT_TRUE(form.openEdit(recipeNamed(QStringLiteral("House Salad"))));
        form.show();
        // Pending events are handled before measuring, so the frame geometry reflects where the
        // shown dialog was actually placed.
        QApplication::processEvents();
        const QRect room = testsupport::roomForWindows(laptop);
        const QRect framed = testsupport::withFrame(&form);
        EXPECT_TRUE(room.contains(framed)) << points << " points: " << framed.width() << "x" << framed.height()
                                           << " at " << framed.x() << "," << framed.y();
    }
}

TEST_P(RecipeWindowsSmoke, SmokeRendersTheSubRecipeChooser)
{
    TformRecipeSelection chooser(db);
    chooser.load({ 0 }, false);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Recipe Selection"));
    EXPECT_TRUE(chooser.names().contains(QStringLiteral("Burger Garnish")));
    // Typing 2 in the quantity field only fills the screenshot; nothing is checked after it.
    chooser.quantityEdit()->setText(QStringLiteral("2"));
    testsupport::saveScreen(&chooser, QStringLiteral("TformRecipeSelection"));
}

TEST_P(RecipeWindowsSmoke, SmokeRendersTheCalculatorWithAShortIngredient)
{
    TformRecipeProjection form(db);
    form.loadRecipes();
    form.findRecipe(QStringLiteral("Classic Burger"));
    form.quantityEdit()->setText(QStringLiteral("500"));
    // setText does not emit textEdited, so the signal is emitted by hand to run the recalculation
    // that a typed quantity triggers.
    emit form.quantityEdit()->textEdited(QStringLiteral("500"));
    bool anyShort = false;
    for (int row = 0; row < form.lines()->rowCount(); ++row)
        anyShort = anyShort || form.lines()->index(row, 0).data(RecipeProjectionModel::ShortRole).toBool();
    EXPECT_TRUE(anyShort) << "500 burgers need more than the walk-in holds";
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Recipe Calculator"));
    testsupport::saveScreen(&form, QStringLiteral("TformRecipeProjection"));
}

TEST_P(RecipeWindowsSmoke, SmokeRendersTheProductionWindow)
{
    // A fixed clock and date keep the production window's contents, and so its screenshot, the
    // same on every run.
    TformRecipeProduction form(db, testsupport::fixedClock());
    form.setDate(itemtest::fixedNow());
    form.loadRecipes();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Multiple Production Recipe Entry"));
    EXPECT_GE(form.grid()->model()->rowCount(), 2);
    form.setBatches(0, QStringLiteral("2"));
    testsupport::saveScreen(&form, QStringLiteral("TformRecipeProduction"));
}

TEST_P(RecipeWindowsSmoke, SmokeRendersMenuEngineeringBuiltOverTheSampleSales)
{
    TformMEReport form(db, QDate(2025, 3, 2), {});
    const MenuPeriod period = form.period();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Menu Engineering"));
    EXPECT_LE(period.last, QDate(2025, 3, 2));
    // The period ends no later than the report date and spans at least DefaultBusinessDays days.
    // Building over the sample sales must place at least one item in each of the four menu
    // classes.
    EXPECT_GE(period.first.daysTo(period.last), MenuEngineering::DefaultBusinessDays - 1);
    ASSERT_TRUE(form.BuildMenuEngineering());
    const MenuRating &rating = form.result()->rating;
    EXPECT_GT(rating.itemsSold, 0);
    EXPECT_GE(rating.rows.size(), 10);
    for (MenuClass menuClass : { MenuClass::Star, MenuClass::Plowhorse, MenuClass::Puzzle, MenuClass::Dog })
        EXPECT_GT(rating.count(menuClass), 0) << menuClassName(menuClass).toStdString();
    EXPECT_EQ(form.figureText("labRecipes"), QString::number(rating.rows.size()));
    testsupport::saveScreen(&form, QStringLiteral("TformMEReport"));
}

TEST_P(RecipeWindowsSmoke, TheSampleRecipesAreCostedAndNestSubRecipes)
{
    // Every production recipe has priced its produced item the way its Save would.
    QSqlQuery production = db.exec(QStringLiteral(R"(SELECT r."Number", r."Name", i."Case Cost" FROM "Recipe" r )"
                                                  R"(INNER JOIN "Inventory" i ON i."Number" = r."Production Recipe" )"
                                                  R"(WHERE r."Recipe Type" = 'Production')"));
    struct Produced
    {
        qint64 recipe;
        QString name;
        Money caseCost;
    };
    QList<Produced> produced;
    while (production.next())
        produced.append({ production.value(0).toLongLong(), production.value(1).toString(),
            Money::fromVariant(production.value(2)) });
    for (const Produced &p : std::as_const(produced))
        EXPECT_EQ(recipeCostShown(recipeCost(db, p.recipe)), p.caseCost) << p.name.toStdString();
    EXPECT_GE(produced.size(), 2);
    // A recipe takes in a sub-recipe that itself holds another.
    const QVariant nested = db.scalar(QStringLiteral(
        R"(SELECT outer_line."Recipe Number" FROM "RecipeItems" outer_line WHERE outer_line."Recipe Parent" IN )"
        R"((SELECT inner_line."Recipe Number" FROM "RecipeItems" inner_line WHERE inner_line."Recipe Parent" <> 0) )"
        R"(LIMIT 1)"));
    ASSERT_TRUE(nested.isValid());

    // Saving the innermost sub-recipe unchanged leaves every recipe line as it was.
    const qint64 vinaigrette = recipeNamed(QStringLiteral("House Vinaigrette"));
    const QStringList before = lineSummary(nested.toLongLong());
    // Saving the House Vinaigrette with its own lines must give no warnings and leave the nesting
    // recipe's lines unchanged.
    const RecipeWriteResult result = recipeData().save(
        *recipeData().find(vinaigrette), lines(vinaigrette), Money(), itemtest::fixedNow(), itemtest::fixedNow());
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_EQ(lineSummary(nested.toLongLong()), before);
}

TALVENMARK_ON_BOTH_ENGINES(RecipeWindowsSmoke);
