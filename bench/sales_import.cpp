// The register's sales imported and posted to stock: one busy day (about 600 orders with 3,000
// lines) and a month of a register ten times the sample's size (about 30 days of 300 products
// whose recipes have 10 ingredient lines each). Each round imports days of its own; beside it,
// turn about, the limit: as many rows as the round wrote, into the same tables, through the
// engine's own client library (SQLite C API in one transaction; libpq COPY). Durable: WAL with
// synchronous=FULL, a PostgreSQL cluster that flushes every commit. Medians are printed.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a durable PostgreSQL cluster to measure
//                                                      too (superuser "postgres", as scripts/bench-sales
//                                                      starts it)
//   TALVENMARK_BENCH_ROUNDS   rounds (default 5)

#include "bench/EngineLimits.h"
#include "inventory/sales/SalesImport.h"
#include "inventory/sales/SalesPosting.h"
#include "platform/db/SqlValues.h"
#include "platform/db/StatementCache.h"
#include "server/provisioning/AppDatabase.h"
#include "setup/InventoryTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

namespace {

struct Shape
{
    const char *name;
    int days = 1;
    int ordersPerDay = 600;
    int linesPerOrder = 5;
    int products = 300;
    int linesPerRecipe = 10;
    int items = 400;
};

const QDate FirstDay(2026, 2, 1);
const QDateTime Stamp(QDate(2026, 1, 31), QTime(8, 0));

// Items with plenty of stock in two layers each, products with a recipe each, and the register's
// orders, all written in one transaction.
void generate(const db::Database &db, const Shape &shape)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    server::provisionAppDatabase(db, false);
    std::mt19937 random(20260201u);
    db::Transaction transaction(db);
    db.exec(QStringLiteral(R"(INSERT INTO "ProductType" ("Code", "Description", "Inventory") VALUES ('F', 'Food', ?))"),
        { true });
    // The rows written many times go through statements prepared once.
    db::StatementCache statements(db);
    const QString item = QStringLiteral(
        R"(INSERT INTO "Inventory" ("Description", "Case Cost", "Package Size", "Usable Quantity", "Unit Description", )"
        R"("Weight Conversion", "Conversion Unit", "Type", "Inactive") VALUES (?, 24, 4, 6, ?, ?, ?, 'Standard', ?))");
    const QString layer = QStringLiteral(
        R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", )"
        R"("Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
        R"(VALUES (?, 0, 2400, 100000, 100000, '', ?, ?, ?))");
    for (int i = 1; i <= shape.items; ++i) {
        // Every tenth item is measured by volume in the recipes.
        const bool volume = i % 10 == 0;
        statements.exec(item,
            { QStringLiteral("Item %1").arg(i), volume ? QStringLiteral("Lb") : QStringLiteral("Oz"),
                volume ? 0.5 : 0.0, volume ? QVariant(QStringLiteral("c")) : QVariant(QMetaType::fromType<QString>()),
                false });
        for (int l = 0; l < 2; ++l)
            statements.exec(layer,
                { i, db::dateValue(FirstDay.addDays(-10 + l)), db::dateTimeValue(Stamp), db::dateTimeValue(Stamp) });
    }
    for (int p = 1; p <= shape.products; ++p) {
        const QString code = QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral(R"(INSERT INTO "Product" ("Code", "Description", "Type", "Retail Price") )"
                               R"(VALUES (?, ?, 'F', 9.95))"),
            { code, QStringLiteral("Product %1").arg(p) });
        const qint64 recipe
            = db.insert(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "RIX Product Code", )"
                                       R"("Recipe Type", "Menu Price") VALUES (?, ?, 'Standard', 9.95))"),
                { QStringLiteral("Product %1").arg(p), code }, QStringLiteral("Number"));
        for (int l = 1; l <= shape.linesPerRecipe; ++l) {
            const int itemNumber = int(random() % unsigned(shape.items)) + 1;
            const bool volume = itemNumber % 10 == 0;
            db.exec(QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Portion", )"
                                   R"("Extended Portion", "Unit of Measure", "Recipe Parent", "Quantity", "Position") )"
                                   R"(VALUES (?, ?, ?, ?, ?, 0, ?, ?))"),
                { recipe, itemNumber, volume ? 2.0 : 1.5, 1.5, volume ? QStringLiteral("tbsp") : QStringLiteral("Oz"),
                    volume ? 2.0 : 1.5, l });
        }
    }
    const QString line = QStringLiteral(
        R"(INSERT INTO "OrderItems" ("Order Number", "Product", "Type", "Quantity", "Amount", "Receipt Description", )"
        R"("Multiple Portion", "Portion Size", "Normally Included", "Business Day", "Posted To Inventory") )"
        R"(VALUES (?, ?, 'F', ?, 9.95, ?, ?, ?, ?, ?, ?))");
    for (int d = 0; d < shape.days; ++d) {
        const QVariant day = db::dateValue(FirstDay.addDays(d));
        for (int o = 0; o < shape.ordersPerDay; ++o) {
            const bool refund = random() % 40 == 0;
            const qint64 order
                = db.insert(QStringLiteral(R"(INSERT INTO "Order" ("Business Day", "Payment Status") VALUES (?, ?))"),
                    { day, refund ? QStringLiteral("Refund") : QStringLiteral("Paid") }, QStringLiteral("Number"));
            for (int l = 0; l < shape.linesPerOrder; ++l) {
                const int product = int(random() % unsigned(shape.products)) + 1;
                const unsigned kind = random() % 10;
                statements.exec(line,
                    { order, QStringLiteral("P%1").arg(product, 4, 10, QLatin1Char('0')), refund ? -1.0 : 1.0,
                        kind == 0 ? QStringLiteral("  -Onions") : QStringLiteral("Product"), kind == 0 ? -2 : 1,
                        kind == 1 ? 1 : 0, kind == 2, day, false });
            }
        }
    }
    transaction.commit();
    // The statistics PostgreSQL's autovacuum takes; SQLite has none in use (the program never
    // gathers them), so none here either.
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE"));
}

