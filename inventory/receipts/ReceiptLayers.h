#pragma once

#include "app/common/Money.h"
#include "inventory/stock/StockEngine.h"

#include <QDate>
#include <QString>

namespace receipts {

// The layer of stock brought in without a purchase order, for the stock engine to receive: no
// order and no vendor, `units` as given ("Remaining" at five decimals) costing `cost` in all,
// received on `dateReceived`; after it the item's pending reductions attach to its layers in
// the order the layers were created.
stock::NewLayer receiptLayer(int item, const QString &productCode, Money cost, double units, const QDate &dateReceived);

} // namespace receipts
