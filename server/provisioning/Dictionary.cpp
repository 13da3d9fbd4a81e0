#include "server/provisioning/Dictionary.h"

namespace server {

namespace {

using K = FieldKind;

DictionaryField S(const char *name, int size)
{
    return { QString::fromLatin1(name), K::String, size };
}
DictionaryField F(const char *name, K kind)
{
    return { QString::fromLatin1(name), kind, 0 };
}

QList<DictionaryTable> buildTables()
{
    QList<DictionaryTable> t;
    t.append({ QStringLiteral("RecipeCategory"),
        { S("Description", 30), F("Note", K::Memo), F("Date Modified", K::DateTime) }, QStringLiteral("Description"),
        QStringLiteral("Description"), { QStringLiteral("Description") }, {}, true });
    t.append({ QStringLiteral("RecipeItems"),
        { F("Number", K::AutoInc), F("Recipe Number", K::Integer), F("Inventory Number", K::Integer),
            F("Portion", K::Float), F("Extended Portion", K::Float), S("Unit of Measure", 10),
            F("Recipe Parent", K::Integer), F("Quantity", K::Float), F("Position", K::Integer),
            F("Date Modified", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("Recipe Number"), QStringLiteral("Inventory Number"), QStringLiteral("Portion"),
            QStringLiteral("Unit of Measure") },
        {}, true });
    t.append({ QStringLiteral("Inventory"),
        { F("Number", K::AutoInc), S("Description", 50), S("Category", 30), S("Location", 20), F("Bin", K::Integer),
            S("Vendor", 10), S("Product Code", 20), S("Vendor Description", 25), F("Minimum Order", K::Float),
            F("Case Cost", K::Currency), S("Case Description", 10), F("Package Size", K::Float),
            S("Package Description", 10), S("Unit Description", 10), F("Usable Quantity", K::Float),
            F("Reorder Point", K::Float), S("Reorder Unit", 10), F("Par Value", K::Float), S("Par Unit", 10),
            F("Alert Value", K::Float), S("Alert Unit", 10), S("Receive Unit", 10), S("Count Unit", 10),
            F("Weight Conversion", K::Float), S("Conversion Unit", 20), S("Type", 10), F("Last Price", K::Currency),
            F("Last Count Date", K::Date), S("LU Code", 30), F("Inactive", K::Boolean),
            F("Date Modified", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Description"),
        { QStringLiteral("Description"), QStringLiteral("Category"), QStringLiteral("Vendor"),
            QStringLiteral("Product Code"), QStringLiteral("Case Cost"), QStringLiteral("Case Description"),
            QStringLiteral("Location") },
        {}, true });
    t.append({ QStringLiteral("InventoryCategory"),
        { S("Description", 30), F("Note", K::Memo), F("Date Modified", K::DateTime) }, QStringLiteral("Description"),
        QStringLiteral("Description"), { QStringLiteral("Description") }, {}, true });
    t.append({ QStringLiteral("Vendor"),
        { S("Code", 10), S("Account Number", 15), S("Name", 30), S("Street 1", 30), S("Street 2", 30), S("City", 20),
            S("State", 20), S("Zip Code", 10), S("Phone", 20), S("Fax", 20), S("Contact", 50), F("Note", K::Memo),
            F("Date Modified", K::DateTime) },
        QStringLiteral("Code"), QStringLiteral("Name"),
        { QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("Contact"),
            QStringLiteral("City") },
        {}, true });
    t.append({ QStringLiteral("Recipe"),
        { F("Number", K::AutoInc), S("Name", 50), F("Description", K::Memo), S("Category", 30),
            S("RIX Product Code", 10), F("Menu Price", K::Currency), F("Food Cost Percentage", K::Float),
            S("Recipe Type", 10), F("Yield", K::Float), S("Yield Description", 10), F("Production Recipe", K::Integer),
            F("Note", K::Memo), F("Date Modified", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Name"),
        { QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Recipe Type"),
            QStringLiteral("Menu Price"), QStringLiteral("RIX Product Code") },
        {}, true });
    t.append({ QStringLiteral("InventoryReceipts"),
        { F("Number", K::AutoInc), F("Inventory Number", K::Integer), S("Product Code", 20),
            F("Purchase Order Number", K::Integer), F("Received Cost", K::Currency), F("Received", K::Float),
            F("Remaining", K::Float), S("Vendor", 10), F("Date Received", K::Date), F("Date Modified", K::DateTime),
            F("Date Created", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("Inventory Number"), QStringLiteral("Date Received"), QStringLiteral("Received"),
            QStringLiteral("Remaining"), QStringLiteral("Received Cost") },
        {}, true });
    t.append({ QStringLiteral("PurchaseOrders"),
        { F("Number", K::AutoInc), S("Vendor", 10), S("Vendor Name", 30), F("Date Ordered", K::Date),
            F("Date Expected", K::Date), F("Date Received", K::Date), F("Fee Amount", K::Currency),
            F("Order Total", K::Currency), S("Status", 15), F("Date Modified", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("Number"), QStringLiteral("Vendor Name"), QStringLiteral("Date Ordered"),
            QStringLiteral("Date Expected"), QStringLiteral("Order Total"), QStringLiteral("Status") },
        { QStringLiteral("Status") }, true });
    t.append({ QStringLiteral("PurchaseOrderItems"),
        { F("Number", K::AutoInc), F("Purchase Order Number", K::Integer), F("Inventory Number", K::Integer),
            S("Product Code", 20), F("Quantity Ordered", K::Float), F("Order Cost", K::Currency),
            F("Quantity Received", K::Float), F("Date Received", K::Date), S("Status", 15), F("Received", K::Boolean),
            S("Received Unit", 10), F("Received Cost", K::Float), F("Change Cost", K::Boolean),
            F("Position", K::Integer), F("Date Modified", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("Purchase Order Number"), QStringLiteral("Product Code"), QStringLiteral("Quantity Ordered"),
            QStringLiteral("Order Cost"), QStringLiteral("Status") },
        {}, true });
    t.append({ QStringLiteral("Sales"),
        { F("Number", K::AutoInc), S("RIX Product Code", 10), F("Quantity", K::Float), F("Retail Price", K::Currency),
            F("Business Day", K::Date), F("Posted to Reductions", K::Boolean), F("Date Created", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("RIX Product Code"), QStringLiteral("Business Day"), QStringLiteral("Quantity"),
            QStringLiteral("Retail Price") },
        {}, true });
    t.append({ QStringLiteral("InventoryReductions"),
        { F("Number", K::AutoInc), S("Type", 15), F("Receipt Number", K::Integer), F("Inventory Number", K::Integer),
            F("Quantity", K::Float), F("Cost", K::Currency), F("Business Day", K::Date), S("Comment", 100),
            F("Date Created", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Number"),
        { QStringLiteral("Type"), QStringLiteral("Inventory Number"), QStringLiteral("Business Day"),
            QStringLiteral("Quantity"), QStringLiteral("Cost") },
        {}, true });
    t.append({ QStringLiteral("InventoryTransactions"),
        { F("Batch Number", K::Integer), F("Inventory Number", K::Integer), F("Count", K::Float), S("Count String", 15),
            F("Cost", K::Currency), S("Type", 10), S("Status", 10), S("Comment", 100), F("Transfer Date", K::Date) },
        QStringLiteral("Batch Number"), QStringLiteral("Batch Number"),
        { QStringLiteral("Batch Number"), QStringLiteral("Inventory Number"), QStringLiteral("Count"),
            QStringLiteral("Type"), QStringLiteral("Status") },
        {}, true });

    QList<DictionaryField> product { S("Code", 10), S("Description", 30), S("Receipt Description", 20), S("Type", 1),
        S("Category", 20), F("Shipping Weight", K::Float), F("Standard Cost", K::Currency),
        F("Retail Price", K::Currency) };
    for (int level = 1; level <= 6; ++level)
        product.append({ QStringLiteral("Price Level %1").arg(level), K::Currency, 0 });
    product.append({ F("Prep Location", K::Integer), F("Inactive", K::Boolean), S("GL Account", 25),
        F("Return Allowed", K::Boolean), F("Refund Allowed", K::Boolean), S("SN Prefix", 3),
        F("Ask for Price", K::Boolean), S("Popup Message", 50), S("PLU Code", 30), F("Image", K::Blob),
        F("Box Label", K::Integer), F("Half Price", K::Currency), F("Third Price", K::Currency),
        F("Quarter Price", K::Currency) });
    for (int time = 1; time <= 4; ++time)
        product.append({ QStringLiteral("Time %1 Price").arg(time), K::Currency, 0 });
    product.append({ F("Delivery Adjustment Price", K::Currency), F("Calculate Portion Prices", K::Boolean),
        F("Date Modified", K::DateTime), S("User Code", 10), S("Gift Card Indicator", 1) });
    t.append({ QStringLiteral("Product"), product, QStringLiteral("Code"), QStringLiteral("Description"),
        { QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Category"),
            QStringLiteral("Retail Price") },
        {}, false });

    t.append({ QStringLiteral("ReportItemInventory"),
        { F("Number", K::AutoInc), F("Folder Number", K::Integer), S("Name", 60), F("Size", K::Integer),
            F("Item Type", K::Integer), F("Deleted", K::Float), F("Template", K::Blob), F("Favorite", K::Boolean),
            S("Author", 30), S("Version", 10), S("Category", 30), S("Description", 250),
            F("Factory Report", K::Integer), S("Password", 15), F("Date Modified", K::DateTime),
            F("Date Created", K::DateTime) },
        QStringLiteral("Number"), QStringLiteral("Name"),
        { QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Description"),
            QStringLiteral("Date Modified") },
        {}, false });
    return t;
}

} // namespace

const QList<DictionaryTable> &dictionaryTables()
{
    static const QList<DictionaryTable> tables = buildTables();
    return tables;
}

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

QString listTypeName(FieldKind kind)
{
    switch (kind) {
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
    }
    return QStringLiteral("dtString");
}

QString dataTypeName(FieldKind kind)
{
    return kind == K::Currency ? QStringLiteral("dtCurrency") : listTypeName(kind);
}

} // namespace server
