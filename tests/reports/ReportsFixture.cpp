/*
 * Shared fixtures for the report tests: a fixed server clock, a PDF text reader, a small "Stock"
 * report template, a capturing printer and a windowless preview. Both SetUp routines provision the
 * system and application tables on the test database. ReportsTest then adds a three-row "Stock"
 * table, while SampleReportsTest loads the sample inventory and installs the factory reports,
 * keeping their numbers. Both end with useForReportHosts, which points the reports context's
 * databases, clock and print output at the fixture, so report hosts made after SetUp work on it.
 */
#include "tests/reports/ReportsFixture.h"

#include "inventory/sample/SampleInventory.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "platform/report/TemplateFormat.h"
#include "reports/store/FactoryReports.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"

#include <QLocale>
#include <QPdfDocument>

namespace reporttest {

QDateTime serverNow()
{
    // A constant instant, so every value derived from the server clock is the same on each run.
    return QDateTime(QDate(2025, 3, 14), QTime(16, 45, 10));
}

QString pdfText(const QString &file, int *pages)
{
    QPdfDocument pdf;
    // A file that fails to load yields an empty string and leaves *pages unchanged.
    if (pdf.load(file) != QPdfDocument::Error::None)
        return {};
    if (pages)
        *pages = pdf.pageCount();
    QString text;
    // Each page's text is followed by a line break, so two pages read as "first\nsecond\n".
    for (int p = 0; p < pdf.pageCount(); ++p)
        text += pdf.getAllText(p).text() + QLatin1Char('\n');
    return text;
}

report::ReportTemplate stockReport(const QString &extraField)
{
    using namespace report;
    ReportTemplate t;
    t.name = QStringLiteral("Stock");
    DataView v;
    v.name = QStringLiteral("Stock");
    v.sql = QStringLiteral(R"(SELECT "Item", "Category", "Counted" FROM "Stock")");
    v.orderBy = { QStringLiteral("Item") };
    v.fields = { { QStringLiteral("Counted"), FieldType::DateTime } };
    t.dataViews = { v };
    t.mainView = v.name;
    const int detail = t.addBand(BandKind::Detail);
    Element item;
    item.kind = ElementKind::Field;
    item.field = QStringLiteral("Item");
    item.rect = QRectF(0, 0, 40, 5);
    t.addElement(detail, item);
    // The extra element copies the Item element and moves to x = 50, right of Item's 0 to 40 span.
    // extraField may name a column the view does not have.
    if (!extraField.isEmpty()) {
        Element extra = item;
        extra.field = extraField;
        extra.rect.moveLeft(50);
        t.addElement(detail, extra);
    }
    return t;
}

report::PrintOutput TestPrinter::output()
{
    // The lambda captures this, so the TestPrinter must outlive every context holding this output.
    // With no capture open it answers false and keeps nothing.
    return [this](QWidget *, const report::Document &document) {
        if (!m_capture)
            return false;
        m_capture->append(document);
        return true;
    };
}

PrintCapture::PrintCapture(TestPrinter &printer)
    : m_printer(printer)
    , m_before(printer.m_capture)
{
    m_printer.m_capture = &printed;
}

PrintCapture::~PrintCapture()
{
    m_printer.m_capture = m_before;
}

bool FakePreview::runBusy(const std::function<bool(const Progress &progress)> &step)
{
    // Runs the step once, with a progress callback that always answers true, so the step never
    // sees a cancel.
    return step([](qint64, qint64) { return true; });
}

void ReportsTest::SetUp()
{
    EngineTest::SetUp();
    // When the base SetUp stopped, no table is provisioned and the context is left unset.
    if (testsupport::setUpStopped())
        return;
    // The C locale keeps number and date text in reports independent of the machine's locale.
    QLocale::setDefault(QLocale::c());
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    server::provisionAppDatabase(db, false);
    using namespace db::layout;
    db::createTable(
        db, { QStringLiteral("Stock"), { string("Item", 30), string("Category", 20), dateTime("Counted") }, {} });
    // Relative to the server clock: Butter is counted an hour before it, Milk a day before, and
    // Onion at midnight of the same day.
    const QDateTime today = serverNow();
    const QList<QVariantList> rows {
        { QStringLiteral("Butter"), QStringLiteral("Dairy"), db::dateTimeValue(today.addSecs(-3600)) },
        { QStringLiteral("Milk"), QStringLiteral("Dairy"), db::dateTimeValue(today.addDays(-1)) },
        { QStringLiteral("Onion"), QStringLiteral("Produce"), db::dateTimeValue(QDateTime(today.date(), QTime(0, 0))) },
    };
    for (const QVariantList &r : rows)
        db.exec(QStringLiteral(R"(INSERT INTO "Stock" ("Item", "Category", "Counted") VALUES (?, ?, ?))"), r);
    // Called last, after every table exists, so the context points at a complete database.
    useForReportHosts();
}

void SampleReportsTest::SetUp()
{
    EngineTest::SetUp();
    if (testsupport::setUpStopped())
        return;
    QLocale::setDefault(QLocale::c());
    server::provisionSystemDatabase(db, setup::inventoryTableLayouts());
    server::provisionAppDatabase(db, true);
    // A failed ASSERT returns from SetUp at once, so the factory reports are not installed and the
    // context is not set.
    ASSERT_TRUE(sample::provisionSampleInventory(db, QDate(2025, 3, 2)));
    factoryNumbers = installFactoryReports(db, serverNow());
    useForReportHosts();
}

void ReportDatabaseTest::useForReportHosts()
{
    // One database serves as both the data and the system database.
    reports.database = db;
    reports.systemDatabase = db;
    reports.serverClock = &serverNow;
    reports.printOutput = printer.output();
}

int ReportsTest::addReport(
    const QString &name, int folder, const report::ReportTemplate &reportTemplate, int factory, const QString &password)
{
    ReportStore store(db);
    ReportRecord r;
    r.Name = name;
    r.FolderNumber = folder;
    r.Template = report::writeTemplate(reportTemplate);
    // Size is the length of the written template, so it always matches Template.
    r.Size = int(r.Template.size());
    r.FactoryReport = factory;
    r.Password = password;
    r.Author = QStringLiteral("Talvenmark");
    r.Version = QStringLiteral("3");
    r.Category = QStringLiteral("Inventory");
    r.Description = QStringLiteral("What is in stock");
    r.Favorite = true;
    // Created and modified share one fixed instant.
    r.DateCreated = r.DateModified = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    return store.insert(r);
}

ReportRecord ReportDatabaseTest::record(int number) const
{
    // A number with no stored report gives a default ReportRecord rather than failing.
    return ReportStore(db).find(number).value_or(ReportRecord());
}

int ReportDatabaseTest::reportCount() const
{
    return db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory")")).toInt();
}

int ReportDatabaseTest::reportNumber(const QString &name) const
{
    return db.scalar(QStringLiteral(R"(SELECT "Number" FROM "ReportItemInventory" WHERE "Name" = ?)"), { name })
        .toInt();
}

std::unique_ptr<TformReportCore> ReportsTest::makeHost() const
{
    // Ownership of the host returned by CreateReportCore passes to the caller's unique_ptr.
    return std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
}

} // namespace reporttest
