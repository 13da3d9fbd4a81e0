#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One row of "Recipe" as a plain value: the recipe entry edits a copy and hands it back to be
// saved with its lines.
struct Recipe
{
    qint64 number = 0; // 0 until the row is stored
    QString name;
    QString description;
    QString category;
    QString productCode; // "RIX Product Code": the register's product sold as this recipe
    Money menuPrice;
    double foodCostPercentage = 0; // the ideal food cost, in percent
    QString type;
    double yield = 0;
    QString yieldDescription;
    qint64 productionItem = 0; // "Production Recipe": the produced item's number, 0 for none
    QString note;
    QDateTime dateModified;

    bool isStored() const { return number > 0; }

    static QString standardType() { return QStringLiteral("Standard"); }
    static QString subRecipeType() { return QStringLiteral("Sub Recipe"); }
    static QString productionType() { return QStringLiteral("Production"); }
    // The types in the order the entry offers them.
    static QStringList types() { return { standardType(), subRecipeType(), productionType() }; }

    // The recipe as its type stores it: the fields that do not apply to the type are cleared
    // (a standard recipe makes nothing, a sub-recipe and a production batch have no price).
    Recipe withTypeRules() const;

    friend bool operator==(const Recipe &, const Recipe &) = default;
};

// One row of "RecipeItems". An own line is typed by the user; a copied line (parent set) is
// one line of the sub-recipe `parent` taken `portion / quantity` times, and is never edited.
struct RecipeLine
{
    qint64 number = 0; // 0 until the row is stored
    qint64 item = 0; // "Inventory Number"; 0 while no item is chosen
    double portion = 0; // in unitOfMeasure
    double extendedPortion = 0; // the portion in the item's stock unit
    QString unitOfMeasure;
    qint64 parent = 0; // "Recipe Parent": the sub-recipe a copied line came from
    double quantity = 0; // own line: the portion; copied line: the sub-recipe line's own portion
    int position = 0;
    QDateTime dateModified;

    bool isCopied() const { return parent != 0; }

    friend bool operator==(const RecipeLine &, const RecipeLine &) = default;
};

// What the recipe lines need of an inventory item: its names, units, cost and conversion.
struct RecipeItemInfo
{
    qint64 number = 0;
    QString description;
    items::ItemUnits units; // its "Unit Description" is the unit of measure of a plain line
    QString conversionUnit; // empty: the item has no volume conversion
    double weightConversion = 0; // stock units in one conversion unit
    Money caseCost;

    bool hasConversion() const { return !conversionUnit.trimmed().isEmpty(); }
};

// The volume units a line of an item with a conversion is measured in, in the order the unit
// column offers them.
QStringList recipeVolumeUnits();

// The portion in the item's stock unit: a volume portion converted through the item's
// conversion, any other portion as it is; rounded to five decimals.
double extendedPortionOf(const RecipeItemInfo &item, double portion, const QString &unitOfMeasure);

// What the save checks besides the recipe itself.
struct RecipeSaveFacts
{
    bool productCodeHeldByOther = false; // another recipe sells the same register product
    bool productionItemInLines = false; // the produced item is one of the recipe's lines
};

// The rules a recipe must keep to be saved, all checked in their fixed order; answers the
// text of the last one that fails, or an empty text.
QString recipeValidationError(const Recipe &recipe, const RecipeSaveFacts &facts);

// A sub-recipe cannot hold copies of other sub-recipes: the refusal, or an empty text.
QString subRecipeTypeError(const Recipe &recipe, const QList<RecipeLine> &lines);
