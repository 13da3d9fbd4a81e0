// Receiving one purchase order of 200 ticked lines into items that hold 10,000 pending reductions
// between them: the whole run (lines, layers, allocation, the order's closing) in its one
// transaction, as "Save and Receive Stock" runs it. Every round receives into a database of its
// own; beside it, turn about, the limit: as many rows as the run wrote, into the same tables,
// through the engine's own client library (SQLite C API in one transaction; libpq COPY, and
// pipelined for the record). Durable; medians are printed.
//
// scripts/bench-receiving runs it on SQLite and on a private durable PostgreSQL cluster.
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a durable PostgreSQL cluster to measure
//                                                      too (superuser "postgres")
//   TALVENMARK_BENCH_SCALE    fraction of the lines and reductions (default 1)
//   TALVENMARK_BENCH_ROUNDS   rounds (default 5)

#include "bench/EngineLimits.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

struct Sizes
{
    int lines = 200; // one line per item
    int pending = 10000; // spread evenly over the items
    int historyLayersPerItem = 20; // used up, each with two attached reductions
};

Sizes sizes()
{
    bool ok = false;
    double scale = qEnvironmentVariable("TALVENMARK_BENCH_SCALE").toDouble(&ok);
    if (!ok || scale <= 0)
        scale = 1;
    Sizes s;
    s.lines = std::max(10, int(s.lines * scale));
    s.pending = std::max(s.lines, int(s.pending * scale));
    return s;
}

