/*
 * Checks what server::provisionAppDatabase builds on the fixture's database, for each engine the
 * suite is instantiated with. The second argument chooses sample data: false yields empty live
 * tables with seeded groups and an administrator, and true adds sample staff, restricted groups
 * and sales. Each test provisions first and then checks the result with plain SQL. The checks
 * cover the fields the programs select, key and case rules, column types as the Catalog reads them
 * back, and a second run that adds nothing. Another test covers an older "MEReport" layout that
 * gains its newer fields.
 */
#include "server/provisioning/AppDatabase.h"

#include "platform/db/Catalog.h"
#include "platform/db/Schema.h"
#include "server/provisioning/AppTables.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

namespace {

// Tests reach the provisioned database through the db member inherited from
// testsupport::EngineTest.
class AppDatabaseTest : public testsupport::EngineTest
{
protected:
    // Every named field of the table can be selected, quoted as the programs quote it.
    void expectFields(const QString &table, const QStringList &fields)
    {
        // Every field is quoted with db::quoteIdent because names such as "Security Group" hold
        // spaces and mixed case.
        QStringList quoted;
        for (const QString &field : fields)
            quoted << db::quoteIdent(field);
        // One SELECT names all the fields, so it throws if any of them is missing; the table name
        // is streamed into the failure message.
        EXPECT_NO_THROW(
            db.exec(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), db::quoteIdent(table))))
            << table.toStdString();
    }

    // Wraps scalar() for COUNT(*) queries, which are compared as ints.
    int count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }
};

TEST_P(AppDatabaseTest, CreatesTheShellTablesWithTheFieldsTheProgramsRead)
{
    // With false, no sample rows are added, so only the seeded rows exist.
    server::provisionAppDatabase(db, false);
    const QList<QPair<QString, QStringList>> tables {
        { "ProgramOptions", { "Property", "Value" } },
        { "Staff",
            { "Code", "Password", "Status", "Security Group", "First Name", "Last Name", "Fingerprint Template",
                "Last Login" } },
        { "Groups", { "Number", "Description", "Date Modified" } },
        { "Permissions", { "Group Number", "Operation", "Date Modified" } },
        { "Audit",
            { "Number", "Type", "Table", "Item ID", "Description", "Change Date", "User Code", "Override By",
                "Deleted Amount" } },
    };
    for (const auto &[table, fields] : tables)
        expectFields(table, fields);
}

TEST_P(AppDatabaseTest, SeedsAnAdministratorWhoCanLogIn)
{
    server::provisionAppDatabase(db, false);
    // Group number 1 is the seeded administrator group.
    EXPECT_EQ(db.scalar(R"(SELECT "Description" FROM "Groups" WHERE "Number" = ?)", { 1 }).toString(), "Administrator");
    EXPECT_EQ(
        count(
            R"(SELECT COUNT(*) FROM "Staff" WHERE "Password" = ? AND "Security Group" = 1 AND "Status" = 'Full Time')",
            { QString::fromLatin1(server::InitialAdministratorPin) }),
        1);
    // Group 1 has no Permissions rows, while the sample test below expects every other group to
    // have some.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Permissions" WHERE "Group Number" = 1)"), 0);
}

TEST_P(AppDatabaseTest, SampleStaffCoverEveryStatusAndRestrictedGroupsHaveDenyRows)
{
    server::provisionAppDatabase(db, true);
    // Exactly one sample employee logs in with SamplePin and a working status.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Password" = ? AND "Status" IN ('Full Time', 'Part Time'))",
                  { QString::fromLatin1(server::SamplePin) }),
        1);
    EXPECT_GE(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Status" = 'Part Time')"), 1);
    // Exactly one sample employee has a status other than the two working ones.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Status" NOT IN ('Full Time', 'Part Time'))"), 1);
    // The LEFT JOIN keeps a group that has no Permissions rows, with a count of 0, so the
    // EXPECT_GT in the loop catches it.
    QSqlQuery groups = db.exec(R"(SELECT g."Number", COUNT(p."Operation") FROM "Groups" g
        LEFT JOIN "Permissions" p ON p."Group Number" = g."Number"
        WHERE g."Description" <> 'Administrator' GROUP BY g."Number" ORDER BY g."Number")");
    int restricted = 0;
    while (groups.next()) {
        EXPECT_GT(groups.value(1).toInt(), 0) << "group " << groups.value(0).toInt();
        ++restricted;
    }
    // The sample data holds exactly two groups besides the administrator.
    EXPECT_EQ(restricted, 2);
}

