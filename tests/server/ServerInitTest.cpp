/*
 * Initialises server roots on each engine and checks what init leaves behind: repeat runs, text
 * sorting, PostgreSQL connection limits and warnings, engine mismatch, seeded tables and metadata,
 * install build and sample sales. ServerInitTest extends ServerRootTest, whose init, initOptions,
 * openSession, rootPath and engine each test uses. A test first calls init, passing true when it
 * reads "RIX Sample". It then opens a session, either as the default user or as "SUser", and
 * queries the databases. snapshot renders the ini and every table as sorted text, so two states of
 * a root compare as plain strings.
 */
#include "platform/db/ServerRegistry.h"
#include "talvenmark/Version.h"
#include "tests/support/ServerRootTest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>

namespace {

class ServerInitTest : public testsupport::ServerRootTest
{
protected:
    // Every row of every table of the server's databases, in a stable order.
    QString snapshot()
    {
        // The ini text comes first, then the control database's two tables, then every table of
        // the four databases, each in name order.
        QString text;
        const QFile ini(db::ServerConfig::iniPath(rootPath()));
        QFile iniFile(ini.fileName());
        // EXPECT, not ASSERT: a failed open is reported, but the snapshot still completes with an
        // empty ini part.
        EXPECT_TRUE(iniFile.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(iniFile.readAll());
        auto session = openSession(QStringLiteral("SUser"));
        text += dump(session->controlDatabase(), { QStringLiteral("Applications"), QStringLiteral("ServerDatabases") });
        for (const char *name : { "RIX System Data", "Install", "RIX Data", "RIX Sample" })
            text += dump(session->openDatabase(QString::fromLatin1(name)),
                tablesOf(session->openDatabase(QString::fromLatin1(name))));
        return text;
    }

    // Sorted, so the dump order does not depend on the order the driver lists tables in.
    static QStringList tablesOf(const db::Database &db)
    {
        QStringList tables = db.handle().tables();
        tables.sort();
        return tables;
    }

    // Writes each table as a "== name" header, then one line per row with its values joined by
    // '|'. Rows are sorted because SELECT * has no set order. A ProgramOptions row ('Kept', 'T')
    // becomes "Kept|T", the line SecondInitChangesNothingAndKeepsData looks for. A NULL and an
    // empty string print the same.
    static QString dump(const db::Database &db, const QStringList &tables)
    {
        QString text;
        for (const QString &table : tables) {
            text += QStringLiteral("== %1\n").arg(table);
            QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(table)));
            QStringList rows;
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
            rows.sort();
            text += rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        return text;
    }

    // Converts the query's single value to int; a non-numeric value gives 0.
    int count(const db::Database &db, const QString &sql, const QVariantList &params = {})
    {
        return db.scalar(sql, params).toInt();
    }
};

TEST_P(ServerInitTest, SecondInitChangesNothingAndKeepsData)
{
    // Init with the sample, so the snapshot can read "RIX Sample".
    init(true);
    {
        auto session = openSession();
        // A row no init writes, to show the second init keeps user data.
        session->openDatabase(QStringLiteral("RIX Data"))
            .exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('Kept', 'T'))");
    }
    const QString before = snapshot();
    // Checked first, so the final equality proves the row survived the second init.
    ASSERT_TRUE(before.contains(QStringLiteral("Kept|T")));
    init(true);
    EXPECT_EQ(snapshot(), before);
}

