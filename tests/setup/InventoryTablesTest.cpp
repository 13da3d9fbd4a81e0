/*
 * Checks that CreateInventoryTables gives a database the twelve inventory tables laid out as the
 * inventory program expects, on both engines. Expected writes each table as text, and
 * describeFields and describeIndexes turn a Catalog TableInfo into the same text, so a whole table
 * compares as one string. Other tests cover the progress callback, upgrading tables that already
 * exist, the partial stock indexes, a run that fails midway, AutoInc numbering, value types,
 * unique number indexes, and case rules for vendor names and category descriptions.
 */
#include "setup/InventoryTables.h"

#include "app/common/Money.h"
#include "platform/db/Catalog.h"
#include "platform/db/SqlValues.h"
#include "setup/ConversionRun.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

using testsupport::EngineTest;

namespace {

// The layouts as the inventory program expects them, one line per field and per index:
// "<field> <type>" and "<index>: <field>[;<field>...] [unique] [desc] [nocase]".
struct ExpectedTable
{
    // Table name, which the Catalog looks up.
    const char *name;
    // Each line is "<field> <type>", with the size in parentheses for strings only.
    const char *fields;
    // Each line is "<index>: <fields>" plus flags. Index names are compared exactly, capitals
    // included.
    const char *indexes;
};

// Kept in creation order, as AreListedInCreationOrder checks. Each text starts with a line break,
// just as the describe functions put one before every line.
const ExpectedTable Expected[] = {
    { "RecipeCategory", R"(
Description String(30)
Note Memo
Date Modified DateTime)",
        R"(
By Description: Description)" },
    { "RecipeItems", R"(
Number AutoInc
Recipe Number Integer
Inventory Number Integer
Portion Float
Extended Portion Float
Unit of Measure String(10)
Recipe Parent Integer
Quantity Float
Position Integer
Date Modified DateTime)",
        R"(
BY NUMBER: Number
BY RECIPE NUMBER: Recipe Number
BY INVENTORY NUMBER: Inventory Number
BY PORTION DESC: Portion desc
BY POSITION: Position
BY RECIPE NUMBER AND POSITION: Recipe Number;Position
BY RECIPE PARENT: Recipe Parent)" },
    { "Inventory", R"(
Number AutoInc
Description String(50)
Category String(30)
Location String(20)
Bin Integer
Vendor String(10)
Product Code String(20)
Vendor Description String(25)
Minimum Order Float
Case Cost Currency
Case Description String(10)
Package Size Float
Package Description String(10)
Unit Description String(10)
Usable Quantity Float
Reorder Point Float
Reorder Unit String(10)
Par Value Float
Par Unit String(10)
Alert Value Float
Alert Unit String(10)
Receive Unit String(10)
Count Unit String(10)
Weight Conversion Float
Conversion Unit String(20)
Type String(10)
Last Price Currency
Last Count Date Date
LU Code String(30)
Inactive Boolean
Date Modified DateTime)",
        R"(
BY DESCRIPTION: Description
BY NUMBER: Number unique
BY PRODUCT CODE: Product Code
BY VENDOR: Vendor
BY LOCATION: Location
BY BIN: Bin)" },
    { "InventoryCategory", R"(
Description String(30)
Note Memo
Date Modified DateTime)",
        R"(
By Description: Description)" },
    { "Vendor", R"(
Code String(10)
Account Number String(15)
Name String(30)
Street 1 String(30)
Street 2 String(30)
City String(20)
State String(20)
Zip Code String(10)
Phone String(20)
Fax String(20)
Contact String(50)
Note Memo
Date Modified DateTime)",
        R"(
By Name: Name nocase
By Code: Code)" },
    { "Recipe", R"(
Number AutoInc
Name String(50)
Description Memo
Category String(30)
RIX Product Code String(10)
Menu Price Currency
Food Cost Percentage Float
Recipe Type String(10)
Yield Float
Yield Description String(10)
Production Recipe Integer
Note Memo
Date Modified DateTime)",
        R"(
By Rix Product Code: RIX Product Code
By Name: Name
By Number: Number)" },
    { "InventoryReceipts", R"(
Number AutoInc
Inventory Number Integer
Product Code String(20)
Purchase Order Number Integer
Received Cost Currency
Received Float
Remaining Float
Vendor String(10)
Date Received Date
Date Modified DateTime
Date Created DateTime)",
        R"(
