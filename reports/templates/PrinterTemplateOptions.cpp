/*
 * Reads and writes the two print-template report numbers as integer program options of the
 * application database, through a ProgramOptions object built on that database for each call.
 */
#include "reports/templates/PrinterTemplateOptions.h"

#include "app/data/ProgramOptions.h"

namespace {

const QString PurchaseOrderOption = QStringLiteral("Purchase Order");
const QString TransferOption = QStringLiteral("Inventory Transfer");

int readNumber(const ProgramOptions &options, const QString &name)
{
    try {
        // An option that cannot be read as an integer throws ProgramOptionError, which reads as 0,
        // meaning no print. A db::DbError still passes out.
        return options.GetAppOptionInteger(name);
    } catch (const ProgramOptionError &) {
        return 0;
    }
}

} // namespace

PrinterTemplateChoice PrinterTemplateOptions::load() const
{
    const ProgramOptions options(m_db);
    return { readNumber(options, PurchaseOrderOption), readNumber(options, TransferOption) };
}

void PrinterTemplateOptions::save(const PrinterTemplateChoice &choice) const
{
    // Both options are set before the commit, so a failure while setting either one never reaches
    // the commit.
    db::Transaction transaction(m_db);
    ProgramOptions options(m_db);
    options.SetAppOptionInteger(PurchaseOrderOption, choice.purchaseOrder);
    options.SetAppOptionInteger(TransferOption, choice.inventoryTransfer);
    transaction.commit();
}
