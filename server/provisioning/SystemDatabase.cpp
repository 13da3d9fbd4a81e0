#include "server/provisioning/SystemDatabase.h"

#include "platform/db/SqlValues.h"
#include "server/provisioning/Dictionary.h"
#include "server/provisioning/TableSeeding.h"

#include <QDateTime>

namespace server {

namespace {

using T = db::FieldType;
using db::TableLayout;

QVariant seedTime()
{
    return db::dateTimeValue(QDateTime(QDate(2025, 1, 6), QTime(8, 0)));
}

TableLayout fieldInventoryTable()
{
    const auto text = [](const char *name, int size) {
        return db::FieldDef { QString::fromLatin1(name), T::String, size };
    };
    return { QStringLiteral("MDFieldInventory"),
        { { QStringLiteral("Number"), T::AutoInc }, text("Table Name", 60), text("Field Name", 60),
            text("Field Alias", 60), text("Field Type", 60), text("Data Type", 60), text("Selectable", 1),
            text("Searchable", 1), text("Sortable", 1), text("Autosearch", 1), text("Mandatory", 1),
            { QStringLiteral("Hidden"), T::Boolean }, { QStringLiteral("Width Default"), T::Integer },
            { QStringLiteral("View Default"), T::Boolean }, { QStringLiteral("Query Requires"), T::Boolean },
            text("Lookup Table", 60), text("Lookup Field", 60), text("Lookup Filter", 250),
            text("Selected Fields", 250), { QStringLiteral("Show Button"), T::Boolean }, text("Mask", 60),
            text("Control Type", 30), { QStringLiteral("Combobox Values"), T::Memo },
            { QStringLiteral("Date Modified"), T::DateTime } },
        { numberKey(), { QStringLiteral("By Table Name"), { QStringLiteral("Table Name") }, false, false, true } } };
}

TableLayout tableInventoryTable()
{
    return { QStringLiteral("MDTableInventory"),
        { { QStringLiteral("Table Name"), T::String, 60 }, { QStringLiteral("Table Alias"), T::String, 60 } },
        { { QStringLiteral("By Table Name"), { QStringLiteral("Table Name") }, true, false, true } } };
}

TableLayout joinInventoryTable()
{
    return { QStringLiteral("ReportJoinInventory"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Table 1 Name"), T::String, 60 },
            { QStringLiteral("Table 2 Name"), T::String, 60 }, { QStringLiteral("Join Type"), T::String, 30 },
            { QStringLiteral("Field 1 Names"), T::String, 250 }, { QStringLiteral("Field 2 Names"), T::String, 250 },
            { QStringLiteral("Operators"), T::String, 60 } },
        { numberKey(),
            { QStringLiteral("By Tables"), { QStringLiteral("Table 1 Name"), QStringLiteral("Table 2 Name") } } } };
}

TableLayout reportItemTable()
{
    return { QStringLiteral("ReportItemInventory"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Folder Number"), T::Integer },
            { QStringLiteral("Name"), T::String, 60 }, { QStringLiteral("Size"), T::Integer },
            { QStringLiteral("Item Type"), T::Integer }, { QStringLiteral("Deleted"), T::Float },
            { QStringLiteral("Template"), T::Blob }, { QStringLiteral("Favorite"), T::Boolean },
            { QStringLiteral("Author"), T::String, 30 }, { QStringLiteral("Version"), T::String, 10 },
            { QStringLiteral("Category"), T::String, 30 }, { QStringLiteral("Description"), T::String, 250 },
            { QStringLiteral("Factory Report"), T::Integer }, { QStringLiteral("Password"), T::String, 15 },
            { QStringLiteral("Date Modified"), T::DateTime }, { QStringLiteral("Date Created"), T::DateTime } },
        { numberKey(), { QStringLiteral("By Name"), { QStringLiteral("Name") } },
            { QStringLiteral("By Folder"), { QStringLiteral("Folder Number"), QStringLiteral("Name") } } } };
}

TableLayout reportFolderTable()
{
    return { QStringLiteral("ReportFolderInventory"),
        { { QStringLiteral("Number"), T::AutoInc }, { QStringLiteral("Name"), T::String, 60 },
            { QStringLiteral("Parent Number"), T::Integer }, { QStringLiteral("Date Modified"), T::DateTime } },
        { numberKey(), { QStringLiteral("By Name"), { QStringLiteral("Name") } } } };
}

TableLayout reportLookupTable()
{
    return {
        QStringLiteral("ReportLookup"),
        { { QStringLiteral("Table Name"), T::String, 60 }, { QStringLiteral("Field Name"), T::String, 60 },
            { QStringLiteral("Lookup Table"), T::String, 60 }, { QStringLiteral("Lookup Field"), T::String, 60 },
            { QStringLiteral("Selected Fields"), T::String, 250 }, { QStringLiteral("Mask"), T::String, 60 },
            { QStringLiteral("Show Button"), T::Boolean } },
        { { QStringLiteral("By Table Field"), { QStringLiteral("Table Name"), QStringLiteral("Field Name") }, true } }
    };
}

int widthFor(const DictionaryField &field)
{
    switch (field.kind) {
    case FieldKind::String:
        return qBound(4, field.size, 30);
    case FieldKind::Date:
        return 10;
    case FieldKind::DateTime:
        return 16;
    case FieldKind::Boolean:
        return 6;
    case FieldKind::Memo:
    case FieldKind::Blob:
        return 20;
    default:
        return 10;
    }
}

void seedFieldMetadata(const db::Database &db)
{
    const QStringList columns { QStringLiteral("Table Name"), QStringLiteral("Field Name"),
        QStringLiteral("Field Alias"), QStringLiteral("Field Type"), QStringLiteral("Data Type"),
        QStringLiteral("Selectable"), QStringLiteral("Searchable"), QStringLiteral("Sortable"),
        QStringLiteral("Autosearch"), QStringLiteral("Mandatory"), QStringLiteral("Hidden"),
        QStringLiteral("Width Default"), QStringLiteral("View Default"), QStringLiteral("Query Requires"),
        QStringLiteral("Show Button"), QStringLiteral("Date Modified") };
    for (const DictionaryTable &table : dictionaryTables()) {
        for (const DictionaryField &field : table.fields) {
            const bool large = field.kind == FieldKind::Memo || field.kind == FieldKind::Blob;
            const bool required = field.name == table.keyField || field.name == table.nameField
                || table.alsoRequired.contains(field.name);
            const QString flag = large ? QStringLiteral("F") : QStringLiteral("T");
            insertRow(db, QStringLiteral("MDFieldInventory"), columns,
                { table.name, field.name, field.name, listTypeName(field.kind), dataTypeName(field.kind), flag, flag,
                    flag, QStringLiteral("F"), QStringLiteral("F"), false, widthFor(field),
                    table.viewDefault.contains(field.name), required, false, seedTime() });
        }
    }
}

void seedDictionary(const db::Database &db)
{
    for (const DictionaryTable &table : dictionaryTables())
        if (table.inventoryTable)
            insertRow(db, QStringLiteral("MDTableInventory"),
                { QStringLiteral("Table Name"), QStringLiteral("Table Alias") }, { table.name, table.name });
}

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
    for (int i = 0; i < names.size(); ++i)
        insertRow(db, QStringLiteral("ReportFolderInventory"),
            { QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Parent Number"),
                QStringLiteral("Date Modified") },
            { i + 1, names[i], 0, seedTime() });
    db::syncAutoInc(db, QStringLiteral("ReportFolderInventory"), QStringLiteral("Number"));
}

void seedLookups(const db::Database &db)
{
    struct Lookup
    {
        const char *table, *field, *lookupTable, *lookupField, *selected;
    };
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
    for (const Lookup &l : lookups)
        insertRow(db, QStringLiteral("ReportLookup"),
            { QStringLiteral("Table Name"), QStringLiteral("Field Name"), QStringLiteral("Lookup Table"),
                QStringLiteral("Lookup Field"), QStringLiteral("Selected Fields"), QStringLiteral("Mask"),
                QStringLiteral("Show Button") },
            { QString::fromLatin1(l.table), QString::fromLatin1(l.field), QString::fromLatin1(l.lookupTable),
                QString::fromLatin1(l.lookupField), QString::fromLatin1(l.selected), QString(), true });
}

} // namespace

void provisionSystemDatabase(const db::Database &db)
{
    db::Transaction transaction(db);
    if (ensureTable(db, fieldInventoryTable()))
        seedFieldMetadata(db);
    if (ensureTable(db, tableInventoryTable()))
        seedDictionary(db);
    if (ensureTable(db, joinInventoryTable()))
        seedJoins(db);
    ensureTable(db, reportItemTable());
    if (ensureTable(db, reportFolderTable()))
        seedFolders(db);
    if (ensureTable(db, reportLookupTable()))
        seedLookups(db);
    transaction.commit();
}

} // namespace server
