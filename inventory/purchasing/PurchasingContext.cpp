#include "inventory/purchasing/PurchasingContext.h"

namespace {

ReportPrinter &printer()
{
    static ReportPrinter registered;
    return registered;
}

} // namespace

void setReportPrinter(ReportPrinter reportPrinter)
{
    printer() = std::move(reportPrinter);
}

ReportPrinter registeredReportPrinter()
{
    return printer();
}

ReportCriterion purchaseOrderCriterion(const QString &orderKey)
{
    return { QStringLiteral("PurchaseOrders"), QStringLiteral("Number"), QStringLiteral("PO Number"), 0, orderKey,
        false };
}
