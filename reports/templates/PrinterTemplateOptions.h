#pragma once

#include "platform/db/Database.h"

// The reports the forms print with: the program options "Purchase Order" and "Inventory
// Transfer", report numbers (0: no print).
struct PrinterTemplateChoice
{
    int purchaseOrder = 0;
    int inventoryTransfer = 0;
};

// Reads and writes the choice in the application database's program options. Throws
// db::DbError.
class PrinterTemplateOptions
{
public:
    explicit PrinterTemplateOptions(db::Database appDatabase)
        : m_db(std::move(appDatabase))
    {
    }

    // A stored value that is no number names no report (0).
    PrinterTemplateChoice load() const;
    // Both options, in one transaction.
    void save(const PrinterTemplateChoice &choice) const;

private:
    db::Database m_db;
};