BY INVENTORY NUMBER: Inventory Number
BY REMAINING: Remaining
BY NUMBER: Number unique
BY INVENTORY AND DAY: Inventory Number;Date Received)" },
    { "PurchaseOrders", R"(
Number AutoInc
Vendor String(10)
Vendor Name String(30)
Date Ordered Date
Date Expected Date
Date Received Date
Fee Amount Currency
Order Total Currency
Status String(15)
Date Modified DateTime)",
        R"(
BY NUMBER: Number unique
BY STATUS: Status
BY VENDOR: Vendor)" },
    { "PurchaseOrderItems", R"(
Number AutoInc
Purchase Order Number Integer
Inventory Number Integer
Product Code String(20)
Quantity Ordered Float
Order Cost Currency
Quantity Received Float
Date Received Date
Status String(15)
Received Boolean
Received Unit String(10)
Received Cost Float
Change Cost Boolean
Position Integer
Date Modified DateTime)",
        R"(
BY NUMBER: Number unique
BY PO NUMBER: Purchase Order Number
BY PRODUCT CODE: Product Code
BY QUANTITY: Quantity Ordered
BY POSITION: Position
BY STATUS: Status
BY PO AND POSITION: Purchase Order Number;Position
BY RECEIVED: Received)" },
    { "Sales", R"(
Number AutoInc
RIX Product Code String(10)
Quantity Float
Retail Price Currency
Business Day Date
Posted to Reductions Boolean
Date Created DateTime)",
        R"(
BY POSTED TO REDUCTIONS: Posted to Reductions)" },
    { "InventoryReductions", R"(
Number AutoInc
Type String(15)
Receipt Number Integer
Inventory Number Integer
Quantity Float
Cost Currency
Business Day Date
Comment String(100)
Date Created DateTime)",
        R"(
BY RECEIPT NUMBER: Receipt Number
BY INVENTORY NUMBER: Inventory Number
BY TYPE: Type
BY BUSINESS DAY: Business Day
BY INVENTORY RECEIPT AND DAY: Inventory Number;Receipt Number;Business Day
BY NUMBER: Number unique)" },
    { "InventoryTransactions", R"(
Batch Number Integer
Inventory Number Integer
Count Float
Count String String(15)
Cost Currency
Type String(10)
Status String(10)
Comment String(100)
Transfer Date Date)",
        R"(
BY BATCH NUMBER: Batch Number
BY TRANSFER DATE: Transfer Date
BY NUMBER: Inventory Number
BY TYPE: Type
BY TYPE AND STATUS: Type;Status)" },
};

QString describeFields(const db::TableInfo &table)
{
    QString text;
    for (const db::FieldInfo &field : table.fields) {
        // Fields come in catalog order, so an appended field shows up at the end, as in the Vendor
        // upgrade test.
        text += QLatin1Char('\n') + field.name + QLatin1Char(' ') + db::fieldTypeName(field.type);
        // Only strings carry a size, for example "Description String(30)".
        if (field.type == db::FieldType::String)
            text += QStringLiteral("(%1)").arg(field.size);
    }
    return text;
}

QString describeIndexes(const db::TableInfo &table)
{
    QString text;
    for (const db::IndexInfo &index : table.indexes) {
        // Partial indexes, such as the stock indexes limited by a WHERE clause, are left out, so
        // Expected holds none of them.
        if (index.partial)
            continue;
        // Several fields are joined with ';', for example "Recipe Number;Position".
        text += QLatin1Char('\n') + index.name + QStringLiteral(": ") + index.fields().join(QLatin1Char(';'));
        // Flags follow in a fixed order, unique then desc then nocase, as Expected writes them.
        if (index.unique)
            text += QStringLiteral(" unique");
        if (index.descending())
            text += QStringLiteral(" desc");
        if (index.caseInsensitive())
            text += QStringLiteral(" nocase");
    }
    return text;
}

