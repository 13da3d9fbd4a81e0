// The register's order lines taken over into "Sales": the portion rules, the payment statuses
// with the pending question, adding up per day and product, lines left alone, a failure
// half-way and two workstations at once.
#include "inventory/sales/SalesImport.h"

#include "app/common/RixCommon.h"
#include "inventory/sales/ui/TformImportProductSales.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlValues.h"
#include "tests/inventory/sales/SalesFixture.h"
#include "tests/support/MessageScript.h"

#include <QLocale>
#include <QSemaphore>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using salestest::day;
using salestest::LineSpec;

namespace {

// Drives sales::SalesImport directly and through the TformImportProductSales window over order
// lines the fixture writes, then reads the "Sales" rows, each line's "Posted To Inventory" flag
// and stock to check what happened. Each test builds its own products, recipes and orders through
// the fixture's helpers, and import() builds an importer on the fixture's database, or on a second
// connection when two runs compete. MessageScript lists, in order, the dialogs a window run must
// raise, with the answer to each question. The trigger helpers make the database refuse inserts of
// one product, so a failure lands in the middle of a run.
class SalesImportTest : public salestest::SalesTest
{
protected:
    // Takes the database explicitly so the two-workstation test can give each thread its own
    // connection; both overloads use the fixed test clock.
    sales::SalesImport import(const db::Database &on) const
    {
        return sales::SalesImport(on, testsupport::fixedClock());
    }
    sales::SalesImport import() const { return import(db); }

    // Quantity per product of the "Sales" rows, added up.
    QMap<QString, double> soldByProduct() const
    {
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "RIX Product Code", "Quantity" FROM "Sales")"));
        QMap<QString, double> sold;
        // The running sum is put through Round5 at each step, so sums such as 0.66667 compare
        // exactly with the expected numbers; a product with no row is absent from the map, which
        // is how the portion test tells "adds no row" from a zero.
        while (q.next())
            sold[q.value(0).toString()] = Round5(sold.value(q.value(0).toString()) + q.value(1).toDouble());
        return sold;
    }

    // Returns the raw value so a NULL flag stays visible; callers turn it into a bool with
    // db::readBool.
    QVariant postedFlag(qint64 line) const
    {
        return db.scalar(
            QStringLiteral(R"(SELECT "Posted To Inventory" FROM "OrderItems" WHERE "Number" = ?)"), { line });
    }

    // A window environment on the fixture's database and fixed clock; the cost-update hook is a
    // stub that returns false.
    TformImportProductSales::Environment environment() const
    {
        TformImportProductSales::Environment env;
        env.database = db;
        env.now = testsupport::fixedClock();
        env.updateProductCosts = [] { return false; };
        return env;
    }

    // Makes every insert of a "Sales" row for `product` fail, as a full disk or a broken
    // connection would.
    void failSalesInsertsOf(const QString &product)
    {
        // PostgreSQL triggers must call a function, so the check sits in a plpgsql function that
        // raises an exception; SQLite puts the condition in the trigger's WHEN clause and aborts
        // with RAISE(ABORT). On both engines the statement inserting that product's row fails with
        // a database error.
        if (db.isPostgres()) {
            db.exec(QStringLiteral(
                "CREATE FUNCTION fail_sales_insert() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.\"RIX Product Code\" = '%1' THEN RAISE EXCEPTION 'The sales table refused %1.'; END IF; "
                "RETURN NEW; END $$")
                        .arg(product));
            db.exec(QStringLiteral(R"(CREATE TRIGGER "FailSalesInsert" BEFORE INSERT ON "Sales" FOR EACH ROW )"
                                   R"(EXECUTE FUNCTION fail_sales_insert())"));
        } else {
            db.exec(QStringLiteral(R"(CREATE TRIGGER "FailSalesInsert" BEFORE INSERT ON "Sales" )"
                                   R"(WHEN NEW."RIX Product Code" = '%1' )"
                                   R"(BEGIN SELECT RAISE(ABORT, 'The sales table refused %1.'); END)")
                        .arg(product));
        }
    }
    // PostgreSQL's DROP TRIGGER names the table, SQLite's does not.
    void stopFailingSalesInserts()
    {
        db.exec(db.isPostgres() ? QStringLiteral(R"(DROP TRIGGER "FailSalesInsert" ON "Sales")")
                                : QStringLiteral(R"(DROP TRIGGER "FailSalesInsert")"));
    }
};