// Items of cases of 2 packages of 6 units; their history of used-up layers; 1.5-unit sales
// waiting for stock; and one open order with a ticked line of 4 cases (48 units) per item, so
// that every new layer settles 32 of its item's 50 waiting sales, the last one split.
qint64 generate(const db::Database &db, const Sizes &s)
{
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    const bool pg = db.isPostgres();
    auto series = [&](qint64 count) { return bench::numberSeries(db, 0, count - 1); };
    const QString stamp = QStringLiteral("'2026-01-01 08:00:00.000'");
    const QString oldDay = pg ? QStringLiteral("DATE '2025-06-01'") : QStringLiteral("'2025-06-01'");
    const QString saleDay = pg ? QStringLiteral("(DATE '2026-02-01' + (g / %1)::int)")
                               : QStringLiteral("date('2026-02-01', '+' || (g / %1) || ' days')");
    db::Transaction transaction(db);
    db.exec(QStringLiteral(
        R"(INSERT INTO "Inventory" ("Description", "Vendor", "Product Code", "Case Cost", "Case Description", )"
        R"("Package Size", "Package Description", "Unit Description", "Usable Quantity", "Receive Unit", )"
        R"("Type", "Inactive") SELECT 'Item ' || g, 'SYS', 'P' || g, 24, 'Case', 2, 'Pack', 'Each', 6, 'Case', )"
        R"('Standard', %1 FROM %2 ORDER BY g)")
                .arg(pg ? QStringLiteral("FALSE") : QStringLiteral("0"), series(s.lines)));
    const qint64 history = qint64(s.lines) * s.historyLayersPerItem;
    db.exec(QStringLiteral(
        R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", )"
        R"("Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
        R"(SELECT (g %% %1) + 1, 0, 24, 12, 0, 'SYS', %2, %3, %3 FROM %4 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(s.lines)
                .arg(oldDay, stamp, series(history)));
    db.exec(QStringLiteral(
        R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", )"
        R"("Cost", "Business Day", "Comment", "Date Created") )"
        R"(SELECT 'Sale', (g / 2) + 1, ((g / 2) %% %1) + 1, 6, 0, %2, '', %3 FROM %4 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(s.lines)
                .arg(oldDay, stamp, series(history * 2)));
    db.exec(QStringLiteral(
        R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", )"
        R"("Cost", "Business Day", "Comment", "Date Created") )"
        R"(SELECT 'Sale', 0, (g %% %1) + 1, 1.5, 0, %2, '', %3 FROM %4 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(s.lines)
                .arg(saleDay.arg(s.pending / 20 + 1), stamp, series(s.pending)));
    const qint64 order = db.insert(
        QStringLiteral(R"(INSERT INTO "PurchaseOrders" ("Vendor", "Vendor Name", "Date Ordered", "Date Expected", )"
                       R"("Date Received", "Fee Amount", "Order Total", "Status", "Date Modified") )"
                       R"(VALUES ('SYS', 'Sysco', ?, ?, ?, 25, 0, 'Open', ?))"),
        { db::dateValue(QDate(2026, 3, 6)), db::dateValue(QDate(2026, 3, 9)), db::dateValue(QDate(2026, 3, 9)),
            db::dateTimeValue(QDateTime(QDate(2026, 3, 6), QTime(9, 0))) },
        QStringLiteral("Number"));
    db.exec(QStringLiteral(
        R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", "Product Code", )"
        R"("Quantity Ordered", "Order Cost", "Quantity Received", "Date Received", "Status", "Received", )"
        R"("Received Unit", "Received Cost", "Change Cost", "Position", "Date Modified") )"
        R"(SELECT %1, g + 1, 'P' || g, 4, 24, 4, %2, 'Open', %3, 'Case', 24, %4, g + 1, %5 FROM %6 ORDER BY g)")
                .arg(order)
                .arg(pg ? QStringLiteral("DATE '2026-03-09'") : QStringLiteral("'2026-03-09'"),
                    pg ? QStringLiteral("TRUE") : QStringLiteral("1"),
                    pg ? QStringLiteral("TRUE") : QStringLiteral("1"), stamp, series(s.lines)));
    transaction.commit();
    setup::createStockIndexes(db);
    // The statistics PostgreSQL's autovacuum takes; SQLite has none in use (the program never
    // gathers them), so none here either.
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE"));
    return order;
}

qint64 count(const db::Database &db, const QString &table, const QString &where = QString())
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                    .arg(db::quoteIdent(table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
}

// The limit: as many rows as the run wrote, into the same tables through the engine's client
// library, layers in the run's share (used up, so that they hold no stock) and the rest
// reductions (attached to a layer, so that none waits for stock). Answers rows per second.
double insertLimit(const bench::BenchDatabase &database, qint64 rows, qint64 layers, bench::WriteLimit kind)
{
    using bench::RawValue;
    const RawValue day = std::string("2026-03-09");
    const RawValue stamp = std::string("2026-03-09 10:00:00.000");
    std::vector<bench::RawTable> tables;
    tables.push_back({ "InventoryReceipts",
        { "Inventory Number", "Purchase Order Number", "Received Cost", "Received", "Remaining", "Vendor",
            "Date Received", "Date Modified", "Date Created" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { qint64(1 + i % 200), qint64(0), 96.0, 48.0, 0.0, std::string("SYS"), day, stamp, stamp };
        },
        layers });
    tables.push_back({ "InventoryReductions",
        { "Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", "Business Day", "Comment", "Date Created" },
        [&](qint64 i) -> std::vector<RawValue> {
            return { std::string("Sale"), qint64(1 + i % 7), qint64(1 + i % 200), 1.5, 0.0, day, std::string(), stamp };
        },
        rows - layers });
    return double(rows) / bench::writeLimitSeconds(database, tables, kind);
}

struct Figures
{
    bench::Paired rows; // rows/s against one transaction (SQLite) or COPY (libpq)
    bench::Paired pipelined; // PostgreSQL: rows/s against pipelined inserts
    std::vector<double> seconds;
    qint64 rowsWritten = 0;
    qint64 stillPending = 0;
};

std::map<std::string, Figures> &results()
{
    static std::map<std::string, Figures> all;
    return all;
}

// Every round receives an order of its own into a database of its own, turn about with the limit.
void benchReceiving(benchmark::State &state, db::Engine engine)
{
    const Sizes s = sizes();
    Figures &f = results()[db::engineName(engine).toStdString()];
    int round = 0;
    for (auto _ : state) {
        bench::BenchDatabase database(engine, QStringLiteral("receiving"));
        const db::Database &db = database.db();
        const bool pg = db.isPostgres();
        const qint64 order = generate(db, s);
        PurchaseOrderData data(db);
        const PurchaseOrder header = *data.find(order);
        const QList<PurchaseOrderLine> lines = data.linesByNumber(order);
        PurchaseOrderReceiver receiver(db);
        const bench::WriteLimit kind = pg ? bench::WriteLimit::Copy : bench::WriteLimit::OneTransaction;
        double limit = 0, pipelined = 0;
        auto limits = [&](qint64 rows) {
            limit = insertLimit(database, rows, s.lines, kind);
            if (pg)
                pipelined = insertLimit(database, rows, s.lines, bench::WriteLimit::Pipelined);
        };
        // Every other round the limit goes first, with the rows of the round before.
        if (round % 2 && f.rowsWritten > 0)
            limits(f.rowsWritten);

        QElapsedTimer timer;
        timer.start();
        const ReceiptRun run = receiver.receive(header, lines);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!run.closed || run.receivedLines != s.lines)
            state.SkipWithError("the order was not received whole");

        f.rowsWritten = receiver.rowsWritten();
        f.stillPending = count(
            db, QStringLiteral("InventoryReductions"), QStringLiteral(R"("Receipt Number" = 0 AND "Quantity" > 0)"));
        if (limit == 0)
            limits(f.rowsWritten);
        const double rowsPerSecond = double(f.rowsWritten) / seconds;
        f.rows.add(rowsPerSecond, limit);
        if (pg)
            f.pipelined.add(rowsPerSecond, pipelined);
        f.seconds.push_back(seconds);
        ++round;
    }
    state.counters["lines"] = s.lines;
    state.counters["pending before"] = s.pending;
    state.counters["rows/s"] = f.rows.medianEngine();
    state.counters["ratio"] = f.rows.medianRatio();
    std::printf("%-10s %4d lines, %6d pending: received in %.3f s (median), %6lld rows written (%lld still pending)\n",
        qPrintable(db::engineName(engine)), s.lines, s.pending, bench::median(f.seconds),
        static_cast<long long>(f.rowsWritten), static_cast<long long>(f.stillPending));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (db::Engine engine : bench::enginesToMeasure())
        benchmark::RegisterBenchmark(
            (db::engineName(engine).toStdString() + "/ReceiveOrder").c_str(), benchReceiving, engine)
            ->Iterations(bench::roundsFromEnvironment())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    bench::printPairedHeader("rows/s");
    for (const auto &[name, f] : results()) {
        const bool pg = name == "PostgreSQL";
        bench::printPaired(name
                + (pg ? ": receive an order (rows written/s; libpq COPY of the same rows)"
                      : ": receive an order (rows written/s; C API, the same rows in one transaction)"),
            f.rows);
        if (pg)
            bench::printPaired(name + ": receive an order (rows written/s; libpq pipelined insert)", f.pipelined);
    }
    return result;
}