TEST_P(AppDatabaseTest, ASecondRunKeepsTheDataAndAddsNothing)
{
    server::provisionAppDatabase(db, true);
    // An option the provisioning never writes must survive the second run.
    db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('Kept', 'T'))");
    // Deleting sample staff "RT" means a second run that reseeded staff would raise the count
    // checked below.
    db.exec(R"(DELETE FROM "Staff" WHERE "Code" = 'RT')");
    const int staff = count(R"(SELECT COUNT(*) FROM "Staff")");
    const int permissions = count(R"(SELECT COUNT(*) FROM "Permissions")");
    server::provisionAppDatabase(db, true);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff")"), staff);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Permissions")"), permissions);
    EXPECT_EQ(db.scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = 'Kept')").toString(), "T");
}

// A server root made while the menu-engineering table held only the figures of each recipe gains
// the fields of the run on the next provisioning, and the rows it holds stay.
TEST_P(AppDatabaseTest, AnEarlierMenuEngineeringTableGainsTheRunsFieldsAndKeepsItsRows)
{
    // These four fields are the ones the earlier layout lacked.
    const QStringList runFields { "Period Start", "Period End", "Average Margin", "Popularity Threshold" };
    db::TableLayout earlier = server::meReportTable();
    earlier.fields.removeIf([&](const db::FieldDef &field) { return runFields.contains(field.name); });
    // The earlier layout is today's meReportTable minus the run fields, and it must come to 13
    // fields, so a change to meReportTable shows up here.
    ASSERT_EQ(earlier.fields.size(), 13);
    db::createTable(db, earlier);
    // This row must still be there after provisioning alters the table.
    db.exec(R"(INSERT INTO "MEReport" ("Number", "Name", "Item Class") VALUES (7, 'Soup', 'Dog'))");
    server::provisionAppDatabase(db, false);
    expectFields(QStringLiteral("MEReport"), runFields);
    // The catalogue is read after provisioning, so it sees the added fields with their types.
    const db::Catalog catalog(db);
    EXPECT_EQ(
        db::fieldTypeName(catalog.findField("MEReport", "Period End")->type), db::fieldTypeName(db::FieldType::Date));
    EXPECT_EQ(db::fieldTypeName(catalog.findField("MEReport", "Average Margin")->type),
        db::fieldTypeName(db::FieldType::Currency));
    EXPECT_EQ(db.scalar(R"(SELECT "Name" FROM "MEReport" WHERE "Number" = 7)").toString(), "Soup");
}

TEST_P(AppDatabaseTest, OptionNamesAreUniqueIgnoringCase)
{
    server::provisionAppDatabase(db, false);
    db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('Show Tips', 'T'))");
    // "SHOW TIPS" differs from the stored "Show Tips" only in case, yet it is refused as a
    // duplicate.
    EXPECT_THROW(
        db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('SHOW TIPS', 'F'))"), db::DbError);
}

TEST_P(AppDatabaseTest, NewGroupsAndAuditRowsGetNumbersAfterTheSeeds)
{
    server::provisionAppDatabase(db, false);
    // insert() returns the generated "Number", which must come after the seeded group numbers.
    const qint64 group
        = db.insert(R"(INSERT INTO "Groups" ("Description") VALUES (?))", { QStringLiteral("Bar") }, "Number");
    EXPECT_GT(group, 3);
    // The amount goes in as the text "12.3456" and must come back as 12.3456, keeping all four
    // decimal places.
    const qint64 audit = db.insert(R"(INSERT INTO "Audit" ("Type", "Deleted Amount") VALUES ('Delete', ?))",
        { QStringLiteral("12.3456") }, "Number");
    EXPECT_DOUBLE_EQ(
        db.scalar(R"(SELECT "Deleted Amount" FROM "Audit" WHERE "Number" = ?)", { audit }).toDouble(), 12.3456);
}

