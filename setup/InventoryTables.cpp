#include "setup/InventoryTables.h"

#include "platform/db/Catalog.h"
#include "setup/InventoryUpgrades.h"

#include <algorithm>
#include <optional>

namespace setup {

namespace {

using db::FieldDef;
using db::IndexOption;
using namespace db::layout;

QList<FieldDef> categoryFields()
{
    return { string("Description", 30), memo("Note"), dateTime("Date Modified") };
}

QList<InventoryTable> makeTables()
{
    QList<InventoryTable> tables;

    tables.append(
        { { QStringLiteral("RecipeCategory"), categoryFields(), { index("By Description", { "Description" }) } },
            nullptr });

    tables.append({ { QStringLiteral("RecipeItems"),
                        { autoInc("Number"), integer("Recipe Number"), integer("Inventory Number"), floating("Portion"),
                            floating("Extended Portion"), string("Unit of Measure", 10), integer("Recipe Parent"),
                            floating("Quantity"), integer("Position"), dateTime("Date Modified") },
                        { index("BY NUMBER", { "Number" }), index("BY RECIPE NUMBER", { "Recipe Number" }),
                            index("BY INVENTORY NUMBER", { "Inventory Number" }),
                            index("BY PORTION DESC", { "Portion" }, IndexOption::Descending),
                            index("BY POSITION", { "Position" }),
                            index("BY RECIPE NUMBER AND POSITION", { "Recipe Number", "Position" }),
                            index("BY RECIPE PARENT", { "Recipe Parent" }) } },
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
              { index("BY DESCRIPTION", { "Description" }), index("BY NUMBER", { "Number" }, IndexOption::Unique),
                  index("BY PRODUCT CODE", { "Product Code" }), index("BY VENDOR", { "Vendor" }),
                  index("BY LOCATION", { "Location" }), index("BY BIN", { "Bin" }) } },
            UpgradeInventory });

    tables.append(
        { { QStringLiteral("InventoryCategory"), categoryFields(), { index("By Description", { "Description" }) } },
            nullptr });

    tables.append({ { QStringLiteral("Vendor"),
                        { string("Code", 10), string("Account Number", 15), string("Name", 30), string("Street 1", 30),
                            string("Street 2", 30), string("City", 20), string("State", 20), string("Zip Code", 10),
                            string("Phone", 20), string("Fax", 20), string("Contact", 50), memo("Note"),
                            dateTime("Date Modified") },
                        { index("By Name", { "Name" }, IndexOption::CaseInsensitive), index("By Code", { "Code" }) } },
        UpgradeVendor });

    // "By Rix Product Code" names its field in another letter case; index fields are
    // matched to the declared fields regardless of case.
    tables.append({ { QStringLiteral("Recipe"),
                        { autoInc("Number"), string("Name", 50), memo("Description"), string("Category", 30),
                            string("RIX Product Code", 10), currency("Menu Price"), floating("Food Cost Percentage"),
                            string("Recipe Type", 10), floating("Yield"), string("Yield Description", 10),
                            integer("Production Recipe"), memo("Note"), dateTime("Date Modified") },
                        { index("By Rix Product Code", { "Rix Product Code" }), index("By Name", { "Name" }),
                            index("By Number", { "Number" }) } },
        UpgradeRecipe });

    tables.append({ { QStringLiteral("InventoryReceipts"),
                        { autoInc("Number"), integer("Inventory Number"), string("Product Code", 20),
                            integer("Purchase Order Number"), currency("Received Cost"), floating("Received"),
                            floating("Remaining"), string("Vendor", 10), date("Date Received"),
                            dateTime("Date Modified"), dateTime("Date Created") },
                        { index("BY INVENTORY NUMBER", { "Inventory Number" }), index("BY REMAINING", { "Remaining" }),
                            index("BY NUMBER", { "Number" }, IndexOption::Unique),
                            index("BY INVENTORY AND DAY", { "Inventory Number", "Date Received" }) } },
        UpgradeInventoryReceipts });

    tables.append({ { QStringLiteral("PurchaseOrders"),
                        { autoInc("Number"), string("Vendor", 10), string("Vendor Name", 30), date("Date Ordered"),
                            date("Date Expected"), date("Date Received"), currency("Fee Amount"),
                            currency("Order Total"), string("Status", 15), dateTime("Date Modified") },
                        { index("BY NUMBER", { "Number" }, IndexOption::Unique), index("BY STATUS", { "Status" }),
                            index("BY VENDOR", { "Vendor" }) } },
        nullptr });

