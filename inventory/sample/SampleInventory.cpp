#include "inventory/sample/SampleInventory.h"

#include "inventory/sample/SampleGenerator.h"
#include "inventory/sample/SampleReportData.h"
// The table layouts live with the setup utility; the program that provisions the sample
// (quaymind) links both libraries.
#include "setup/InventoryTables.h"

namespace sample {

namespace {

bool anyInventoryRow(const db::Database &db)
{
    for (const setup::InventoryTable &table : setup::InventoryTables())
        if (db.tableExists(table.layout.name)
            && db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteIdent(table.layout.name))).isValid())
            return true;
    return false;
}

bool allInventoryTables(const db::Database &db)
{
    for (const setup::InventoryTable &table : setup::InventoryTables())
        if (!db.tableExists(table.layout.name))
            return false;
    return true;
}

} // namespace

bool provisionSampleInventory(const db::Database &db, const QDate &baseDate)
{
    db::Transaction transaction(db);
    if (anyInventoryRow(db))
        return false;
    // Existing empty tables are left as they are; missing ones are made the way setup makes them.
    // The stock indexes are made in either case.
    if (!allInventoryTables(db))
        setup::CreateInventoryTables({}, QStringLiteral("RIX Sample"), db);
    else
        setup::createStockIndexes(db);
    generation::Generator(db, baseDate).run();
    writeSampleReportData(db, baseDate);
    transaction.commit();
    return true;
}

} // namespace sample