TEST_P(SalesImportTest, EachLineAddsItsPortionsDividedByItsPortionSize)
{
    struct Case
    {
        const char *name;
        LineSpec line;
        std::optional<double> sold; // none: the line adds no row
    };
    // The receipt text matters only to the removal cases: "  -Onions", with its leading spaces,
    // reads as a removal, while "-Onions" does not.
    auto line = [](double quantity, int multiple, int size, bool included = false, const char *receipt = "") {
        LineSpec spec;
        spec.quantity = quantity;
        spec.multiplePortion = multiple;
        spec.portionSize = size;
        spec.normallyIncluded = included;
        spec.receipt = QString::fromLatin1(receipt);
        return spec;
    };
    // Worked through: a portion size of 1 halves, 2 quarters and 3 thirds the quantity times the
    // multiple, so 1 × 2 / 3 is stored as 0.66667; size 7 or 0 divides by one (3 × 1 = 3, 2 × 3 =
    // 6). A normally included or removed portion counts one less than its magnitude, so 3 or -3
    // gives 2 and 1 or -1 gives nothing; a multiple of 0 adds nothing.
    const QList<Case> cases {
        { "two halves", line(1, 2, 1), 1 },
        { "two quarters", line(1, 2, 2), 0.5 },
        { "two thirds", line(1, 2, 3), 0.66667 },
        { "another portion size divides by one", line(3, 1, 7), 3 },
        { "several portions of several", line(2, 3, 0), 6 },
        { "a refund keeps the register's sign", line(-2, 1, 0), -2 },
        { "normally included once adds nothing", line(1, 1, 0, true), std::nullopt },
        { "normally included three times adds two", line(1, 3, 0, true), 2 },
        { "removed once adds nothing", line(1, -1, 0, false, "  -Onions"), std::nullopt },
        { "removed three times adds two", line(1, -3, 0, false, "  -Onions"), 2 },
        { "a dash elsewhere keeps the sign", line(1, -1, 0, false, "-Onions"), -1 },
        { "no portion adds nothing", line(1, 0, 0), std::nullopt },
    };
    // One stocked item serves every product; each case gets its own product code so its result can
    // be read on its own.
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    const qint64 order = addOrder(day(1));
    for (int i = 0; i < cases.size(); ++i) {
        // The checking loop below rebuilds the same code, so both loops must format it alike.
        const QString code = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        addProduct(code, code);
        addSoldRecipe(code, { { item, 1 } });
        LineSpec spec = cases[i].line;
        spec.product = code;
        addOrderLine(order, spec);
    }

    // The return counts lines taken over, not rows written: all twelve lines count though three of
    // them add no row.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(1)), cases.size()) << "every line counts, also one adding nothing";
    const QMap<QString, double> sold = soldByProduct();
    for (int i = 0; i < cases.size(); ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        if (cases[i].sold)
            EXPECT_EQ(sold.value(code), *cases[i].sold) << cases[i].name;
        else
            EXPECT_FALSE(sold.contains(code)) << cases[i].name;
    }
    // Every line is marked, the three that add nothing included.
    EXPECT_EQ(postedLines(), cases.size());
}

