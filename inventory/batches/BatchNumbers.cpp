/*
 * Allocates a batch number under a lock, past both the stored option and the largest "Batch
 * Number" already staged, and records it in the option.
 */
#include "inventory/batches/BatchNumbers.h"

#include "app/data/ProgramOptions.h"

#include <algorithm>

namespace batches {

BatchNumbers::BatchNumbers(db::Database db)
    : m_db(std::move(db))
{
}

int BatchNumbers::next() const
{
    db::Transaction transaction(m_db);
    if (m_db.isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"), { AdvisoryLockClass });
    ProgramOptions options(m_db);
    const int last = options.GetAppOptionInteger(optionName());
    const int largest
        = m_db.scalar(QStringLiteral(R"(SELECT COALESCE(MAX("Batch Number"), 0) FROM "InventoryTransactions")"))
              .toInt();
    // Option 40 with a table maximum of 42 gives 43, which is also written back.
    const int number = std::max(last, largest) + 1;
    options.SetAppOptionInteger(optionName(), number);
    transaction.commit();
    return number;
}

} // namespace batches
