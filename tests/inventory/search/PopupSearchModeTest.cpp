/*
 * Tests two lookups behind the popup search. PopupSearchModeFor turns a looked-up table and a
 * combo field into an entry kind, a caption, a list table and key and name fields. Its table names
 * match in any case and with a .dat suffix. For inventory, the field decides whether the key is
 * the number or the product code, and unknown or empty input gives None with empty strings.
 * ItemWithProductCode turns a typed code into the number of the first item with that code, and
 * gives an empty string when no item has it.
 */
#include "inventory/search/PopupSearchMode.h"

#include "tests/inventory/stock/StockFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One parameter row: the input table and field, followed by every expected part of the mode.
struct ModeCase
{
    const char *table;
    const char *field;
    PopupSearchMode::Entry entry;
    const char *caption;
    const char *listTable;
    const char *key;
    const char *name;
};

// gtest calls this to name a failing parameter as "table x field" instead of dumping its bytes.
void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.table << " x " << c.field;
}

class PopupSearchModes : public ::testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(PopupSearchModes, TheLookedUpTableAndTheCombosFieldChooseTheList)
{
    const ModeCase &c = GetParam();
    const PopupSearchMode mode = PopupSearchModeFor(QString::fromUtf8(c.table), QString::fromUtf8(c.field));
    EXPECT_EQ(mode.entry, c.entry);
    EXPECT_EQ(mode.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(mode.table, QString::fromUtf8(c.listTable));
    EXPECT_EQ(mode.keyField, QString::fromUtf8(c.key));
    EXPECT_EQ(mode.nameField, QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, PopupSearchModes,
    ::testing::Values(ModeCase { "Inventory", "Inventory Number", PopupSearchMode::InventoryItems,
                          "Search Inventory List", "Inventory", "Number", "Description" },
        ModeCase { "inventory.dat", "Number", PopupSearchMode::InventoryItems, "Search Inventory List", "Inventory",
            "Number", "Description" },
        ModeCase { "INVENTORY", "Product Code", PopupSearchMode::InventoryItems, "Search Inventory List", "Inventory",
            "Product Code", "Description" },
        ModeCase { "Vendor", "Vendor", PopupSearchMode::Vendors, "Search Vendor List", "Vendor", "Code", "Name" },
        ModeCase {
            "vendor.dat", "Product Code", PopupSearchMode::Vendors, "Search Vendor List", "Vendor", "Code", "Name" },
        ModeCase { "Product", "RIX Product Code", PopupSearchMode::Products, "Search Product List", "Product", "Code",
            "Description" },
        ModeCase { "Recipe", "Recipe Number", PopupSearchMode::None, "", "", "", "" },
        ModeCase { "", "", PopupSearchMode::None, "", "", "", "" }));

class ProductCodeLookup : public testsupport::EngineTest
{
};

// The code a search by product code starts from is what the user typed: a code no item has,
// one with a NUL included, finds nothing and fails nothing.
TEST_P(ProductCodeLookup, TheFirstItemWithTheCodeOrNone)
{
    stocktest::StockFixture stock(db);
    const QString nul(QChar(0));
    // All three items get TOM-10, then the first is changed to TOM-28. TOM-10 must therefore
    // resolve to items[1], the earlier of the two items that still carry it.
    int items[3] = {};
    for (int &item : items) {
        item = stock.addItem();
        db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Product Code" = ? WHERE "Number" = ?)"),
            { QStringLiteral("TOM-10"), item });
    }
    db.exec(QStringLiteral(R"(UPDATE "Inventory" SET "Product Code" = 'TOM-28' WHERE "Number" = ?)"), { items[0] });
    const struct
    {
        QString typed;
        QString found;
    } cases[] = {
        { QStringLiteral("TOM-10"), QString::number(items[1]) },
        { QStringLiteral("TOM-28"), QString::number(items[0]) },
        { QStringLiteral("TOM-6"), QString() },
        { QString(), QString() },
        { QStringLiteral("TOM-10") + nul, QString() },
        { nul, QString() },
    };
    for (const auto &c : cases) {
        QString typed = c.typed;
        // Only the copy shown in the trace has NUL replaced by <NUL>; the lookup still receives
        // the unaltered c.typed.
        SCOPED_TRACE(typed.replace(QChar(0), QStringLiteral("<NUL>")).toStdString());
        EXPECT_EQ(ItemWithProductCode(db, c.typed), c.found);
    }
}

TALVENMARK_ON_BOTH_ENGINES(ProductCodeLookup);