QStringList rows(const db::Database &database, const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    QSqlQuery query = database.exec(sql, params);
    // Only the first column of each row is read, as text and in the query's order.
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

class InventoryTablesTest : public EngineTest
{
};

TEST_P(InventoryTablesTest, EmptyDatabaseReceivesEveryTableWithItsFieldsAndIndexes)
{
    // How long it takes is measured by bench/server_setup.
    setup::ConversionRun conversion;
    // The ConversionRun records the data name, which the conversion backup later uses for its
    // description.
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db, conversion);

    const db::Catalog catalog(db);
    QStringList names;
    for (const ExpectedTable &expected : Expected)
        names << QString::fromUtf8(expected.name);
    QStringList sorted = names;
    sorted.sort();
    // The catalog is expected to list tables sorted by name, whatever their creation order.
    EXPECT_EQ(catalog.tables(), sorted);

    for (const ExpectedTable &expected : Expected) {
        SCOPED_TRACE(expected.name);
        const db::TableInfo table = catalog.table(QString::fromUtf8(expected.name));
        // The record id is reported apart from the fields, which is why no Expected text lists it.
        EXPECT_TRUE(table.hasRecordId);
        EXPECT_EQ(describeFields(table).toStdString(), expected.fields);
        EXPECT_EQ(describeIndexes(table).toStdString(), expected.indexes);
    }
    EXPECT_EQ(conversion.dataName(), QStringLiteral("RIX Data")) << "recorded for the conversion backup";
}

TEST(InventoryTableLayouts, AreListedInCreationOrder)
{
    QStringList layoutNames;
    // Needs no database: it compares only the order of the layout list.
    for (const setup::InventoryTable &table : setup::InventoryTables())
        layoutNames << table.layout.name;
    QStringList expected;
    for (const ExpectedTable &table : Expected)
        expected << QString::fromUtf8(table.name);
    EXPECT_EQ(layoutNames, expected);
}

TEST_P(InventoryTablesTest, ProgressNamesEveryTableInCreationOrderOnFirstAndLaterRuns)
{
    QStringList expected;
    for (const ExpectedTable &table : Expected)
        expected << QString::fromUtf8(table.name);

    // The first run creates every table, the second upgrades every one: both report all twelve.
    for (const char *run : { "creating", "upgrading" }) {
        SCOPED_TRACE(run);
        QStringList steps;
        QList<int> positions;
        setup::CreateInventoryTables(
            [&](const QString &step, int position, int count) {
                steps << step;
                positions << position;
                // count is the same every time, 12 here, while position runs from 0 to 11.
                EXPECT_EQ(count, int(expected.size()));
            },
            QStringLiteral("RIX Data"), db);
        EXPECT_EQ(steps, expected);
        for (int i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions.at(i), i);
    }
}

// An existing table keeps its columns and rows: its upgrade adds only what its plan names
// (Vendor lacks "Account Number"); PurchaseOrders has no plan and stays as it is.
TEST_P(InventoryTablesTest, ExistingTablesKeepTheirColumnsAndRowsWhileMissingOnesAreCreated)
{
    // This Vendor has a shorter Code and a field of its own, and lacks every other field.
    db.exec(R"(CREATE TABLE "Vendor" ("Code" VARCHAR(5), "Old Field" INTEGER))");
    db.exec(R"(INSERT INTO "Vendor" VALUES (?, ?))", { QStringLiteral("ACME"), 7 });
    db.exec(R"(CREATE TABLE "PurchaseOrders" ("Number" INTEGER))");
    db.exec(R"(INSERT INTO "PurchaseOrders" VALUES (?))", { 41 });

    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    // A second run finds everything in place and changes nothing.
    setup::ConversionRun conversion;
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db, conversion);

    const db::Catalog catalog(db);
    EXPECT_EQ(catalog.tables().size(), 12);
    const db::TableInfo vendor = catalog.table(QStringLiteral("Vendor"));
    // Code stays at 5 characters, "Old Field" stays, and only "Account Number" is added, at the
    // end.
    EXPECT_EQ(describeFields(vendor), QStringLiteral("\nCode String(5)\nOld Field Integer\nAccount Number String(15)"));
    // No index is made on the old Vendor table.
    EXPECT_TRUE(vendor.indexes.isEmpty());
    EXPECT_EQ(
        rows(db, R"(SELECT "Code" || '/' || "Old Field" FROM "Vendor")"), QStringList { QStringLiteral("ACME/7") });
    EXPECT_EQ(describeFields(catalog.table(QStringLiteral("PurchaseOrders"))), QStringLiteral("\nNumber Integer"));
    EXPECT_EQ(rows(db, R"(SELECT "Number" FROM "PurchaseOrders")"), QStringList { QStringLiteral("41") });
    // The tables around them were made in full.
    EXPECT_EQ(catalog.table(QStringLiteral("Recipe")).fields.size(), 13);
    EXPECT_EQ(catalog.table(QStringLiteral("PurchaseOrderItems")).indexes.size(), 8);
}

