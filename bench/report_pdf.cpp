// A report of about 1,000 pages written to PDF: every cost layer of the sample ten times over,
// a group for each copy (starting a page) and for each item with its totals, "Page N of M" in
// the footer. Measured: laying the report out (reading its rows included) and writing the PDF;
// turn about with the limit: the same rows read through the engine's own client library by the
// same statement, and the same pages drawn directly onto a QPdfWriter, no report engine in
// between (the run checks that both make as many pages and the same first page). Medians of
// pages per second are printed, with the process's peak memory.
//
// Environment:
//   TALVENMARK_BENCH_PG_HOST, TALVENMARK_BENCH_PG_PORT  a durable PostgreSQL cluster to measure
//                                                      too (superuser "postgres", as scripts/bench-report
//                                                      starts it)
//   TALVENMARK_BENCH_ROUNDS   rounds (default 5)

#include "bench/EngineLimits.h"
#include "inventory/sample/SampleInventory.h"
#include "platform/report/CriteriaSql.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportGenerator.h"
#include "reports/engine/DatabaseDataSource.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

// Each layer is read once per copy: the statement CROSS JOINs "Copies", so the report has ten
// times as many rows as there are cost layers.
constexpr int Copies = 10;

// Builds the report's data in a fresh database: system and app tables, the sample inventory as of
// 2 March 2025, then a "Copies" table holding 1 to Copies. Run it before reportStatement, which
// probes a view that joins "Copies".
void generate(const db::Database &db)
{
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    server::provisionAppDatabase(db, true);
    sample::provisionSampleInventory(db, QDate(2025, 3, 2));
    db.exec(QStringLiteral(R"(CREATE TABLE "Copies" ("Copy" INTEGER))"));
    db.exec(
        QStringLiteral(R"(INSERT INTO "Copies" ("Copy") SELECT g FROM %1)").arg(bench::numberSeries(db, 1, Copies)));
}

