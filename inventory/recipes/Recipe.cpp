/*
 * Holds the plain rules on a single recipe that the entry and the save share: which fields a
 * recipe type keeps, the unit list for volume lines, a line's extended portion, and the texts that
 * refuse a save. None of these functions reads the database; their callers hand in the recipe, its
 * lines and what the database says about it.
 */
#include "inventory/recipes/Recipe.h"

#include "app/common/RixCommon.h"

#include <algorithm>

// Works on a copy, so the draft stays as the user left it. A type other than the three known ones
// passes through unchanged.
Recipe Recipe::withTypeRules() const
{
    Recipe recipe = *this;
    if (recipe.type == standardType()) {
        recipe.yield = 0;
        recipe.yieldDescription.clear();
        recipe.productionItem = 0;
    } else if (recipe.type == subRecipeType()) {
        recipe.productionItem = 0;
        recipe.menuPrice = Money();
        recipe.foodCostPercentage = 0;
    } else if (recipe.type == productionType()) {
        recipe.menuPrice = Money();
        recipe.foodCostPercentage = 0;
        recipe.productCode.clear();
    }
    return recipe;
}

QStringList recipeVolumeUnits()
{
    return { QStringLiteral("tsp"), QStringLiteral("tbsp"), QStringLiteral("fl oz"), QStringLiteral("c"),
        QStringLiteral("pt"), QStringLiteral("qt"), QStringLiteral("gal"), QStringLiteral("L"), QStringLiteral("mL"),
        QStringLiteral("imp fl oz"), QStringLiteral("imp pt"), QStringLiteral("imp qt"), QStringLiteral("imp gal") };
}

// Example: portion 2 of an item with weightConversion 8 converts 16 from the line's unit to the
// item's conversion unit. An item without conversion keeps the portion and ignores unitOfMeasure.
double extendedPortionOf(const RecipeItemInfo &item, double portion, const QString &unitOfMeasure)
{
    if (item.hasConversion())
        return Round5(ConvertVolume(unitOfMeasure, item.conversionUnit, portion * item.weightConversion));
    return Round5(portion);
}

QString recipeValidationError(const Recipe &recipe, const RecipeSaveFacts &facts)
{
    const bool production = recipe.type == Recipe::productionType();
    struct Rule
    {
        bool fails;
        const char *text;
    };
    // Every rule is evaluated. A later failing entry overwrites the message, so with a blank name
    // and a production recipe without an item the answer is the production-item text.
    const Rule rules[] = {
        { recipe.name.trimmed().isEmpty(), "The Recipe Name cannot be left blank" },
        { !recipe.productCode.isEmpty() && facts.productCodeHeldByOther,
            "The Product Code you have selected is already in use by another recipe" },
        { production && recipe.productionItem == 0, "Production Recipes must be assigned to a production item." },
        { production && recipe.yield == 0, "Production Recipes must have a yield." },
        { production && recipe.productionItem != 0 && facts.productionItemInLines,
            "The linked production item can not be in the recipe." },
    };
    QString message;
    for (const Rule &rule : rules)
        if (rule.fails)
            message = QString::fromUtf8(rule.text);
    return message;
}

QString subRecipeTypeError(const Recipe &recipe, const QList<RecipeLine> &lines)
{
    if (recipe.type != Recipe::subRecipeType())
        return {};
    // Copied lines are the only sign of an included sub-recipe, so any one of them refuses a
    // sub-recipe.
    if (std::none_of(lines.begin(), lines.end(), [](const RecipeLine &line) { return line.isCopied(); }))
        return {};
    return QStringLiteral("Sub Recipes cannot be assigned their own sub-recipes.\rYou may change the current recipe "
                          "type or remove the sub-recipes.");
}
