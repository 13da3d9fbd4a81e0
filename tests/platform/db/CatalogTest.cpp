/*
 * Checks that db::Catalog reads back what db::createTable, db::createIndex and hand-written SQL
 * have put in the database: field types and sizes in declared order, whether a table has a record
 * identifier, and secondary indexes with their per-column options and logical and physical names.
 * Each test builds its tables in the fixture's db, then opens a Catalog over it, so each read
 * reflects the schema after those statements. Lookups of tables, fields and indexes are checked to
 * ignore letter case, while a missing name gives an empty optional, false or a DbError. The
 * describe helpers turn index columns into text such as "Portion desc", so a whole index compares
 * in one expectation.
 */
#include "platform/db/Catalog.h"

#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

using testsupport::EngineTest;

namespace {

using db::IndexOption;
using namespace db::layout;

// Appends " desc" and then " nocase" to the field name when each is set; a descending,
// case-insensitive "Name" gives "Name desc nocase".
QString describe(const db::IndexColumn &column)
{
    return column.field + (column.descending ? QStringLiteral(" desc") : QString())
        + (column.caseInsensitive ? QStringLiteral(" nocase") : QString());
}

// One entry per column in the index's own order, so comparing the lists also checks column order.
QStringList describe(const db::IndexInfo &index)
{
    QStringList columns;
    for (const db::IndexColumn &column : index.columns)
        columns << describe(column);
    return columns;
}

} // namespace

// Adds nothing to EngineTest; the separate name gives the parameterised suite its own
// instantiation at the end of the file.
class CatalogTest : public EngineTest
{
};

TEST_P(CatalogTest, ReadsEveryFieldTypeInOrderWithoutTheRowIdentifier)
{
    db::createTable(db,
        { QStringLiteral("Every"),
            { autoInc("Number"), integer("Count"), floating("Weight"), currency("Price"), boolean("Done"), date("Day"),
                dateTime("At"), memo("Note"), string("Name", 42), blob("Picture") },
            {} });
    const db::TableInfo table = db::Catalog(db).table(QStringLiteral("Every"));
    // Tables from createTable carry a record identifier, yet it is not among the fields: the ten
    // fields below are exactly the declared ones.
    EXPECT_TRUE(table.hasRecordId);
    const QList<std::tuple<QString, db::FieldType, int>> expected = { { "Number", db::FieldType::AutoInc, 0 },
        { "Count", db::FieldType::Integer, 0 }, { "Weight", db::FieldType::Float, 0 },
        { "Price", db::FieldType::Currency, 0 }, { "Done", db::FieldType::Boolean, 0 },
        { "Day", db::FieldType::Date, 0 }, { "At", db::FieldType::DateTime, 0 }, { "Note", db::FieldType::Memo, 0 },
        { "Name", db::FieldType::String, 42 }, { "Picture", db::FieldType::Blob, 0 } };
    // ASSERT rather than EXPECT, so the indexed loop below never reads past the end of
    // table.fields.
    ASSERT_EQ(table.fields.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(table.fields[i].declaredType.toStdString());
        EXPECT_EQ(table.fields[i].name, std::get<0>(expected[i]));
        // Types compare as their names, so a mismatch prints readable text.
        EXPECT_EQ(db::fieldTypeName(table.fields[i].type), db::fieldTypeName(std::get<1>(expected[i])));
        // Only the String field has a size (42); every other type reads back as 0.
        EXPECT_EQ(table.fields[i].size, std::get<2>(expected[i]));
    }
    EXPECT_TRUE(table.indexes.isEmpty()); // the primary key is not a secondary index
}