// One text element 5 units high in DejaVu Sans 9. For a Label, `value` is the literal text; for
// any other kind it names the field to show.
report::Element text(report::ElementKind kind, const QString &value, double x, double y, double width,
    const QString &format = {}, report::HAlign align = report::HAlign::Left, bool bold = false)
{
    report::Element e;
    e.kind = kind;
    // The same argument feeds two different members, so the kind decides whether `value` is shown
    // as written or looked up in the row.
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

// Every element is added at a fixed position in its band's list, and drawDirectly reads them back
// by index (detail.elements[0] to [6], and element 0 of the page header, page footer, both group
// headers and the item footer). Reordering or inserting an addElement call here shifts what the
// direct drawing puts where.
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
    // Sorting by Copy, then Category, Description and Item keeps each item's layers next to each
    // other within a copy, which both the group breaks and drawDirectly's `last` comparison rely
    // on.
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
    // The detail band holds two lines: the first row of fields at y 0 and "Category" below it at y
    // 8.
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
    // Group 0 is the copy, group 1 the item inside it; findBand(…, 0) and findBand(…, 1) below and
    // in drawDirectly depend on this order.
    t.addGroup({ QStringLiteral("Copy"), QStringLiteral("Copy"), true });
    t.addGroup({ QStringLiteral("Item"), QStringLiteral("Item") });
    t.addElement(t.findBand(BandKind::GroupHeader, 0),
        text(ElementKind::Field, QStringLiteral("Copy"), 0, 0, 40, {}, HAlign::Left, true));
    t.addElement(t.findBand(BandKind::GroupHeader, 1),
        text(ElementKind::Field, QStringLiteral("Description"), 0, 1, 120, {}, HAlign::Left, true));
    Element total = text(ElementKind::Field, QStringLiteral("Received Cost"), 165, 1, 35, QStringLiteral("$#,##0.00"),
        HAlign::Right, true);
    // The item footer shows the sum of "Received Cost" over the item's rows; drawDirectly keeps
    // the same sum by hand in `itemTotal`.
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

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of the
// whole process so far, across every engine and earlier benchmark, not of one run.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The statement the generator reads the report's rows with.
report::BoundSql reportStatement(const db::Database &db, const report::ReportTemplate &t)
{
    // The probe statement is run only to learn the view's column list; buildViewQuery then writes
    // the full ordered statement from those columns.
    DatabaseDataSource source(db);
    std::unique_ptr<report::RowCursor> probe = source.query(report::columnsProbe(t.dataViews[0]), {});
    report::ViewQuery query;
    query.view = &t.dataViews[0];
    query.columns = probe->columns();
    return report::buildViewQuery(query);
}

// ---- The limit: the same pages drawn directly

// One row of the report, as the direct drawing reads it.
struct LayerRow
{
    qint64 copy = 0;
    qint64 item = 0;
    QString description;
    QString category;
    qint64 number = 0;
    QDate received;
    double quantity = 0;
    double remaining = 0;
    double cost = 0;
    QString vendor;
};

// The report's rows through the engine's own client library, by the generator's statement.
std::vector<LayerRow> readRows(const bench::BenchDatabase &database, const report::BoundSql &sql)
{
    std::vector<LayerRow> rows;
    const std::string text = sql.sql.toStdString();
    // SQLite and PostgreSQL take separate paths, each through its own client library, and both
    // fill the same LayerRow fields from columns looked up by name.
    if (!database.db().isPostgres()) {
        bench::SqliteRaw raw(database.sqliteFile());
        sqlite3_stmt *select = raw.prepare(text);
        // Columns are found by their result names; at() throws if the statement lacks one, so a
        // changed view fails here rather than reading the wrong column.
        std::map<std::string, int> at;
        for (int c = 0; c < sqlite3_column_count(select); ++c)
            at[sqlite3_column_name(select, c)] = c;
        auto string = [&](const char *name) {
            const int c = at.at(name);
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(select, c)), sqlite3_column_bytes(select, c));
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            LayerRow row;
            row.copy = sqlite3_column_int64(select, at.at("Copy"));
            row.item = sqlite3_column_int64(select, at.at("Item"));
            row.description = string("Description");
            row.category = string("Category");
            row.number = sqlite3_column_int64(select, at.at("Number"));
            // Dates come back as text and are parsed as ISO dates ("2025-03-02"); text in any
            // other form gives an invalid QDate.
            row.received = QDate::fromString(string("Date Received"), Qt::ISODate);
            row.quantity = sqlite3_column_double(select, at.at("Received"));
            row.remaining = sqlite3_column_double(select, at.at("Remaining"));
            row.cost = sqlite3_column_double(select, at.at("Received Cost"));
            row.vendor = string("Vendor");
            rows.push_back(std::move(row));
        }
        return rows;
    }
    bench::PgRaw raw(database.pgAddress());
    PGresult *answer = PQexec(raw.conn(), bench::numberedPlaceholders(text).c_str());
    // A failed query goes to bench::limitFailed with the connection's error message.
    if (PQresultStatus(answer) != PGRES_TUPLES_OK)
        bench::limitFailed(PQerrorMessage(raw.conn()));
    // PQfnumber folds an unquoted name to lower case, so each mixed-case column name is wrapped in
    // double quotes to match it exactly.
    auto column = [&](const char *name) { return PQfnumber(answer, (std::string("\"") + name + "\"").c_str()); };
    const int copy = column("Copy"), item = column("Item"), description = column("Description"),
              category = column("Category"), number = column("Number"), received = column("Date Received"),
              quantity = column("Received"), remaining = column("Remaining"), cost = column("Received Cost"),
              vendor = column("Vendor");
    for (int r = 0; r < PQntuples(answer); ++r) {
        LayerRow row;
        // libpq returns every value as text, so numbers are parsed with atoll and atof.
        row.copy = std::atoll(PQgetvalue(answer, r, copy));
        row.item = std::atoll(PQgetvalue(answer, r, item));
        row.description = QString::fromUtf8(PQgetvalue(answer, r, description));
        row.category = QString::fromUtf8(PQgetvalue(answer, r, category));
        row.number = std::atoll(PQgetvalue(answer, r, number));
        row.received = QDate::fromString(QString::fromLatin1(PQgetvalue(answer, r, received)), Qt::ISODate);
        row.quantity = std::atof(PQgetvalue(answer, r, quantity));
        row.remaining = std::atof(PQgetvalue(answer, r, remaining));
        row.cost = std::atof(PQgetvalue(answer, r, cost));
        row.vendor = QString::fromUtf8(PQgetvalue(answer, r, vendor));
        rows.push_back(std::move(row));
    }
    PQclear(answer);
    return rows;
}

