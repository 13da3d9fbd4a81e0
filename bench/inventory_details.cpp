// The details panel of the inventory list for an item with a long history: 10,000 layers and
// 100,000 reductions (sales every day, adjustments now and then), among a thousand other items.
// Measured: the panel's reads for each history kind, and the whole refresh of the window
// (reads, grid and chart). Each run takes turns with the limit: one indexed pass summing the
// item's reductions and layers through the engine's own client library (SQLite C API, libpq),
// the least any history read must do. Medians are printed.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres", as scripts/bench-stock starts it)

#include "app/services/ui/TdcApplicationServices.h"
#include "bench/EngineLimits.h"
#include "inventory/list/InventoryDetailsData.h"
#include "inventory/list/ui/TformChildListInventory.h"
#include "platform/db/SqlValues.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int Layers = 10000;
constexpr int Reductions = 100000;
constexpr int OtherItems = 1000;

// Item 1 carries the long history; items 2.. have ten layers and a hundred reductions each.
void generate(const db::Database &db)
{
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    server::provisionAppDatabase(db, false);
    setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
    const bool pg = db.isPostgres();
    auto series = [&](qint64 count) { return bench::numberSeries(db, 0, count - 1); };
    auto day = [&](const QString &offset) {
        return pg ? QStringLiteral("(DATE '2000-01-01' + (%1)::int)").arg(offset)
                  : QStringLiteral("date('2000-01-01', '+' || (%1) || ' days')").arg(offset);
    };
    db::Transaction transaction(db);
    db.exec(
        QStringLiteral(R"(INSERT INTO "Inventory" ("Description", "Vendor", "Case Cost", "Case Description", )"
                       R"("Package Size", "Package Description", "Unit Description", "Usable Quantity", )"
                       R"("Count Unit", "Type", "Inactive") SELECT 'Item ' || g, 'V1', 24, 'Case', 6, 'Bag', 'Lb', 2, )"
                       R"('Case', 'Standard', %1 FROM %2 ORDER BY g)")
            .arg(pg ? QStringLiteral("FALSE") : QStringLiteral("0"), series(OtherItems + 1)));
    db.exec(QStringLiteral(R"(INSERT INTO "Vendor" ("Code", "Name") VALUES ('V1', 'Vendor One'))"));
    // The long history: a layer a day, used up but for the last hundred.
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", )"
                           R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received") )"
                           R"(SELECT 1, 0, 20, 10, CASE WHEN g >= %1 THEN 10 ELSE 0 END, 'V1', %2 FROM %3 ORDER BY g)")
                .arg(Layers - 100)
                .arg(day(QStringLiteral("g")), series(Layers)));
    // Ten reductions a day, every tenth one an adjustment of one of three types.
    db.exec(
        QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                       R"("Quantity", "Cost", "Business Day", "Comment") )"
                       R"(SELECT CASE WHEN g %% 10 = 0 THEN CASE g %% 3 WHEN 0 THEN 'Waste' WHEN 1 THEN 'Miscount' )"
                       R"(ELSE 'Transfer' END ELSE 'Sale' END, (g / 10) + 1, 1, 1, 2, %1, '' FROM %2 ORDER BY g)")
            .replace(QStringLiteral("%%"), QStringLiteral("%"))
            .arg(day(QStringLiteral("g / 10")), series(Reductions)));
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", )"
                           R"("Received Cost", "Received", "Remaining", "Vendor", "Date Received") )"
                           R"(SELECT 2 + (g %% %1), 0, 20, 10, 5, 'V1', %2 FROM %3 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(OtherItems)
                .arg(day(QStringLiteral("g / %1").arg(OtherItems)), series(OtherItems * 10)));
    db.exec(QStringLiteral(R"(INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", )"
                           R"("Quantity", "Cost", "Business Day", "Comment") )"
                           R"(SELECT 'Sale', 0, 2 + (g %% %1), 1, 2, %2, '' FROM %3 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(OtherItems)
                .arg(day(QStringLiteral("g / %1").arg(OtherItems)), series(OtherItems * 100)));
    db.exec(QStringLiteral(R"(INSERT INTO "PurchaseOrderItems" ("Purchase Order Number", "Inventory Number", )"
                           R"("Quantity Ordered", "Status", "Position") SELECT g, 1 + (g %% 50), 2, )"
                           R"(CASE WHEN g %% 7 = 0 THEN 'Open' ELSE 'Received' END, 1 FROM %1 ORDER BY g)")
                .replace(QStringLiteral("%%"), QStringLiteral("%"))
                .arg(series(20000)));
    db.exec(QStringLiteral(R"(INSERT INTO "Recipe" ("Name", "Recipe Type") VALUES ('Bread', 'Standard'))"));
    db.exec(QStringLiteral(R"(INSERT INTO "RecipeItems" ("Recipe Number", "Inventory Number", "Position") )"
                           R"(SELECT 1, 1 + g, 1 FROM %1 ORDER BY g)")
                .arg(series(200)));
    transaction.commit();
    // The statistics PostgreSQL's autovacuum takes; SQLite has none in use (the program never
    // gathers them), so none here either.
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE"));
}

