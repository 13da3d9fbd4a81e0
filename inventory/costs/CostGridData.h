#pragma once

#include "app/common/Money.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace costs {

// A vendor of the cost grid's vendor list.
struct CostVendor
{
    QString code;
    QString name;
};
// Every vendor, in name order (letter case ignored), ties in the order they were created.
QList<CostVendor> costVendors(const db::Database &db);

// An item as the cost grid lists it.
struct CostItem
{
    int number = 0;
    QString description;
    QString productCode;
    QString vendorDescription;
    QString caseDescription;
    Money caseCost;
};
// The items of one vendor (by its code), or every item, active or not, for an empty code; in
// description order.
QList<CostItem> costItems(const db::Database &db, const QString &vendorCode);

// Writes the item's "Case Cost" and nothing else; receipt layers keep their costs.
void setCaseCost(const db::Database &db, int item, Money cost);

} // namespace costs
