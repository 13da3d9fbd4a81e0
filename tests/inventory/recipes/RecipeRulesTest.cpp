// The recipe's save rules and the lines the recipe entry edits, without a window or a database.
#include "inventory/recipes/Recipe.h"
#include "inventory/recipes/RecipeLinesModel.h"
#include "inventory/recipes/RecipeNumbers.h"

#include <gtest/gtest.h>

namespace {

// A production recipe that passes every rule: a name, the production type, production item 7 and
// yield 16. Each validation case copies it and breaks one or two fields, so the message it expects
// comes only from those fields.
Recipe production()
{
    Recipe recipe;
    recipe.name = QStringLiteral("Sauce Batch");
    recipe.type = Recipe::productionType();
    recipe.productionItem = 7;
    recipe.yield = 16;
    return recipe;
}

// Item facts for the lines model: unit 'ea', case cost 12.00, package size 1 and 12 usable units.
// A non-empty conversionUnit sets weightConversion to 1 and an empty one leaves 0. Flour and Salt
// get no conversion and Oil gets 'L', which is why only Oil's line accepts a cup.
RecipeItemInfo item(qint64 number, const QString &description, const QString &conversionUnit = {})
{
    RecipeItemInfo info;
    info.number = number;
    info.description = description;
    info.units.unitDescription = QStringLiteral("ea");
    info.conversionUnit = conversionUnit;
    info.weightConversion = conversionUnit.isEmpty() ? 0 : 1;
    info.caseCost = Money::fromCents(1200);
    info.units.packageSize = 1;
    info.units.usableQuantity = 12;
    return info;
}

// A line that belongs to the recipe itself, with the parent left at its default. Portion and
// quantity start equal, so any later difference between them comes from the model.
RecipeLine own(qint64 itemNumber, double portion)
{
    RecipeLine line;
    line.item = itemNumber;
    line.portion = portion;
    line.quantity = portion;
    line.unitOfMeasure = QStringLiteral("ea");
    return line;
}

// The same line tagged with the sub-recipe it was copied from. In the summaries, the parent number
// is what tells a copied line from an own one.
RecipeLine copied(qint64 itemNumber, double portion, qint64 parent)
{
    RecipeLine line = own(itemNumber, portion);
    line.parent = parent;
    return line;
}

// "item:portion" per line, copied lines as "item:portion<parent>".
QStringList summary(const RecipeLinesModel &model)
{
    QStringList out;
    for (int row = 0; row < model.lineCount(); ++row) {
        const RecipeLine &line = model.line(row);
        // Positions must run 1..n in row order, so each summary also checks that every move,
        // insert and removal renumbered the lines.
        EXPECT_EQ(line.position, row + 1);
        QString text = QStringLiteral("%1:%2").arg(line.item).arg(line.portion);
        if (line.isCopied())
            text += QStringLiteral("<%1>").arg(line.parent);
        out << text;
    }
    return out;
}

class LinesModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Items 1 and 2 carry only 'ea'; item 3 has the 'L' conversion that opens volume units to
        // its lines.
        QHash<qint64, RecipeItemInfo> items;
        for (const RecipeItemInfo &info : { item(1, QStringLiteral("Flour")), item(2, QStringLiteral("Salt")),
                 item(3, QStringLiteral("Oil"), QStringLiteral("L")) })
            items.insert(info.number, info);
        model.setItems(items);
        // A fixed clock, so the dateModified stamped on an edited line can be compared exactly.
        model.setClock([] { return QDateTime(QDate(2026, 3, 10), QTime(14, 30)); });
    }

    RecipeLinesModel model;
};

} // namespace

// Surrounding spaces are accepted, since " 12 " reads as 12. Empty text, words, nan, either
// infinity and an overflowing "1e999" all read as no number at all.
TEST(RecipeNumbers, ATypedNumberIsReadAndAnythingElseIsNothing)
{
    const struct
    {
        const char *typed;
        std::optional<double> read;
    } cases[] = {
        { "1.5", 1.5 },
        { " 12 ", 12 },
        { "-0.25", -0.25 },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "-inf", std::nullopt },
        { "1e999", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typedNumber(QString::fromLatin1(c.typed)), c.read);
    }
}

