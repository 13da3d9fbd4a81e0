/*
 * Fills a stock::NewLayer for a receipt that has no order, with the item's pending reductions
 * allocated by inventory number.
 */
#include "inventory/receipts/ReceiptLayers.h"

namespace receipts {

stock::NewLayer receiptLayer(int item, const QString &productCode, Money cost, double units, const QDate &dateReceived)
{
    stock::NewLayer layer;
    layer.item = item;
    layer.productCode = productCode;
    layer.cost = cost;
    layer.received = units;
    layer.dateReceived = dateReceived;
    layer.allocation = stock::LayerOrder::ByInventoryNumber;
    return layer;
}

} // namespace receipts