TEST_P(SalesImportTest, PaidAndRefundedOrdersAreTakenOverOnlyAfterYesToThePendingQuestion)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    struct Order
    {
        const char *status;
        const char *product;
        bool takenOver;
    };
    // Only the exact statuses "Paid" and "Refund" are taken over; "Pending", "Voided", an empty
    // status and the lowercase "paid" stay unposted.
    const QList<Order> orders { { "Paid", "PAID", true }, { "Refund", "REFUND", true }, { "Pending", "PENDING", false },
        { "Voided", "VOIDED", false }, { "", "BLANK", false }, { "paid", "LOWER", false } };
    QMap<QString, qint64> lineOf;
    for (const Order &o : orders) {
        const QString code = QString::fromLatin1(o.product);
        addProduct(code, code);
        addSoldRecipe(code, { { item, 1 } });
        LineSpec spec;
        spec.product = code;
        // The refund line carries -1 so that, posted through the recipe, it cancels the paid
        // line's one portion.
        spec.quantity = qstrcmp(o.status, "Refund") == 0 ? -1 : 1;
        lineOf.insert(code, addOrderLine(addOrder(day(2), QString::fromLatin1(o.status)), spec));
    }
    // Raised because the range holds a "Pending" order; each block below gives it a different
    // answer.
    const QString pendingQuestion = QStringLiteral(
        "There are currently pending orders in the system.  Would you like to import sales excluding those orders?");

    {
        // No: nothing is taken over, nothing is posted, the window closes.
        testsupport::MessageScript script;
        script.expectConfirm(pendingQuestion, false).expectPlain(QStringLiteral("No orders were imported."));
        TformImportProductSales form(environment());
        form.setRange(day(1), day(3));
        EXPECT_FALSE(form.importRecipeSales());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_TRUE(salesRows().isEmpty());
        EXPECT_EQ(postedLines(), 0);
    }
    {
        testsupport::MessageScript script;
        // Answering yes: the window takes over the two lines and reports them; the two trailing
        // spaces belong to the expected text.
        script.expectConfirm(pendingQuestion, true)
            .expectInformation(QStringLiteral("2 Recipe(s) were updated with sales information.  "));
        TformImportProductSales form(environment());
        form.setRange(day(1), day(3));
        EXPECT_TRUE(form.importRecipeSales());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // Both rows are dated day(2) and already posted by the same window run; the refund keeps the
    // default amount of 10, only its quantity is negative.
    EXPECT_EQ(salesRows(),
        QStringList(
            { QStringLiteral("2025-03-01 PAID 1 10 posted"), QStringLiteral("2025-03-01 REFUND -1 10 posted") }));
    // Each line's flag is compared with its takenOver entry, so the refused statuses must still
    // read false.
    for (const Order &o : orders)
        EXPECT_EQ(db::readBool(postedFlag(lineOf.value(QString::fromLatin1(o.product)))), o.takenOver) << o.status;
    // Posted through the recipe: one sold and one refunded on the same day leave the stock as it was.
    EXPECT_EQ(stock::stockOnHand(db, int(item)).onHand, 100);
    EXPECT_TRUE(stockFailures().isEmpty());
}

TEST_P(SalesImportTest, TheSameDayAndProductAddUpAcrossOrdersAndASecondRunTakesNothing)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    addProduct(QStringLiteral("FRY"), QStringLiteral("Fries"));
    addSoldRecipe(QStringLiteral("FRY"), { { item, 1 } });
    // An empty lineDay leaves the line on its order's day; a given one moves it to that business
    // day.
    auto sale = [](const char *product, double quantity, int cents, const QDate &lineDay = {}) {
        LineSpec spec;
        spec.product = QString::fromLatin1(product);
        spec.quantity = quantity;
        spec.amount = Money::fromCents(cents);
        spec.day = lineDay;
        return spec;
    };
    // Worked: day(1) gets BRG 1 + 2 = 3 at 10.95 + 21.90 = 32.85 and FRY 1 at 3.95; the BRG line
    // dated day(2) and the FRY refund of -0.5 at -1.98 make up day(2)'s rows.
    addOrderWith(day(1), { sale("BRG", 1, 1095), sale("FRY", 1, 395) });
    addOrderWith(day(1), { sale("BRG", 2, 2190) });
    // A line rung up after midnight belongs to the day it carries.
    addOrderWith(day(1), { sale("BRG", 1, 1095, day(2)) });
    addOrderWith(day(2), { sale("FRY", -0.5, -198) }, QStringLiteral("Refund"));

    // Five lines in, four rows out: lines of the same business day and product merge into one row.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(2)), 5);
    EXPECT_EQ(salesRows(),
        QStringList({ QStringLiteral("2025-02-28 BRG 3 32.85"), QStringLiteral("2025-02-28 FRY 1 3.95"),
            QStringLiteral("2025-03-01 BRG 1 10.95"), QStringLiteral("2025-03-01 FRY -0.5 -1.98") }));

    const QStringList before = salesRows();
    // The lines are marked now, so a rerun over the same range takes none and leaves the rows as
    // they were.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(2)), 0);
    EXPECT_EQ(salesRows(), before);
    EXPECT_EQ(postedLines(), 5);
}