// "1,234.5" with at least `fixed` and at most `decimals` decimals, as the template's number
// formats show it in this program's locale.
QString grouped(double value, int fixed, int decimals)
{
    // The default locale groups thousands, and the loop trims trailing zeros down to `fixed`
    // decimals. In an English locale: grouped(1234.5, 0, 2) gives "1,234.50", then "1,234.5";
    // grouped(12, 0, 2) trims "12.00" to "12." and drops the point, giving "12"; grouped(1234.5,
    // 2, 2) keeps "1,234.50".
    static const QLocale locale;
    QString text = locale.toString(value, 'f', decimals);
    if (fixed < decimals) {
        const qsizetype point = text.lastIndexOf(locale.decimalPoint());
        qsizetype keep = text.size();
        while (keep > point + 1 + fixed && text[keep - 1] == QLatin1Char('0'))
            --keep;
        if (keep == point + 1)
            keep = point;
        text.truncate(keep);
    }
    return text;
}

// Draws the rows' pages as the template lays them out, with no report engine: band heights and
// element places taken from the template, page breaks worked out by hand, every text drawn
// with QPainter onto the QPdfWriter. With a null painter it only counts the pages. Answers the
// page count and, for the check, the first page's texts.
int drawDirectly(QPainter *painter, QPagedPaintDevice *device, const report::ReportTemplate &t,
    const std::vector<LayerRow> &rows, int pageCount, QStringList *firstPage)
{
    using namespace report;
    // Element rectangles are relative to the printable area, so every top and left below is offset
    // by `area`.
    const QRectF area = t.page.printableRect();
    const Band &pageHeader = t.bands[t.findBand(BandKind::PageHeader)];
    const Band &pageFooter = t.bands[t.findBand(BandKind::PageFooter)];
    const Band &detail = t.bands[t.findBand(BandKind::Detail)];
    const Band &copyHeader = t.bands[t.findBand(BandKind::GroupHeader, 0)];
    const Band &copyFooter = t.bands[t.findBand(BandKind::GroupFooter, 0)];
    const Band &itemHeader = t.bands[t.findBand(BandKind::GroupHeader, 1)];
    const Band &itemFooter = t.bands[t.findBand(BandKind::GroupFooter, 1)];
    const QFont plain = layoutFont(detail.elements[0].font);
    const QFont bold = layoutFont(pageHeader.elements[0].font);
    const QFont footerFont = layoutFont(pageFooter.elements[0].font);
    // Remembers the font last set, so setFont is called only when the font actually changes rather
    // than for every text.
    const QFont *current = nullptr;
    int page = 0;
    double y = 0, bodyBottom = 0;
    bool bodyStarted = false;
    // Empty texts are neither drawn nor recorded. Page 1's texts are gathered even without a
    // painter, so the check can use either pass.
    auto draw = [&](const Element &e, double top, const QFont &font, const QString &text) {
        if (text.isEmpty())
            return;
        if (page == 1 && firstPage)
            firstPage->append(text);
        if (!painter)
            return;
        if (current != &font) {
            painter->setFont(font);
            current = &font;
        }
        const QRectF r = e.rect.translated(area.left(), top);
        const int align = e.alignment == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
        // Rectangles are in millimetres; multiplying by LayoutUnitsPerMm gives layout units, which
        // the painter's scale in directPdf maps to device dots.
        painter->drawText(QRectF(r.x() * LayoutUnitsPerMm, r.y() * LayoutUnitsPerMm, r.width() * LayoutUnitsPerMm,
                              r.height() * LayoutUnitsPerMm),
            align | Qt::AlignVCenter, text);
    };
    auto endPage = [&] {
        // The footer sits at the bottom of the printable area, and `pageCount` has to be known
        // before page 1 is finished, hence the counting pass first.
        const double top = area.bottom() - pageFooter.height;
        draw(pageFooter.elements[0], top, footerFont, QStringLiteral("Page %1 of %2").arg(page).arg(pageCount));
    };
    auto startPage = [&] {
        // QPdfWriter already has one page open when painting starts, so newPage is called only
        // from the second page on, and never in the counting pass.
        if (painter && page > 0)
            device->newPage();
        ++page;
        y = area.top();
        bodyBottom = area.bottom() - pageFooter.height;
        // Clearing bodyStarted lets the first band on a fresh page be placed even if it is taller
        // than the space left, so an oversized band cannot break pages forever.
        bodyStarted = false;
        draw(pageHeader.elements[0], y, bold, pageHeader.elements[0].text);
        y += pageHeader.height;
    };
    // A band that does not fit above the footer starts a new page; answers its top.
    auto place = [&](const Band &band) {
        // The 1e-6 allowance keeps a band that ends exactly at the footer from being pushed to the
        // next page by rounding.
        if (y + band.height > bodyBottom + 1e-6 && bodyStarted) {
            endPage();
            startPage();
        }
        const double top = y;
        y += band.height;
        bodyStarted = true;
        return top;
    };
    double itemTotal = 0;
    const LayerRow *last = nullptr;
    // Closes the previous item with its total; on a copy break (downTo 0) the copy footer follows.
    // The copy footer has no elements, so only its height is taken.
    auto footers = [&](int downTo) {
        const double top = place(itemFooter);
        draw(itemFooter.elements[0], top, bold, QStringLiteral("$") + grouped(itemTotal, 2, 2));
        if (downTo == 0)
            place(copyFooter);
    };
    startPage();
    for (const LayerRow &row : rows) {
        // 0 on the first row or a new copy, 1 on a new item within the same copy, -1 otherwise.
        // For rows (copy 1, item 5), (1, 5), (1, 7), (2, 5) this gives 0, -1, 1, 0.
        const int breakAt = !last || row.copy != last->copy ? 0 : row.item != last->item ? 1 : -1;
        if (breakAt >= 0 && last)
            footers(breakAt);
        if (breakAt == 0) {
            // A new copy starts on a fresh page unless nothing has been placed on the current one
            // yet, as on the very first page.
            if (bodyStarted) {
                endPage();
                startPage();
            }
            draw(copyHeader.elements[0], place(copyHeader), bold, QString::number(row.copy));
        }
        if (breakAt >= 0) {
            itemTotal = 0;
            draw(itemHeader.elements[0], place(itemHeader), bold, row.description);
        }
        itemTotal += row.cost;
        const double top = place(detail);
        const QList<Element> &e = detail.elements;
        draw(e[0], top, plain, QString::number(row.number));
        draw(e[1], top, plain, row.received.toString(QStringLiteral("M/d/yyyy")));
        draw(e[2], top, plain, row.vendor);
        draw(e[3], top, plain, grouped(row.quantity, 0, 2));
        draw(e[4], top, plain, grouped(row.remaining, 0, 2));
        draw(e[5], top, plain, QStringLiteral("$") + grouped(row.cost, 2, 2));
        draw(e[6], top, plain, row.category);
        // Points into `rows`, which stays unchanged for the whole loop, so the pointer stays
        // valid.
        last = &row;
    }
    // With no rows no group was opened, so only the single page's header and footer are drawn.
    if (last)
        footers(0);
    endPage();
    return page;
}

