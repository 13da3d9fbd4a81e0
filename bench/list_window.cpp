// The list window over a long inventory: the time until the first rows show, the memory the
// open list holds, and a find over every item. Each figure is printed next to the physical
// limit measured in the same run: one plain query reading every row of the same list.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres", as scripts/bench-stock starts it)
//   TALVENMARK_BENCH_ITEMS    how many items (default 50000)

#include "app/list/ListQueryModel.h"
#include "app/list/ui/TformChildList.h"
#include "bench/BenchDatabase.h"
#include "platform/db/SqlValues.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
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

// The physical limit: every row of the list's default columns in one plain query.
double readAllMs(const db::Database &db)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "Number", "Description", "Category", "Location", "Vendor", "Product Code", "Case Cost", "Case Description" )"
        R"(FROM "Inventory" ORDER BY "Description" ASC NULLS FIRST, "RecordID" ASC)"));
    q.setForwardOnly(true);
    int rows = 0;
    while (q.next())
        rows += q.value(0).isValid() ? 1 : 0;
    benchmark::DoNotOptimize(rows);
    return timer.nsecsElapsed() / 1e6;
}

void benchOpen(benchmark::State &state, db::Engine engine)
{
    const db::Database &db = database(engine).db();
    const double limit = readAllMs(db);
    double total = 0;
    long memory = 0;
    int fetched = 0;
    for (auto _ : state) {
        const long before = residentKb();
        QElapsedTimer timer;
        timer.start();
        auto list = openList(db);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        memory = std::max(memory, residentKb() - before);
        fetched = list->queryList->fetchedRowCount();
    }
    const double mean = total / double(state.iterations());
    state.counters["rows_read"] = fetched;
    state.counters["rss_kb"] = double(memory);
    state.counters["read_all_ms"] = limit;
    state.counters["ratio"] = mean / limit;
    std::printf(
        "%s: first rows of %d items in %.1f ms (%d rows read, %ld kB), reading every row takes %.1f ms: ratio %.3f\n",
        db::engineName(engine).toUtf8().constData(), itemCount(), mean, fetched, memory, limit, mean / limit);
}

void benchFind(benchmark::State &state, db::Engine engine)
{
    const db::Database &db = database(engine).db();
    const double limit = readAllMs(db);
    auto list = openList(db);
    double total = 0;
    int found = 0;
    for (auto _ : state) {
        list->SetFindField(QStringLiteral("Description"));
        list->SetFindText(QStringLiteral("item 4999"));
        QElapsedTimer timer;
        timer.start();
        list->FindNow();
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        found = list->queryList->rowCount();
    }
    const double mean = total / double(state.iterations());
    state.counters["rows_found"] = found;
    state.counters["read_all_ms"] = limit;
    state.counters["ratio"] = mean / limit;
    std::printf("%s: find over %d items in %.1f ms (%d rows shown), reading every row takes %.1f ms: ratio %.3f\n",
        db::engineName(engine).toUtf8().constData(), itemCount(), mean, found, limit, mean / limit);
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
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/FindInInventoryList").c_str(), benchFind, engine)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    databases.clear();
    return result;
}