qint64 count(const db::Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// What one import and posting wrote, by table.
struct Written
{
    qint64 lines = 0; // order lines marked as taken over
    qint64 salesRows = 0; // inserted, then marked as posted
    qint64 reductions = 0;
    qint64 layers = 0; // inserted or changed
    qint64 movements = 0;
    qint64 rows() const { return lines + 2 * salesRows + reductions + layers; }
};

// The limit: as many rows as the run wrote, into the same tables, through the engine's client
// library: the order lines and sales rows inserted already taken over and posted, the
// reductions attached to a layer and the layers used up, so that none of them changes what
// the next round imports or posts. Answers rows per second.
double insertLimit(const bench::BenchDatabase &database, const Written &w)
{
    using bench::RawValue;
    const RawValue day = std::string("2025-01-01");
    const RawValue stamp = std::string("2026-01-31 08:00:00.000");
    std::vector<bench::RawTable> tables;
    tables.push_back({ "OrderItems",
        { "Order Number", "Product", "Type", "Quantity", "Amount", "Receipt Description", "Multiple Portion",
            "Portion Size", "Normally Included", "Business Day", "Posted To Inventory" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { qint64(1 + i / 5), std::string("P0001"), std::string("F"), 1.0, 9.95, std::string("Product"),
                qint64(1), qint64(0), qint64(0), day, qint64(1) };
        },
        w.lines });
    tables.push_back({ "Sales",
        { "Business Day", "RIX Product Code", "Quantity", "Retail Price", "Posted to Reductions", "Date Created" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { day, std::string("P") + std::to_string(1000 + i % 300), 12.0, 119.4, qint64(1), stamp };
        },
        2 * w.salesRows });
    tables.push_back({ "InventoryReductions",
        { "Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", "Business Day", "Comment", "Date Created" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { std::string("Sale"), qint64(1 + i % 7), qint64(1 + i % 400), 1.5, 0.0, day, std::string(), stamp };
        },
        w.reductions });
    tables.push_back({ "InventoryReceipts",
        { "Inventory Number", "Purchase Order Number", "Received Cost", "Received", "Remaining", "Vendor",
            "Date Received", "Date Modified", "Date Created" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { qint64(1 + i % 400), qint64(0), 24.0, 10.0, 0.0, std::string(), day, stamp, stamp };
        },
        w.layers });
    std::erase_if(tables, [](const bench::RawTable &t) { return t.rows == 0; });
    const double seconds = bench::writeLimitSeconds(
        database, tables, database.db().isPostgres() ? bench::WriteLimit::Copy : bench::WriteLimit::OneTransaction);
    return double(w.rows()) / seconds;
}

// Imports and posts the days [first, last]: seconds, and what was written.
double importAndPost(const db::Database &db, const QDate &first, const QDate &last, Written &w)
{
    auto now = [] { return QDateTime(FirstDay.addDays(400), QTime(6, 0)); };
    const QString reductions = QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReductions")");
    const QString layers = QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts")");
    const QString changedLayers
        = QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts" WHERE "Remaining" <> "Received")");
    const qint64 reductionsBefore = count(db, reductions);
    const qint64 layersBefore = count(db, layers) + count(db, changedLayers);
    QElapsedTimer timer;
    timer.start();
    w.lines = sales::SalesImport(db, now).ImportOrderSales(first, last);
    const sales::PostingResult posted = sales::SalesPosting(db, now).post();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    w.salesRows = posted.salesRows;
    w.movements = posted.movements;
    w.reductions = count(db, reductions) - reductionsBefore;
    w.layers = count(db, layers) + count(db, changedLayers) - layersBefore;
    return seconds;
}