// A line rung up before midnight in an order closed after it belongs to the day before the
// order's: one run writes one row for that day and product, whichever order-day brings it.
TEST_P(SalesImportTest, ALineDatedBeforeItsOrderJoinsThatDaysRow)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    auto burgers = [](double quantity, const QDate &lineDay = {}) {
        LineSpec spec;
        spec.product = QStringLiteral("BRG");
        spec.quantity = quantity;
        // The amount follows the quantity: two burgers are 21.90, one is 10.95.
        spec.amount = Money::fromCents(qint64(quantity * 1095));
        spec.day = lineDay;
        return spec;
    };
    addOrderWith(day(1), { burgers(1) });
    // day(1)'s row ends as 1 + 2 = 3 at 32.85 though two order-days bring it; day(2) keeps the one
    // undated burger.
    addOrderWith(day(2), { burgers(2, day(1)), burgers(1) });

    EXPECT_EQ(import().ImportOrderSales(day(1), day(2)), 3);
    EXPECT_EQ(salesRows(),
        QStringList({ QStringLiteral("2025-02-28 BRG 3 32.85"), QStringLiteral("2025-03-01 BRG 1 10.95") }));

    // A row another workstation posted while the run went on is not added to any more: what the
    // later order-day brings goes into a row of its own.
    addOrderWith(day(3), { burgers(1) });
    addOrderWith(day(4), { burgers(2, day(3)) });
    // At the first progress call, after day(3)'s own line is written, every "Sales" row is marked
    // posted as another workstation would; the guard keeps that update to one call.
    bool postedBetween = false;
    EXPECT_EQ(import().ImportOrderSales(day(3), day(4),
                  [&](qint64 done, qint64) {
                      if (done == 1 && !postedBetween) {
                          postedBetween = true;
                          db.exec(QStringLiteral(R"(UPDATE "Sales" SET "Posted to Reductions" = ?)"), { true });
                      }
                  }),
        2);
    // mid(2) skips the first run's two rows; day(3) now has two rows, the posted one of 1 and a
    // new unposted one of 2 at 21.90.
    EXPECT_EQ(salesRows().mid(2),
        QStringList({ QStringLiteral("2025-03-02 BRG 1 10.95 posted"), QStringLiteral("2025-03-02 BRG 2 21.9") }));
}

// A day sells more products than one statement writes: each row a later order-day adds to is
// found again by its own number, on either side of the split.
TEST_P(SalesImportTest, ADayOfManyProductsIsAddedToRowByRow)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 1000);
    // Every product sells on one business day; the second order adds one unit to each product's
    // row.
    const int products = 300;
    QList<LineSpec> firstDay;
    QList<LineSpec> rungUpBefore;
    QStringList expected;
    for (int i = 1; i <= products; ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        addProduct(code, QStringLiteral("Product %1").arg(i));
        addSoldRecipe(code, { { item, 1 } });
        LineSpec line;
        line.product = code;
        line.quantity = i;
        line.amount = Money::fromCents(100 * i);
        firstDay << line;
        line.quantity = 1;
        line.amount = Money::fromCents(100);
        line.day = day(1);
        rungUpBefore << line;
        // Row i ends at quantity i + 1 and amount i + 1, for example P007 at 7 + 1 = 8 and 7.00 +
        // 1.00 = 8; %2 fills both columns.
        expected << QStringLiteral("2025-02-28 %1 %2 %2").arg(code).arg(i + 1);
    }
    addOrderWith(day(1), firstDay);
    addOrderWith(day(2), rungUpBefore);

    // Each product brings two lines, so 600 lines are counted.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(2)), 2 * products);
    EXPECT_EQ(salesRows(), expected);
}

