// Data views built from the dictionary: the SQL names every table and field quoted, joins the
// way the dictionary says from either side, tells apart fields two tables share, and refuses
// what it cannot write.
#include "platform/report/ViewBuilder.h"

#include "platform/report/ReportErrors.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Tables are listed with their name and a caption, which replaces the name in messages and aliases
// when it is not empty. Fields carry their table, name, alias and type, and the flags after the
// type decide whether a field may be chosen and whether it becomes a search criterion.
ReportDictionary dictionary()
{
    using F = FieldType;
    ReportDictionary d;
    d.tables
        = { { "Inventory", "Inventory Items" }, { "Vendor", "" }, { "InventoryReceipts", "Receipts" }, { "Odd", "" } };
    d.fields = {
        { "Inventory", "Number", "Item Number", F::Integer },
        { "Inventory", "Description", "", F::String, true, true, true, true },
        { "Inventory", "Vendor", "", F::String },
        { "Inventory", "Picture", "", F::Blob, false },
        { "Vendor", "Code", "", F::String },
        { "Vendor", "Name", "Vendor Name", F::String },
        { "InventoryReceipts", "Inventory Number", "", F::Integer },
        { "InventoryReceipts", "Received Cost", "", F::Currency },
        { "InventoryReceipts", "Vendor", "", F::String },
        { "Odd", "Code", "", F::String },
    };
    // Each join names a left table, a right table, the join words, the fields on each side and one
    // operator for each pair of fields. The third join's words are not a plain join, and it gives
    // no operators.
    d.joins = {
        { "Inventory", "Vendor", "LEFT OUTER JOIN", { "Vendor" }, { "Code" }, { "=" } },
        { "Inventory", "InventoryReceipts", "INNER JOIN", { "Number" }, { "Inventory Number" }, { "<=" } },
        { "Vendor", "Odd", "CROSS JOIN; DELETE FROM \"Inventory\"", { "Code" }, { "Code" }, {} },
    };
    return d;
}

// Every view built here is named "Items", which the built view and its criteria must carry.
ViewChoice choice(const char *table, QStringList joined, QList<ViewChoice::Column> columns)
{
    ViewChoice c;
    c.name = QStringLiteral("Items");
    c.table = QString::fromLatin1(table);
    c.joinedTables = std::move(joined);
    c.columns = std::move(columns);
    return c;
}

} // namespace

// Each case compares the whole SQL text and the column names, so the quoting, the order of the
// columns and the ON clauses are all fixed.
TEST(ViewBuilder, WritesTheSqlAndFieldsOfAChoice)
{
    struct Case
    {
        const char *what;
        ViewChoice choice;
        QString sql;
        QStringList columns;
    };
    // The table is given as "inventory" in lower case, yet the SQL spells it as the dictionary
    // does, so the lookup ignores case.
    const QList<Case> cases {
        { "one table", choice("inventory", {}, { { "Inventory", "Number" }, { "Inventory", "Description" } }),
            R"(SELECT "Inventory"."Number" AS "Number", "Inventory"."Description" AS "Description" FROM "Inventory")",
            { "Number", "Description" } },
        { "a join from the first table's side",
            choice("Inventory", { "Vendor" }, { { "Inventory", "Description" }, { "Vendor", "Name" } }),
            R"(SELECT "Inventory"."Description" AS "Description", "Vendor"."Name" AS "Name" FROM "Inventory" )"
            R"(LEFT OUTER JOIN "Vendor" ON "Inventory"."Vendor" = "Vendor"."Code")",
            { "Description", "Name" } },
        { "a join from the second table's side reads its comparison the other way",
            choice("InventoryReceipts", { "Inventory" },
                { { "InventoryReceipts", "Received Cost" }, { "Inventory", "Description" } }),
            R"(SELECT "InventoryReceipts"."Received Cost" AS "Received Cost", "Inventory"."Description" AS )"
            R"("Description" FROM "InventoryReceipts" INNER JOIN "Inventory" ON )"
            R"("InventoryReceipts"."Inventory Number" >= "Inventory"."Number")",
            { "Received Cost", "Description" } },
        { "a chain of joins; a field two tables share is told apart by its table",
            choice("Vendor", { "Inventory", "InventoryReceipts" },
                { { "Inventory", "Vendor" }, { "InventoryReceipts", "Vendor" }, { "Vendor", "Code" } }),
            R"(SELECT "Inventory"."Vendor" AS "Vendor", "InventoryReceipts"."Vendor" AS "Receipts Vendor", )"
            R"("Vendor"."Code" AS "Code" FROM "Vendor" LEFT OUTER JOIN "Inventory" ON "Vendor"."Code" = )"
            R"("Inventory"."Vendor" INNER JOIN "InventoryReceipts" ON "Inventory"."Number" <= )"
            R"("InventoryReceipts"."Inventory Number")",
            { "Vendor", "Receipts Vendor", "Code" } },
    };
    // The dictionary joins Inventory to InventoryReceipts with "<=". Written from the receipts'
    // side, the operands swap places and the operator turns into ">=", which keeps the same
    // comparison.
    for (const Case &c : cases) {
        // buildDictionaryView answers the view and any search criteria taken from the chosen
        // fields.
        const BuiltView built = buildDictionaryView(dictionary(), c.choice);
        EXPECT_EQ(built.view.name, QStringLiteral("Items")) << c.what;
        EXPECT_EQ(built.view.sql, c.sql) << c.what;
        QStringList columns;
        for (const ViewField &f : built.view.fields)
            columns.append(f.name);
        EXPECT_EQ(columns, c.columns) << c.what;
    }
}

