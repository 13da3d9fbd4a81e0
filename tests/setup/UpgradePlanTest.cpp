/*
 * Tests for upgrade planning: isNeeded decides whether one column change still applies to a
 * table's current columns, and each Upgrade* plan function builds its list of changes and
 * follow-up steps from those columns. The helpers build a TableInfo from a column list and turn
 * changes into text, so expectations are plain strings. Each test loops over a case table, and
 * each case's name is attached to any failure it produces.
 */
#include "setup/UpgradePlan.h"

#include "setup/InventoryUpgrades.h"

#include <gtest/gtest.h>

namespace {

using db::FieldType;

// Builds a TableInfo from a name and columns only; every case passes "T", so the result depends
// only on the columns.
db::TableInfo table(const QString &name, const QList<db::FieldInfo> &fields)
{
    db::TableInfo info;
    info.name = name;
    info.fields = fields;
    return info;
}

// Keeps the order of `changes`, so the expected lists below must match both the order and the
// count of the plan's changes.
QStringList described(const QList<setup::ColumnChange> &changes)
{
    QStringList lines;
    for (const setup::ColumnChange &change : changes)
        lines << setup::describeChange(change);
    return lines;
}

} // namespace

TEST(UpgradePlan, EachCheckLooksAtTheColumnAsItIs)
{
    const db::FieldDef location = db::layout::string(QStringLiteral("Location"), 20);
    const db::FieldDef bin = db::layout::integer(QStringLiteral("Bin"));
    // The cases fix these rules: an add is needed only when no column of that name exists in any
    // letter case; a resize or retype is needed only when the column exists and differs (a resize
    // also when the column is not text); a drop is needed when the column exists; a rename is
    // needed while the new column is missing.
    const struct
    {
        const char *name;
        setup::ColumnChange change;
        QList<db::FieldInfo> columns;
        // The result isNeeded must give for this change against these columns.
        bool needed;
    } cases[] = {
        { "add, missing", setup::addColumn(location), {}, true },
        { "add, present", setup::addColumn(location), { { "Location", FieldType::String, 20, "VARCHAR(20)" } }, false },
        // Columns are found regardless of letter case.
        { "add, other case", setup::addColumn(location), { { "LOCATION", FieldType::String, 5, "VARCHAR(5)" } },
            false },
        { "resize, same size", setup::resizeColumn(location), { { "Location", FieldType::String, 20, "VARCHAR(20)" } },
            false },
        { "resize, other size", setup::resizeColumn(location), { { "Location", FieldType::String, 12, "VARCHAR(12)" } },
            true },
        { "resize, not text", setup::resizeColumn(location), { { "Location", FieldType::Integer, 0, "INTEGER" } },
            true },
        { "resize, missing", setup::resizeColumn(location), {}, false },
        { "retype, same type", setup::retypeColumn(bin), { { "Bin", FieldType::Integer, 0, "INTEGER" } }, false },
        { "retype, other type", setup::retypeColumn(bin), { { "Bin", FieldType::Float, 0, "REAL" } }, true },
        { "retype, missing", setup::retypeColumn(bin), {}, false },
        { "drop, present", setup::dropColumn(QStringLiteral("Issued")), { { "Issued", FieldType::Float, 0, "REAL" } },
            true },
        { "drop, missing", setup::dropColumn(QStringLiteral("Issued")), {}, false },
        { "rename, new one missing",
            setup::renameColumn(QStringLiteral("Sub Recipe"), db::layout::string(QStringLiteral("Recipe Type"), 10)),
            { { "Sub Recipe", FieldType::Boolean, 0, "BOOLEAN" } }, true },
        { "rename, new one present",
            setup::renameColumn(QStringLiteral("Sub Recipe"), db::layout::string(QStringLiteral("Recipe Type"), 10)),
            { { "Sub Recipe", FieldType::Boolean, 0, "BOOLEAN" }, { "Recipe Type", FieldType::String, 10, "" } },
            false },
    };
    // The columns come fresh from each case, so the cases do not affect one another.
    for (const auto &c : cases)
        EXPECT_EQ(setup::isNeeded(c.change, table(QStringLiteral("T"), c.columns)), c.needed) << c.name;
}

