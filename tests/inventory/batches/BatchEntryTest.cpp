/*
 * Checks how typed count entries become units for an item packed as cases of 4 bags of 6 lb. Each
 * parameter holds a text, an entry unit and the expected status and units. The test reads it
 * through ReadBatchEntry and compares the status, and the units only when the status is Quantity.
 * The two plain tests cover a count unit named like both the package and the case, and the more
 * lenient sum ParseMultiUnitQuantity gives the other batch windows.
 */
#include "inventory/batches/BatchEntry.h"

#include <gtest/gtest.h>

using batches::BatchEntry;
using items::ItemUnits;
using Status = BatchEntry::Status;

namespace {

// A case of 4 bags of 6 lb.
ItemUnits bagsOfFlour()
{
    // The names run case, package, unit, then 4 packages per case and 6 units per package, so one
    // case is 24 lb and one bag 6 lb.
    return { QStringLiteral("Case"), QStringLiteral("Bag"), QStringLiteral("Lb"), 4, 6 };
}

struct EntryCase
{
    const char *text;
    const char *entryUnit;
    Status status;
    // The expected amount in the smallest unit (Lb here); refused cases carry 0, which is never
    // compared.
    double units;
};

// gtest calls this to name a case in failure output, showing the text and unit instead of the
// struct's raw bytes.
void PrintTo(const EntryCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" in " << c.entryUnit;
}

class BatchEntrySyntax : public ::testing::TestWithParam<EntryCase>
{
};

} // namespace

TEST_P(BatchEntrySyntax, ReadsTheEntryInUnits)
{
    const EntryCase &c = GetParam();
    const BatchEntry entry
        = batches::ReadBatchEntry(QString::fromUtf8(c.text), QString::fromUtf8(c.entryUnit), bagsOfFlour());
    EXPECT_EQ(entry.status, c.status);
    // A refused entry's units mean nothing, so only its status is compared.
    if (c.status == Status::Quantity) {
        EXPECT_DOUBLE_EQ(entry.units, c.units);
    }
}

// Parts split by plus are cases, then bags, then pounds, whatever the entry unit: "1+2+3" is 24 +
// 12 + 3 = 39, "++5" in Case is 5 lb, and a fourth part adds nothing. A unit the item does not
// name, such as "Box", takes the number as pounds.
INSTANTIATE_TEST_SUITE_P(Entries, BatchEntrySyntax,
    ::testing::Values(
        // cases + packages + units
        EntryCase { "1+2+3", "Lb", Status::Quantity, 24 + 12 + 3 }, EntryCase { "2+", "Lb", Status::Quantity, 48 },
        EntryCase { "+2", "Lb", Status::Quantity, 12 }, EntryCase { "++5", "Case", Status::Quantity, 5 },
        EntryCase { "1+2+3+4", "Lb", Status::Quantity, 39 }, EntryCase { " 1 + 0.5 ", "Lb", Status::Quantity, 27 },
        // a plain number is in the entry unit
        EntryCase { "7", "Lb", Status::Quantity, 7 }, EntryCase { "7", "Bag", Status::Quantity, 42 },
        EntryCase { "2", "Case", Status::Quantity, 48 }, EntryCase { "2.5", "Bag", Status::Quantity, 15 },
        EntryCase { "3", "Box", Status::Quantity, 3 }, EntryCase { "0", "Case", Status::Quantity, 0 },
        // refused: a count is a number of zero or more
        EntryCase { "", "Lb", Status::Empty, 0 }, EntryCase { "   ", "Lb", Status::Empty, 0 },
        EntryCase { "abc", "Lb", Status::NotANumber, 0 }, EntryCase { "1+x+3", "Lb", Status::NotANumber, 0 },
        EntryCase { "12 lb", "Lb", Status::NotANumber, 0 }, EntryCase { "-3", "Lb", Status::Negative, 0 },
        EntryCase { "1+-2", "Lb", Status::Negative, 0 }, EntryCase { "-1+x", "Lb", Status::NotANumber, 0 }));

// With "EA" naming both the case and the package, "2" counts packages: 2 × 8 = 16 Oz, not 2 cases
// of 96.
TEST(BatchEntry, ACountUnitNamingBothThePackageAndTheCaseCountsPackages)
{
    const ItemUnits eaches { QStringLiteral("EA"), QStringLiteral("EA"), QStringLiteral("Oz"), 12, 8 };
    EXPECT_DOUBLE_EQ(batches::ReadBatchEntry(QStringLiteral("2"), QStringLiteral("EA"), eaches).units, 16);
}

TEST(BatchEntry, PartsThatAreNotNumbersAddNothingToTheSum)
{
    // What the other batch windows read from such an entry; the count refuses it.
    EXPECT_DOUBLE_EQ(batches::ParseMultiUnitQuantity(QStringLiteral("1+x+3"), bagsOfFlour()), 27);
    // As in the count, a fourth part adds nothing: 24 + 12 + 3 = 39.
    EXPECT_DOUBLE_EQ(batches::ParseMultiUnitQuantity(QStringLiteral("1+2+3+4"), bagsOfFlour()), 39);
}