struct ShapeFigures
{
    bench::Paired rows; // rows/s against the limit
    std::vector<double> seconds;
    Written written;
};

std::map<std::string, ShapeFigures> &results()
{
    static std::map<std::string, ShapeFigures> all;
    return all;
}

void benchSales(benchmark::State &state, db::Engine engine, Shape shape)
{
    const int rounds = bench::roundsFromEnvironment();
    for (auto _ : state) {
        bench::BenchDatabase database(engine, QStringLiteral("sales"));
        const db::Database &db = database.db();
        QElapsedTimer generation;
        generation.start();
        // A fresh stretch of days for every round.
        Shape all = shape;
        all.days = shape.days * rounds;
        generate(db, all);
        const double generated = double(generation.elapsed()) / 1000;
        ShapeFigures &f = results()[db::engineName(engine).toStdString() + ": " + shape.name];
        double total = 0;
        for (int round = 0; round < rounds; ++round) {
            const QDate first = FirstDay.addDays(qint64(round) * shape.days);
            Written w;
            double limit = 0;
            // The limit goes first every other round, with the last round's rows.
            if (round % 2 && f.written.rows() > 0)
                limit = insertLimit(database, f.written);
            const double seconds = importAndPost(db, first, first.addDays(shape.days - 1), w);
            if (limit == 0)
                limit = insertLimit(database, w);
            f.rows.add(double(w.rows()) / seconds, limit);
            f.seconds.push_back(seconds);
            f.written = w;
            total += seconds;
        }
        state.SetIterationTime(total);
        state.counters["order lines"] = double(f.written.lines);
        state.counters["sales rows"] = double(f.written.salesRows);
        state.counters["movements"] = double(f.written.movements);
        state.counters["rows/s"] = f.rows.medianEngine();
        state.counters["ratio"] = f.rows.medianRatio();
        std::printf("%-10s %-10s %6lld lines -> %5lld sales rows -> %6lld movements, %lld rows written: %.3f s "
                    "(median of %d; generated in %.1f s)\n",
            qPrintable(db::engineName(engine)), shape.name, static_cast<long long>(f.written.lines),
            static_cast<long long>(f.written.salesRows), static_cast<long long>(f.written.movements),
            static_cast<long long>(f.written.rows()), bench::median(f.seconds), rounds, generated);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Shape busyDay { "busy day", 1, 600, 5, 300, 10, 400 };
    const Shape month { "month x10", 30, 150, 4, 300, 10, 400 };
    for (db::Engine engine : bench::enginesToMeasure()) {
        const std::string name = db::engineName(engine).toStdString();
        for (const Shape &shape : { busyDay, month })
            benchmark::RegisterBenchmark((name + "/" + shape.name).c_str(), benchSales, engine, shape)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    bench::printPairedHeader("rows/s");
    for (const auto &[name, f] : results())
        bench::printPaired(name
                + (name.rfind("PostgreSQL", 0) == 0 ? " (rows written/s; libpq COPY of the same rows)"
                                                    : " (rows written/s; C API, the same rows in one transaction)"),
            f.rows);
    return result;
}