QStringList stockIndexes(const db::Database &database)
{
    // Reads index names holding ".Stock " from the engine's own catalog, sorted, so the list
    // compares in order with currentStockIndexes.
    return rows(database,
        database.isPostgres()
            ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname LIKE '%.Stock %' ORDER BY indexname")
            : QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%.Stock %' ORDER BY name"));
}

// The stock indexes a database of each engine has once set up: on PostgreSQL the layers with
// room are read from those with stock left and the used-up ones, two indexes of which a layer
// is in one at a time.
QStringList currentStockIndexes(db::Engine engine)
{
    // Sorted as stockIndexes returns them: the two InventoryReceipts indexes first, then the
    // InventoryReductions one.
    return { QStringLiteral("InventoryReceipts.Stock Open"),
        engine == db::Engine::Postgres ? QStringLiteral("InventoryReceipts.Stock Used")
                                       : QStringLiteral("InventoryReceipts.Stock Room"),
        QStringLiteral("InventoryReductions.Stock Pending") };
}

// The stock indexes come after each table is known to have its columns: a layer table left in
// an older layout keeps the setup going (without them), and gets them once it has the columns.
TEST_P(InventoryTablesTest, StockIndexesWaitForTheColumnsTheyName)
{
    // This layer table lacks "Remaining", which the receipts' stock indexes name.
    db.exec(R"(CREATE TABLE "InventoryReceipts" ("Number" INTEGER, "Inventory Number" INTEGER, "Received" REAL))");

    // A null callback is accepted, as the empty one is elsewhere.
    setup::CreateInventoryTables(nullptr, QStringLiteral("RIX Data"), db);
    // The run goes on past the incomplete table and still makes all twelve.
    EXPECT_EQ(db::Catalog(db).tables().size(), 12);
    // Only InventoryReductions gets its stock index. The receipts' stock indexes wait.
    EXPECT_EQ(stockIndexes(db), QStringList { QStringLiteral("InventoryReductions.Stock Pending") });

    // The upgrade gave the layers "Date Received"; once they have "Remaining" as well, the
    // next run adds their indexes.
    db.exec(R"(ALTER TABLE "InventoryReceipts" ADD COLUMN "Remaining" REAL)");
    setup::CreateInventoryTables(nullptr, QStringLiteral("RIX Data"), db);
    EXPECT_EQ(stockIndexes(db), currentStockIndexes(engine()));
}

// A database set up before the used-up layers had an index of their own kept "Stock Room" on
// both engines, and its layers' pages kept no room on PostgreSQL. Each way its tables are
// brought up to date (a setup run, the sample's provisioning of existing tables) leaves it with
// the indexes and page room of a new database, however often it runs.
TEST_P(InventoryTablesTest, ADatabaseSetUpBeforeGetsTheStockIndexesAndPageRoomOfANewOne)
{
    const struct
    {
        const char *name;
        // Captureless lambdas convert to this plain function pointer.
        void (*bringUpToDate)(const db::Database &);
    } ways[] = {
        { "setup run", [](const db::Database &d) { setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), d); } },
        { "stock indexes alone", [](const db::Database &d) { setup::createStockIndexes(d); } },
    };
    const bool pg = engine() == db::Engine::Postgres;
    // Reads the table's storage options from pg_class, so it is called only on PostgreSQL.
    auto layerTableOptions = [&] {
        return rows(db,
            QStringLiteral(R"(SELECT unnest(reloptions) FROM pg_class WHERE oid = '"InventoryReceipts"'::regclass)"));
    };
    // On PostgreSQL the layer table's pages are filled only to 80 percent.
    const QStringList pageRoom { QStringLiteral("fillfactor=80") };
    // First the state of a new database, which every way below must bring back.
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    ASSERT_EQ(stockIndexes(db), currentStockIndexes(engine()));
    if (pg) {
        EXPECT_EQ(layerTableOptions(), pageRoom);
        // A take-away that leaves a layer open writes no entry into the used-up layers' index.
        EXPECT_EQ(rows(db,
                      QStringLiteral("SELECT substring(indexdef from ' WHERE .*') FROM pg_indexes "
                                     "WHERE indexname IN ('InventoryReceipts.Stock Open', "
                                     "'InventoryReceipts.Stock Used') ORDER BY indexname")),
            (QStringList { QStringLiteral(R"( WHERE ("Remaining" > (0)::double precision))"),
                QStringLiteral(R"( WHERE ("Remaining" <= (0)::double precision))") }));
    }

    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Recreates the older state: no "Stock Used", a "Stock Room" index, and on PostgreSQL no
        // fillfactor. IF EXISTS and IF NOT EXISTS let the same statements serve SQLite, where
        // "Stock Room" is current.
        db.exec(R"(DROP INDEX IF EXISTS "InventoryReceipts.Stock Used")");
        db.exec(R"(CREATE INDEX IF NOT EXISTS "InventoryReceipts.Stock Room" ON "InventoryReceipts" )"
                R"(("Inventory Number", "Date Received", "Number") WHERE "Remaining" < "Received")");
        if (pg)
            db.exec(R"(ALTER TABLE "InventoryReceipts" RESET (fillfactor))");
        // Running twice shows that a repeat changes nothing further.
        for (int run = 0; run < 2; ++run)
            way.bringUpToDate(db);
        EXPECT_EQ(stockIndexes(db), currentStockIndexes(engine()));
        if (pg) {
            EXPECT_EQ(layerTableOptions(), pageRoom);
        }
    }
}

