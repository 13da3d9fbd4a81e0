/*
 * Builds the table list for the list windows and the report dictionary. Each inventory layout
 * handed in is paired by name with fixed list settings, and the Product and ReportItemInventory
 * layouts are appended after them. Every field a setting names is checked against its layout, so a
 * mismatch throws DbError while the list is being built rather than later. A fixed join list links
 * the inventory tables, and two functions map field types to the type names used by the lists and
 * the data dictionary.
 */
#include "server/provisioning/Dictionary.h"

#include "platform/db/DbError.h"
#include "server/provisioning/AppTables.h"
#include "server/provisioning/SystemTables.h"

namespace server {

namespace {

// How the list windows show each listed table: key, name column, default columns and the
// columns always selected.
struct ListSettings
{
    // Compared with the layout's name by exact, case-sensitive QString equality.
    const char *table;
    const char *keyField;
    // Tables without a descriptive field use their key here too; RecipeItems, for example, uses
    // Number for both key and name.
    const char *nameField;
    QStringList viewDefault;
    // Only PurchaseOrders names a required field: Status, which is also in its default view.
    QStringList alsoRequired;
};

// Built once, on the first call, as a function-local static, and shared after that. Its twelve
// entries cover every inventory table the lists know.
const QList<ListSettings> &inventoryListSettings()
{
    static const QList<ListSettings> settings {
        { "RecipeCategory", "Description", "Description", { "Description" }, {} },
        { "RecipeItems", "Number", "Number", { "Recipe Number", "Inventory Number", "Portion", "Unit of Measure" },
            {} },
        { "Inventory", "Number", "Description",
            { "Description", "Category", "Vendor", "Product Code", "Case Cost", "Case Description", "Location" }, {} },
        { "InventoryCategory", "Description", "Description", { "Description" }, {} },
        { "Vendor", "Code", "Name", { "Code", "Name", "Phone", "Contact", "City" }, {} },
        { "Recipe", "Number", "Name", { "Name", "Category", "Recipe Type", "Menu Price", "RIX Product Code" }, {} },
        { "InventoryReceipts", "Number", "Number",
            { "Inventory Number", "Date Received", "Received", "Remaining", "Received Cost" }, {} },
        { "PurchaseOrders", "Number", "Number",
            { "Number", "Vendor Name", "Date Ordered", "Date Expected", "Order Total", "Status" }, { "Status" } },
        { "PurchaseOrderItems", "Number", "Number",
            { "Purchase Order Number", "Product Code", "Quantity Ordered", "Order Cost", "Status" }, {} },
        { "Sales", "Number", "Number", { "RIX Product Code", "Business Day", "Quantity", "Retail Price" }, {} },
        { "InventoryReductions", "Number", "Number", { "Type", "Inventory Number", "Business Day", "Quantity", "Cost" },
            {} },
        { "InventoryTransactions", "Batch Number", "Batch Number",
            { "Batch Number", "Inventory Number", "Count", "Type", "Status" }, {} },
    };
    return settings;
}

// Linear scan with an exact, case-sensitive name match.
bool hasField(const db::TableLayout &layout, const QString &name)
{
    for (const db::FieldDef &field : layout.fields)
        if (field.name == name)
            return true;
    return false;
}

// Copies the settings into a DictionaryTable, then checks that the key, name, default-view and
// required fields all exist in the layout. Repeated names, such as RecipeItems' Number used as
// both key and name, are simply checked twice. Example: a PurchaseOrders layout without Status
// throws an error naming the field "Status".
DictionaryTable listed(const db::TableLayout &layout, const ListSettings &settings, bool inventoryTable)
{
    DictionaryTable table { layout, QString::fromLatin1(settings.keyField), QString::fromLatin1(settings.nameField),
        settings.viewDefault, settings.alsoRequired, inventoryTable };
    QStringList named { table.keyField, table.nameField };
    named << table.viewDefault << table.alsoRequired;
    for (const QString &field : named)
        if (!hasField(layout, field))
            throw db::DbError(
                QStringLiteral("The list of \"%1\" names the field \"%2\", which the table does not have.")
                    .arg(layout.name, field));
    return table;
}

} // namespace

// The order follows the list handed in, with Product and ReportItemInventory always last, so an
// empty list yields just those two. An inventory table without settings throws, while settings
// without a matching layout are left out. A layout handed in twice would be listed twice.
QList<DictionaryTable> dictionaryTables(const QList<db::TableLayout> &inventoryTables)
{
    QList<DictionaryTable> tables;
    for (const db::TableLayout &layout : inventoryTables) {
        const ListSettings *found = nullptr;
        for (const ListSettings &settings : inventoryListSettings())
            if (layout.name == QLatin1String(settings.table))
                found = &settings;
        if (!found)
            throw db::DbError(QStringLiteral("The lists know no table \"%1\".").arg(layout.name));
        tables.append(listed(layout, *found, true));
    }
    // Product and the report item table come from the server's own layouts, so they are built with
    // the inventory flag false.
    tables.append(listed(productTable(),
        { "Product", "Code", "Description", { "Code", "Description", "Category", "Retail Price" }, {} }, false));
    tables.append(listed(reportItemTable(),
        { "ReportItemInventory", "Number", "Name", { "Name", "Category", "Description", "Date Modified" }, {} },
        false));
    return tables;
}

// Built once as a static list of 15 entries. Each entry pairs a table and a field with another
// table and a field, for example Inventory's Category with InventoryCategory's Description.
// Category and vendor lookups use LEFT OUTER JOIN, which keeps rows that have no match; detail
// tables use INNER JOIN.
const QList<DictionaryJoin> &dictionaryJoins()
{
    static const QList<DictionaryJoin> joins {
        { "Inventory", "InventoryCategory", "LEFT OUTER JOIN", "Category", "Description", "=" },
        { "Inventory", "Vendor", "LEFT OUTER JOIN", "Vendor", "Code", "=" },
        { "Inventory", "InventoryReceipts", "INNER JOIN", "Number", "Inventory Number", "=" },
        { "Inventory", "InventoryReductions", "INNER JOIN", "Number", "Inventory Number", "=" },
        { "Inventory", "InventoryTransactions", "INNER JOIN", "Number", "Inventory Number", "=" },
        { "Inventory", "RecipeItems", "INNER JOIN", "Number", "Inventory Number", "=" },
        { "Inventory", "PurchaseOrderItems", "INNER JOIN", "Number", "Inventory Number", "=" },
        { "Recipe", "RecipeItems", "INNER JOIN", "Number", "Recipe Number", "=" },
        { "Recipe", "RecipeCategory", "LEFT OUTER JOIN", "Category", "Description", "=" },
        { "Recipe", "Sales", "INNER JOIN", "RIX Product Code", "RIX Product Code", "=" },
        { "PurchaseOrders", "PurchaseOrderItems", "INNER JOIN", "Number", "Purchase Order Number", "=" },
        { "PurchaseOrders", "Vendor", "LEFT OUTER JOIN", "Vendor", "Code", "=" },
        { "InventoryReceipts", "InventoryReductions", "INNER JOIN", "Number", "Receipt Number", "=" },
        { "InventoryReceipts", "Vendor", "LEFT OUTER JOIN", "Vendor", "Code", "=" },
        { "PurchaseOrderItems", "InventoryReceipts", "INNER JOIN", "Number", "Purchase Order Number", "=" },
    };
    return joins;
}

// Integer and AutoInc share dtInteger, and Float and Currency both become dtDouble. Other falls
// back to dtString, as does any value the switch does not name.
QString listTypeName(db::FieldType type)
{
    using K = db::FieldType;
    switch (type) {
    case K::String:
        return QStringLiteral("dtString");
    case K::Integer:
    case K::AutoInc:
        return QStringLiteral("dtInteger");
    case K::Float:
    case K::Currency:
        return QStringLiteral("dtDouble");
    case K::Boolean:
        return QStringLiteral("dtBoolean");
    case K::Date:
        return QStringLiteral("dtDate");
    case K::DateTime:
        return QStringLiteral("dtDateTime");
    case K::Memo:
        return QStringLiteral("dtMemo");
    case K::Blob:
        return QStringLiteral("dtBLOB");
    case K::Other:
        break;
    }
    return QStringLiteral("dtString");
}

// Same as listTypeName except for Currency: a Currency field is dtDouble in the lists but keeps
// dtCurrency here.
QString dataTypeName(db::FieldType type)
{
    return type == db::FieldType::Currency ? QStringLiteral("dtCurrency") : listTypeName(type);
}

} // namespace server
