#pragma once

#include <QString>

// What the pop-up search lists for a looked-up table and the field its combo is bound to.
struct PopupSearchMode
{
    enum Entry { None = -1, InventoryItems = 0, Vendors = 1, Products = 2 };
    Entry entry = None;
    QString caption; // the window's and the list's caption
    QString table; // the listed table
    QString keyField; // the list's primary and center key: the value chosen
    QString nameField;

    bool isValid() const { return entry != None; }
    // An inventory search keyed by "Product Code" instead of the item number.
    bool byProductCode() const { return entry == InventoryItems && keyField != QLatin1String("Number"); }
};

// The mode of a looked-up table ("Inventory", "Vendor" or "Product", with or without an
// extension, in any letter case) and the combo's field; None for any other table.
PopupSearchMode PopupSearchModeFor(const QString &lookupTable, const QString &comboField);

namespace db {
class Database;
}

// An inventory search keyed by product code lists the items by their numbers, which are
// unique, and turns the numbers into product codes at its edges.
// The item's "Product Code"; empty when the item is not there.
QString ProductCodeOfItem(const db::Database &db, const QString &itemNumber);
// The number of the first item (by number) with the product code; empty when none has it.
QString ItemWithProductCode(const db::Database &db, const QString &productCode);
