/*
 * Prints the transfer form of one batch through the given report printer, filtering the
 * InventoryTransactions pipeline on the batch number; without a printer it logs a warning and
 * returns false.
 */
#include "inventory/adjust/TransferPrint.h"

#include <QDebug>

namespace adjust {

bool PrintTransfer(const ReportPrinter &printer, int report, int batch)
{
    if (!printer) {
        qWarning() << "No report printer is at hand; the transfer form of batch" << batch << "is not printed";
        return false;
    }
    ReportCriterion criterion;
    criterion.pipeline = QStringLiteral("InventoryTransactions");
    criterion.fieldName = QStringLiteral("Batch Number");
    criterion.fieldAlias = QStringLiteral("Batch Number");
    // The criterion takes its value as text, so the number is formatted here.
    criterion.values = QString::number(batch);
    return printer(report, QStringLiteral("Transfer"), { criterion });
}

} // namespace adjust
