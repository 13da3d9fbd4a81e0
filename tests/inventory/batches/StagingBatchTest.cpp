#include "inventory/batches/StagingBatch.h"

#include "tests/inventory/count/CountFixture.h"
#include "tests/support/TestClock.h"

using StagingBatchRows = counttest::CountTest;

// A batch that holds two open rows of one item (left by an older version, or typed in by hand)
// shows and saves the row that the item's entries edit, the first one, whether it is read for
// the window or locked for a save.
TEST_P(StagingBatchRows, AnItemWithTwoOpenRowsIsReadAsTheRowItsEntriesEdit)
{
    const int item = int(stockedItem(QStringLiteral("Flour"), 10));
    batches::StagingBatch batch(db, batches::BatchType::Adjustment, testsupport::fixedClock());
    batch.stage(item, 2, QStringLiteral("2"));
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryTransactions" ("Batch Number", "Inventory Number", "Count", )"
                           R"("Count String", "Type", "Status") VALUES (?, ?, 7, '7', 'Adjustment', 'Open'))"),
        { batch.number(), item });
    batch.stage(item, 3, QStringLiteral("3"));

    EXPECT_DOUBLE_EQ(batch.openRows().value(item).count, 3);
    const std::optional<batches::StagedRow> shown = batch.openRow(item);
    ASSERT_TRUE(shown.has_value());
    EXPECT_DOUBLE_EQ(shown->count, 3);
    db::Transaction transaction(db);
    EXPECT_DOUBLE_EQ(batch.lockOpenRows().value(item).count, 3);
    const std::optional<batches::StagedRow> locked = batch.lockOpenRow(item);
    ASSERT_TRUE(locked.has_value());
    EXPECT_DOUBLE_EQ(locked->count, 3);
}

TALVENMARK_ON_BOTH_ENGINES(StagingBatchRows);
