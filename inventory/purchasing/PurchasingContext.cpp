/*
 * Builds the report criterion that selects one purchase order by its number.
 */
#include "inventory/purchasing/PurchasingContext.h"

ReportCriterion purchaseOrderCriterion(const QString &orderKey)
{
    return { QStringLiteral("PurchaseOrders"), QStringLiteral("Number"), QStringLiteral("PO Number"), 0, orderKey,
        false };
}
