/*
 * Test fixture helpers that write recipe data straight into the test database. Items, recipes and
 * recipe lines are inserted with plain SQL, and the new row's "Number" is returned so that tests
 * can link rows to each other. addLine numbers each line after the recipe's existing lines, and
 * includeSubRecipe builds on it to copy a sub-recipe's lines. lineSummary reads the lines back as
 * short strings that tests can compare, and recipeContext supplies a fixed clock and permission
 * check to the code under test.
 */
#include "tests/inventory/recipes/RecipeFixture.h"

#include "app/common/RixCommon.h"
#include "app/services/ui/TdcApplicationServices.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sample/SampleChecks.h"

#include <QSqlQuery>

namespace recipetest {

void RecipeTest::SetUp()
{
    listtest::InventoryListTest::SetUp();
    // Stops here if the base fixture's setup stopped, so the option is never written in that case.
    if (testsupport::setUpStopped())
        return;
    ApplicationServices().SetProgramOptionString(QStringLiteral("Default FCP"), QStringLiteral("30"));
}

ItemSpec oilSpec()
{
    return { QStringLiteral("Oil"), Money::fromCents(1200), 1, 4, QStringLiteral("qt"), QStringLiteral("qt"), 1 };
}

void PantryRecipeTest::SetUp()
{
    RecipeTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    // Flour and salt take ItemSpec's defaults; oil is added last.
    flour = addItem(ItemSpec { QStringLiteral("Flour") });
    salt = addItem(ItemSpec { QStringLiteral("Salt") });
    oil = addItem(oilSpec());
}

void RecipeTest::TearDown()
{
    listtest::InventoryListTest::TearDown();
}

RecipeContext RecipeTest::recipeContext()
{
    RecipeContext context;
    context.database = db;
    context.now = testsupport::fixedClock();
    context.serverClock = [] { return itemtest::fixedNow().addSecs(60); };
    // Captures this and reads allowedOperations on each call, so changes made after the context is
    // built still apply, and the context must not outlive the fixture.
    context.canUserDoOperation = [this](int operation) { return allowedOperations.contains(operation); };
    context.defaultFoodCostPercentage = [] { return Money::fromUnits(300000); };
    return context;
}

qint64 RecipeTest::addItem(const ItemSpec &spec)
{
    // Starts from countedBy's item, then overwrites its fields; the alert unit is set to the
    // counting unit.
    InventoryItem item = listtest::countedBy(spec.unit, spec.packageSize, spec.usableQuantity);
    item.description = spec.description;
    item.unitDescription = spec.unit;
    item.alertUnit = spec.unit;
    item.caseCost = spec.caseCost;
    item.conversionUnit = spec.conversionUnit;
    item.weightConversion = spec.weightConversion;
    return addItem(item);
}

qint64 RecipeTest::addRecipe(const QString &name, const QString &type, const QString &code)
{
    return db.insert(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Recipe Type", "RIX Product Code", )"
                                    R"("Menu Price", "Food Cost Percentage") VALUES (?, ?, ?, ?, ?))"),
        { name, type, code, Money().toVariant(), 0.0 }, QStringLiteral("Number"));
}

qint64 RecipeTest::addLine(
    qint64 recipe, qint64 item, double portion, const QString &unit, qint64 parent, double quantity)
{
    // Appends after the recipe's current lines: a recipe's first line gets 1, and a recipe with
    // two lines gets 3 next.
    const int position
        = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "RecipeItems" WHERE "Recipe Number" = ?)"), { recipe })
              .toInt()
        + 1;
    // A negative quantity, such as the default -1, stores the portion as the quantity. The
    // modified date is one day before the fixed clock's time.
    return db.insert(QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                                    R"("Extended Portion", "Unit of Measure", "Recipe Parent", "Quantity", )"
                                    R"("Position", "Date Modified") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        { recipe, item, portion, portion, unit, parent, quantity < 0 ? portion : quantity, position,
            db::dateTimeValue(itemtest::fixedNow().addDays(-1)) },
        QStringLiteral("Number"));
}

void RecipeTest::includeSubRecipe(qint64 recipe, qint64 sub, double multiplier)
{
    // Each copied line is scaled and rounded, names sub as its parent, and keeps the sub's portion
    // as its quantity: portion 1.5 with multiplier 2 gives 3, with quantity 1.5.
    for (const RecipeLine &line : lines(sub))
        addLine(recipe, line.item, Round5(multiplier * line.portion), line.unitOfMeasure, sub, line.portion);
}

void RecipeTest::setProductionItem(qint64 recipe, qint64 item, double yield)
{
    db.exec(QStringLiteral(R"(UPDATE "Recipe" SET "Production Recipe" = ?, "Yield" = ? WHERE "Number" = ?)"),
        { item, yield, recipe });
}

QStringList RecipeTest::lineSummary(qint64 recipe) const
{
    QSqlQuery q = db.exec(
        QStringLiteral(R"(SELECT i."Description", ri."Portion", s."Name", ri."Position" )"
                       R"(FROM "RecipeItems" ri LEFT JOIN "Inventory" i ON i."Number" = ri."Inventory Number" )"
                       R"(LEFT JOIN "Recipe" s ON s."Number" = ri."Recipe Parent" )"
                       R"(WHERE ri."Recipe Number" = ? ORDER BY ri."Position", ri."Number")"),
        { recipe });
    QStringList summary;
    int expectedPosition = 0;
    while (q.next()) {
        QString text = QStringLiteral("%1 %2").arg(q.value(0).toString()).arg(q.value(1).toDouble());
        if (!q.value(2).isNull())
            text += QStringLiteral(" <%1>").arg(q.value(2).toString());
        // Counts rows in order, so positions 1, 2, 4 mark the third row " @4".
        if (q.value(3).toInt() != ++expectedPosition)
            text += QStringLiteral(" @%1").arg(q.value(3).toInt());
        summary << text;
    }
    return summary;
}

QString RecipeTest::digest() const
{
    return sampletest::inventoryDigest(db);
}

} // namespace recipetest