// Amounts that are each within Money's range can add up to a day's amount that would read back
// as a number beyond it (922337203685477.58 reads back as 922337203685477.625): the line that
// brings the day to it is refused, and what is stored reads back.
TEST_P(SalesImportTest, ADaysAmountThatWouldNotReadBackIsRefused)
{
    struct Case
    {
        const char *name;
        bool secondOrderDay; // the 0.58 comes with the next order-day, dated the first
    };
    const QList<Case> cases { { "two lines of one order", false },
        { "a line added to the row of the day before", true } };
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    // Money::Scale turns whole units into Money's stored units; the 0.58 line then takes the sum
    // to the amount named above.
    const Money large = Money::fromUnits(922337203685477LL * Money::Scale);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty sales and order tables, so the rows counted below belong to
        // it alone.
        db.exec(QStringLiteral(R"(DELETE FROM "Sales")"));
        db.exec(QStringLiteral(R"(DELETE FROM "OrderItems")"));
        db.exec(QStringLiteral(R"(DELETE FROM "Order")"));
        LineSpec first;
        first.product = QStringLiteral("BRG");
        first.amount = large;
        LineSpec second = first;
        second.amount = Money::fromCents(58);
        qint64 order = 0;
        // In the second case day(1)'s order holds the large line and day(2)'s order brings the
        // 0.58 dated day(1), so the sum is reached while day(2)'s lines are added.
        if (c.secondOrderDay) {
            addOrderWith(day(1), { first });
            second.day = day(1);
            order = addOrder(day(2));
        } else {
            order = addOrder(day(1));
            addOrderLine(order, first);
        }
        const qint64 line = addOrderLine(order, second);
        // The message names the order-day whose lines were refused, which is day(2) when the 0.58
        // comes with it.
        const QDate refusedDay = c.secondOrderDay ? day(2) : day(1);

        try {
            import().ImportOrderSales(day(1), day(2));
            ADD_FAILURE() << "the day's amount was taken";
        } catch (const sales::SalesImportError &e) {
            // The message carries the order and line numbers and the day in the locale's short
            // date format, so the expectation is built with the same QLocale call.
            EXPECT_EQ(e.message(),
                QStringLiteral("Order %1, line %2 (product BRG) cannot be imported: the business day's amount of "
                               "product BRG, 922337203685477.5800, lies beyond what the database can keep as a money "
                               "amount.  Nothing of business day %3 was imported; correct the line and import again.")
                    .arg(order)
                    .arg(line)
                    .arg(QLocale().toString(refusedDay, QLocale::ShortFormat)));
        }
        // What is stored reads back: the order-day before stays imported, the refused one waits.
        QSqlQuery stored = db.exec(QStringLiteral(R"(SELECT "Retail Price" FROM "Sales")"));
        int rows = 0;
        while (stored.next()) {
            ++rows;
            bool read = false;
            // Any stored row must be the large line alone, and must read back with the read flag
            // set.
            EXPECT_EQ(Money::fromVariant(stored.value(0), &read), large);
            EXPECT_TRUE(read);
        }
        // The first case stores nothing; the second keeps day(1)'s one row and its one marked
        // line.
        EXPECT_EQ(rows, c.secondOrderDay ? 1 : 0);
        EXPECT_EQ(postedLines(), c.secondOrderDay ? 1 : 0);
    }
}