    tables.append({ { QStringLiteral("PurchaseOrderItems"),
                        { autoInc("Number"), integer("Purchase Order Number"), integer("Inventory Number"),
                            string("Product Code", 20), floating("Quantity Ordered"), currency("Order Cost"),
                            floating("Quantity Received"), date("Date Received"), string("Status", 15),
                            boolean("Received"), string("Received Unit", 10), floating("Received Cost"),
                            boolean("Change Cost"), integer("Position"), dateTime("Date Modified") },
                        { index("BY NUMBER", { "Number" }, IndexOption::Unique),
                            index("BY PO NUMBER", { "Purchase Order Number" }),
                            index("BY PRODUCT CODE", { "Product Code" }), index("BY QUANTITY", { "Quantity Ordered" }),
                            index("BY POSITION", { "Position" }), index("BY STATUS", { "Status" }),
                            index("BY PO AND POSITION", { "Purchase Order Number", "Position" }),
                            index("BY RECEIVED", { "Received" }) } },
        UpgradePurchaseOrderItems });

    tables.append(
        { { QStringLiteral("Sales"),
              { autoInc("Number"), string("RIX Product Code", 10), floating("Quantity"), currency("Retail Price"),
                  date("Business Day"), boolean("Posted to Reductions"), dateTime("Date Created") },
              { index("BY POSTED TO REDUCTIONS", { "Posted to Reductions" }) } },
            UpgradeSales });

    tables.append(
        { { QStringLiteral("InventoryReductions"),
              { autoInc("Number"), string("Type", 15), integer("Receipt Number"), integer("Inventory Number"),
                  floating("Quantity"), currency("Cost"), date("Business Day"), string("Comment", 100),
                  dateTime("Date Created") },
              { index("BY RECEIPT NUMBER", { "Receipt Number" }), index("BY INVENTORY NUMBER", { "Inventory Number" }),
                  index("BY TYPE", { "Type" }), index("BY BUSINESS DAY", { "Business Day" }),
                  index("BY INVENTORY RECEIPT AND DAY", { "Inventory Number", "Receipt Number", "Business Day" }),
                  index("BY NUMBER", { "Number" }, IndexOption::Unique) } },
            UpgradeInventoryReductions });

    // "BY NUMBER" is on the item number: these rows have no number of their own.
    tables.append({ { QStringLiteral("InventoryTransactions"),
                        { integer("Batch Number"), integer("Inventory Number"), floating("Count"),
                            string("Count String", 15), currency("Cost"), string("Type", 10), string("Status", 10),
                            string("Comment", 100), date("Transfer Date") },
                        { index("BY BATCH NUMBER", { "Batch Number" }), index("BY TRANSFER DATE", { "Transfer Date" }),
                            index("BY NUMBER", { "Inventory Number" }), index("BY TYPE", { "Type" }),
                            index("BY TYPE AND STATUS", { "Type", "Status" }) } },
        UpgradeInventoryTransactions });

    return tables;
}

} // namespace

const QList<InventoryTable> &InventoryTables()
{
    static const QList<InventoryTable> tables = makeTables();
    return tables;
}

QList<db::TableLayout> inventoryTableLayouts()
{
    QList<db::TableLayout> layouts;
    for (const InventoryTable &entry : InventoryTables())
        layouts.append(entry.layout);
    return layouts;
}

const db::TableLayout *InventoryTableLayout(const QString &table)
{
    for (const InventoryTable &entry : InventoryTables())
        if (entry.layout.name.compare(table, Qt::CaseInsensitive) == 0)
            return &entry.layout;
    return nullptr;
}

namespace {

// The stock engine's partial indexes of one table, each made only when the table has every
// column it names: a table left in an older layout keeps the setup going.
//
// The layers with room to take stock back are found through "Stock Room" on SQLite. On
// PostgreSQL they are the open layers of "Stock Open" and the used-up ones of "Stock Used",
// read together (SetBasedStock): a layer is in one of those two at a time, so that a take-away
// writes one partial index entry for its layer where "Stock Open" and "Stock Room" took two.
// PostgreSQL writes an entry into every index whose condition holds for each new row version,
// and an update of "Remaining" always makes one, since "BY REMAINING" is on it.
void createStockIndexesOf(const db::Database &database, const QString &table)
{
    struct StockIndex
    {
        const char *table;
        const char *name;
        QStringList columns;
        const char *condition;
    };
    const bool pg = database.isPostgres();
    // PostgreSQL sorts NULL last unless told; the layer orders put a missing date first.
    const char *const nullsFirst = pg ? " NULLS FIRST" : "";
    const StockIndex open { "InventoryReceipts", "InventoryReceipts.Stock Open",
        { "Inventory Number", "Date Received", "Number", "Remaining" }, R"("Remaining" > 0)" };
    const StockIndex room { "InventoryReceipts", "InventoryReceipts.Stock Room",
        { "Inventory Number", "Date Received", "Number", "Remaining", "Received" }, R"("Remaining" < "Received")" };
    const StockIndex used { "InventoryReceipts", "InventoryReceipts.Stock Used",
        { "Inventory Number", "Date Received", "Number", "Remaining" }, R"("Remaining" <= 0)" };
    const StockIndex pending { "InventoryReductions", "InventoryReductions.Stock Pending",
        { "Inventory Number", "Business Day", "Number", "Receipt Number" }, R"("Receipt Number" = 0)" };
    const StockIndex indexes[] = { open, pg ? used : room, pending };
    // A database set up before keeps no index that this engine no longer reads.
    if (pg && table.compare(QLatin1String(room.table), Qt::CaseInsensitive) == 0)
        database.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::quoteIdent(QString::fromLatin1(room.name))));
    std::optional<QStringList> fields;
    for (const StockIndex &index : indexes) {
        if (table.compare(QLatin1String(index.table), Qt::CaseInsensitive) != 0)
            continue;
        if (!fields) {
            fields = QStringList();
            for (const db::FieldInfo &field : db::Catalog(database).fields(table))
                fields->append(field.name);
        }
        const bool complete = std::all_of(index.columns.begin(), index.columns.end(),
            [&](const QString &column) { return fields->contains(column, Qt::CaseInsensitive); });
        if (!complete)
            continue;
        database.exec(
            QStringLiteral(R"(CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4%5, %6) WHERE %7)")
                .arg(db::quoteIdent(QString::fromLatin1(index.name)), db::quoteIdent(table),
                    db::quoteIdent(index.columns[0]), db::quoteIdent(index.columns[1]), QLatin1String(nullsFirst),
                    db::quoteIdent(index.columns[2]), QLatin1String(index.condition)));
    }
}

