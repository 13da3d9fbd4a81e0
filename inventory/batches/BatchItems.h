#pragma once

#include "app/common/Money.h"
#include "inventory/batches/BatchEntry.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace batches {

// One item as a batch window lists it, with its stock on hand as loaded.
struct BatchItem
{
    int number = 0;
    QString description;
    items::ItemUnits units;
    QString countUnit;
    QString receiveUnit;
    QString productCode;
    Money caseCost;
    bool stocked = false; // the item has layers with stock
    double onHand = 0; // the sum of "Remaining" over its layers
};

// Which items a batch window lists and in which order.
struct BatchItemFilter
{
    enum class Activity {
        Active, // the active items only
        Inactive, // the inactive items only ("Show Inactive" checked)
        All, // active and inactive alike
    };
    QString category; // empty or "All": every category
    Activity activity = Activity::Active;
    QString sort; // "By Description", "By Number", "By Product Code", "By Vendor", "By Location", "By Bin"
};

// The listed items, ordered by the sort's column and then by number. An unknown sort orders
// by description.
QList<BatchItem> listBatchItems(const db::Database &db, const BatchItemFilter &filter);

// The item category descriptions in the order they were created.
QStringList itemCategories(const db::Database &db);

} // namespace batches