double msecs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The least a history read must do: one indexed pass over the item's reductions and layers,
// through the engine's own client library.
double physicalLimit(const bench::BenchDatabase &database)
{
    return (bench::readLimit(database,
                R"(SELECT SUM("Quantity") FROM "InventoryReductions" WHERE "Inventory Number" = ?)", { qint64(1) })
                   .seconds
               + bench::readLimit(database,
                   R"(SELECT SUM("Received") FROM "InventoryReceipts" WHERE "Inventory Number" = ?)", { qint64(1) })
                     .seconds)
        * 1000;
}

std::map<std::string, bench::Paired> &results()
{
    static std::map<std::string, bench::Paired> all;
    return all;
}

// The measured databases, made once per engine and closed before the application ends (their
// connections cannot outlive it).
std::unique_ptr<bench::BenchDatabase> databases[2];

std::unique_ptr<bench::BenchDatabase> &database(db::Engine engine)
{
    std::unique_ptr<bench::BenchDatabase> &slot = databases[engine == db::Engine::Sqlite ? 0 : 1];
    if (!slot) {
        slot = std::make_unique<bench::BenchDatabase>(engine, QStringLiteral("details"));
        generate(slot->db());
    }
    return slot;
}

// One measured run beside a run of the limit, in alternating order.
template <typename Work>
void measureTurn(benchmark::State &state, const bench::BenchDatabase &database, bench::Paired &figures, Work work)
{
    const bool limitFirst = figures.engine.size() % 2 == 1;
    double limit = limitFirst ? physicalLimit(database) : 0;
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = msecs(timer);
    if (!limitFirst)
        limit = physicalLimit(database);
    state.SetIterationTime(ms / 1000);
    figures.add(1000 / ms, 1000 / limit);
}

void report(benchmark::State &state, const bench::Paired &figures)
{
    state.counters["ms_per_refresh"] = 1000 / figures.medianEngine();
    state.counters["limit_ms"] = 1000 / figures.medianLimit();
    state.counters["ratio"] = figures.medianRatio();
}

void benchReads(benchmark::State &state, db::Engine engine, InventoryHistoryKind kind, const std::string &name)
{
    const bench::BenchDatabase &database = *::database(engine);
    const db::Database &db = database.db();
    const InventoryDetailsData data(db);
    bench::Paired &figures = results()[name];
    for (auto _ : state)
        measureTurn(state, database, figures, [&] {
            const std::optional<InventoryItem> item = data.item(1);
            benchmark::DoNotOptimize(data.figures(1, item->vendor));
            benchmark::DoNotOptimize(data.relatedRecipes(1));
            benchmark::DoNotOptimize(data.history(1, kind, {}));
        });
    report(state, figures);
}

void benchWindow(benchmark::State &state, db::Engine engine, InventoryHistoryKind kind, const std::string &name)
{
    const bench::BenchDatabase &database = *::database(engine);
    const db::Database &db = database.db();
    bench::Paired &figures = results()[name];
    TdcApplicationServices &services = ApplicationServices();
    services.SetDataConnection(db);
    services.SetSystemDataConnection(db);
    TformChildListInventory list;
    list.SetListCaption(QStringLiteral("Inventory List"));
    list.SetDataConnection(db);
    list.SetSystemDataConnection(db);
    list.SetPrimaryKeyField(QStringLiteral("Number"));
    list.SetCenterKeyField(QStringLiteral("Number"));
    list.SetCenterNameField(QStringLiteral("Description"));
    list.SetFieldTableName(QStringLiteral("Inventory"));
    list.resize(1400, 800);
    list.RunQuery(QStringLiteral("1"));
    list.SetHistoryKind(kind);
    for (auto _ : state)
        measureTurn(state, database, figures, [&] { list.RefreshItemDetails(); });
    report(state, figures);
    TdcApplicationServices::FreeApplicationServices();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<db::Engine> engines = bench::enginesToMeasure();
    const std::pair<const char *, InventoryHistoryKind> kinds[] { { "Purchases", InventoryHistoryKind::Purchases },
        { "Sales", InventoryHistoryKind::Sales }, { "Adjustments", InventoryHistoryKind::Adjustments } };
    for (db::Engine engine : engines) {
        const std::string name = db::engineName(engine).toStdString();
        for (const auto &[kindName, kind] : kinds) {
            const std::string reads = "DetailsReads/" + name + "/" + kindName;
            const std::string refresh = "DetailsRefresh/" + name + "/" + kindName;
            benchmark::RegisterBenchmark(reads.c_str(), benchReads, engine, kind, reads)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(refresh.c_str(), benchWindow, engine, kind, refresh)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    bench::printPairedHeader("per second");
    for (const auto &[name, figures] : results())
        bench::printPaired(name + " (one indexed pass over the item's rows through the C API / libpq)", figures);
    for (auto &database : databases)
        database.reset();
    return result;
}
