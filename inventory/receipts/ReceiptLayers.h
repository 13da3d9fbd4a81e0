#pragma once

#include "app/common/Money.h"
#include "inventory/stock/StockEngine.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace receipts {

// Brings stock in without a purchase order: one receipt layer per item received, after which
// the item's pending reductions attach to its layers in the order the layers were created.
class ReceiptLayers
{
public:
    explicit ReceiptLayers(const db::Database &db, stock::Clock clock = stock::systemClock());

    // Inside the caller's transaction: locks the item, appends a layer of `units` (stored as
    // given; "Remaining" rounded to five decimals) costing `cost` in all, received on
    // `dateReceived`, and attaches the item's pending reductions. Answers the layer's number.
    qint64 receive(int item, const QString &productCode, Money cost, double units, const QDate &dateReceived);

private:
    stock::StockEngine m_engine;
};

} // namespace receipts