// Rules are checked in order and a later failure overrides an earlier one. The unnamed recipe with
// a used code gets the code message, and one with neither item nor yield gets the yield message.
TEST(RecipeValidation, ShowsTheLastRuleThatFails)
{
    struct Case
    {
        const char *name;
        Recipe recipe;
        RecipeSaveFacts facts;
        const char *expected;
    };
    Recipe noName = production();
    noName.name = QStringLiteral("  ");
    Recipe noItem = production();
    noItem.productionItem = 0;
    Recipe noYield = production();
    noYield.yield = 0;
    Recipe noItemNoYield = noYield;
    noItemNoYield.productionItem = 0;
    Recipe sold = production();
    sold.type = Recipe::standardType();
    sold.productCode = QStringLiteral("BRG01");
    Recipe unnamedSold = sold;
    unnamedSold.name.clear();
    // The first RecipeSaveFacts flag is set in the code-in-use cases and the second in the
    // item-in-its-own-lines case. Empty braces leave both flags false.
    const Case cases[] = {
        { "valid", production(), {}, "" },
        { "no name", noName, {}, "The Recipe Name cannot be left blank" },
        { "code in use", sold, { true, false },
            "The Product Code you have selected is already in use by another recipe" },
        { "code free", sold, { false, false }, "" },
        { "unnamed and code in use", unnamedSold, { true, false },
            "The Product Code you have selected is already in use by another recipe" },
        { "no production item", noItem, {}, "Production Recipes must be assigned to a production item." },
        { "no yield", noYield, {}, "Production Recipes must have a yield." },
        { "neither", noItemNoYield, {}, "Production Recipes must have a yield." },
        { "item in its own lines", production(), { false, true },
            "The linked production item can not be in the recipe." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(recipeValidationError(c.recipe, c.facts), QString::fromUtf8(c.expected)) << c.name;
}

// Only the sub-recipe type rejects copied lines; a standard recipe holding the same copied line
// passes. withTypeRules keeps, per type, only the fields that type uses.
TEST(RecipeValidation, SubRecipesHoldNoCopiesAndTypesClearWhatDoesNotApply)
{
    Recipe sub;
    sub.type = Recipe::subRecipeType();
    EXPECT_TRUE(subRecipeTypeError(sub, { own(1, 2) }).isEmpty());
    EXPECT_EQ(subRecipeTypeError(sub, { own(1, 2), copied(2, 1, 9) }),
        QStringLiteral("Sub Recipes cannot be assigned their own sub-recipes.\rYou may change the current recipe type "
                       "or remove the sub-recipes."));
    Recipe standard = sub;
    standard.type = Recipe::standardType();
    EXPECT_TRUE(subRecipeTypeError(standard, { copied(2, 1, 9) }).isEmpty());

    Recipe full = production();
    full.menuPrice = Money::fromCents(995);
    full.foodCostPercentage = 30;
    full.productCode = QStringLiteral("BRG01");
    full.yieldDescription = QStringLiteral("qt");
    // Production keeps its item but drops menu price, food cost and product code. Standard drops
    // the yield, the yield description and the item but keeps the code. Sub-recipe drops the menu
    // price and the item and keeps the code.
    const Recipe asProduction = full.withTypeRules();
    EXPECT_EQ(asProduction.menuPrice, Money());
    EXPECT_EQ(asProduction.foodCostPercentage, 0);
    EXPECT_TRUE(asProduction.productCode.isEmpty());
    EXPECT_EQ(asProduction.productionItem, 7);
    full.type = Recipe::standardType();
    const Recipe asStandard = full.withTypeRules();
    EXPECT_EQ(asStandard.yield, 0);
    EXPECT_TRUE(asStandard.yieldDescription.isEmpty());
    EXPECT_EQ(asStandard.productionItem, 0);
    EXPECT_EQ(asStandard.productCode, QStringLiteral("BRG01"));
    full.type = Recipe::subRecipeType();
    const Recipe asSub = full.withTypeRules();
    EXPECT_EQ(asSub.menuPrice, Money());
    EXPECT_EQ(asSub.productionItem, 0);
    EXPECT_EQ(asSub.productCode, QStringLiteral("BRG01"));
}

TEST_F(LinesModel, OwnLinesMovePastWholeBlocksOfCopiedLines)
{
    // Row 0 is own, rows 1 to 3 are one block copied from recipe 9, and row 4 is own. moveUp and
    // moveDown return the row the line ends on, and an own line skips the whole block in a single
    // step.
    model.setLines({ own(1, 1), copied(2, 2, 9), copied(3, 3, 9), copied(1, 4, 9), own(2, 5) });
    EXPECT_EQ(model.moveUp(0), 0) << "the first line stays";
    EXPECT_EQ(model.moveUp(2), 2) << "copied lines do not move";
    EXPECT_EQ(model.moveUp(4), 1);
    EXPECT_EQ(summary(model), (QStringList { "1:1", "2:5", "2:2<9>", "3:3<9>", "1:4<9>" }));
    EXPECT_EQ(model.moveDown(1), 4);
    EXPECT_EQ(summary(model), (QStringList { "1:1", "2:2<9>", "3:3<9>", "1:4<9>", "2:5" }));
    EXPECT_EQ(model.moveDown(4), 4) << "the last line stays";
    EXPECT_EQ(model.moveUp(4), 1);
    EXPECT_EQ(model.moveUp(1), 0);
    EXPECT_EQ(summary(model), (QStringList { "2:5", "1:1", "2:2<9>", "3:3<9>", "1:4<9>" }));
}

// putSubRecipe(9, 2, sauce) multiplies the sauce portions 0.5 and 0.25 by 2, giving 1 and 0.5.
// Each copied line's quantity keeps the sauce's own value.
TEST_F(LinesModel, ASubRecipeAddedAgainReplacesItsCopiesWhereTheyStood)
{
    model.setLines({ own(1, 1), own(2, 1) });
    const QList<RecipeLine> sauce { own(3, 0.5), own(2, 0.25) };
    model.putSubRecipe(9, 2, sauce);
    EXPECT_EQ(summary(model), (QStringList { "1:1", "2:1", "3:1<9>", "2:0.5<9>" }));
    EXPECT_EQ(model.line(2).quantity, 0.5);
    EXPECT_EQ(model.line(3).quantity, 0.25);
    ASSERT_EQ(model.moveDown(0), 3);
    EXPECT_EQ(summary(model), (QStringList { "2:1", "3:1<9>", "2:0.5<9>", "1:1" }));
    // Adding recipe 9 again with 3 batches replaces its block where it now stands, rows 1 and 2,
    // with portions 1.5 and 0.75. A new sub-recipe, 8, goes at the end, and subRecipes lists the
    // parents in row order.
    model.putSubRecipe(9, 3, sauce);
    EXPECT_EQ(summary(model), (QStringList { "2:1", "3:1.5<9>", "2:0.75<9>", "1:1" }));
    model.putSubRecipe(8, 1, { own(1, 2) });
    EXPECT_EQ(summary(model), (QStringList { "2:1", "3:1.5<9>", "2:0.75<9>", "1:1", "1:2<8>" }));
    EXPECT_EQ(model.subRecipes(), (QList<qint64> { 9, 8 }));
    model.removeSubRecipe(9);
    EXPECT_EQ(summary(model), (QStringList { "2:1", "1:1", "1:2<8>" }));
    model.removeSubRecipe(8);
    EXPECT_FALSE(model.hasCopiedLines());
}

// Copied lines are read-only and greyed. The unit column accepts only volume units, and only on an
// item with a conversion, so flour refuses 'c' and oil refuses 'bucket'.
TEST_F(LinesModel, CopiedLinesAndFixedUnitsRefuseChanges)
{
    model.setLines({ own(1, 1), copied(2, 2, 9), own(3, 1) });
    const QModelIndex copiedPortion = model.index(1, RecipeLinesModel::PortionColumn);
    EXPECT_FALSE(model.setData(copiedPortion, 5.0));
    EXPECT_FALSE(model.flags(copiedPortion).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.data(copiedPortion, RecipeLinesModel::GreyedRole).toBool());

    EXPECT_FALSE(model.setData(model.index(0, RecipeLinesModel::UnitColumn), QStringLiteral("c")))
        << "flour has no volume conversion";
    EXPECT_TRUE(model.data(model.index(0, RecipeLinesModel::UnitColumn), RecipeLinesModel::GreyedRole).toBool());
    EXPECT_FALSE(model.setData(model.index(2, RecipeLinesModel::UnitColumn), QStringLiteral("bucket")));
    EXPECT_TRUE(model.setData(model.index(2, RecipeLinesModel::UnitColumn), QStringLiteral("c")));
    EXPECT_EQ(model.line(2).unitOfMeasure, QStringLiteral("c"));
    // Oil's portion is 1, so its extended portion is one cup expressed in litres.
    EXPECT_EQ(model.line(2).extendedPortion, 0.23659) << "a cup in litres";
    for (int column : { RecipeLinesModel::CostColumn, RecipeLinesModel::SubRecipeColumn })
        EXPECT_TRUE(model.data(model.index(0, column), RecipeLinesModel::GreyedRole).toBool());

    // Choosing an item without a conversion takes its unit; one with a conversion a volume unit.
    const int row = model.appendLine();
    EXPECT_TRUE(model.setData(model.index(row, RecipeLinesModel::DescriptionColumn), qint64(2)));
    EXPECT_EQ(model.line(row).unitOfMeasure, QStringLiteral("ea"));
    // Portion and quantity are stored rounded to five decimals, 1.234567 to 1.23457, and the
    // portion is shown to three. The cost shows the same $1.235 for this item, which costs 12.00
    // for 12 usable units.
    EXPECT_TRUE(model.setData(model.index(row, RecipeLinesModel::PortionColumn), 1.234567));
    EXPECT_EQ(model.line(row).portion, 1.23457);
    EXPECT_EQ(model.line(row).quantity, 1.23457);
    EXPECT_EQ(model.line(row).dateModified, QDateTime(QDate(2026, 3, 10), QTime(14, 30)));
    EXPECT_EQ(model.data(model.index(row, RecipeLinesModel::PortionColumn), Qt::DisplayRole), QStringLiteral("1.235"));
    EXPECT_EQ(model.data(model.index(row, RecipeLinesModel::CostColumn), Qt::DisplayRole), QStringLiteral("$1.235"));
    // Choosing Oil instead switches the unit to its conversion unit 'L'. An item number missing
    // from the items table, such as 42, is refused.
    EXPECT_TRUE(model.setData(model.index(row, RecipeLinesModel::DescriptionColumn), qint64(3)));
    EXPECT_EQ(model.line(row).unitOfMeasure, QStringLiteral("L"));
    EXPECT_FALSE(model.setData(model.index(row, RecipeLinesModel::DescriptionColumn), qint64(42))) << "no such item";
}