TEST_P(InventoryTablesTest, FailureEndsTheRunAndKeepsTheTablesMadeBefore)
{
    // Index names are kept per database: this one blocks the creation of "Inventory".
    db.exec(R"(CREATE TABLE "Other" ("Description" VARCHAR(10)))");
    // Index names such as "Inventory.BY PRODUCT CODE" share one name space per database, so this
    // index takes the name one of Inventory's indexes needs.
    db.exec(R"(CREATE INDEX "Inventory.BY PRODUCT CODE" ON "Other" ("Description"))");

    EXPECT_THROW(setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db), db::DbError);

    const db::Catalog catalog(db);
    // The run stops at Inventory, third in creation order. Only the two tables made before it
    // remain, beside "Other".
    EXPECT_EQ(catalog.tables(),
        (QStringList { QStringLiteral("Other"), QStringLiteral("RecipeCategory"), QStringLiteral("RecipeItems") }));
    // The failed table was not left half made.
    EXPECT_FALSE(catalog.hasTable(QStringLiteral("Inventory")));
    // The earlier tables keep all their indexes.
    EXPECT_EQ(catalog.table(QStringLiteral("RecipeItems")).indexes.size(), 7);
}

TEST_P(InventoryTablesTest, InsertAnswersIncreasingNumbersInEveryNumberedTable)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    int numbered = 0;
    for (const setup::InventoryTable &table : setup::InventoryTables()) {
        const db::TableLayout &layout = table.layout;
        // Only tables whose first field is AutoInc are numbered. That is 8 of the twelve.
        if (layout.fields.first().type != db::FieldType::AutoInc)
            continue;
        SCOPED_TRACE(layout.name.toStdString());
        ++numbered;
        const QString other = layout.fields.at(1).name;
        const QString insert
            = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(db::quoteIdent(layout.name), db::quoteIdent(other));
        qint64 previous = 0;
        for (int i = 0; i < 3; ++i) {
            // Inserting NULL into the second field leaves the number to the database, which hands
            // it back.
            const qint64 number = db.insert(insert, { QVariant() }, QStringLiteral("Number"));
            EXPECT_GT(number, previous);
            previous = number;
        }
        // In a fresh table the numbers start at 1 and follow insertion order.
        EXPECT_EQ(
            rows(
                db, QStringLiteral("SELECT \"Number\" FROM %1 ORDER BY \"RecordID\"").arg(db::quoteIdent(layout.name))),
            (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    }
    EXPECT_EQ(numbered, 8);
}

TEST_P(InventoryTablesTest, ExplicitNumbersAreKept)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    db.exec(R"(INSERT INTO "Inventory" ("Number", "Description") VALUES (?, ?))", { 500, QStringLiteral("Flour") });
    EXPECT_EQ(rows(db, R"(SELECT "Number" FROM "Inventory" WHERE "Description" = ?)", { QStringLiteral("Flour") }),
        QStringList { QStringLiteral("500") });
}

