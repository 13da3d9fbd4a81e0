#pragma once

#include "platform/db/AdvisoryLocks.h"
#include "platform/db/Database.h"

#include <QString>

namespace batches {

// Hands out the numbers of staging batches ("InventoryTransactions"."Batch Number"). Every
// batch window takes its numbers here: the on-hand count now, and the multiple adjustment,
// the multiple receipts and the initial count as they come.
//
// A number is handed out once only: not twice to two workstations that open a batch at the
// same moment, and not again after every row of its batch was deleted (an entry withdrawn, an
// open batch discarded) while a window still holds it. The last number handed out is kept in
// the program option "Last Inventory Batch"; the next one lies past it and past every number
// already in the table (batches staged before the option existed). Reading and raising the
// option happen under a lock that serializes the allocation: a transaction-level advisory lock
// on PostgreSQL, the write lock that the outermost transaction takes at once on SQLite.
class BatchNumbers
{
public:
    explicit BatchNumbers(db::Database db);

    // A new batch number. Runs in its own transaction, or inside the caller's, whose lock it
    // then keeps until the caller commits: allocate and write the batch's first row together.
    int next() const;

    static QString optionName() { return QStringLiteral("Last Inventory Batch"); }
    // The first key of the PostgreSQL advisory lock (the second is 0).
    static constexpr int AdvisoryLockClass = db::advisoryKey(db::AdvisoryLock::BatchNumbers);

private:
    db::Database m_db;
};

} // namespace batches