// The catalogue reads the provisioned tables back with the types the programs rely on:
// money exact, pictures as binary, numbers handed out by the database.
TEST_P(AppDatabaseTest, TheCatalogueReadsTheProvisionedTypes)
{
    server::provisionAppDatabase(db, false);
    const db::Catalog catalog(db);
    const struct
    {
        const char *table, *field;
        db::FieldType type;
    } fields[] = {
        { "Product", "Retail Price", db::FieldType::Currency },
        { "OrderItems", "Amount", db::FieldType::Currency },
        { "Audit", "Deleted Amount", db::FieldType::Currency },
        { "Staff", "Fingerprint Template", db::FieldType::Blob },
        { "Product", "Image", db::FieldType::Blob },
        { "Order", "Number", db::FieldType::AutoInc },
        { "Order", "Business Day", db::FieldType::Date },
        { "Staff", "Last Login", db::FieldType::DateTime },
    };
    for (const auto &f : fields) {
        const auto field = catalog.findField(QString::fromLatin1(f.table), QString::fromLatin1(f.field));
        // ASSERT ends the test before field-> is used on a field that is missing.
        ASSERT_TRUE(field.has_value()) << f.table << "." << f.field;
        // Types are compared through fieldTypeName, so a mismatch prints the type names.
        EXPECT_EQ(db::fieldTypeName(field->type), db::fieldTypeName(f.type)) << f.table << "." << f.field;
    }
    EXPECT_TRUE(catalog.table(QStringLiteral("Staff")).hasRecordId);
}

// The codes the tables are keyed by stay unique.
TEST_P(AppDatabaseTest, KeysRefuseADuplicate)
{
    server::provisionAppDatabase(db, false);
    // "ADMIN" is a Staff code already present after provisioning without samples.
    EXPECT_THROW(db.exec(R"(INSERT INTO "Staff" ("Code", "Password") VALUES ('ADMIN', '1'))"), db::DbError);
    db.exec(R"(INSERT INTO "Product" ("Code", "Description") VALUES ('BRG01', 'Burger'))");
    EXPECT_THROW(db.exec(R"(INSERT INTO "Product" ("Code", "Description") VALUES ('BRG01', 'Other'))"), db::DbError);
    // Group number 2 is seeded even without sample data.
    EXPECT_THROW(db.exec(R"(INSERT INTO "Groups" ("Number", "Description") VALUES (2, 'Twice'))"), db::DbError);
}

TALVENMARK_ON_BOTH_ENGINES(AppDatabaseTest);

} // namespace

namespace {

// Provisions two separate databases and compares their sales row by row.
class SampleDataTest : public testsupport::EngineTest
{
protected:
    static QString orderLines(const db::Database &database)
    {
        // Joins each order item to its order and orders by item number, so the text does not
        // depend on row order inside the engine.
        QSqlQuery query
            = database.exec(R"(SELECT o."Business Day", o."Payment Status", i."Product", i."Quantity", i."Amount",
            i."Receipt Description", i."Multiple Portion", i."Portion Size", i."Normally Included", i."Posted To Inventory"
            FROM "OrderItems" i INNER JOIN "Order" o ON o."Number" = i."Order Number" ORDER BY i."Number")");
        QString text;
        while (query.next()) {
            // The 10 matches the number of columns in the SELECT; every value is written with a
            // '|' after it.
            for (int i = 0; i < 10; ++i)
                text += query.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
        return text;
    }
};

TEST_P(SampleDataTest, SampleSalesAreTheSameOnEveryRun)
{
    server::provisionAppDatabase(db, true);
    // The second database is a separate scratch database on the same engine.
    testsupport::ScratchDatabase other(engine());
    const db::Database second = other.open();
    server::provisionAppDatabase(second, true);
    const QString lines = orderLines(db);
    // More than 500 item lines must exist, so the comparison below covers a large sample.
    EXPECT_GT(lines.count(QLatin1Char('\n')), 500);
    // Both runs must produce identical sales, down to every value.
    EXPECT_EQ(orderLines(second), lines);
}

TEST_P(SampleDataTest, LiveDataHasNoSales)
{
    server::provisionAppDatabase(db, false);
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Order")").toInt(), 0);
    // Live data has no products as well as no orders.
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Product")").toInt(), 0);
}

TALVENMARK_ON_BOTH_ENGINES(SampleDataTest);

} // namespace