// The rows read and the pages drawn directly into a PDF file: seconds.
double directPdf(const bench::BenchDatabase &database, const report::ReportTemplate &t, const report::BoundSql &sql,
    const QString &file, int *pages, QStringList *firstPage)
{
    // Times the read, the counting pass, the drawing and painter.end(), which finishes the file,
    // so the direct side pays the same reading and writing as the report.
    QElapsedTimer timer;
    timer.start();
    const std::vector<LayerRow> rows = readRows(database, sql);
    // The first pass only counts pages, so the second pass can print the correct "of M" on every
    // footer.
    const int count = drawDirectly(nullptr, nullptr, t, rows, 0, nullptr);
    QPdfWriter writer(file);
    writer.setResolution(600);
    // Zero margins, because drawDirectly already offsets every element by the template's printable
    // rectangle; page margins here would shift everything a second time.
    writer.setPageLayout(QPageLayout(QPageSize(t.page.paperSize, QPageSize::Millimeter, t.page.paperName),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    const QSizeF size = t.page.pageSize();
    // Maps layout units to device dots: dots per inch / 25.4 gives dots per millimetre, divided by
    // layout units per millimetre.
    painter.scale(
        writer.logicalDpiX() / 25.4 / report::LayoutUnitsPerMm, writer.logicalDpiY() / 25.4 / report::LayoutUnitsPerMm);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Q_UNUSED(size);
    *pages = drawDirectly(&painter, &writer, t, rows, count, firstPage);
    painter.end();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Figures
{
    bench::Paired rate; // pages/s against the direct drawing's pages/s
    std::vector<double> layoutSeconds, pdfSeconds;
    int pages = 0;
    int directPages = 0;
    // Whether the report's first page and the direct drawing's first page hold the same texts in
    // the same order, as of the last round.
    bool sameFirstPage = false;
};

std::map<std::string, Figures> &results()
{
    static std::map<std::string, Figures> all;
    return all;
}

void reportToPdf(benchmark::State &state, db::Engine engine)
{
    // The database, template and statement are built once per engine, outside the timed rounds;
    // only generating and writing the report are timed.
    bench::BenchDatabase database(engine, QStringLiteral("report_pdf"));
    generate(database.db());
    const report::ReportTemplate t = layerReport();
    const report::BoundSql sql = reportStatement(database.db(), t);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("layers.pdf"));
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    Figures &f = results()[db::engineName(engine).toStdString()];
    int round = 0;
    for (auto _ : state) {
        QStringList directTexts;
        double directSeconds = 0;
        auto limit = [&] { directSeconds = directPdf(database, t, sql, direct, &f.directPages, &directTexts); };
        // Odd rounds run the limit before the report and even rounds after it, so neither side
        // always comes first.
        if (round % 2)
            limit();
        QElapsedTimer timer;
        timer.start();
        // The data source is created inside the timed span, so the layout time includes reading
        // the rows.
        DatabaseDataSource source(database.db());
        const report::Document document = report::ReportGenerator(t, source).generate();
        const double layout = timer.nsecsElapsed() / 1e9;
        timer.restart();
        // A failed write marks the benchmark as skipped, but the round still records its figures.
        if (!report::writePdf(document, file))
            state.SkipWithError("the PDF could not be written");
        const double pdf = timer.nsecsElapsed() / 1e9;
        if (round % 2 == 0)
            limit();
        // Pages and the first-page check are overwritten each round, so they show the last round;
        // the rate keeps every round's pair for the medians.
        f.pages = document.pageCount();
        f.sameFirstPage = document.pageTexts(0) == directTexts;
        f.layoutSeconds.push_back(layout);
        f.pdfSeconds.push_back(pdf);
        f.rate.add(f.pages / (layout + pdf), f.directPages / directSeconds);
        // Only the report's layout and PDF time counts as iteration time; the limit's time goes
        // into the paired figures alone.
        state.SetIterationTime(layout + pdf);
        ++round;
    }
    state.counters["pages"] = f.pages;
    state.counters["pages_per_s"] = f.rate.medianEngine();
    state.counters["layout_s"] = bench::median(f.layoutSeconds);
    state.counters["pdf_s"] = bench::median(f.pdfSeconds);
    state.counters["ratio"] = f.rate.medianRatio();
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so fonts and painting work without a display, unless the
    // caller has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (db::Engine engine : bench::enginesToMeasure())
        benchmark::RegisterBenchmark(
            ("ReportToPdf/" + db::engineName(engine).toStdString()).c_str(), reportToPdf, engine)
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(bench::roundsFromEnvironment());
    const int result = bench::runRegisteredBenchmarks(argc, argv);
    bench::printPairedHeader("pages/s");
    // Summaries print only after every registered benchmark has run, from the figures gathered in
    // results().
    for (const auto &[name, f] : results())
        bench::printPaired(
            name + ": report to PDF (pages/s; the same pages drawn directly with QPdfWriter)", f.rate, ">= 0.8");
    // peakMegabytes is read once more here, so every engine's line shows the same process-wide
    // peak.
    for (const auto &[name, f] : results())
        std::printf("%-10s %d pages (drawn directly: %d, first page %s); layout %.3f s, PDF %.3f s (medians); peak "
                    "%.0f MB\n",
            name.c_str(), f.pages, f.directPages, f.sameFirstPage ? "the same" : "DIFFERENT",
            bench::median(f.layoutSeconds), bench::median(f.pdfSeconds), peakMegabytes());
    return result;
}