// Field 1 is Vendor.Name: it carries its type, the dictionary's alias "Vendor Name", and the table
// and field it reads.
TEST(ViewBuilder, FieldsCarryTheirTypeAndDictionaryNamesAndAutoSearchBecomesACriterion)
{
    const BuiltView built = buildDictionaryView(
        dictionary(), choice("Inventory", { "Vendor" }, { { "Inventory", "Description" }, { "Vendor", "Name" } }));
    ASSERT_EQ(built.view.fields.size(), 2);
    const ViewField &name = built.view.fields[1];
    EXPECT_EQ(name.type, FieldType::String);
    EXPECT_EQ(name.alias, QStringLiteral("Vendor Name"));
    EXPECT_EQ(name.table, QStringLiteral("Vendor"));
    EXPECT_EQ(name.tableField, QStringLiteral("Name"));

    // Description is the only chosen field marked for automatic search, so exactly one criterion
    // results, and it is bound to the view's name.
    ASSERT_EQ(built.criteria.size(), 1) << "only Description is marked for automatic search";
    const SearchCriterion &c = built.criteria[0];
    EXPECT_EQ(c.dataView, QStringLiteral("Items"));
    EXPECT_EQ(c.field, QStringLiteral("Description"));
    EXPECT_TRUE(c.mandatory);
    EXPECT_FALSE(c.showAllValues) << "a mandatory criterion is asked for a value";
}

// The messages are compared whole, so their wording is part of what is tested.
TEST(ViewBuilder, RefusesWhatItCannotWrite)
{
    struct Case
    {
        const char *what;
        ViewChoice choice;
        const char *message;
    };
    // Odd's only join is with Vendor, so joining InventoryReceipts after Odd is refused, and the
    // message uses the caption "Receipts". The Vendor–Odd join exists, but its words hold a second
    // statement, so it is refused with those words quoted.
    const QList<Case> cases {
        { "no table", choice("Stock", {}, { { "Stock", "Item" } }),
            "The table \"Stock\" is not in the data dictionary." },
        { "no fields", choice("Inventory", {}, {}), "Choose the fields the data view reads." },
        { "a field not to be chosen", choice("Inventory", {}, { { "Inventory", "Picture" } }),
            "The field \"Picture\" of \"Inventory\" cannot be chosen." },
        { "a field of a table not joined", choice("Inventory", {}, { { "Vendor", "Name" } }),
            "The field \"Name\" belongs to \"Vendor\", which is not in the data view." },
        { "a table that joins none before it", choice("Odd", { "InventoryReceipts" }, { { "Odd", "Code" } }),
            "The data dictionary does not say how \"Receipts\" joins the tables before it." },
        { "join words that are not a join", choice("Vendor", { "Odd" }, { { "Odd", "Code" } }),
            "The dictionary joins \"Vendor\" and \"Odd\" with \"CROSS JOIN; DELETE FROM \"Inventory\"\", which cannot "
            "be used." },
    };
    for (const Case &c : cases) {
        try {
            buildDictionaryView(dictionary(), c.choice);
            ADD_FAILURE() << c.what << ": built";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.what;
        }
    }
}

// A table is offered when a dictionary join links it to any table already in the view, from either
// side, and the tables already in the view are left out. Odd is offered after Vendor although its
// join words are refused when the view is built.
TEST(ViewBuilder, OffersTheTablesThatJoinTheViewsTables)
{
    EXPECT_EQ(joinableTables(dictionary(), { "Inventory" }), (QStringList { "Vendor", "InventoryReceipts" }));
    EXPECT_EQ(joinableTables(dictionary(), { "Inventory", "Vendor" }), (QStringList { "InventoryReceipts", "Odd" }));
    EXPECT_EQ(joinableTables(dictionary(), { "Odd" }), (QStringList { "Vendor" }));
}
