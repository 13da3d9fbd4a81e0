#pragma once

#include "app/printing/ReportPrinter.h"

namespace adjust {

// The transfer form of an adjusted batch through the printer: the report numbered `report`,
// named "Transfer", for the rows of `batch` in "InventoryTransactions". False when nothing was
// printed.
bool PrintTransfer(const ReportPrinter &printer, int report, int batch);

} // namespace adjust
