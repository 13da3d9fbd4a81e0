// "quaymind init --sample" as an administrator runs it: the sample inventory lands in
// "RIX Sample" beside the register's sample data and follows its products and sales.
#include "app/common/Money.h"
#include "app/home/QuickViews.h"
#include "inventory/sales/SalesImport.h"
#include "platform/db/ServerRoot.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sample/SampleChecks.h"
#include "tests/support/ServerRootTest.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Runs the real program against a temporary server root and opens the sample database that it
// writes, once per test.
class QuaymindSampleTest : public testsupport::ServerRootTest
{
protected:
    void TearDown() override
    {
        // The cached sample connection is dropped before the base teardown runs, so nothing still
        // holds the database open.
        m_sample = db::Database();
        ServerRootTest::TearDown();
    }

    QString root() const { return rootPath(); }

    // Runs "quaymind init --sample" on this test's root, with the further arguments; answers
    // its output.
    QString initByProgram(const QStringList &more = {})
    {
        QStringList args { QStringLiteral("init"), QStringLiteral("--root"), root(), QStringLiteral("--sample") };
        args << more;
        // On Postgres the program gets the test cluster's admin connection as a conninfo string,
        // with the password added only when one is set.
        if (GetParam() == db::Engine::Postgres) {
            const db::PgAddress admin = initOptions(true).pgAdmin;
            // The last arg call fills both %3 and %4, so the user and the database name go in
            // together.
            QString conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                   .arg(admin.host)
                                   .arg(admin.port)
                                   .arg(admin.user, admin.database);
            if (!admin.password.isEmpty())
                conninfo += QStringLiteral(" password=") + admin.password;
            // A small installation, which the test cluster allows as it is.
            args << QStringLiteral("--engine") << QStringLiteral("postgresql") << QStringLiteral("--pg") << conninfo
                 << QStringLiteral("--workstations") << QStringLiteral("10");
        }
        QProcess process;
        // Merged channels mean the returned output holds both standard output and errors, and all
        // of it is shown when the run fails.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TALVENMARK_PROGRAM_DIR "/quaymind"), args);
        // The wait is 240000 ms, four minutes, so a slow engine still finishes; the output is read
        // and returned even after a timeout or a failed exit.
        const bool finished = process.waitForFinished(240000);
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << output.toStdString();
        return output;
    }

    const db::Database &sampleDatabase()
    {
        // Opened on first use and kept in m_sample: on SQLite this is the file that the server
        // config names for "Sample Data", and on Postgres it is that database on the test
        // cluster's admin address.
        if (!m_sample.isValid()) {
            const db::ServerConfig config = db::ServerConfig::load(root());
            if (GetParam() == db::Engine::Sqlite) {
                m_sample = db::Database::openSqlite(config.sqliteFile(QStringLiteral("Sample Data")));
            } else {
                db::PgAddress address = testsupport::pgCluster().admin;
                address.database = config.pgDatabase(QStringLiteral("Sample Data"));
                m_sample = db::Database::openPostgres(address);
            }
        }
        return m_sample;
    }

private:
    db::Database m_sample;
};

