/*
 * Builds the system database's list metadata and report dictionary. provisionSystemDatabase first
 * turns the handed inventory layouts into DictionaryTable entries, then, inside one transaction,
 * creates each system table through ensureTable and seeds it only when that call reports the table
 * new. Field metadata rows come from each listed table's fields and dictionary rows from the
 * inventory tables alone. Joins, folders and lookups come from fixed lists, and the report item
 * table is created without rows.
 */
#include "server/provisioning/SystemDatabase.h"

#include "server/provisioning/Dictionary.h"
#include "server/provisioning/SystemTables.h"
#include "server/provisioning/TableSeeding.h"

namespace server {

namespace {

// Default list column width by field type. Strings take their size clamped to 4..30, so a
// 60-character name gets 30 and a one-character flag gets 4; numbers and any type not listed get
// 10.
int widthFor(const db::FieldDef &field)
{
    switch (field.type) {
    case db::FieldType::String:
        return qBound(4, field.size, 30);
    case db::FieldType::Date:
        return 10;
    case db::FieldType::DateTime:
        return 16;
    case db::FieldType::Boolean:
        return 6;
    case db::FieldType::Memo:
    case db::FieldType::Blob:
        return 20;
    default:
        return 10;
    }
}

// One MDFieldInventory row per field, in each table's field order, with the alias equal to the
// field name.
void seedFieldMetadata(const db::Database &db, const QList<DictionaryTable> &tables)
{
    const QStringList columns { QStringLiteral("Table Name"), QStringLiteral("Field Name"),
        QStringLiteral("Field Alias"), QStringLiteral("Field Type"), QStringLiteral("Data Type"),
        QStringLiteral("Selectable"), QStringLiteral("Searchable"), QStringLiteral("Sortable"),
        QStringLiteral("Autosearch"), QStringLiteral("Mandatory"), QStringLiteral("Hidden"),
        QStringLiteral("Width Default"), QStringLiteral("View Default"), QStringLiteral("Query Requires"),
        QStringLiteral("Show Button"), QStringLiteral("Date Modified") };
    for (const DictionaryTable &table : tables) {
        for (const db::FieldDef &field : table.layout.fields) {
            // Memo and blob fields are marked F for selectable, searchable and sortable; every
            // other field is marked T.
            const bool large = field.type == db::FieldType::Memo || field.type == db::FieldType::Blob;
            // Query Requires is set for the key, the name column and alsoRequired fields, whether
            // or not they are among the default view columns.
            const bool required = field.name == table.keyField || field.name == table.nameField
                || table.alsoRequired.contains(field.name);
            const QString flag = large ? QStringLiteral("F") : QStringLiteral("T");
            insertRow(db, QStringLiteral("MDFieldInventory"), columns,
                { table.layout.name, field.name, field.name, listTypeName(field.type), dataTypeName(field.type), flag,
                    flag, flag, QStringLiteral("F"), QStringLiteral("F"), false, widthFor(field),
                    table.viewDefault.contains(field.name), required, false, seedTime() });
        }
    }
}

// Only inventory-program tables enter MDTableInventory, each aliased by its own name; the unique
// Table Name index there needs each table to appear once.
void seedDictionary(const db::Database &db, const QList<DictionaryTable> &tables)
{
    for (const DictionaryTable &table : tables)
        if (table.inventoryTable)
            insertRow(db, QStringLiteral("MDTableInventory"),
                { QStringLiteral("Table Name"), QStringLiteral("Table Alias") },
                { table.layout.name, table.layout.name });
}

// One row per entry of dictionaryJoins, in its order.
void seedJoins(const db::Database &db)
{
    for (const DictionaryJoin &join : dictionaryJoins())
        insertRow(db, QStringLiteral("ReportJoinInventory"),
            { QStringLiteral("Table 1 Name"), QStringLiteral("Table 2 Name"), QStringLiteral("Join Type"),
                QStringLiteral("Field 1 Names"), QStringLiteral("Field 2 Names"), QStringLiteral("Operators") },
            { join.table1, join.table2, join.joinType, join.fields1, join.fields2, join.operators });
}

void seedFolders(const db::Database &db)
{
    // Folder 6 receives the report files the setup utility imports.
    const QStringList names { QStringLiteral("Inventory Reports"), QStringLiteral("Purchasing Reports"),
        QStringLiteral("Recipe Reports"), QStringLiteral("Management Reports"), QStringLiteral("My Reports"),
        QStringLiteral("Talvenmark Reports"), QStringLiteral("Favorite Reports") };
    // Numbers 1 to 7 follow the list order, and every folder is top-level with parent 0.
    for (int i = 0; i < names.size(); ++i)
        insertRow(db, QStringLiteral("ReportFolderInventory"),
            { QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Parent Number"),
                QStringLiteral("Date Modified") },
            { i + 1, names[i], 0, seedTime() });
    // Called after rows were inserted with explicit Number values, as the folder numbers here are.
    db::syncAutoInc(db, QStringLiteral("ReportFolderInventory"), QStringLiteral("Number"));
}

void seedLookups(const db::Database &db)
{
    struct Lookup
    {
        const char *table, *field, *lookupTable, *lookupField, *selected;
    };
    // Each table and field pair appears once, as the unique By Table Field index of ReportLookup
    // requires.
    const Lookup lookups[] = {
        { "Inventory", "Vendor", "Vendor", "Code", "Name,30;Code,10;" },
        { "Inventory", "Category", "InventoryCategory", "Description", "Description,30;" },
        { "Inventory", "Description", "Inventory", "Description", "Description,40;Number,8;" },
        { "InventoryReceipts", "Vendor", "Vendor", "Code", "Name,30;Code,10;" },
        { "PurchaseOrders", "Vendor", "Vendor", "Code", "Name,30;Code,10;" },
        { "Recipe", "Category", "RecipeCategory", "Description", "Description,30;" },
        { "Recipe", "Name", "Recipe", "Name", "Name,40;Number,8;" },
        { "Vendor", "Code", "Vendor", "Code", "Code,10;Name,30;" },
    };
    // Every lookup gets an empty mask and shows its button.
    for (const Lookup &l : lookups)
        insertRow(db, QStringLiteral("ReportLookup"),
            { QStringLiteral("Table Name"), QStringLiteral("Field Name"), QStringLiteral("Lookup Table"),
                QStringLiteral("Lookup Field"), QStringLiteral("Selected Fields"), QStringLiteral("Mask"),
                QStringLiteral("Show Button") },
            { QString::fromLatin1(l.table), QString::fromLatin1(l.field), QString::fromLatin1(l.lookupTable),
                QString::fromLatin1(l.lookupField), QString::fromLatin1(l.selected), QString(), true });
}

} // namespace

void provisionSystemDatabase(const db::Database &db, const QList<db::TableLayout> &inventoryTables)
{
    // Built before the transaction opens, so a DbError for an unknown layout or a missing field is
    // thrown before any table is touched.
    const QList<DictionaryTable> tables = dictionaryTables(inventoryTables);
    db::Transaction transaction(db);
    holdProvisioning(db);
    // Each table is seeded only in the run that creates it; an existing table keeps its rows.
    if (ensureTable(db, fieldInventoryTable()))
        seedFieldMetadata(db, tables);
    if (ensureTable(db, tableInventoryTable()))
        seedDictionary(db, tables);
    if (ensureTable(db, joinInventoryTable()))
        seedJoins(db);
    // The report store is created empty; nothing here seeds it.
    ensureTable(db, reportItemTable());
    if (ensureTable(db, reportFolderTable()))
        seedFolders(db);
    if (ensureTable(db, reportLookupTable()))
        seedLookups(db);
    transaction.commit();
}

} // namespace server