// An explicit number does not lie in wait for the numbers handed out later: the inserts after
// it go on working (where "Number" is unique) and hand out no number twice (where it is not).
TEST_P(InventoryTablesTest, NumbersHandedOutAfterAnExplicitOneNeverMeetIt)
{
    setup::CreateInventoryTables(nullptr, QStringLiteral("RIX Data"), db);
    for (const char *table : { "Inventory", "Recipe", "RecipeItems" }) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        const db::TableLayout *layout = setup::InventoryTableLayout(name);
        const QString other = db::quoteIdent(layout->fields.at(1).name);
        // The explicit 3 comes before any number has been handed out.
        db.exec(QStringLiteral("INSERT INTO %1 (\"Number\", %2) VALUES (3, NULL)").arg(db::quoteIdent(name), other));
        // Each handed-out number must exceed 3 so it never meets the explicit row.
        for (int i = 0; i < 5; ++i)
            EXPECT_GT(db.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(db::quoteIdent(name), other),
                          {}, QStringLiteral("Number")),
                3);
        // Six distinct numbers: the explicit 3 and five new ones.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(DISTINCT \"Number\") FROM %1").arg(db::quoteIdent(name))),
            QStringList { QStringLiteral("6") });
    }
}

TEST_P(InventoryTablesTest, ValuesKeepTheirTypesThroughTheColumns)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    // The milliseconds check that Date Modified keeps sub-second precision.
    const QDateTime modified(QDate(2026, 3, 1), QTime(9, 30, 15, 125));
    for (const Money &cost : { Money::fromUnits(123456), Money::fromUnits(1), Money::fromUnits(-7) })
        db.exec(R"(INSERT INTO "Inventory" ("Case Cost", "Last Count Date", "Date Modified", "Inactive")
                   VALUES (?, ?, ?, ?))",
            { cost.toVariant(), db::dateValue(QDate(2026, 2, 28)), db::dateTimeValue(modified), true });
    QSqlQuery query = db.exec(R"(SELECT SUM("Case Cost"), MAX("Last Count Date"), MAX("Date Modified"),
                                        MIN(CASE WHEN "Inactive" THEN 1 ELSE 0 END) FROM "Inventory")");
    ASSERT_TRUE(query.next());
    // 123456 + 1 - 7 = 123450, so money sums exactly, with no rounding.
    EXPECT_EQ(Money::fromVariant(query.value(0)), Money::fromUnits(123450));
    EXPECT_EQ(db::readDate(query.value(1)), QDate(2026, 2, 28));
    EXPECT_EQ(db::readDateTime(query.value(2)), modified);
    // MIN of the flag is 1 only if every row stored true.
    EXPECT_EQ(query.value(3).toInt(), 1);
}

TEST_P(InventoryTablesTest, OnlyTheUniqueNumberIndexesRejectASecondRowWithTheSameNumber)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    const struct
    {
        const char *table;
        bool unique;
    } cases[] = { { "Inventory", true }, { "InventoryReceipts", true }, { "PurchaseOrders", true },
        { "PurchaseOrderItems", true }, { "InventoryReductions", true }, { "RecipeItems", false }, { "Recipe", false },
        { "Sales", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString insert
            = QStringLiteral("INSERT INTO %1 (\"Number\") VALUES (?)").arg(db::quoteIdent(QString::fromUtf8(c.table)));
        db.exec(insert, { 7 });
        if (c.unique) {
            EXPECT_THROW(db.exec(insert, { 7 }), db::DbError);
        } else {
            EXPECT_NO_THROW(db.exec(insert, { 7 }));
        }
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(QString::fromUtf8(c.table)));
        // A rejected second insert leaves one row, an accepted one leaves two.
        EXPECT_EQ(db.scalar(count).toInt(), c.unique ? 1 : 2);
    }
}

