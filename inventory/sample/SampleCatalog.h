#pragma once

#include <QList>

// The fixed catalogue of the sample inventory: categories, vendors, items and recipes of a
// mid-sized grill with a bar. The generator (SampleInventory) turns it into rows and history.
namespace sample {

struct SampleVendor
{
    const char *code, *name, *account, *street1, *street2, *city, *state, *zip, *phone, *fax, *contact;
    int deliveryDay; // Qt::DayOfWeek of the weekly delivery
    int feeCents; // delivery fee added to every order
};

// Packaging: "Case|Package Size|Package|Usable Quantity|Unit".
struct SampleItem
{
    const char *name;
    const char *packaging;
    int caseCostCents;
    const char *conversionUnit = nullptr; // a volume unit, or none
    double weightConversion = 0; // stock units in one conversion unit
};

// Items of one category from one vendor, kept in one place and counted and received alike.
struct SampleItemGroup
{
    const char *category;
    const char *vendor; // vendor code; empty for production items
    const char *location;
    int receiveLevel; // 0 case, 1 package, 2 unit
    int countLevel;
    double casesPerWeek; // usage of items not used by any recipe
    QList<SampleItem> items;
};

// One line of a recipe: an item in its unit (or a volume unit for items with a conversion),
// or, with `subRecipe` set, that many batches of a sub-recipe, copied in line by line.
struct SampleRecipeLine
{
    const char *item;
    double portion;
    const char *unit = nullptr; // volume unit; none means the item's own unit
    bool subRecipe = false;
};

struct SampleRecipe
{
    const char *name;
    const char *productCode; // register product, or empty
    const char *type; // "Standard", "Sub Recipe" or "Production"
    const char *category; // used when the register has no such product
    double dailySales; // portions sold on an average day (standard recipes)
    int menuPriceCents; // used when the register has no such product
    double foodCostPercentage;
    QList<SampleRecipeLine> lines;
    const char *producedItem = nullptr; // production recipes
    double yield = 0;
    const char *yieldDescription = nullptr;
    const char *description = nullptr;
};

const QList<const char *> &sampleInventoryCategories();
const QList<const char *> &sampleRecipeCategories();
const QList<SampleVendor> &sampleVendors();
const QList<SampleItemGroup> &sampleItemGroups();
const QList<SampleRecipe> &sampleRecipes();
// Items that are no longer bought.
const QList<const char *> &sampleInactiveItems();
// Items the vendor has had on back order for the last weeks; they run out of stock.
const QList<const char *> &sampleBackorderedItems();

} // namespace sample