// Text sorts by code point in every database of a new root, on both engines and whatever the
// PostgreSQL cluster's own locale: mixed-case descriptions come in the order of the tests and of
// SQLite. Case-insensitive comparison stays Unicode-aware.
TEST_P(ServerInitTest, TextSortsTheSameWayInEveryDatabaseOfTheRoot)
{
    init(true);
    auto session = openSession(QStringLiteral("SUser"));
    const db::Database data = session->openDatabase(QStringLiteral("RIX Data"));
    data.exec(R"(CREATE TABLE "Descriptions" ("Description" VARCHAR(30)))");
    for (const char *description : { "cherry", "\u00e9clair", "Zucchini", "apple", "\u00c9clair", "Banana" })
        data.exec(R"(INSERT INTO "Descriptions" ("Description") VALUES (?))", { QString::fromUtf8(description) });
    QStringList ordered;
    QSqlQuery query = data.exec(R"(SELECT "Description" FROM "Descriptions" ORDER BY "Description")");
    while (query.next())
        ordered << query.value(0).toString();
    // Code-point order: uppercase ASCII first (Banana, Zucchini), then lowercase (apple, cherry),
    // then É (U+00C9) before é (U+00E9), both above ASCII. A locale-aware collation would mix the
    // cases.
    EXPECT_EQ(ordered,
        (QStringList { "Banana", "Zucchini", "apple", "cherry", QString::fromUtf8("\u00c9clair"),
            QString::fromUtf8("\u00e9clair") }));
    // UPPER must map é to É, so both éclair rows match and the count is 2.
    EXPECT_EQ(count(data, R"(SELECT COUNT(*) FROM "Descriptions" WHERE UPPER("Description") = UPPER(?))",
                  { QString::fromUtf8("\u00c9CLAIR") }),
        2);

    if (engine() != db::Engine::Postgres)
        return;
    // Collation and ctype joined with a space. "C C.UTF-8" means byte order for sorting, with
    // UTF-8 character classes that keep UPPER Unicode-aware.
    const QString locale
        = QStringLiteral("SELECT datcollate || ' ' || datctype FROM pg_database WHERE datname = current_database()");
    EXPECT_EQ(session->controlDatabase().scalar(locale).toString(), QStringLiteral("C C.UTF-8"));
    // The control database and each of the four databases must carry the same locale.
    for (const char *name : { "RIX System Data", "Install", "RIX Data", "RIX Sample" })
        EXPECT_EQ(
            session->openDatabase(QString::fromLatin1(name)).scalar(locale).toString(), QStringLiteral("C C.UTF-8"))
            << name;
}

// The cluster is made to allow the connections of the workstations the server is for: a
// cluster that allows them is left as it is; one that does not gets max_connections raised
// (for its next start), and init says so.
TEST_P(ServerInitTest, TheClusterAllowsTheWorkstationsConnections)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite has no connections to allow";
    const db::Database admin = db::Database::openPostgres(testsupport::pgCluster().admin);
    // The cluster's current connection limit and the slots it reserves for superusers, the inputs
    // to connectionsNeeded.
    const int allowed = admin.scalar(QStringLiteral("SHOW max_connections")).toInt();
    const int reserved = admin.scalar(QStringLiteral("SHOW superuser_reserved_connections")).toInt();
    // The value set for the next start, if any.
    auto pending = [&] {
        return admin
            .scalar(QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = 'max_connections' "
                                   "ORDER BY seqno DESC LIMIT 1"))
            .toInt();
    };
    const int before = pending();
    // Restores the cluster's own max_connections after the test. It is declared after admin, so it
    // is destroyed while that reference is still valid.
    struct Reset
    {
        const db::Database &admin;
        ~Reset() { admin.exec(QStringLiteral("ALTER SYSTEM RESET max_connections")); }
    } reset { admin };

    server::InitOptions small = initOptions(false);
    small.workstations = 10;
    // Checked first, so the message expected below really is the "enough" case.
    ASSERT_LT(server::connectionsNeeded(10, reserved), allowed);
    const QStringList enough = server::initServerRoot(small);
    EXPECT_TRUE(
        enough.contains(QStringLiteral("PostgreSQL allows %1 connections: enough for 10 workstations.").arg(allowed)))
        << enough.join(QLatin1Char('\n')).toStdString();
    // A cluster that allows enough connections is left without a new setting.
    EXPECT_EQ(pending(), before);

    server::InitOptions large = initOptions(false);
    // Needs at least three connections per workstation: with allowed = 100, needed is at least
    // 300, well above the limit.
    large.workstations = allowed; // three connections each are more than the cluster allows
    const int needed = server::connectionsNeeded(allowed, reserved);
    EXPECT_GE(needed, 3 * allowed);
    const QStringList raised = server::initServerRoot(large);
    EXPECT_TRUE(raised.contains(QStringLiteral("PostgreSQL allows %1 connections; %2 workstations need %3: "
                                               "max_connections is set to %3 and takes effect when PostgreSQL "
                                               "restarts.")
                                    .arg(allowed)
                                    .arg(allowed)
                                    .arg(needed)))
        << raised.join(QLatin1Char('\n')).toStdString();
    // The raised value is written for the next start, so the pending setting now equals needed.
    EXPECT_EQ(pending(), needed);
}

