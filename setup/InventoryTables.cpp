#include "setup/InventoryTables.h"

#include "setup/InventoryUpgrades.h"

namespace setup {

namespace {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;

enum IndexOption { Plain = 0, Unique = 1, Descending = 2, CaseInsensitive = 4 };

FieldDef autoInc(const char *name)
{
    return { QString::fromUtf8(name), FieldType::AutoInc, 0 };
}
FieldDef integer(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Integer, 0 };
}
FieldDef floating(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Float, 0 };
}
FieldDef currency(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Currency, 0 };
}
FieldDef boolean(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Boolean, 0 };
}
FieldDef date(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Date, 0 };
}
FieldDef dateTime(const char *name)
{
    return { QString::fromUtf8(name), FieldType::DateTime, 0 };
}
FieldDef memo(const char *name)
{
    return { QString::fromUtf8(name), FieldType::Memo, 0 };
}
FieldDef string(const char *name, int size)
{
    return { QString::fromUtf8(name), FieldType::String, size };
}

// Fields of a multi-field index are listed separated by ";".
IndexDef index(const char *name, const char *fields, int options = Plain)
{
    IndexDef def;
    def.name = QString::fromUtf8(name);
    def.fields = QString::fromUtf8(fields).split(QLatin1Char(';'));
    def.unique = options & Unique;
    def.descending = options & Descending;
    def.caseInsensitive = options & CaseInsensitive;
    return def;
}

QList<FieldDef> categoryFields()
{
    return { string("Description", 30), memo("Note"), dateTime("Date Modified") };
}

QList<InventoryTable> makeTables()
{
    QList<InventoryTable> tables;

    tables.append({ { QStringLiteral("RecipeCategory"), categoryFields(), { index("By Description", "Description") } },
        nullptr });

    tables.append(
        { { QStringLiteral("RecipeItems"),
              { autoInc("Number"), integer("Recipe Number"), integer("Inventory Number"), floating("Portion"),
                  floating("Extended Portion"), string("Unit of Measure", 10), integer("Recipe Parent"),
                  floating("Quantity"), integer("Position"), dateTime("Date Modified") },
              { index("BY NUMBER", "Number"), index("BY RECIPE NUMBER", "Recipe Number"),
                  index("BY INVENTORY NUMBER", "Inventory Number"), index("BY PORTION DESC", "Portion", Descending),
                  index("BY POSITION", "Position"), index("BY RECIPE NUMBER AND POSITION", "Recipe Number;Position"),
                  index("BY RECIPE PARENT", "Recipe Parent") } },
            UpgradeRecipeItems });

    tables.append(
        { { QStringLiteral("Inventory"),
              { autoInc("Number"), string("Description", 50), string("Category", 30), string("Location", 20),
                  integer("Bin"), string("Vendor", 10), string("Product Code", 20), string("Vendor Description", 25),
                  floating("Minimum Order"), currency("Case Cost"), string("Case Description", 10),
                  floating("Package Size"), string("Package Description", 10), string("Unit Description", 10),
                  floating("Usable Quantity"), floating("Reorder Point"), string("Reorder Unit", 10),
                  floating("Par Value"), string("Par Unit", 10), floating("Alert Value"), string("Alert Unit", 10),
                  string("Receive Unit", 10), string("Count Unit", 10), floating("Weight Conversion"),
                  string("Conversion Unit", 20), string("Type", 10), currency("Last Price"), date("Last Count Date"),
                  string("LU Code", 30), boolean("Inactive"), dateTime("Date Modified") },
              { index("BY DESCRIPTION", "Description"), index("BY NUMBER", "Number", Unique),
                  index("BY PRODUCT CODE", "Product Code"), index("BY VENDOR", "Vendor"),
                  index("BY LOCATION", "Location"), index("BY BIN", "Bin") } },
            UpgradeInventory });

    tables.append(
        { { QStringLiteral("InventoryCategory"), categoryFields(), { index("By Description", "Description") } },
            nullptr });

    tables.append({ { QStringLiteral("Vendor"),
                        { string("Code", 10), string("Account Number", 15), string("Name", 30), string("Street 1", 30),
                            string("Street 2", 30), string("City", 20), string("State", 20), string("Zip Code", 10),
                            string("Phone", 20), string("Fax", 20), string("Contact", 50), memo("Note"),
                            dateTime("Date Modified") },
                        { index("By Name", "Name", CaseInsensitive), index("By Code", "Code") } },
        UpgradeVendor });

    // "By Rix Product Code" names its field in another letter case; index fields are
    // matched to the declared fields regardless of case.
    tables.append({ { QStringLiteral("Recipe"),
                        { autoInc("Number"), string("Name", 50), memo("Description"), string("Category", 30),
                            string("RIX Product Code", 10), currency("Menu Price"), floating("Food Cost Percentage"),
                            string("Recipe Type", 10), floating("Yield"), string("Yield Description", 10),
                            integer("Production Recipe"), memo("Note"), dateTime("Date Modified") },
                        { index("By Rix Product Code", "Rix Product Code"), index("By Name", "Name"),
                            index("By Number", "Number") } },
        UpgradeRecipe });

    tables.append({ { QStringLiteral("InventoryReceipts"),
                        { autoInc("Number"), integer("Inventory Number"), string("Product Code", 20),
                            integer("Purchase Order Number"), currency("Received Cost"), floating("Received"),
                            floating("Remaining"), string("Vendor", 10), date("Date Received"),
                            dateTime("Date Modified"), dateTime("Date Created") },
                        { index("BY INVENTORY NUMBER", "Inventory Number"), index("BY REMAINING", "Remaining"),
                            index("BY NUMBER", "Number", Unique),
                            index("BY INVENTORY AND DAY", "Inventory Number;Date Received") } },
        UpgradeInventoryReceipts });

    tables.append(
        { { QStringLiteral("PurchaseOrders"),
              { autoInc("Number"), string("Vendor", 10), string("Vendor Name", 30), date("Date Ordered"),
                  date("Date Expected"), date("Date Received"), currency("Fee Amount"), currency("Order Total"),
                  string("Status", 15), dateTime("Date Modified") },
              { index("BY NUMBER", "Number", Unique), index("BY STATUS", "Status"), index("BY VENDOR", "Vendor") } },
            nullptr });

    tables.append(
        { { QStringLiteral("PurchaseOrderItems"),
              { autoInc("Number"), integer("Purchase Order Number"), integer("Inventory Number"),
                  string("Product Code", 20), floating("Quantity Ordered"), currency("Order Cost"),
                  floating("Quantity Received"), date("Date Received"), string("Status", 15), boolean("Received"),
                  string("Received Unit", 10), floating("Received Cost"), boolean("Change Cost"), integer("Position"),
                  dateTime("Date Modified") },
              { index("BY NUMBER", "Number", Unique), index("BY PO NUMBER", "Purchase Order Number"),
                  index("BY PRODUCT CODE", "Product Code"), index("BY QUANTITY", "Quantity Ordered"),
                  index("BY POSITION", "Position"), index("BY STATUS", "Status"),
                  index("BY PO AND POSITION", "Purchase Order Number;Position"), index("BY RECEIVED", "Received") } },
            UpgradePurchaseOrderItems });

    tables.append(
        { { QStringLiteral("Sales"),
              { autoInc("Number"), string("RIX Product Code", 10), floating("Quantity"), currency("Retail Price"),
                  date("Business Day"), boolean("Posted to Reductions"), dateTime("Date Created") },
              { index("BY POSTED TO REDUCTIONS", "Posted to Reductions") } },
            UpgradeSales });

    tables.append(
        { { QStringLiteral("InventoryReductions"),
              { autoInc("Number"), string("Type", 15), integer("Receipt Number"), integer("Inventory Number"),
                  floating("Quantity"), currency("Cost"), date("Business Day"), string("Comment", 100),
                  dateTime("Date Created") },
              { index("BY RECEIPT NUMBER", "Receipt Number"), index("BY INVENTORY NUMBER", "Inventory Number"),
                  index("BY TYPE", "Type"), index("BY BUSINESS DAY", "Business Day"),
                  index("BY INVENTORY RECEIPT AND DAY", "Inventory Number;Receipt Number;Business Day"),
                  index("BY NUMBER", "Number", Unique) } },
            UpgradeInventoryReductions });

    // "BY NUMBER" is on the item number: these rows have no number of their own.
    tables.append({ { QStringLiteral("InventoryTransactions"),
                        { integer("Batch Number"), integer("Inventory Number"), floating("Count"),
                            string("Count String", 15), currency("Cost"), string("Type", 10), string("Status", 10),
                            string("Comment", 100), date("Transfer Date") },
                        { index("BY BATCH NUMBER", "Batch Number"), index("BY TRANSFER DATE", "Transfer Date"),
                            index("BY NUMBER", "Inventory Number"), index("BY TYPE", "Type"),
                            index("BY TYPE AND STATUS", "Type;Status") } },
        UpgradeInventoryTransactions });

    return tables;
}