// The room kept free on each page of the layers on PostgreSQL, in percent filled. Every
// take-away rewrites its layer's "Remaining"; PostgreSQL writes the new row version on the old
// one's page when the page has room, so that the update changes one page of the table instead
// of two, and a page pruned of old versions has room for the next ones.
constexpr int LayerPageFill = 80;

// Keeps room on the layers' pages (PostgreSQL), set when the table is made and on every later
// run when missing. Pages written before keep their rows where they are until rewritten.
void keepRoomOnLayerPages(const db::Database &database, const QString &table)
{
    if (!database.isPostgres() || table.compare(QLatin1String("InventoryReceipts"), Qt::CaseInsensitive) != 0)
        return;
    const QString fill = QStringLiteral("fillfactor=%1").arg(LayerPageFill);
    const QStringList options
        = database
              .scalar(QStringLiteral("SELECT coalesce(array_to_string(reloptions, ','), '') FROM pg_class "
                                     "WHERE oid = ?::text::regclass"),
                  { db::quoteIdent(table) })
              .toString()
              .split(QLatin1Char(','));
    if (!options.contains(fill))
        database.exec(QStringLiteral("ALTER TABLE %1 SET (%2)").arg(db::quoteIdent(table), fill));
}

// While it lives, SQLite keeps what a statement needs on the side (the journal of a statement
// that may have to be undone, a sort too large for the page cache, a table rebuilt) in memory
// instead of in files of the temporary folder. That folder may lie on a small disk of its own:
// a conversion whose data have room would stop there, reading as a full disk. In memory it takes
// at most about the largest table or index that a statement of the run rewrites.
class TemporaryDataInMemory
{
public:
    explicit TemporaryDataInMemory(const db::Database &database)
        : m_database(database)
    {
        if (!m_database.isSqlite())
            return;
        m_previous = m_database.scalar(QStringLiteral("PRAGMA temp_store")).toInt();
        m_database.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
    ~TemporaryDataInMemory()
    {
        if (!m_database.isSqlite())
            return;
        try {
            m_database.exec(QStringLiteral("PRAGMA temp_store = %1").arg(m_previous));
        } catch (const db::DbError &) {
            // The connection is gone, and its setting with it.
        }
    }
    TemporaryDataInMemory(const TemporaryDataInMemory &) = delete;
    TemporaryDataInMemory &operator=(const TemporaryDataInMemory &) = delete;

private:
    db::Database m_database;
    int m_previous = 0;
};

} // namespace

void CreateInventoryTables(const SetupProgress &progress, const QString &dataName, const db::Database &database)
{
    ConversionRun conversion;
    CreateInventoryTables(progress, dataName, database, conversion);
}

void CreateInventoryTables(
    const SetupProgress &progress, const QString &dataName, const db::Database &database, ConversionRun &conversion)
{
    conversion.setDataName(dataName);
    const TemporaryDataInMemory temporaryData(database);
    const QList<InventoryTable> &tables = InventoryTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const InventoryTable &table = tables.at(i);
        if (progress)
            progress(table.layout.name, int(i), int(tables.size()));
        if (!database.tableExists(table.layout.name))
            db::createTable(database, table.layout);
        else if (table.upgrade)
            conversion.upgrade(database, table.upgrade(db::Catalog(database).table(table.layout.name)));
        // Only now is the table known to have its columns (or to have stayed as it was).
        createStockIndexesOf(database, table.layout.name);
        keepRoomOnLayerPages(database, table.layout.name);
    }
}

void createStockIndexes(const db::Database &database)
{
    for (const char *table : { "InventoryReceipts", "InventoryReductions" })
        if (database.tableExists(QString::fromLatin1(table))) {
            createStockIndexesOf(database, QString::fromLatin1(table));
            keepRoomOnLayerPages(database, QString::fromLatin1(table));
        }
}

} // namespace setup