// PostgreSQL given at a loopback address: init ends with what the other computers need, and does
// not claim that they cannot work with the server yet, since the settings may be made already.
TEST_P(ServerInitTest, ALoopbackPostgresAddressEndsWithWhatOtherComputersNeed)
{
    // init returns the lines it reports.
    const QStringList done = init();
    ASSERT_FALSE(done.isEmpty());
    if (engine() == db::Engine::Sqlite) {
        EXPECT_FALSE(done.join(QLatin1Char('\n')).contains(QStringLiteral("Warning"))) << "SQLite serves this computer";
        return;
    }
    const db::PgAddress admin = testsupport::pgCluster().admin;
    // The expected warning presumes a loopback-only cluster, so that is asserted first.
    ASSERT_TRUE(server::onlyThisComputerReaches(admin.host)) << "the test cluster listens on loopback only";
    // The full warning must be the very last line init reports.
    EXPECT_EQ(done.last(),
        QStringLiteral("Warning: other computers cannot reach PostgreSQL at %1, which only this computer reaches. "
                       "They find this server by \"quaymind serve\" and connect to PostgreSQL at this computer's "
                       "network address, port %2: PostgreSQL must listen there (listen_addresses) and accept password "
                       "logins of \"RIX User\" and \"SUser\" from them (pg_hba.conf). If these settings are "
                       "not made yet, this computer alone works with the server.")
            .arg(admin.host)
            .arg(admin.port));
}

TEST_P(ServerInitTest, AnotherEngineOnTheSameRootIsRefused)
{
    init();
    server::InitOptions other = initOptions(false);
    // Swaps the engine to whichever one the root was not made with. pgAdmin is always set, so
    // switching to PostgreSQL has an address and the refusal comes from the mismatch.
    other.engine = engine() == db::Engine::Sqlite ? db::Engine::Postgres : db::Engine::Sqlite;
    other.pgAdmin = testsupport::pgCluster().admin;
    EXPECT_THROW(server::initServerRoot(other), db::DbError);
}

