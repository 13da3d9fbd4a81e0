// Receiving one purchase order of 200 ticked lines into items that hold 10,000 pending reductions
// between them: the whole run (lines, layers, allocation, the order's closing) in its one
// transaction, as "Save and Receive Stock" runs it. The figure is printed next to the physical
// limit measured in the same run: the same number of rows inserted into the same tables in one
// transaction.
//
// scripts/bench-receiving runs it on SQLite and on a private PostgreSQL cluster.
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres")
//   TALVENMARK_BENCH_SCALE    fraction of the lines and reductions (default 1)

#include "bench/BenchDatabase.h"
#include "inventory/purchasing/PurchaseOrderData.h"
#include "inventory/purchasing/PurchaseOrderReceiving.h"
#include "platform/db/SqlValues.h"
#include "setup/InventoryTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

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

// The physical limit: as many rows as the run wrote, inserted into the same tables in one
// transaction through one prepared statement per table, layers in the run's share.
double rawInsertRate(const db::Database &db, qint64 rows, qint64 layerShare)
{
    const QString reductionSql = QStringLiteral(
        R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
        R"("Quantity", "Cost", "Business Day", "Comment", "Date Created") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
    const QString layerSql = QStringLiteral(
        R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", )"
        R"("Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created") )"
        R"(VALUES (?, 0, ?, ?, ?, '', ?, ?, ?))");
    QSqlQuery reductions(db.handle());
    if (!reductions.prepare(reductionSql))
        throw db.statementError(reductions.lastError(), reductionSql);
    QSqlQuery layers(db.handle());
    if (!layers.prepare(layerSql))
        throw db.statementError(layers.lastError(), layerSql);
    const QVariant day = db::dateValue(QDate(2026, 3, 9));
    const QVariant stamp = db::dateTimeValue(QDateTime::currentDateTime());
    QElapsedTimer timer;
    timer.start();
    db::Transaction transaction(db);
    for (qint64 i = 0; i < rows; ++i) {
        const bool layer = layerShare > 0 && i % std::max<qint64>(1, rows / layerShare) == 0;
        QSqlQuery &q = layer ? layers : reductions;
        const QVariantList values = layer
            ? QVariantList { int(i % 1000) + 1, QStringLiteral("96.0000"), 48.0, 0.0, day, stamp, stamp }
            : QVariantList { QStringLiteral("Sale"), qint64(0), int(i % 1000) + 1, 1.5, QStringLiteral("0.0000"), day,
                  QString(), stamp };
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        if (!q.exec())
            throw db.statementError(q.lastError(), layer ? layerSql : reductionSql);
    }
    transaction.commit();
    return double(rows) / (double(timer.nsecsElapsed()) / 1e9);
}

void benchReceiving(benchmark::State &state, db::Engine engine)
{
    const Sizes s = sizes();
    for (auto _ : state) {
        bench::BenchDatabase database(engine, QStringLiteral("receiving"));
        const db::Database &db = database.db();
        const qint64 order = generate(db, s);
        PurchaseOrderData data(db);
        const PurchaseOrder header = *data.find(order);
        const QList<PurchaseOrderLine> lines = data.linesByNumber(order);
        PurchaseOrderReceiver receiver(db);

        QElapsedTimer timer;
        timer.start();
        const ReceiptRun run = receiver.receive(header, lines);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!run.closed || run.receivedLines != s.lines)
            state.SkipWithError("the order was not received whole");

        const qint64 rows = receiver.rowsWritten();
        const qint64 waiting = count(
            db, QStringLiteral("InventoryReductions"), QStringLiteral(R"("Receipt Number" = 0 AND "Quantity" > 0)"));
        const double raw = rawInsertRate(db, rows, s.lines);
        const double rowsPerSecond = double(rows) / seconds;
        state.counters["lines"] = s.lines;
        state.counters["pending before"] = s.pending;
        bench::setRowRateCounters(state, rows, seconds, raw);
        std::printf("%-10s %4d lines, %6d pending: received in %.3f s, %6lld rows written, %9.0f rows/s, "
                    "raw %9.0f rows/s, ratio %.3f (%lld still pending)\n",
            qPrintable(db::engineName(engine)), s.lines, s.pending, seconds, static_cast<long long>(rows),
            rowsPerSecond, raw, rowsPerSecond / raw, static_cast<long long>(waiting));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (db::Engine engine : bench::enginesToMeasure())
        benchmark::RegisterBenchmark(
            (db::engineName(engine).toStdString() + "/ReceiveOrder").c_str(), benchReceiving, engine)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return bench::runRegisteredBenchmarks(argc, argv);
}
