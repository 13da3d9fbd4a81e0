// Setting a server's data up: the inventory tables created on an empty database, as the setup
// utility creates them, and the sample inventory made on one, as "quaymind init --sample" makes
// it. Each figure is printed beside the time it is meant to stay within (the tables in about two
// seconds, the sample in a few, on SQLite), as a ratio: above 1 it took too long.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres")

#include "bench/BenchDatabase.h"
#include "inventory/sample/SampleInventory.h"
#include "setup/InventoryTables.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

struct Step
{
    const char *name;
    double budgetSeconds; // on SQLite
    std::function<bool(const db::Database &db)> run;
};

const Step Steps[] = {
    { "CreateInventoryTables", 2,
        [](const db::Database &db) {
            setup::CreateInventoryTables({}, QStringLiteral("RIX Data"), db);
            return true;
        } },
    { "ProvisionSampleInventory", 10,
        [](const db::Database &db) { return sample::provisionSampleInventory(db, QDate(2025, 3, 2)); } },
};

void benchStep(benchmark::State &state, db::Engine engine, const Step *step)
{
    for (auto _ : state) {
        bench::BenchDatabase database(engine, QStringLiteral("setup"));
        QElapsedTimer timer;
        timer.start();
        const bool done = step->run(database.db());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!done)
            state.SkipWithError("the step did nothing");
        state.counters["budget s"] = step->budgetSeconds;
        state.counters["of budget"] = seconds / step->budgetSeconds;
        std::printf("%-10s %-26s %.3f s (%.2f of the %.0f s meant on SQLite)\n", qPrintable(db::engineName(engine)),
            step->name, seconds, seconds / step->budgetSeconds, step->budgetSeconds);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (db::Engine engine : bench::enginesToMeasure())
        for (const Step &step : Steps)
            benchmark::RegisterBenchmark(
                (db::engineName(engine).toStdString() + "/" + step.name).c_str(), benchStep, engine, &step)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return bench::runRegisteredBenchmarks(argc, argv);
}