TEST_P(ServerInitTest, ApplicationUserReadsEverySeededTableWithTheFieldsTheProgramsUse)
{
    init(true);
    auto session = openSession(); // "RIX User", as the inventory program connects
    EXPECT_EQ(session->engine(), engine());
    // A table to check. fields is a quoted, comma-separated list pasted into the SELECT as
    // written; minimumRows 0 means the table only has to exist.
    struct Expect
    {
        const char *database, *table, *fields;
        int minimumRows;
    };
    const Expect expected[] = {
        { "RIX Data", "ProgramOptions", R"("Property", "Value")", 0 },
        { "RIX Data", "Staff",
            R"("Code", "Password", "Status", "Security Group", "First Name", "Last Name", "Fingerprint Template", "Last Login")",
            1 },
        { "RIX Data", "Groups", R"("Number", "Description", "Date Modified")", 3 },
        { "RIX Data", "Permissions", R"("Group Number", "Operation", "Date Modified")", 1 },
        { "RIX Data", "Audit",
            R"("Number", "Type", "Table", "Item ID", "Description", "Change Date", "User Code", "Override By", "Deleted Amount")",
            0 },
        { "RIX Data", "MEReport",
            R"("Number", "Name", "Category", "Menu Price", "Food Cost", "Menu Sales Mix", "Menu Mix Percent", "Menu Revenues", "Contribution Margin", "Menu Costs", "Menu CM", "Item Class", "Class Position", "Period Start", "Period End", "Average Margin", "Popularity Threshold")",
            0 },
        { "RIX Sample", "Order", R"("Number", "Business Day", "Payment Status")", 100 },
        { "RIX Sample", "OrderItems",
            R"("Order Number", "Product", "Type", "Quantity", "Amount", "Receipt Description", "Multiple Portion", "Portion Size", "Normally Included", "Business Day", "Posted To Inventory")",
            300 },
        { "RIX Sample", "ProductType", R"("Code", "Description", "Inventory")", 2 },
        { "RIX Sample", "Product",
            R"("Code", "Description", "Receipt Description", "Type", "Category", "Shipping Weight", "Standard Cost", "Retail Price", "Price Level 1", "Price Level 6", "Prep Location", "Inactive", "GL Account", "Return Allowed", "Refund Allowed", "SN Prefix", "Ask for Price", "Popup Message", "PLU Code", "Image", "Box Label", "Half Price", "Third Price", "Quarter Price", "Time 1 Price", "Time 4 Price", "Delivery Adjustment Price", "Calculate Portion Prices", "Date Modified", "User Code", "Gift Card Indicator")",
            24 },
        { "RIX System Data", "MDFieldInventory",
            R"("Table Name", "Field Name", "Field Alias", "Field Type", "Data Type", "Sortable", "Width Default", "View Default", "Query Requires", "Selectable", "Searchable", "Autosearch", "Mandatory", "Hidden", "Date Modified")",
            100 },
        { "RIX System Data", "MDTableInventory", R"("Table Name", "Table Alias")", 12 },
        { "RIX System Data", "ReportJoinInventory",
            R"("Table 1 Name", "Table 2 Name", "Join Type", "Field 1 Names", "Field 2 Names", "Operators")", 5 },
        { "RIX System Data", "ReportItemInventory",
            R"("Number", "Folder Number", "Name", "Size", "Item Type", "Deleted", "Template", "Favorite", "Author", "Version", "Category", "Description", "Factory Report", "Password", "Date Modified", "Date Created")",
            0 },
        { "RIX System Data", "ReportFolderInventory", R"("Number", "Name", "Parent Number", "Date Modified")", 6 },
        { "RIX System Data", "ReportLookup",
            R"("Table Name", "Field Name", "Lookup Table", "Lookup Field", "Selected Fields", "Mask", "Show Button")",
            1 },
        { "Install", "Installables", R"("Program Name", "Build Number")", 1 },
    };
    // For each entry, selecting the listed fields must not throw, which happens if a column is
    // missing or the user cannot read the table. The row count must also reach the minimum.
    for (const Expect &e : expected) {
        // Labels any failure with its database and table.
        SCOPED_TRACE(std::string(e.database) + " " + e.table);
        const db::Database db = session->openDatabase(QString::fromLatin1(e.database));
        EXPECT_NO_THROW(db.exec(QStringLiteral("SELECT %1 FROM %2")
                                    .arg(QString::fromLatin1(e.fields), db::quoteIdent(QString::fromLatin1(e.table)))));
        EXPECT_GE(
            count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(QString::fromLatin1(e.table)))),
            e.minimumRows);
    }
}

