/*
 * Returns the layouts of the system database's tables by value, each as a name, its fields in
 * table order, and its keys and indexes built with the db::layout helpers. provisionSystemDatabase
 * hands each layout to ensureTable and seeds the new ones. The insertRow calls in
 * SystemDatabase.cpp name these fields by string, so a renamed field must change there too.
 */
#include "server/provisioning/SystemTables.h"

#include "server/provisioning/TableSeeding.h"

namespace server {

namespace {
using db::IndexOption;
using db::TableLayout;
using namespace db::layout;
} // namespace

// Many rows share a table name, so the Table Name index is case-insensitive but not unique; Number
// is auto-increment and seedFieldMetadata never writes it.
TableLayout fieldInventoryTable()
{
    return { QStringLiteral("MDFieldInventory"),
        { autoInc("Number"), string("Table Name", 60), string("Field Name", 60), string("Field Alias", 60),
            string("Field Type", 60), string("Data Type", 60), string("Selectable", 1), string("Searchable", 1),
            string("Sortable", 1), string("Autosearch", 1), string("Mandatory", 1), boolean("Hidden"),
            integer("Width Default"), boolean("View Default"), boolean("Query Requires"), string("Lookup Table", 60),
            string("Lookup Field", 60), string("Lookup Filter", 250), string("Selected Fields", 250),
            boolean("Show Button"), string("Mask", 60), string("Control Type", 30), memo("Combobox Values"),
            dateTime("Date Modified") },
        { numberKey(), index("By Table Name", { "Table Name" }, IndexOption::CaseInsensitive) } };
}

// No number column: the unique, case-insensitive Table Name index is the only key, one row per
// inventory table.
TableLayout tableInventoryTable()
{
    return { QStringLiteral("MDTableInventory"), { string("Table Name", 60), string("Table Alias", 60) },
        { index("By Table Name", { "Table Name" }, IndexOption::Unique | IndexOption::CaseInsensitive) } };
}

// The By Tables index covers both table names in order and is not unique.
TableLayout joinInventoryTable()
{
    return { QStringLiteral("ReportJoinInventory"),
        { autoInc("Number"), string("Table 1 Name", 60), string("Table 2 Name", 60), string("Join Type", 30),
            string("Field 1 Names", 250), string("Field 2 Names", 250), string("Operators", 60) },
        { numberKey(), index("By Tables", { "Table 1 Name", "Table 2 Name" }) } };
}

// Indexed by name alone and by Folder Number then Name, so a folder's reports can be read in name
// order.
TableLayout reportItemTable()
{
    return { QStringLiteral("ReportItemInventory"),
        { autoInc("Number"), integer("Folder Number"), string("Name", 60), integer("Size"), integer("Item Type"),
            floating("Deleted"), blob("Template"), boolean("Favorite"), string("Author", 30), string("Version", 10),
            string("Category", 30), string("Description", 250), integer("Factory Report"), string("Password", 15),
            dateTime("Date Modified"), dateTime("Date Created") },
        { numberKey(), index("By Name", { "Name" }), index("By Folder", { "Folder Number", "Name" }) } };
}

// Number is auto-increment, but seedFolders writes 1 to 7 explicitly.
TableLayout reportFolderTable()
{
    return { QStringLiteral("ReportFolderInventory"),
        { autoInc("Number"), string("Name", 60), integer("Parent Number"), dateTime("Date Modified") },
        { numberKey(), index("By Name", { "Name" }) } };
}

// Unique on table and field, so each field has at most one lookup row.
TableLayout reportLookupTable()
{
    return { QStringLiteral("ReportLookup"),
        { string("Table Name", 60), string("Field Name", 60), string("Lookup Table", 60), string("Lookup Field", 60),
            string("Selected Fields", 250), string("Mask", 60), boolean("Show Button") },
        { index("By Table Field", { "Table Name", "Field Name" }, IndexOption::Unique) } };
}

} // namespace server