TEST_P(InventoryTablesTest, VendorNamesThatDifferOnlyInCaseAreEqual)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    for (const char *name : { "apple", "Zed", "APPLE", "banana", "éclair", "ÉCLAIR" })
        db.exec(
            R"(INSERT INTO "Vendor" ("Code", "Name") VALUES (?, ?))", { QStringLiteral("V"), QString::fromUtf8(name) });

    // "By Name" order: upper-cased name, ties in insertion order.
    EXPECT_EQ(rows(db, R"(SELECT "Name" FROM "Vendor" ORDER BY UPPER("Name"), "RecordID")"),
        (QStringList { "apple", "APPLE", "banana", "Zed", "éclair", "ÉCLAIR" }));
    // UPPER on both sides also matches the accented capitals.
    EXPECT_EQ(rows(db, R"(SELECT "Name" FROM "Vendor" WHERE UPPER("Name") = UPPER(?) ORDER BY "RecordID")",
                  { QStringLiteral("Éclair") }),
        (QStringList { "éclair", "ÉCLAIR" }));

    // The lookup and the order are served by the index.
    if (engine() == db::Engine::Sqlite) {
        QSqlQuery query
            = db.exec(R"(EXPLAIN QUERY PLAN SELECT "Name" FROM "Vendor" ORDER BY UPPER("Name"), "RecordID")");
        QString detail;
        while (query.next())
            detail += query.value(3).toString() + QLatin1Char(';');
        EXPECT_TRUE(detail.contains(QStringLiteral("USING INDEX Vendor.By Name"))) << detail.toStdString();
        // No temporary B-tree means the index delivers the order with no separate sort.
        EXPECT_FALSE(detail.contains(QStringLiteral("TEMP B-TREE"))) << detail.toStdString();
    } else {
        // PostgreSQL prepares no EXPLAIN; the constant is the test's own. Six rows are
        // cheaper to scan, so the scan is ruled out to see whether the index can serve.
        db.exec(QStringLiteral("SET enable_seqscan = off"));
        // The plan is checked only for the lookup, not the order.
        const QString plan
            = rows(db, R"(EXPLAIN SELECT "Name" FROM "Vendor" WHERE UPPER("Name") = UPPER('Apple'))").join(u'\n');
        EXPECT_TRUE(plan.contains(QStringLiteral("\"Vendor.By Name\""))) << plan.toStdString();
    }
}

TEST_P(InventoryTablesTest, CategoryDescriptionsAreCaseSensitive)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    for (const char *table : { "RecipeCategory", "InventoryCategory" }) {
        SCOPED_TRACE(table);
        const QString name = db::quoteIdent(QString::fromUtf8(table));
        for (const char *description : { "apple", "Zed", "APPLE" })
            db.exec(QStringLiteral("INSERT INTO %1 (\"Description\") VALUES (?)").arg(name),
                { QString::fromUtf8(description) });
        // Equality is case-sensitive: only "APPLE" matches.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT \"Description\" FROM %1 WHERE \"Description\" = ?").arg(name),
                      { QStringLiteral("APPLE") }),
            QStringList { QStringLiteral("APPLE") });
        // Capitals sort before small letters, so "APPLE" and "Zed" come before "apple".
        EXPECT_EQ(
            rows(db, QStringLiteral("SELECT \"Description\" FROM %1 ORDER BY \"Description\", \"RecordID\"").arg(name)),
            (QStringList { "APPLE", "Zed", "apple" }));
        // Expected spells the index "By Description", yet it is looked up in capitals. The result
        // is dereferenced, so the lookup must find it.
        EXPECT_FALSE(
            db::Catalog(db).findIndex(QString::fromUtf8(table), QStringLiteral("BY DESCRIPTION"))->caseInsensitive());
    }
}

// Runs every TEST_P of the suite once on SQLite and once on PostgreSQL, each instance named after
// its engine.
INSTANTIATE_TEST_SUITE_P(Engines, InventoryTablesTest, ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
    testsupport::engineParamName);
