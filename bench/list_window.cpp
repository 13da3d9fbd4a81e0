// The list window over a long inventory: the time until the first rows show, the memory the
// open list holds, and a find over every item. Each is measured turn about with its limit: the
// page the list shows, the same statement with the same values, read through the engine's own
// client library (SQLite C API, libpq). Medians are printed.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a durable PostgreSQL cluster to measure
//                                                      too (superuser "postgres", as scripts/bench-list
//                                                      starts it)
//   TALVENMARK_BENCH_ITEMS    how many items (default 50000)
//   TALVENMARK_BENCH_ROUNDS   rounds (default 5)

#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "bench/EngineLimits.h"
#include "platform/db/SqlValues.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

int itemCount()
{
    const int n = qEnvironmentVariableIntValue("TALVENMARK_BENCH_ITEMS");
    return n > 0 ? n : 50000;
}

// Resident memory of the process in kilobytes.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// 50,000 items with the list metadata, made once per engine for the whole run.
class ListBenchData
{
public:
    explicit ListBenchData(db::Engine engine)
        : m_database(engine, QStringLiteral("list"))
    {
        const db::Database &db = m_database.db();
        server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
        setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
        const bool pg = db.isPostgres();
        db::Transaction transaction(db);
        db.exec(QStringLiteral(
            R"(INSERT INTO "Inventory" ("Description", "Category", "Location", "Vendor", "Product Code", "Case Cost", )"
            R"("Case Description", "Package Size", "Usable Quantity", "Type", "Inactive") )"
            R"(SELECT 'Item ' || g, 'Category ' || (g % 30), 'Shelf ' || (g % 12), 'V' || (g % 40), 'P' || g, )"
            R"(g % 97, 'Case', 1, 1, 'Standard', %1 FROM %2 ORDER BY g)")
                    .arg(pg ? QStringLiteral("FALSE") : QStringLiteral("0"), bench::numberSeries(db, 1, itemCount())));
        transaction.commit();
        if (pg)
            db.exec(QStringLiteral("ANALYZE"));
    }
    const db::Database &db() const { return m_database.db(); }
    const bench::BenchDatabase &database() const { return m_database; }

private:
    bench::BenchDatabase m_database;
};

// The measured databases, made once per engine and closed before the application ends (their
// connections cannot outlive it).
std::map<db::Engine, std::unique_ptr<ListBenchData>> databases;

ListBenchData &database(db::Engine engine)
{
    auto &slot = databases[engine];
    if (!slot)
        slot = std::make_unique<ListBenchData>(engine);
    return *slot;
}

std::unique_ptr<TformChildList> openList(const db::Database &db)
{
    auto list = std::make_unique<TformChildList>();
    list->SetListCaption(QStringLiteral("Inventory"));
    list->SetDataConnection(db);
    list->SetSystemDataConnection(db);
    list->SetPrimaryKeyField(QStringLiteral("Number"));
    list->SetCenterNameField(QStringLiteral("Description"));
    list->SetFieldTableName(QStringLiteral("Inventory"));
    list->resize(1000, 600);
    list->RunQuery(QString());
    list->show();
    QCoreApplication::processEvents();
    return list;
}

// The limit: the list's own first page, the same statement with the same values, read through
// the engine's client library.
bench::ReadLimit firstPageLimit(const bench::BenchDatabase &database, const TformChildList &list)
{
    const SqlText page = list.queryList->statement().firstPage(ListQueryModel::PageSize);
    return bench::readLimit(database, page.sql.toStdString(), bench::rawValues(page.params));
}

std::map<std::string, bench::Paired> &results()
{
    static std::map<std::string, bench::Paired> all;
    return all;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Opening the list until its first rows show, turn about with reading its first page.
void benchOpen(benchmark::State &state, db::Engine engine)
{
    ListBenchData &data = database(engine);
    const db::Database &db = data.db();
    bench::Paired &figures = results()[db::engineName(engine).toStdString() + ": open the list (opens/s)"];
    long memory = 0;
    int fetched = 0;
    int round = 0;
    // The statement the list reads its first page with.
    const std::unique_ptr<TformChildList> reference = openList(db);
    for (auto _ : state) {
        double limitMs = 0;
        auto limit = [&] { limitMs = firstPageLimit(data.database(), *reference).seconds * 1000; };
        if (round % 2)
            limit();
        const long before = residentKb();
        QElapsedTimer timer;
        timer.start();
        auto list = openList(db);
        const double ms = msSince(timer);
        if (round % 2 == 0)
            limit();
        state.SetIterationTime(ms / 1000);
        memory = std::max(memory, residentKb() - before);
        fetched = list->queryList->fetchedRowCount();
        figures.add(1000 / ms, 1000 / limitMs);
        ++round;
    }
    state.counters["rows_read"] = fetched;
    state.counters["rss_kb"] = double(memory);
    state.counters["ratio"] = figures.medianRatio();
    std::printf("%s: first rows of %d items in %.1f ms (%d rows read, %ld kB), the first page through the client "
                "library %.1f ms: ratio %.3f (medians)\n",
        db::engineName(engine).toUtf8().constData(), itemCount(), 1000 / figures.medianEngine(), fetched, memory,
        1000 / figures.medianLimit(), figures.medianRatio());
}

// A find over every item until its rows show, turn about with reading the found first page.
void benchFind(benchmark::State &state, db::Engine engine)
{
    ListBenchData &data = database(engine);
    const db::Database &db = data.db();
    bench::Paired &figures = results()[db::engineName(engine).toStdString() + ": find in the list (finds/s)"];
    auto list = openList(db);
    int found = 0;
    int round = 0;
    for (auto _ : state) {
        list->SetFindField(QStringLiteral("Description"));
        list->SetFindText(QStringLiteral("item 4999"));
        double limitMs = 0;
        // The statement of the find, for the limit, once the list has run it.
        if (round % 2 && round > 0)
            limitMs = firstPageLimit(data.database(), *list).seconds * 1000;
        QElapsedTimer timer;
        timer.start();
        list->FindNow();
        QCoreApplication::processEvents();
        const double ms = msSince(timer);
        if (limitMs == 0)
            limitMs = firstPageLimit(data.database(), *list).seconds * 1000;
        state.SetIterationTime(ms / 1000);
        found = list->queryList->rowCount();
        figures.add(1000 / ms, 1000 / limitMs);
        ++round;
    }
    state.counters["rows_found"] = found;
    state.counters["ratio"] = figures.medianRatio();
    std::printf("%s: find over %d items in %.1f ms (%d rows shown), the same first page through the client library "
                "%.1f ms: ratio %.3f (medians)\n",
        db::engineName(engine).toUtf8().constData(), itemCount(), 1000 / figures.medianEngine(), found,
        1000 / figures.medianLimit(), figures.medianRatio());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const std::vector<db::Engine> engines = bench::enginesToMeasure();
    for (db::Engine engine : engines) {
        const std::string name = db::engineName(engine).toStdString();
        benchmark::RegisterBenchmark((name + "/OpenInventoryList").c_str(), benchOpen, engine)
            ->Iterations(bench::roundsFromEnvironment())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/FindInInventoryList").c_str(), benchFind, engine)
            ->Iterations(bench::roundsFromEnvironment())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    bench::printPairedHeader("per second");
    for (const auto &[name, figures] : results())
        bench::printPaired(name + "; the same first page through the C API / libpq", figures);
    databases.clear();
    return result;
}
