// The register's sales imported and posted to stock: one busy day (about 600 orders with 3,000
// lines) and a month of a register ten times the sample's size (about 30 days of 300 products
// whose recipes have 10 ingredient lines each). Each figure is printed next to the physical
// limit measured in the same run: as many rows as the run wrote, inserted into one table in one
// transaction through one prepared statement.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres", as scripts/bench-sales starts it)

#include "bench/BenchDatabase.h"
#include "inventory/sales/SalesImport.h"
#include "inventory/sales/SalesPosting.h"
#include "platform/db/SqlValues.h"
#include "platform/db/StatementCache.h"
#include "server/provisioning/AppDatabase.h"
#include "setup/InventoryTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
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
    db.exec(QStringLiteral("ANALYZE"));
}

qint64 count(const db::Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// The physical limit: `rows` reductions inserted in one transaction through one prepared statement.
double rawInsertRate(const db::Database &db, qint64 rows)
{
    const QString sql = QStringLiteral(
        R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", )"
        R"("Business Day", "Comment", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
    QSqlQuery insert(db.handle());
    if (!insert.prepare(sql))
        throw db.statementError(insert.lastError(), sql);
    const QVariant day = db::dateValue(FirstDay);
    const QVariant stamp = db::dateTimeValue(Stamp);
    QElapsedTimer timer;
    timer.start();
    db::Transaction transaction(db);
    for (qint64 i = 0; i < rows; ++i) {
        const QVariantList values { QStringLiteral("Raw"), qint64(0), int(i % 400) + 1, 1.5, QStringLiteral("0.0000"),
            day, QString(), stamp };
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec())
            throw db.statementError(insert.lastError(), sql);
    }
    transaction.commit();
    return double(rows) / (double(timer.nsecsElapsed()) / 1e9);
}

void benchSales(benchmark::State &state, db::Engine engine, Shape shape)
{
    for (auto _ : state) {
        bench::BenchDatabase database(engine, QStringLiteral("sales"));
        const db::Database &db = database.db();
        QElapsedTimer generation;
        generation.start();
        generate(db, shape);
        const double generated = double(generation.elapsed()) / 1000;
        const qint64 layersBefore = count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts")"));

        auto now = [] { return QDateTime(FirstDay.addDays(40), QTime(6, 0)); };
        QElapsedTimer timer;
        timer.start();
        const int lines = sales::SalesImport(db, now).ImportOrderSales(FirstDay, FirstDay.addDays(shape.days - 1));
        const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
        const sales::PostingResult posted = sales::SalesPosting(db, now).post();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);

        // Rows written: the lines marked, the sales rows inserted and marked, the reductions and
        // layers inserted, and the layers whose remaining quantity changed.
        const qint64 reductions = count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReductions")"));
        const qint64 layersWritten = count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts")"))
            - layersBefore
            + count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryReceipts" WHERE "Remaining" <> "Received")"));
        const qint64 rows = lines + 2 * qint64(posted.salesRows) + reductions + layersWritten;
        const double raw = rawInsertRate(db, rows);
        const double rowsPerSecond = double(rows) / seconds;
        state.counters["order lines"] = lines;
        state.counters["sales rows"] = posted.salesRows;
        state.counters["movements"] = posted.movements;
        bench::setRowRateCounters(state, rows, seconds, raw);
        std::printf("%-10s %-14s %6d lines -> %5d sales rows -> %6d movements: %.3f s (import %.3f s), %8.0f rows/s, "
                    "raw %8.0f rows/s, ratio %.3f (generated in %.1f s)\n",
            qPrintable(db::engineName(engine)), shape.name, lines, posted.salesRows, posted.movements, seconds,
            importSeconds, rowsPerSecond, raw, rowsPerSecond / raw, generated);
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
    return bench::runRegisteredBenchmarks(argc, argv);
}
