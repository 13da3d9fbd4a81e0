// A report of about 1,000 pages written to PDF: every cost layer of the sample ten times over,
// a group for each copy (starting a page) and for each item with its totals, "Page N of M" in
// the footer. Measured: laying the report out (reading its rows included) and writing the
// PDF; printed beside the physical limit measured in the same run: reading the same rows with
// the same statement, touching every value. Also the pages per second and the process's peak
// memory.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a PostgreSQL cluster to measure too
//                                                      (superuser "postgres", as scripts/bench-stock starts it)

#include "bench/BenchDatabase.h"
#include "inventory/sample/SampleInventory.h"
#include "platform/report/CriteriaSql.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportGenerator.h"
#include "reports/engine/DatabaseDataSource.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int Copies = 10;

void generate(const db::Database &db)
{
    server::provisionSystemDatabase(db);
    server::provisionAppDatabase(db, true);
    sample::provisionSampleInventory(db, QDate(2025, 3, 2));
    db.exec(QStringLiteral(R"(CREATE TABLE "Copies" ("Copy" INTEGER))"));
    db.exec(
        QStringLiteral(R"(INSERT INTO "Copies" ("Copy") SELECT g FROM %1)").arg(bench::numberSeries(db, 1, Copies)));
}

report::Element text(report::ElementKind kind, const QString &value, double x, double y, double width,
    const QString &format = {}, report::HAlign align = report::HAlign::Left, bool bold = false)
{
    report::Element e;
    e.kind = kind;
    if (kind == report::ElementKind::Label)
        e.text = value;
    else
        e.field = value;
    e.rect = QRectF(x, y, width, 5);
    e.format = format;
    e.alignment = align;
    e.font = { QStringLiteral("DejaVu Sans"), 9, bold };
    return e;
}