QString &conversionDataName()
{
    static QString name;
    return name;
}

} // namespace

const QList<InventoryTable> &InventoryTables()
{
    static const QList<InventoryTable> tables = makeTables();
    return tables;
}

const db::TableLayout *InventoryTableLayout(const QString &table)
{
    for (const InventoryTable &entry : InventoryTables())
        if (entry.layout.name.compare(table, Qt::CaseInsensitive) == 0)
            return &entry.layout;
    return nullptr;
}

void CreateInventoryTables(const SetupProgress &progress, const QString &dataName, const db::Database &database)
{
    conversionDataName() = dataName;
    const QList<InventoryTable> &tables = InventoryTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const InventoryTable &table = tables.at(i);
        if (progress)
            progress(table.layout.name, int(i), int(tables.size()));
        if (database.tableExists(table.layout.name)) {
            if (table.upgrade)
                table.upgrade(progress, database);
            continue;
        }
        db::createTable(database, table.layout);
    }
    createStockIndexes(database);
}

void createStockIndexes(const db::Database &database)
{
    // PostgreSQL sorts NULL last unless told; the layer orders put a missing date first.
    const QString dateReceived = database.isPostgres() ? QStringLiteral(R"("Date Received" NULLS FIRST)")
                                                       : QStringLiteral(R"("Date Received")");
    const QString businessDay
        = database.isPostgres() ? QStringLiteral(R"("Business Day" NULLS FIRST)") : QStringLiteral(R"("Business Day")");
    database.exec(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "InventoryReceipts.Stock Open" ON "InventoryReceipts" )"
                                 R"(("Inventory Number", %1, "Number") WHERE "Remaining" > 0)")
                      .arg(dateReceived));
    database.exec(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "InventoryReceipts.Stock Room" ON "InventoryReceipts" )"
                                 R"(("Inventory Number", %1, "Number") WHERE "Remaining" < "Received")")
                      .arg(dateReceived));
    database.exec(
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "InventoryReductions.Stock Pending" ON "InventoryReductions" )"
                       R"(("Inventory Number", %1, "Number") WHERE "Receipt Number" = 0)")
            .arg(businessDay));
}

QString ConversionDataName()
{
    return conversionDataName();
}

} // namespace setup
