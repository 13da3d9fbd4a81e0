/*
 * Keeps the registered report printer in a function-local static; it is empty until set, and
 * readers get a copy.
 */
#include "app/printing/ReportPrinter.h"

namespace {
ReportPrinter &printerSlot()
{
    static ReportPrinter printer;
    return printer;
}
} // namespace

void setReportPrinter(ReportPrinter printer)
{
    printerSlot() = std::move(printer);
}

ReportPrinter registeredReportPrinter()
{
    return printerSlot();
}
