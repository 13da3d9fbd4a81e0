#include "setup/InventoryUpgrades.h"

namespace setup {

namespace {

using db::FieldType;
using namespace db::layout;

bool has(const db::TableInfo &table, const char *column)
{
    return table.findField(QString::fromLatin1(column)).has_value();
}

// A column an older layout may lack: added when missing, else brought to the field's size
// (text) or type.
ColumnChange addOrRedefine(const db::TableInfo &table, const db::FieldDef &field)
{
    if (!table.findField(field.name))
        return addColumn(field);
    return field.type == FieldType::String ? resizeColumn(field) : retypeColumn(field);
}

UpgradeStep fieldIndex(const char *field)
{
    return { UpgradeStep::Kind::CreateFieldIndex, QString(), { QString::fromLatin1(field) } };
}

UpgradeStep namedIndex(const char *word, QStringList fields)
{
    return { UpgradeStep::Kind::CreateNamedIndex, QString::fromLatin1(word), std::move(fields) };
}

} // namespace

TableUpgradePlan UpgradeRecipeItems(const db::TableInfo &)
{
    return { QStringLiteral("RecipeItems"), { addColumn(floating("Extended Portion")) }, {} };
}

TableUpgradePlan UpgradeInventory(const db::TableInfo &table)
{
    const bool locationMissing = !has(table, "Location");
    const bool binMissing = !has(table, "Bin");
    TableUpgradePlan plan { QStringLiteral("Inventory"),
        { addOrRedefine(table, string("Vendor Description", 25)), addOrRedefine(table, string("Location", 20)),
            addOrRedefine(table, integer("Bin")), addColumn(string("Type", 10)), addColumn(string("LU Code", 30)) },
        { { UpgradeStep::Kind::SetInventoryTypeDefault, QString(), {} } } };
    if (locationMissing)
        plan.after << fieldIndex("Location");
    if (binMissing)
        plan.after << fieldIndex("Bin");
    return plan;
}

TableUpgradePlan UpgradeVendor(const db::TableInfo &table)
{
    return { QStringLiteral("Vendor"), { addOrRedefine(table, string("Account Number", 15)) }, {} };
}

TableUpgradePlan UpgradeRecipe(const db::TableInfo &table)
{
    // An older layout marked sub-recipes with the column "Sub Recipe"; it becomes the type.
    const db::FieldDef recipeType = string("Recipe Type", 10);
    return { QStringLiteral("Recipe"),
        { has(table, "Sub Recipe") ? renameColumn(QStringLiteral("Sub Recipe"), recipeType) : addColumn(recipeType),
            addOrRedefine(table, string("Yield Description", 10)), addColumn(floating("Yield")),
            addColumn(integer("Production Recipe")) },
        { { UpgradeStep::Kind::ConvertSubRecipeTypes, QString(), {} } } };
}

TableUpgradePlan UpgradeInventoryReceipts(const db::TableInfo &)
{
    return { QStringLiteral("InventoryReceipts"),
        { addColumn(date("Date Received")), dropColumn(QStringLiteral("Issued")),
            dropColumn(QStringLiteral("Adjusted")) },
        {} };
}

TableUpgradePlan UpgradePurchaseOrderItems(const db::TableInfo &table)
{
    TableUpgradePlan plan { QStringLiteral("PurchaseOrderItems"), {}, {} };
    // An older layout kept the cost as currency; a layout without the column gets none here.
    if (has(table, "Received Cost"))
        plan.changes << retypeColumn(floating("Received Cost"));
    return plan;
}

TableUpgradePlan UpgradeSales(const db::TableInfo &)
{
    return { QStringLiteral("Sales"), { retypeColumn(floating("Quantity")) }, {} };
}

TableUpgradePlan UpgradeInventoryReductions(const db::TableInfo &)
{
    return { QStringLiteral("InventoryReductions"), { addColumn(string("Comment", 100)) }, {} };
}

TableUpgradePlan UpgradeInventoryTransactions(const db::TableInfo &)
{
    // Index names match regardless of case: "By NUMBER" is the layout's "BY NUMBER" on the
    // item number, and none of the three is made again for a table in the current layout.
    return { QStringLiteral("InventoryTransactions"), { addColumn(string("Comment", 100)) },
        { fieldIndex("Type"), namedIndex("NUMBER", { QStringLiteral("Inventory Number") }),
            namedIndex("TYPE AND STATUS", { QStringLiteral("Type"), QStringLiteral("Status") }) } };
}

} // namespace setup
