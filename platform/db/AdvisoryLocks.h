#pragma once

#include <array>

namespace db {

// The first keys of the PostgreSQL advisory locks the programs take, one for each kind of work
// they serialise; the second key names what within it (an item, a batch, or 0 for the whole
// kind). Locks of two keys share one space on a database, so two kinds sharing a number would
// wait for each other whenever their second keys meet: every class is listed here, and
// advisoryLocksDistinct holds them apart.
enum class AdvisoryLock : int {
    // Setting up a database: the server's grants, tables and first rows, and the setup utility's
    // inventory tables (which the grants on every table must not meet while they are made)
    Provisioning = 0x5101,
    StockItem = 0x5107, // the stock of an item number that has no item row to lock
    BatchNumbers = 0x5108, // handing out the next staging batch number
    StagingBatch = 0x5109, // staging an entry in one batch
    BatchHold = 0x510A, // a window holding its open batch, for the window's session
    VendorSave = 0x510B, // saving a vendor (its code is made from the codes already taken)
    ProductImport = 0x5163, // the register's product import
    ReportImport = 0x5170, // importing report files into the report store
};

inline constexpr std::array AllAdvisoryLocks { AdvisoryLock::Provisioning, AdvisoryLock::StockItem,
    AdvisoryLock::BatchNumbers, AdvisoryLock::StagingBatch, AdvisoryLock::BatchHold, AdvisoryLock::VendorSave,
    AdvisoryLock::ProductImport, AdvisoryLock::ReportImport };

// The key as the statements bind it.
constexpr int advisoryKey(AdvisoryLock lock)
{
    return static_cast<int>(lock);
}

constexpr bool advisoryLocksDistinct()
{
    for (std::size_t i = 0; i < AllAdvisoryLocks.size(); ++i)
        for (std::size_t j = i + 1; j < AllAdvisoryLocks.size(); ++j)
            if (AllAdvisoryLocks[i] == AllAdvisoryLocks[j])
                return false;
    return true;
}

} // namespace db