TEST_P(ServerInitTest, ListMetadataCoversEveryListWindow)
{
    init();
    auto session = openSession();
    const db::Database system = session->openDatabase(QStringLiteral("RIX System Data"));
    // Every listed table has a row for each field, aliased as named, with its key and name
    // always selected.
    const QList<QStringList> lists { { "Inventory", "Number", "Description" }, { "Vendor", "Code", "Name" },
        { "PurchaseOrders", "Number", "Status" }, { "Recipe", "Number", "Name" },
        { "ReportItemInventory", "Number", "Name" }, { "Product", "Code", "Description" } };
    for (const QStringList &list : lists) {
        SCOPED_TRACE(list[0].toStdString());
        // The table name is compared case-insensitively; at least one field must be shown by
        // default.
        EXPECT_GT(
            count(system,
                R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE UPPER("Table Name") = UPPER(?) AND "View Default" = ?)",
                { list[0], true }),
            0);
        // Exact table-name match: no field may have an alias that differs from its name.
        EXPECT_EQ(
            count(system,
                R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE "Table Name" = ? AND "Field Alias" <> "Field Name")",
                { list[0] }),
            0);
        // The key and the name each have exactly one row marked as always selected.
        for (int i = 1; i < list.size(); ++i)
            EXPECT_EQ(
                count(system,
                    R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE "Table Name" = ? AND "Field Name" = ? AND "Query Requires" = ?)",
                    { list[0], list[i], true }),
                1)
                << list[i].toStdString();
    }
    // Exact field counts, so a missing or duplicated metadata row fails.
    EXPECT_EQ(count(system, R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE "Table Name" = 'Inventory')"), 31);
    EXPECT_EQ(count(system, R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE "Table Name" = 'Product')"), 37);
    EXPECT_EQ(
        count(system,
            R"(SELECT COUNT(*) FROM "MDFieldInventory" WHERE "Table Name" = 'ReportItemInventory' AND "Field Name" IN ('Folder Number', 'Favorite'))"),
        2);
    // The field's type must be dtCurrency.
    EXPECT_EQ(
        system
            .scalar(
                R"(SELECT "Data Type" FROM "MDFieldInventory" WHERE "Table Name" = 'Inventory' AND "Field Name" = 'Case Cost')")
            .toString(),
        "dtCurrency");
    // Report folders: folder 6 takes the imported reports; "My Reports" and a favourites view exist.
    EXPECT_TRUE(system.scalar(R"(SELECT "Name" FROM "ReportFolderInventory" WHERE "Number" = 6)").isValid());
    EXPECT_EQ(count(system, R"(SELECT COUNT(*) FROM "ReportFolderInventory" WHERE "Name" = 'My Reports')"), 1);
    // Exactly one folder name contains "Favorite".
    EXPECT_EQ(count(system, R"(SELECT COUNT(*) FROM "ReportFolderInventory" WHERE "Name" LIKE '%Favorite%')"), 1);
}

TEST_P(ServerInitTest, InstallDatabaseOffersNoNewerBuildOfInventory)
{
    init();
    auto session = openSession(QStringLiteral("SUser"));
    const db::Database install = session->openDatabase(QStringLiteral("Install"));
    // The program name is compared case-insensitively. The build must equal this build's number,
    // so the install database offers nothing newer than what is running.
    EXPECT_EQ(install
                  .scalar(R"(SELECT "Build Number" FROM "Installables" WHERE UPPER("Program Name") = UPPER(?))",
                      { QStringLiteral("inventory") })
                  .toInt(),
        talvenmark::version::Build);
}

TEST_P(ServerInitTest, SampleSalesCoverEveryKindOfOrderLine)
{
    init(true);
    auto session = openSession();
    const db::Database sample = session->openDatabase(QStringLiteral("RIX Sample"));
    // Each payment status must appear on at least one sample order.
    for (const char *status : { "Paid", "Refund", "Pending", "Voided" })
        EXPECT_GT(count(sample, R"(SELECT COUNT(*) FROM "Order" WHERE "Payment Status" = ?)",
                      { QString::fromLatin1(status) }),
            0)
            << status;
    // Each condition must match at least one sample line, for example an empty product, one of
    // three portion sizes, a negative quantity, or a type whose ProductType is not inventory.
    const char *kinds[] = {
        R"("Product" = '')",
        R"("Portion Size" = 1 AND "Multiple Portion" = 2)",
        R"("Portion Size" = 2)",
        R"("Portion Size" = 3)",
        R"(SUBSTR("Receipt Description", 3, 1) = '-' AND "Multiple Portion" = -1)",
        R"("Normally Included" = true AND "Multiple Portion" = 1)",
        R"("Normally Included" = true AND "Multiple Portion" = 3)",
        R"("Posted To Inventory" = true)",
        R"("Quantity" < 0)",
        R"("Type" IN (SELECT "Code" FROM "ProductType" WHERE "Inventory" = false))",
    };
    for (const char *kind : kinds)
        EXPECT_GT(
            count(sample, QStringLiteral(R"(SELECT COUNT(*) FROM "OrderItems" WHERE )") + QString::fromLatin1(kind)), 0)
            << kind;
    // The sample's staff: PIN 958 logs in, and someone has left.
    EXPECT_EQ(count(sample, R"(SELECT COUNT(*) FROM "Staff" WHERE "Password" = '958' AND "Status" = 'Full Time')"), 1);
    // Exactly one former employee.
    EXPECT_EQ(count(sample, R"(SELECT COUNT(*) FROM "Staff" WHERE "Status" = 'Former Employee')"), 1);
}

// Registers the TEST_P cases above with the fixture's engine parameter, which engine() reads in
// each test.
TALVENMARK_ON_BOTH_ENGINES(ServerInitTest);

} // namespace