TEST_P(QuaymindSampleTest, InitWritesTheInventoryOnceAndTiesItToTheRegister)
{
    const QString output = initByProgram();
    ASSERT_TRUE(output.contains(QStringLiteral("Sample inventory written to \"RIX Sample\"."))) << output.toStdString();
    const db::Database &sample = sampleDatabase();

    // Most products whose type keeps stock have a recipe; products of other types have none,
    // and every recipe's product code is a product.
    int stocked = 0;
    int withRecipe = 0;
    QSqlQuery products = sample.exec(QStringLiteral(
        R"(SELECT p."Code", p."Description", p."Category", p."Retail Price", t."Inventory", )"
        R"(r."Name", r."Category", r."Menu Price" FROM "Product" p INNER JOIN "ProductType" t ON t."Code" = p."Type" )"
        R"(LEFT JOIN "Recipe" r ON r."RIX Product Code" = p."Code" ORDER BY p."Code")"));
    while (products.next()) {
        const QString code = products.value(0).toString();
        const bool hasRecipe = !products.value(5).isNull();
        // A product whose type keeps no stock may have no recipe; after that check the loop moves
        // on and does not count it.
        if (!db::readBool(products.value(4))) {
            EXPECT_FALSE(hasRecipe) << code.toStdString();
            continue;
        }
        ++stocked;
        if (!hasRecipe)
            continue;
        ++withRecipe;
        // As the product import would have made it.
        EXPECT_EQ(products.value(5).toString(), products.value(1).toString()) << code.toStdString();
        EXPECT_EQ(products.value(6).toString(), products.value(2).toString()) << code.toStdString();
        EXPECT_EQ(Money::fromVariant(products.value(7)), Money::fromVariant(products.value(3))) << code.toStdString();
    }
    EXPECT_GT(stocked, 20);
    // Integer arithmetic for at least 90 percent: with 30 stocked products, at least 27 need a
    // recipe.
    EXPECT_GE(withRecipe * 10, stocked * 9) << withRecipe << " of " << stocked;
    // Recipes with an empty product code are allowed; any other code must name a product.
    EXPECT_EQ(
        sampletest::rowCount(sample, QStringLiteral("Recipe"),
            QStringLiteral(R"("RIX Product Code" <> '' AND "RIX Product Code" NOT IN (SELECT "Code" FROM "Product"))")),
        0);

    // The register's week of taken-over lines is the newest imported sales, per day and product.
    QSet<QString> takenOver;
    QSqlQuery lines = sample.exec(
        QStringLiteral(R"(SELECT "Business Day", "Product" FROM "OrderItems" WHERE "Posted To Inventory" = ?)"),
        { true });
    // Keys have the form ISO date, slash, product code, so a Sales row can be matched to a
    // taken-over line by day and product.
    while (lines.next())
        takenOver << db::readDate(lines.value(0)).toString(Qt::ISODate) + QLatin1Char('/') + lines.value(1).toString();
    // Sales on or after the register's first business day must each match a taken-over line; older
    // Sales rows are not checked here.
    const QDate registerFirst
        = db::readDate(sample.scalar(QStringLiteral(R"(SELECT MIN("Business Day") FROM "Order")")));
    QSqlQuery sales = sample.exec(
        QStringLiteral(R"(SELECT "Business Day", "RIX Product Code" FROM "Sales" WHERE "Business Day" >= ?)"),
        { db::dateValue(registerFirst) });
    int registerRows = 0;
    while (sales.next()) {
        ++registerRows;
        const QString key
            = db::readDate(sales.value(0)).toString(Qt::ISODate) + QLatin1Char('/') + sales.value(1).toString();
        EXPECT_TRUE(takenOver.contains(key)) << key.toStdString();
    }
    EXPECT_GT(registerRows, 20);
    // Some imported sales must still be waiting to be posted to reductions.
    EXPECT_GT(sampletest::rowCount(
                  sample, QStringLiteral("Sales"), QStringLiteral(R"("Posted to Reductions" = ?)"), { false }),
        0);

    const QStringList stock = sampletest::stockEqualityFailures(sample);
    EXPECT_TRUE(stock.isEmpty()) << stock.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    const QStringList recipes = sampletest::recipeFailures(sample);
    EXPECT_TRUE(recipes.isEmpty()) << recipes.mid(0, 10).join(QLatin1Char('\n')).toStdString();

    const QString digest = sampletest::inventoryDigest(sample);
    // A second init must not write the sample inventory again: it must not print the message, and
    // the digest must stay the same.
    const QString again = initByProgram();
    EXPECT_FALSE(again.contains(QStringLiteral("Sample inventory"))) << again.toStdString();
    EXPECT_EQ(sampletest::inventoryDigest(sample), digest) << "a second init changes nothing";
}

// A sample made to end on another day (as ./run-inventory makes it end yesterday): the register,
// the inventory and the Home page's sales panels all follow that day.
TEST_P(QuaymindSampleTest, TheSampleEndsOnTheDayItIsGiven)
{
    const QDate end(2026, 11, 20);
    // The end day is passed in ISO form, so the program reads the same date the test checks.
    const QString output = initByProgram({ QStringLiteral("--sample-end"), end.toString(Qt::ISODate) });
    ASSERT_TRUE(output.contains(QStringLiteral("Sample inventory written to \"RIX Sample\"."))) << output.toStdString();
    const db::Database &sample = sampleDatabase();
    // Builds SELECT MAX or MIN of one column, MAX by default, and reads the result as a date.
    const auto newest = [&](const char *table, const char *field, const char *function = "MAX") {
        return db::readDate(
            sample.scalar(QStringLiteral(R"(SELECT %1("%2") FROM "%3")")
                              .arg(QLatin1String(function), QLatin1String(field), QLatin1String(table))));
    };

    EXPECT_EQ(newest("Order", "Business Day"), end);
    // The first business day is SampleSalesDays minus one before the end, so the register spans
    // exactly that many days.
    EXPECT_EQ(newest("Order", "Business Day", "MIN"), end.addDays(1 - server::SampleSalesDays));
    EXPECT_EQ(newest("InventoryReceipts", "Date Received"), end);
    EXPECT_EQ(newest("InventoryReductions", "Business Day"), end);
    const QStringList stock = sampletest::stockEqualityFailures(sample);
    EXPECT_TRUE(stock.isEmpty()) << stock.mid(0, 10).join(QLatin1Char('\n')).toStdString();

    // The Home page on the day after: last month and the year show the imported sales; this
    // month's fill once the register's waiting sales are imported.
    const QDate today = end.addDays(1);
    const QuickViewData home(sample);
    const auto topSellers = [&](QuickView view) {
        const SalesPeriod period = salesPeriod(view, today);
        return home.topSellers(period.from, period.to).size();
    };
    EXPECT_EQ(topSellers(QuickView::LastMonthSales), QuickViewData::TopSellerRows);
    EXPECT_EQ(topSellers(QuickView::YearSales), QuickViewData::TopSellerRows);
    // This month's panel starts empty, since the register's newest sales have not been imported
    // yet.
    EXPECT_EQ(topSellers(QuickView::CurrentSales), 0);
    sales::SalesImport import(sample, testsupport::fixedClock());
    // Importing the register's whole range takes over its waiting lines, which then fill this
    // month's panel to the full row count.
    EXPECT_GT(import.ImportOrderSales(end.addDays(1 - server::SampleSalesDays), end), 0);
    EXPECT_EQ(topSellers(QuickView::CurrentSales), QuickViewData::TopSellerRows);
}

TALVENMARK_ON_BOTH_ENGINES(QuaymindSampleTest);

} // namespace