// Columns made by hand, as an older layout or an added column would spell them.
TEST_P(CatalogTest, ReadsColumnsDeclaredInOtherSpellings)
{
    // The Catalog maps these spellings: VarChar(25) and CHAR(8) to String with that length,
    // VARCHAR without a length to Memo, NUMERIC(19,4) to Currency and NUMERIC(10,2) to Other.
    db.exec(R"(CREATE TABLE "Old" ("Vendor Description" VarChar(25), "Bin" Float, "Quantity" Integer,
               "Cost" NUMERIC(19,4), "Ratio" NUMERIC(10,2), "Sub Recipe" BOOLEAN, "Comment" CHAR(8),
               "Free" VARCHAR))");
    // The added column is expected last in the field list.
    db.exec(R"(ALTER TABLE "Old" ADD COLUMN "Date Received" DATE)");
    const db::TableInfo table = db::Catalog(db).table(QStringLiteral("Old"));
    // A hand-made table has no record identifier, unlike one from createTable.
    EXPECT_FALSE(table.hasRecordId);
    QStringList read;
    for (const db::FieldInfo &field : table.fields)
        read << QStringLiteral("%1 %2 %3").arg(field.name, db::fieldTypeName(field.type)).arg(field.size);
    EXPECT_EQ(read,
        (QStringList { "Vendor Description String 25", "Bin Float 0", "Quantity Integer 0", "Cost Currency 0",
            "Ratio Other 0", "Sub Recipe Boolean 0", "Comment String 8", "Free Memo 0", "Date Received Date 0" }));
    // Matching ignores letter case and returns the declared spelling.
    EXPECT_EQ(table.findField(QStringLiteral("vendor DESCRIPTION"))->name, QStringLiteral("Vendor Description"));
    EXPECT_FALSE(table.findField(QStringLiteral("Location")).has_value());
}