// A line no sale can come from stops the run at its day: the days before stay imported, its
// day and the days after wait, untouched, for a run after the line is put right.
TEST_P(SalesImportTest, ALineNoSaleCanComeFromIsRefusedByOrderAndLine)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        QList<QPair<QString, QVariant>> badLine; // columns of the refused line
        QVariant firstAmount; // of the line before it, when not the usual 10.00
        double firstQuantity = 1;
        const char *reason;
        bool postgres = true; // PostgreSQL's integer column cannot hold the value
    };
    // Worked sums: 1e308 × 10 and 1e308 + 1e308 both exceed the largest double; 500000000000000 +
    // 500000000000000 goes beyond money though each half is taken alone; 2147483648 is one past
    // the largest 32-bit int.
    const QList<Case> cases {
        { "portions beyond the integers", { { "Multiple Portion", qlonglong(2147483648LL) } }, {}, 1,
            R"(its "Multiple Portion" of 2147483648 is out of range)", false },
        { "the lowest integer has no magnitude",
            { { "Multiple Portion", qlonglong(-2147483648LL) }, { "Normally Included", true } }, {}, 1,
            R"(its "Multiple Portion" of -2147483648 is out of range)" },
        { "an infinite quantity", { { "Quantity", inf } }, {}, 1, R"(its "Quantity" is not a finite number)" },
        { "a quantity whose portions overflow", { { "Quantity", 1e308 }, { "Multiple Portion", 10 } }, {}, 1,
            R"(its "Quantity" times its portions is beyond any quantity)" },
        { "an amount beyond money", { { "Amount", QStringLiteral("950000000000000") } }, {}, 1,
            R"(its "Amount" is beyond any money amount)" },
        { "amounts whose sum overflows", { { "Amount", QStringLiteral("500000000000000") } },
            QStringLiteral("500000000000000"), 1,
            "the business day's amount of product BRG would be beyond any money amount" },
        { "quantities whose sum overflows", { { "Quantity", 1e308 } }, {}, 1e308,
            "the business day's quantity of product BRG would be beyond any quantity" },
    };
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    LineSpec burger;
    burger.product = QStringLiteral("BRG");
    QString refusal;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PostgreSQL's integer column cannot take 2147483648, so that case can only be set up on
        // SQLite.
        if (db.isPostgres() && !c.postgres)
            continue;
        db.exec(QStringLiteral(R"(DELETE FROM "Sales")"));
        db.exec(QStringLiteral(R"(DELETE FROM "OrderItems")"));
        db.exec(QStringLiteral(R"(DELETE FROM "Order")"));
        // Layout per case: day(1) one good order, day(2) a good line followed by the refused one,
        // day(3) another good order; only day(1) may end up imported.
        addOrderWith(day(1), { burger });
        const qint64 order = addOrder(day(2));
        const qint64 first = addOrderLine(order, burger);
        // Every case sets the first line's quantity, 1 by default, so the quantity-sum case can
        // put 1e308 on the line before the bad one.
        db.exec(
            QStringLiteral(R"(UPDATE "OrderItems" SET "Quantity" = ? WHERE "Number" = ?)"), { c.firstQuantity, first });
        if (c.firstAmount.isValid())
            db.exec(
                QStringLiteral(R"(UPDATE "OrderItems" SET "Amount" = ? WHERE "Number" = ?)"), { c.firstAmount, first });
        const qint64 bad = addOrderLine(order, burger);
        // The bad values go straight into the table, around LineSpec; column names are quoted with
        // db::quoteIdent because they hold spaces.
        for (const auto &[column, value] : c.badLine)
            db.exec(QStringLiteral(R"(UPDATE "OrderItems" SET %1 = ? WHERE "Number" = ?)").arg(db::quoteIdent(column)),
                { value, bad });
        addOrderWith(day(3), { burger });

        try {
            import().ImportOrderSales(day(1), day(3));
            ADD_FAILURE() << "the line was taken over";
        } catch (const sales::SalesImportError &e) {
            // Kept for the window check below, which runs over the data the last case left in
            // place.
            refusal = e.message();
            EXPECT_EQ(e.message(),
                QStringLiteral("Order %1, line %2 (product BRG) cannot be imported: %3.  Nothing of business day %4 "
                               "was imported; correct the line and import again.")
                    .arg(order)
                    .arg(bad)
                    .arg(QString::fromLatin1(c.reason), QLocale().toString(day(2), QLocale::ShortFormat)));
        }
        // day(1)'s single burger stays imported on its own at 10, and only its line is marked.
        EXPECT_EQ(salesRows(), QStringList({ QStringLiteral("2025-02-28 BRG 1 10") }));
        EXPECT_EQ(postedLines(), 1);
    }

    // The window shows the refusal and stays open; nothing more is taken over or posted.
    testsupport::MessageScript script;
    // The window must raise this error with the same text the import threw.
    script.expectError(refusal);
    TformImportProductSales form(environment());
    form.setRange(day(1), day(3));
    EXPECT_FALSE(form.importRecipeSales());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(salesRows(), QStringList({ QStringLiteral("2025-02-28 BRG 1 10") }));
    EXPECT_EQ(postedLines(), 1);
}