// Which change a plan lists can depend on the columns an older layout had; the check then
// keeps only what the table needs.
TEST(UpgradePlan, PlansFollowTheColumnsOfTheTableAsItIs)
{
    // For example, "Inventory with a text bin" already has every later column at its target size,
    // so only the Bin change from String to Integer remains. "order lines without a cost" has no
    // columns at all, so its retype is not needed.
    const struct
    {
        const char *name;
        // The plan is built from the same TableInfo that later filters it, so what it lists can
        // differ by the table's current layout.
        setup::TableUpgradePlan (*plan)(const db::TableInfo &);
        QList<db::FieldInfo> columns;
        // Descriptions of the changes that remain after neededChanges, in plan order.
        QStringList needed;
        // Names of the plan's after-steps that have an index name, in order; steps with an empty
        // name are left out.
        QStringList indexes;
    } cases[] = {
        { "Inventory without its later columns", &setup::UpgradeInventory,
            { { "Description", FieldType::String, 50, "" }, { "Vendor Description", FieldType::String, 20, "" } },
            { "Redefine \"Vendor Description\" String(25)", "Add \"Location\" String(20)", "Add \"Bin\" Integer",
                "Add \"Type\" String(10)", "Add \"LU Code\" String(30)" },
            { "By Location", "By Bin" } },
        { "Inventory with a text bin", &setup::UpgradeInventory,
            { { "Vendor Description", FieldType::String, 25, "" }, { "Location", FieldType::String, 20, "" },
                { "Bin", FieldType::String, 10, "" }, { "Type", FieldType::String, 10, "" },
                { "LU Code", FieldType::String, 30, "" } },
            { "Redefine \"Bin\" Integer" }, {} },
        { "Recipe with the old flag", &setup::UpgradeRecipe,
            { { "Sub Recipe", FieldType::Boolean, 0, "" }, { "Yield Description", FieldType::String, 8, "" } },
            { "Redefine \"Sub Recipe\" as \"Recipe Type\" String(10)", "Redefine \"Yield Description\" String(10)",
                "Add \"Yield\" Float", "Add \"Production Recipe\" Integer" },
            {} },
        { "Recipe without a type", &setup::UpgradeRecipe, { { "Name", FieldType::String, 50, "" } },
            { "Add \"Recipe Type\" String(10)", "Add \"Yield Description\" String(10)", "Add \"Yield\" Float",
                "Add \"Production Recipe\" Integer" },
            {} },
        { "layers with the old counters", &setup::UpgradeInventoryReceipts,
            { { "Issued", FieldType::Float, 0, "" }, { "Adjusted", FieldType::Float, 0, "" },
                { "Date Received", FieldType::Date, 0, "" } },
            { "Drop \"Issued\"", "Drop \"Adjusted\"" }, {} },
        { "order lines with a currency cost", &setup::UpgradePurchaseOrderItems,
            { { "Received Cost", FieldType::Currency, 0, "" } }, { "Redefine \"Received Cost\" Float" }, {} },
        { "order lines without a cost", &setup::UpgradePurchaseOrderItems, {}, {}, {} },
        { "vendors with a short account", &setup::UpgradeVendor, { { "Account Number", FieldType::String, 12, "" } },
            { "Redefine \"Account Number\" String(15)" }, {} },
        { "staging rows", &setup::UpgradeInventoryTransactions, {}, { "Add \"Comment\" String(100)" },
            { "By Type", "By NUMBER", "By TYPE AND STATUS" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same info is passed to the plan and to neededChanges, so the filter judges the plan
        // against the columns that produced it.
        const db::TableInfo info = table(QStringLiteral("T"), c.columns);
        const setup::TableUpgradePlan plan = c.plan(info);
        EXPECT_EQ(described(setup::neededChanges(plan.changes, info)), c.needed);
        QStringList indexes;
        for (const setup::UpgradeStep &step : plan.after)
            if (!step.indexName().isEmpty())
                indexes << step.indexName();
        EXPECT_EQ(indexes, c.indexes);
    }
}
