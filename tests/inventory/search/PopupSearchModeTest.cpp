#include "inventory/search/PopupSearchMode.h"

#include <gtest/gtest.h>

namespace {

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
