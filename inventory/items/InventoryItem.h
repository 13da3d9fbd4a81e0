#pragma once

#include "app/common/Money.h"
#include "inventory/items/ItemUnits.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// One row of "Inventory" as a plain value: windows edit a copy and hand it back to be saved.
// A number field that may hold no value at all (an empty box) is optional.
struct InventoryItem
{
    qint64 number = 0; // 0 until the row is stored
    QString description;
    QString category;
    QString location;
    std::optional<int> bin;
    QString vendor;
    QString productCode;
    QString vendorDescription;
    std::optional<double> minimumOrder;
    Money caseCost;
    QString caseDescription;
    std::optional<double> packageSize;
    QString packageDescription;
    QString unitDescription;
    std::optional<double> usableQuantity;
    double reorderPoint = 0;
    QString reorderUnit;
    double parValue = 0;
    QString parUnit;
    double alertValue = 0;
    QString alertUnit;
    QString receiveUnit;
    QString countUnit;
    double weightConversion = 0;
    QString conversionUnit;
    QString type;
    Money lastPrice;
    QDate lastCountDate;
    QString luCode;
    bool inactive = false;
    QDateTime dateModified;

    bool isStored() const { return number > 0; }
    // Its case, package and unit; a size left empty counts 0.
    items::ItemUnits units() const;
    bool isProduction() const { return type == productionType(); }

    static QString standardType() { return QStringLiteral("Standard"); }
    static QString productionType() { return QStringLiteral("Production"); }

    // A new item: sizes, cost, levels and conversion 0, active, "Standard".
    static InventoryItem newItem();
    // The same item as a new row: every field but the number.
    InventoryItem copied() const;
    // The item as the entry stores it: stamped with the time, without vendor data when it is
    // made by production, without a conversion when the conversion is not ticked.
    InventoryItem preparedForSave(bool conversionTicked, const QDateTime &now) const;

    friend bool operator==(const InventoryItem &, const InventoryItem &) = default;
};

// The volume units a weight can be converted to, in the order the conversion offers them.
QStringList inventoryConversionUnits();

// What the name of an empty unit level reads in the unit choosers.
inline QString blankUnitName()
{
    return QStringLiteral("(blank)");
}

// The rules an item must keep to be saved, checked in their fixed order. The unit fields are
// taken as the unit choosers show them ("(blank)" for a level without a name). Answers the
// text of the last rule that fails, or an empty text when the item may be saved.
QString InventoryItemValidationError(const InventoryItem &item, bool conversionTicked);