TEST_P(SalesImportTest, LinesWithoutARecipeOrAStockTypeAreLeftAlone)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    // The fifth argument gives CARD the type "G", which keeps no stock, though it has a recipe.
    addProduct(QStringLiteral("CARD"), QStringLiteral("Gift Card"), {}, Money::fromCents(2500), QStringLiteral("G"));
    addSoldRecipe(QStringLiteral("CARD"), { { item, 1 } });
    addProduct(QStringLiteral("NEW"), QStringLiteral("New Dish"));

    // posted is a QVariant so a line can start with no flag at all.
    auto spec = [](const char *product, const char *type, QVariant posted = false) {
        LineSpec line;
        line.product = QString::fromLatin1(product);
        line.type = QString::fromLatin1(type);
        line.posted = posted;
        return line;
    };
    const qint64 order = addOrder(day(1));
    const qint64 sold = addOrderLine(order, spec("BRG", "F"));
    // The type of a line the register no longer knows keeps no stock, whatever came before it.
    const qint64 unknownType = addOrderLine(order, spec("BRG", "X"));
    const qint64 noRecipe = addOrderLine(order, spec("NEW", "F"));
    const qint64 noStock = addOrderLine(order, spec("CARD", "G"));
    // A line with neither product nor type.
    const qint64 discount = addOrderLine(order, spec("", ""));
    // A NULL flag counts as not posted, so this line is taken like the first one.
    const qint64 neverMarked = addOrderLine(order, spec("BRG", "F", QVariant()));
    // Already marked before the run: it is neither counted nor added again, and stays marked.
    const qint64 takenBefore = addOrderLine(order, spec("BRG", "F", true));

    // Only sold and neverMarked count, and they merge into one row of 2 at 20.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(1)), 2);
    EXPECT_EQ(salesRows(), QStringList({ QStringLiteral("2025-02-28 BRG 2 20") }));
    for (const qint64 line : { sold, neverMarked, takenBefore })
        EXPECT_TRUE(db::readBool(postedFlag(line))) << line;
    // The lines left alone stay unmarked.
    for (const qint64 line : { unknownType, noRecipe, noStock, discount })
        EXPECT_FALSE(db::readBool(postedFlag(line))) << line;
}

// Stock that a sold product should take stays where it is while the product has no recipe:
// the run names such products, and the window's closing message counts them with the list.
TEST_P(SalesImportTest, SoldProductsWithoutARecipeAreNamed)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    addProduct(QStringLiteral("BRG"), QStringLiteral("Burger"));
    addSoldRecipe(QStringLiteral("BRG"), { { item, 1 } });
    addProduct(QStringLiteral("NEW"), QStringLiteral("New Dish"));
    // CARD has type "G" and no recipe; its type keeps it out of the named list.
    addProduct(QStringLiteral("CARD"), QStringLiteral("Gift Card"), {}, Money::fromCents(2500), QStringLiteral("G"));
    auto spec = [](const char *product, const char *type = "F") {
        LineSpec line;
        line.product = QString::fromLatin1(product);
        line.type = QString::fromLatin1(type);
        return line;
    };
    // "ZZ" is no product the register lists any more; a gift card keeps no stock; a voided
    // order sells nothing.
    addOrderWith(day(1), { spec("BRG"), spec("NEW"), spec("ZZ"), spec("CARD", "G"), spec("NEW") });
    addOrderWith(day(2), { spec("NEW") });
    addOrderWith(day(2), { spec("VOID") }, QStringLiteral("Voided"));

    QStringList withoutRecipe;
    // The fourth argument collects products sold without a recipe; the count is 1 because only
    // BRG's line is taken over.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(2), {}, &withoutRecipe), 1);
    EXPECT_EQ(withoutRecipe, QStringList({ QStringLiteral("NEW - New Dish"), QStringLiteral("ZZ") }));

    testsupport::MessageScript script;
    // The first count is 0 because the direct call above already took the BRG line; the second
    // count is of the names listed after it, one per line.
    script.expectInformation(QStringLiteral("0 Recipe(s) were updated with sales information.  \n\n2 sold "
                                            "product(s) have no recipe, so their sales take nothing from stock."
                                            "\n\nNEW - New Dish\nZZ"));
    TformImportProductSales form(environment());
    form.setRange(day(1), day(2));
    EXPECT_TRUE(form.importRecipeSales());
}