TEST_P(CatalogTest, ReadsIndexOptionsFieldsAndLogicalNames)
{
    // Quotes, a comma and brackets must survive creating the field and its index and come back
    // unchanged.
    const QString odd = QStringLiteral("Odd \"name\", (x)");
    db::createTable(db,
        { QStringLiteral("Lines"),
            { autoInc("Number"), integer("Recipe Number"), floating("Portion"), string("RIX Product Code", 10),
                string(odd, 20) },
            { index("BY NUMBER", { "Number" }, IndexOption::Unique),
                index("BY PORTION DESC", { "Portion" }, IndexOption::Descending),
                index("BY RECIPE AND PORTION", { "Recipe Number", "Portion" }),
                index("By Rix Product Code", { "Rix Product Code" }, IndexOption::CaseInsensitive),
                index("By Odd", { odd }, IndexOption::Descending | IndexOption::CaseInsensitive) } });
    // Hand-made: options per column, and a name without the table.
    db.exec(R"(CREATE INDEX "Mixed" ON "Lines" (UPPER("RIX Product Code") DESC, "Recipe Number"))");

    const db::TableInfo table = db::Catalog(db).table(QStringLiteral("Lines"));
    // Five indexes from createTable plus the hand-made "Mixed".
    ASSERT_EQ(table.indexes.size(), 6);
    const struct
    {
        const char *name;
        const char *physical;
        bool unique;
        QStringList columns;
    } expected[] = {
        { "BY NUMBER", "Lines.BY NUMBER", true, { "Number" } },
        { "BY PORTION DESC", "Lines.BY PORTION DESC", false, { "Portion desc" } },
        { "BY RECIPE AND PORTION", "Lines.BY RECIPE AND PORTION", false, { "Recipe Number", "Portion" } },
        { "By Rix Product Code", "Lines.By Rix Product Code", false, { "RIX Product Code nocase" } },
        { "By Odd", "Lines.By Odd", false, { odd + QStringLiteral(" desc nocase") } },
        { "Mixed", "Mixed", false, { "RIX Product Code desc nocase", "Recipe Number" } },
    };
    // Compared by position, so the catalog is expected to list indexes in the order they were
    // made.
    for (qsizetype i = 0; i < table.indexes.size(); ++i) {
        const db::IndexInfo &index = table.indexes[i];
        SCOPED_TRACE(index.physicalName.toStdString());
        // Indexes from createTable have the physical name "<table>.<name>" and a logical name
        // without the table; for "Mixed", made by hand, both are the same.
        EXPECT_EQ(index.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(index.physicalName, QString::fromUtf8(expected[i].physical));
        EXPECT_EQ(index.unique, expected[i].unique);
        // "Rix Product Code" in the index definition comes back as the declared "RIX Product
        // Code", and UPPER(...) in "Mixed" reads as a case-insensitive column.
        EXPECT_EQ(describe(index), expected[i].columns);
    }
    // For a one-column index, descending() follows that column.
    EXPECT_TRUE(table.indexes[1].descending());
    EXPECT_FALSE(table.indexes[2].descending());
    EXPECT_TRUE(table.indexes[3].caseInsensitive());
    // One descending, case-insensitive column and one plain: the index as a whole is neither.
    EXPECT_FALSE(table.indexes[5].descending());
    EXPECT_FALSE(table.indexes[5].caseInsensitive());
}

TEST_P(CatalogTest, FindsIndexesRegardlessOfCaseWithinTheirOwnTable)
{
    // One table name is a prefix of the other and their index names differ only in letter case, so
    // a lookup matching by prefix or by case would find the wrong index.
    for (const char *name : { "InventoryCategory", "Inventory" }) {
        db::createTable(db,
            { QString::fromUtf8(name), { string("Description", 30) },
                { index(name == std::string("Inventory") ? QStringLiteral("BY DESCRIPTION")
                                                         : QStringLiteral("By Description"),
                    { "Description" }) } });
    }
    const db::Catalog catalog(db);
    // Asked for in lower case, it is found under its declared spelling.
    const auto category = catalog.findIndex(QStringLiteral("InventoryCategory"), QStringLiteral("by description"));
    ASSERT_TRUE(category.has_value());
    EXPECT_EQ(category->name, QStringLiteral("By Description"));
    EXPECT_EQ(category->physicalName, QStringLiteral("InventoryCategory.By Description"));
    const auto item = catalog.findIndex(QStringLiteral("Inventory"), QStringLiteral("By Description"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->physicalName, QStringLiteral("Inventory.BY DESCRIPTION"));
    EXPECT_FALSE(catalog.findIndex(QStringLiteral("Inventory"), QStringLiteral("BY CODE")).has_value());
    // InventoryCategory's index, whose physical name also starts with "Inventory", is not counted.
    EXPECT_EQ(catalog.indexes(QStringLiteral("Inventory")).size(), 1);
}

TEST_P(CatalogTest, ListsTablesAndRefusesOneThatIsMissing)
{
    // Zeta is made before Alpha, yet the list below puts Alpha first.
    db::createTable(db, { QStringLiteral("Zeta"), { autoInc("Number") }, {} });
    db.exec(R"(CREATE TABLE "Alpha" ("A" INTEGER))");
    const db::Catalog catalog(db);
    // SQLite's own bookkeeping of AUTOINCREMENT is no table of ours.
    EXPECT_EQ(catalog.tables(), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Zeta") }));
    EXPECT_TRUE(catalog.hasTable(QStringLiteral("Zeta")));
    EXPECT_FALSE(catalog.hasTable(QStringLiteral("Missing")));
    // For a missing table, hasTable answers false but table() throws.
    EXPECT_THROW(catalog.table(QStringLiteral("Missing")), db::DbError);
}

TEST_P(CatalogTest, CreateIndexMatchesFieldsRegardlessOfCaseAndRefusesUnknownOnes)
{
    db::createTable(db, { QStringLiteral("Recipe"), { string("RIX Product Code", 10) }, {} });
    // The field given in lower case is resolved to the declared "RIX Product Code".
    db::createIndex(db, QStringLiteral("Recipe"), index("By Rix Product Code", { "rix product code" }));
    EXPECT_EQ(db::Catalog(db).findIndex(QStringLiteral("Recipe"), QStringLiteral("BY RIX PRODUCT CODE"))->fields(),
        QStringList { QStringLiteral("RIX Product Code") });
    // A field the table lacks is refused with DbError.
    EXPECT_THROW(db::createIndex(db, QStringLiteral("Recipe"), index("By Name", { "Name" })), db::DbError);
    // PostgreSQL would cut a longer name without a word and mix up two indexes.
    EXPECT_THROW(
        db::createIndex(db, QStringLiteral("Recipe"), index(QString(60, u'X'), { "RIX Product Code" })), db::DbError);
    // Neither refused call left an index behind; only the first one made remains.
    EXPECT_EQ(db::Catalog(db).indexes(QStringLiteral("Recipe")).size(), 1);
}

TALVENMARK_ON_BOTH_ENGINES(CatalogTest);