report::ReportTemplate layerReport()
{
    using namespace report;
    ReportTemplate t;
    t.name = QStringLiteral("Every Layer");
    DataView v;
    v.name = QStringLiteral("Layers");
    v.sql = QStringLiteral(
        R"(SELECT c."Copy", i."Number" AS "Item", i."Description", i."Category", r."Number", r."Date Received", )"
        R"(r."Received", r."Remaining", r."Received Cost", r."Vendor" FROM "InventoryReceipts" r )"
        R"(JOIN "Inventory" i ON i."Number" = r."Inventory Number" CROSS JOIN "Copies" c)");
    v.orderBy = { QStringLiteral("Copy"), QStringLiteral("Category"), QStringLiteral("Description"),
        QStringLiteral("Item"), QStringLiteral("Number") };
    v.fields = { { QStringLiteral("Date Received"), FieldType::Date },
        { QStringLiteral("Received Cost"), FieldType::Currency } };
    t.dataViews = { v };
    t.mainView = v.name;
    const int header = t.addBand(BandKind::PageHeader);
    t.bands[header].height = 9;
    t.addElement(
        header, text(ElementKind::Label, QStringLiteral("Every cost layer"), 0, 0, 100, {}, HAlign::Left, true));
    const int detail = t.addBand(BandKind::Detail);
    t.bands[detail].height = 16;
    t.addElement(detail, text(ElementKind::Field, QStringLiteral("Number"), 5, 0, 20));
    t.addElement(
        detail, text(ElementKind::Field, QStringLiteral("Date Received"), 27, 0, 30, QStringLiteral("M/d/yyyy")));
    t.addElement(detail, text(ElementKind::Field, QStringLiteral("Vendor"), 60, 0, 30));
    t.addElement(detail,
        text(ElementKind::Field, QStringLiteral("Received"), 95, 0, 30, QStringLiteral("#,##0.##"), HAlign::Right));
    t.addElement(detail,
        text(ElementKind::Field, QStringLiteral("Remaining"), 130, 0, 30, QStringLiteral("#,##0.##"), HAlign::Right));
    t.addElement(detail,
        text(ElementKind::Field, QStringLiteral("Received Cost"), 165, 0, 35, QStringLiteral("$#,##0.00"),
            HAlign::Right));
    t.addElement(detail, text(ElementKind::Field, QStringLiteral("Category"), 27, 8, 60));
    t.addGroup({ QStringLiteral("Copy"), QStringLiteral("Copy"), true });
    t.addGroup({ QStringLiteral("Item"), QStringLiteral("Item") });
    t.addElement(t.findBand(BandKind::GroupHeader, 0),
        text(ElementKind::Field, QStringLiteral("Copy"), 0, 0, 40, {}, HAlign::Left, true));
    t.addElement(t.findBand(BandKind::GroupHeader, 1),
        text(ElementKind::Field, QStringLiteral("Description"), 0, 1, 120, {}, HAlign::Left, true));
    Element total = text(ElementKind::Field, QStringLiteral("Received Cost"), 165, 1, 35, QStringLiteral("$#,##0.00"),
        HAlign::Right, true);
    total.aggregate = Aggregate::Sum;
    t.addElement(t.findBand(BandKind::GroupFooter, 1), total);
    const int footer = t.addBand(BandKind::PageFooter);
    Element page;
    page.kind = ElementKind::SystemVariable;
    page.variable = SystemVariableKind::PageNOfM;
    page.rect = QRectF(150, 1, 50, 5);
    t.addElement(footer, page);
    return t;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Reads the report's rows with the statement the generator runs, touching every value.
qint64 readRaw(const db::Database &db, const report::ReportTemplate &t)
{
    DatabaseDataSource source(db);
    std::unique_ptr<report::RowCursor> probe = source.query(report::columnsProbe(t.dataViews[0]), {});
    report::ViewQuery query;
    query.view = &t.dataViews[0];
    query.columns = probe->columns();
    const report::BoundSql sql = report::buildViewQuery(query);
    std::unique_ptr<report::RowCursor> rows = source.query(sql.sql, sql.params);
    const int columns = int(query.columns.size());
    qint64 count = 0;
    while (rows->next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(rows->value(c));
        ++count;
    }
    return count;
}

void reportToPdf(benchmark::State &state, db::Engine engine)
{
    bench::BenchDatabase database(engine, QStringLiteral("report_pdf"));
    generate(database.db());
    const report::ReportTemplate t = layerReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layers.pdf"));
    double rawSeconds = 0, layoutSeconds = 0, pdfSeconds = 0;
    qint64 rows = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        rows = readRaw(database.db(), t);
        rawSeconds += timer.nsecsElapsed() / 1e9;

        timer.restart();
        DatabaseDataSource source(database.db());
        const report::Document document = report::ReportGenerator(t, source).generate();
        const double layout = timer.nsecsElapsed() / 1e9;
        timer.restart();
        if (!report::writePdf(document, file))
            state.SkipWithError("the PDF could not be written");
        const double pdf = timer.nsecsElapsed() / 1e9;
        layoutSeconds += layout;
        pdfSeconds += pdf;
        pages = document.pageCount();
        state.SetIterationTime(layout + pdf);
    }
    const double runs = double(state.iterations());
    const double total = (layoutSeconds + pdfSeconds) / runs;
    state.counters["pages"] = pages;
    state.counters["rows"] = double(rows);
    state.counters["pages_per_s"] = pages / total;
    state.counters["layout_s"] = layoutSeconds / runs;
    state.counters["pdf_s"] = pdfSeconds / runs;
    state.counters["raw_read_s"] = rawSeconds / runs;
    state.counters["x_raw_read"] = total / (rawSeconds / runs);
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (db::Engine engine : bench::enginesToMeasure())
        benchmark::RegisterBenchmark(
            ("ReportToPdf/" + db::engineName(engine).toStdString()).c_str(), reportToPdf, engine)
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(2);
    return bench::runRegisteredBenchmarks(argc, argv);
}
