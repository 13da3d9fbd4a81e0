#pragma once

#include "inventory/sample/SampleInventory.h"
#include "tests/inventory/list/InventoryListFixture.h"
#include "tests/support/TestDatabase.h"

#include <QDate>

namespace stocktest {

// The stock windows on the sample inventory, for a user with the rights to items (1001), the
// count's figures (1005) and adjustments and receipts (1010).
class SampleStockTest : public listtest::InventoryListTest
{
protected:
    void SetUp() override
    {
        InventoryListTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        allowedOperations = { 1001, 1005, 1010 };
        ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    }
};

} // namespace stocktest