TEST_P(SalesImportTest, AFailingDayKeepsTheDaysBeforeItAndLeavesItsLinesForTheNextRun)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 100);
    for (const char *code : { "BRG", "BOOM" }) {
        addProduct(QString::fromLatin1(code), QString::fromLatin1(code));
        addSoldRecipe(QString::fromLatin1(code), { { item, 1 } });
    }
    auto sale = [](const char *product) {
        LineSpec line;
        line.product = QString::fromLatin1(product);
        return line;
    };
    // Two burgers on each of three days, and BOOM on day(2) only.
    for (int d = 1; d <= 3; ++d)
        addOrderWith(day(d), { sale("BRG"), sale("BRG") });
    addOrderWith(day(2), { sale("BOOM") });

    // From here on every BOOM insert fails, so day(2) fails as a whole.
    failSalesInsertsOf(QStringLiteral("BOOM"));
    // The database error reaches the caller as a db::DbError.
    EXPECT_THROW(import().ImportOrderSales(day(1), day(3)), db::DbError);
    // day(1) stays, while day(2)'s BRG row, whose order comes before BOOM's, is not kept, and
    // day(3) is never reached.
    EXPECT_EQ(salesRows(), QStringList({ QStringLiteral("2025-02-28 BRG 2 20") }));
    EXPECT_EQ(postedLines(), 2) << "only the first day's lines are marked";

    stopFailingSalesInserts();
    // The rerun takes day(2)'s three lines and day(3)'s two: 5, for 7 marked in all.
    EXPECT_EQ(import().ImportOrderSales(day(1), day(3)), 5);
    EXPECT_EQ(salesRows(),
        QStringList({ QStringLiteral("2025-02-28 BRG 2 20"), QStringLiteral("2025-03-01 BOOM 1 10"),
            QStringLiteral("2025-03-01 BRG 2 20"), QStringLiteral("2025-03-02 BRG 2 20") }));
    EXPECT_EQ(postedLines(), 7);
}

TEST_P(SalesImportTest, TwoWorkstationsImportingTheSameRangeTakeEachLineOnce)
{
    const qint64 item = addStockedItem(QStringLiteral("Beef"), 1000);
    for (const char *code : { "BRG", "FRY" }) {
        addProduct(QString::fromLatin1(code), QString::fromLatin1(code));
        addSoldRecipe(QString::fromLatin1(code), { { item, 1 } });
    }
    int lines = 0;
    // Three days of six orders, each of one burger and two fries: 36 lines, 18 burgers and 36
    // fries.
    for (int d = 1; d <= 3; ++d) {
        for (int o = 0; o < 6; ++o) {
            LineSpec burger;
            burger.product = QStringLiteral("BRG");
            LineSpec fries;
            fries.product = QStringLiteral("FRY");
            fries.quantity = 2;
            addOrderWith(day(d), { burger, fries });
            lines += 2;
        }
    }

    // The first workstation pauses inside its first day until the second has started; the
    // second then waits for the first day's lines while the first holds them.
    QSemaphore firstInside;
    std::atomic<bool> secondStarted { false };
    // Starting at -1 means a thread that threw leaves a count that breaks the sum check.
    std::atomic<int> counts[2] = { -1, -1 };
    std::string failures[2];
    auto workstation = [&](int which) {
        try {
            // Each workstation opens its own connection, so the two imports run as separate
            // database sessions.
            const db::Database own = scratch().open();
            bool paused = false;
            // counts[which] keeps how many lines this workstation took over.
            counts[which] = import(own).ImportOrderSales(day(1), day(3), [&](qint64, qint64) {
                // Only the first workstation pauses, and only at its first progress call.
                if (which != 0 || paused)
                    return;
                paused = true;
                firstInside.release();
                while (!secondStarted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The extra wait gives the second workstation time to reach the lines the first
                // still holds.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            });
        } catch (const db::DbError &e) {
            // A database error is kept here rather than escaping the thread, and must be empty
            // below.
            failures[which] = e.message().toStdString();
        }
    };
    std::thread first(workstation, 0);
    // The second thread starts only after the first has signalled it is inside its first day.
    firstInside.acquire();
    std::thread second([&] {
        secondStarted = true;
        workstation(1);
    });
    first.join();
    second.join();

    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Together the two runs took 36 lines, one count per line: none lost, none taken twice.
    EXPECT_EQ(counts[0] + counts[1], lines);
    EXPECT_EQ(postedLines(), lines);
    const QMap<QString, double> sold = soldByProduct();
    // 3 days × 6 orders give 18 burgers of quantity 1 and 36 fries from quantity 2 each.
    EXPECT_EQ(sold.value(QStringLiteral("BRG")), 18);
    EXPECT_EQ(sold.value(QStringLiteral("FRY")), 36);
}

// TEST_P tests run only through this instantiation of the suite.
TALVENMARK_ON_BOTH_ENGINES(SalesImportTest);

} // namespace
