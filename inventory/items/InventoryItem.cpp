/*
 * Implements InventoryItem's value helpers and the rules an item must pass before it is saved.
 * newItem, copied and preparedForSave each build and return an altered copy, leaving the item they
 * are called on unchanged. units packs the names and sizes into ItemUnits, with an empty size read
 * as 0. InventoryItemValidationError evaluates a fixed table of rules and keeps the text of the
 * last one that fails.
 */
#include "inventory/items/InventoryItem.h"

InventoryItem InventoryItem::newItem()
{
    // The other numbers, the cost and the inactive flag start at their zero defaults.
    InventoryItem item;
    // These sizes hold 0 rather than no value, so the "cannot be left blank" rules pass but the
    // "cannot be zero" rules still stop a save until real sizes are typed.
    item.packageSize = 0;
    item.usableQuantity = 0;
    item.type = standardType();
    return item;
}

items::ItemUnits InventoryItem::units() const
{
    return { caseDescription, packageDescription, unitDescription, packageSize.value_or(0),
        usableQuantity.value_or(0) };
}

InventoryItem InventoryItem::copied() const
{
    InventoryItem copy = *this;
    // A number of 0 makes isStored false, so InventoryItemData::save inserts the copy as a new
    // row.
    copy.number = 0;
    return copy;
}

InventoryItem InventoryItem::preparedForSave(bool conversionTicked, const QDateTime &now) const
{
    InventoryItem item = *this;
    item.dateModified = now;
    // A production item keeps no vendor data. minimumOrder becomes 0, a value, not an empty box.
    if (item.isProduction()) {
        item.vendorDescription.clear();
        item.vendor.clear();
        item.productCode.clear();
        item.minimumOrder = 0;
    }
    // An unticked conversion is stored as no conversion at all, whatever the boxes held.
    if (!conversionTicked) {
        item.weightConversion = 0;
        item.conversionUnit.clear();
    }
    return item;
}

QStringList inventoryConversionUnits()
{
    return { QStringLiteral("tsp"), QStringLiteral("tbsp"), QStringLiteral("c"), QStringLiteral("pt"),
        QStringLiteral("qt"), QStringLiteral("fl oz"), QStringLiteral("gal"), QStringLiteral("L"), QStringLiteral("mL"),
        QStringLiteral("imp fl oz"), QStringLiteral("imp pt"), QStringLiteral("imp qt"), QStringLiteral("imp gal") };
}

namespace {

bool unitBlank(const QString &unit)
{
    // A unit counts as blank when it is empty or when the chooser's "(blank)" entry was picked.
    return unit.isEmpty() || unit == blankUnitName();
}

// An empty box counts as zero for the "cannot be zero" rules, as well as failing its own
// "cannot be left blank" rule further down.
bool zeroOrEmpty(const std::optional<double> &value)
{
    return !value.has_value() || *value == 0;
}

} // namespace

QString InventoryItemValidationError(const InventoryItem &item, bool conversionTicked)
{
    struct Rule
    {
        bool fails;
        const char *text;
    };
    // Every condition is evaluated when the array is built, before any rule is looked at.
    const Rule rules[] = {
        { item.description.isEmpty(), "The Inventory Description cannot be left blank" },
        { zeroOrEmpty(item.usableQuantity), "The Usable Quantity cannot be zero" },
        { zeroOrEmpty(item.packageSize), "The Package Size cannot be zero" },
        { item.caseDescription.isEmpty(), "The Case Description cannot be left blank" },
        { item.unitDescription.isEmpty(), "The Unit Description cannot be left blank" },
        { item.packageDescription.isEmpty(), "The Package Description cannot be left blank" },
        { !item.packageSize.has_value(), "The Packages/Case cannot be left blank" },
        { !item.usableQuantity.has_value(), "The Units/Package cannot be left blank" },
        { unitBlank(item.receiveUnit), "The Receive unit can not be blank" },
        { unitBlank(item.reorderUnit), "The Reorder unit can not be blank" },
        { unitBlank(item.countUnit), "The Count unit can not be blank" },
        { unitBlank(item.parUnit), "The Par unit can not be blank" },
        { unitBlank(item.alertUnit), "The Alert unit can not be blank" },
        { conversionTicked && (item.conversionUnit.isEmpty() || item.weightConversion == 0),
            "The conversion unit and value can not be blank" },
        { !item.luCode.isEmpty() && item.luCode.size() < 3, "The PLU code must be at least 3 characters in length" },
    };
    QString message;
    // Each failing rule overwrites the message, so the one latest in the table wins. An empty
    // package size fails both "Package Size cannot be zero" and "Packages/Case cannot be left
    // blank", and the latter is returned. A PLU code of "AB" fails, while "" or "ABC" passes.
    for (const Rule &rule : rules)
        if (rule.fails)
            message = QString::fromUtf8(rule.text);
    return message;
}
