// The factory reports on the sample data of both engines: each previews, prints to a PDF
// that reads back with its pages and texts, and opens for design (as a copy); the purchase
// order and the transfer form print for the keys the windows hand them; "quaymind init" puts
// them into the store and names them in the program options.
#include "reports/store/FactoryReports.h"

#include "app/printing/ReportPrinter.h"
#include "inventory/recipes/MenuEngineering.h"
#include "inventory/sample/SampleInventory.h"
#include "platform/report/Renderer.h"
#include "platform/report/TemplateFormat.h"
#include "platform/report/ui/ReportPreview.h"
#include "reports/criteria/TReportParam.h"
#include "reports/host/ReportDesignSession.h"
#include "reports/module/ui/FactoryReportWindow.h"
#include "server/provisioning/AppDatabase.h"
#include "server/provisioning/SystemDatabase.h"
#include "setup/InventoryTables.h"
#include "tests/inventory/ModalDriver.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/MessageScript.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ServerRootTest.h"

#include <QLocale>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace reporttest;

namespace {

class FactoryReportsTest : public SampleReportsTest
{
};

TEST_P(FactoryReportsTest, EachPreviewsPrintsToPdfAndOpensForDesign)
{
    // One factory report's expectations: texts that must appear on its first page, and the fewest
    // pages it may have.
    struct Case
    {
        const char *name;
        QStringList texts; // on the first page
        int minimumPages;
    };
    const QList<Case> cases {
        { "Purchase Order", { "PURCHASE ORDER", "PO Number:", "Order Total:", "Harbor Produce Co." }, 190 },
        { "Inventory Transfer", { "INVENTORY TRANSFER", "Sent to the Eastside kitchen", "items, total cost" }, 1 },
        { "Stock on Hand and Value", { "Stock on Hand and Value", "Walk-in Cooler" }, 3 },
        { "Usage by Item", { "Usage by Item", "Sold", "Waste" }, 3 },
        { "Count Sheet", { "Count Sheet", "Counted by:" }, 6 },
        { "Purchases by Vendor", { "Purchases by Vendor", "orders" }, 2 },
        { "Recipe Costs", { "Recipe Costs", "From sub-recipe", "Food cost" }, 3 },
        { "Menu Engineering", { "Menu Engineering", "Stars", "Classic Burger" }, 1 },
    };
    QMap<QString, report::ReportTemplate> shipped;
    for (const FactoryReport &r : factoryReports())
        shipped.insert(r.reportTemplate.name, r.reportTemplate);
    // The cases must match the shipped reports one for one: a report added to factoryReports()
    // without a case here fails this count.
    ASSERT_EQ(shipped.size(), cases.size());
    QTemporaryDir dir;
    // Set anew for each case before DesignReport; the designer in reports captures this by
    // reference and calls it, so each iteration checks its own report.
    std::function<void(ReportDesignSession & session)> design;
    reports.designer = [&design](QWidget *, ReportDesignSession &session) { design(session); };
    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // reportNumber looks the report up by name; a number of 0 or less means it is not in the
        // store.
        const int number = reportNumber(name);
        ASSERT_GT(number, 0) << c.name;

        FakePreview preview;
        // FakePreview does not draw; the document it was given is read back from shown.
        ASSERT_TRUE(host->PreviewReport(number, &preview, nullptr)) << c.name;
        ASSERT_NE(preview.shown, nullptr);
        const report::Document &doc = *preview.shown;
        EXPECT_FALSE(doc.noData) << c.name;
        EXPECT_GE(doc.pageCount(), c.minimumPages) << c.name;
        const QString firstPage = doc.pageTexts(0).join(QLatin1Char('\n'));
        for (const QString &text : c.texts)
            EXPECT_TRUE(firstPage.contains(text)) << c.name << ": " << text.toStdString();
        // The footer's count matches pageCount(): a report of 3 pages ends with the text "Page 3
        // of 3".
        EXPECT_EQ(doc.pageTexts(doc.pageCount() - 1).last(), QStringLiteral("Page %1 of %1").arg(doc.pageCount()))
            << c.name;

        const QString file = dir.filePath(name + QStringLiteral(".pdf"));
        // The PDF is written, then read back with pdfText, which reports its page count through
        // the pointer; the page count and the first page's texts must survive the round trip.
        ASSERT_TRUE(report::writePdf(doc, file)) << c.name;
        int pages = 0;
        const QString text = pdfText(file, &pages);
        EXPECT_EQ(pages, doc.pageCount()) << c.name;
        for (const QString &t : c.texts)
            EXPECT_TRUE(text.contains(t)) << c.name << " PDF: " << t.toStdString();

        // Design: a protected copy opens in the designer, its template the factory report's.
        int designed = 0;
        // Runs when DesignReport opens the designer: the copy keeps the shipped report's data
        // views and takes the name with " (1)" added, so "Count Sheet" opens as "Count Sheet (1)".
        design = [&](ReportDesignSession &session) {
            designed = session.reportNumber();
            EXPECT_EQ(session.reportTemplate().dataViews, shipped.value(name).dataViews);
            EXPECT_EQ(session.reportName(), name + QStringLiteral(" (1)"));
        };
        // Holds the information text DesignReport is expected to show before it makes the copy.
        testsupport::MessageScript script;
        script.expectInformation(QStringLiteral(
            "This report is a \"factory report\". A copy will automatically \r\nbe made to protect the original."));
        host->DesignReport(number);
        // The copy gets a number above the original's; if the designer never ran, designed stays 0
        // and this fails.
        EXPECT_GT(designed, number) << c.name;
    }
}

TEST_P(FactoryReportsTest, SmokeShowsEachInThePreview)
{
    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    for (const FactoryReport &r : factoryReports()) {
        report::ReportPreview preview;
        // Sized and loaded before it is shown; the shown preview must open on page 1 with the
        // template's name as the document title.
        preview.resize(1000, 760);
        ASSERT_TRUE(host->PreviewReport(reportNumber(r.reportTemplate.name), &preview, nullptr))
            << r.file.toStdString();
        preview.show();
        EXPECT_GE(preview.pageCount(), 1);
        EXPECT_EQ(preview.currentPage(), 1);
        EXPECT_EQ(preview.document()->title, r.reportTemplate.name);
        // The screenshot is named after r.file up to its first dot.
        testsupport::saveScreen(&preview, QStringLiteral("ReportPreview_") + r.file.section(QLatin1Char('.'), 0, 0));
    }
}

TEST_P(FactoryReportsTest, ThePurchaseOrderAndTheTransferPrintForTheirKeys)
{
    // Gathers the documents sent to printer, so printed.size() counts the prints in this test.
    PrintCapture output(printer);
    // The open purchase order with the highest number; its vendor and its number of lines are read
    // for the checks below, and an order with no lines stops the test.
    const int order
        = db.scalar(QStringLiteral(R"(SELECT MAX("Number") FROM "PurchaseOrders" WHERE "Status" = 'Open')")).toInt();
    const QString vendor
        = db.scalar(QStringLiteral(R"(SELECT "Vendor Name" FROM "PurchaseOrders" WHERE "Number" = ?)"), { order })
              .toString();
    const int lines
        = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "PurchaseOrderItems" WHERE "Purchase Order Number" = ?)"),
                { order })
              .toInt();
    ASSERT_GT(lines, 0);

    // The purchase order prints the way the Purchase Orders center prints it: through the
    // reports' report printer, with its criterion.
    const ReportPrinter reportPrinter = reportPrinterOf(reports);
    ReportCriterion po { QStringLiteral("PurchaseOrders"), QStringLiteral("Number"), QStringLiteral("PO Number"),
        ReportCriterion::EqualOperator, QString::number(order), false };
    const bool poPrinted
        = reportPrinter(factoryNumbers.value(QStringLiteral("Purchase Order")), QStringLiteral("Purchase"), { po });
    ASSERT_TRUE(poPrinted);
    ASSERT_EQ(output.printed.size(), 1);
    const report::Document &printed = output.printed[0];
    EXPECT_EQ(printed.pageCount(), 1);
    const QStringList texts = printed.pageTexts(0);
    EXPECT_TRUE(texts.contains(QString::number(order)));
    EXPECT_TRUE(texts.contains(vendor));
    EXPECT_EQ(texts.count(QStringLiteral("PURCHASE ORDER")), 1);

    // Batch 1 of the sample transactions; the transfer's first page must show the count of its
    // items read straight from the table.
    TReportParam batch;
    batch.AddCriteria(QStringLiteral("InventoryTransactions"), QStringLiteral("Batch Number"),
        QStringLiteral("Batch Number"), ctEqual, QStringLiteral("1"), false);
    ASSERT_TRUE(PrintReportByID(
        reports, factoryNumbers.value(QStringLiteral("Inventory Transfer")), QStringLiteral("Transfer"), &batch));
    ASSERT_EQ(output.printed.size(), 2);
    const int items
        = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "InventoryTransactions" WHERE "Batch Number" = 1)")).toInt();
    EXPECT_TRUE(output.printed[1].pageTexts(0).contains(QString::number(items)));

    // A batch that is not there prints nothing and says nothing.
    TReportParam none;
    // Batch 999 matches no rows: PrintReportByID returns false and the print count stays at 2.
    none.AddCriteria(QStringLiteral("InventoryTransactions"), QStringLiteral("Batch Number"),
        QStringLiteral("Batch Number"), ctEqual, QStringLiteral("999"), false);
    EXPECT_FALSE(PrintReportByID(
        reports, factoryNumbers.value(QStringLiteral("Inventory Transfer")), QStringLiteral("Transfer"), &none));
    EXPECT_EQ(output.printed.size(), 2);
}

// Menu engineering rated over a period of the sample's sales: the report names the period, the
// average margin and the threshold the classes were decided by, counts each class, charts margin
// against popularity with the two dividing lines, and prints the same to a PDF.
TEST_P(FactoryReportsTest, MenuEngineeringShowsTheRunItsClassesAndTheChart)
{
    const MenuPeriod period { QDate(2025, 1, 1), QDate(2025, 1, 23) };
    // The rating is computed here, from the same database the report reads, for the period the
    // report's first page must name, so its figures are the values the report must show.
    const MenuEngineeringResult result = MenuEngineering(db).build(period);
    const MenuRating &rating = result.rating;
    ASSERT_GT(rating.itemsSold, 0);

    auto host = std::unique_ptr<TformReportCore>(CreateReportCore(reports, nullptr));
    FakePreview preview;
    ASSERT_TRUE(host->PreviewReport(reportNumber(QStringLiteral("Menu Engineering")), &preview, nullptr));
    ASSERT_NE(preview.shown, nullptr);
    const report::Document &doc = *preview.shown;
    const QStringList first = doc.pageTexts(0);
    // True only if caption is on the first page and the very next text equals value; a caption
    // that is last on the page gives false instead of reading past the end.
    const auto follows = [&first](const QString &caption, const QString &value) {
        const qsizetype at = first.indexOf(caption);
        return at >= 0 && at + 1 < first.size() && first[at + 1] == value;
    };
    EXPECT_TRUE(follows(QStringLiteral("Sales from"), QStringLiteral("Jan 1, 2025")));
    EXPECT_TRUE(follows(QStringLiteral("to"), QStringLiteral("Jan 23, 2025")));
    // The margin is rounded to cents and shown with two decimals after "$": 4.5 becomes "$4.50".
    EXPECT_TRUE(follows(QStringLiteral("Average contribution margin:"),
        QStringLiteral("$") + QString::number(rating.averageMargin.roundedToCents().toDouble(), 'f', 2)));
    EXPECT_TRUE(follows(QStringLiteral("Popularity threshold:"), QString::number(rating.popularityThreshold, 'f', 2)));
    const QList<QPair<QString, MenuClass>> classes { { QStringLiteral("Stars:"), MenuClass::Star },
        { QStringLiteral("Plowhorses:"), MenuClass::Plowhorse }, { QStringLiteral("Puzzles:"), MenuClass::Puzzle },
        { QStringLiteral("Dogs:"), MenuClass::Dog } };
    // Each class's caption is followed by the number of rated rows in that class.
    for (const auto &[caption, menuClass] : classes)
        EXPECT_TRUE(follows(caption, QString::number(rating.count(menuClass)))) << caption.toStdString();
    for (const char *corner : { "Puzzles", "Plowhorses", "Popularity: % of items sold" })
        EXPECT_TRUE(first.contains(QString::fromLatin1(corner))) << corner;

    // The chart: a point per rated recipe and the two dividing lines in its colour.
    int dots = 0, lines = 0;
    // Points are filled rectangles and dividing lines are lines, each told from the page's other
    // items by its colour.
    for (const report::DisplayItem &item : doc.pages[0].items) {
        if (item.type == report::DisplayItem::Type::Rectangle && item.fillColor == QColor(0x2e, 0x75, 0xb6))
            ++dots;
        if (item.type == report::DisplayItem::Type::Line && item.color == QColor(0x1f, 0x4e, 0x79))
            ++lines;
    }
    // One point per rated row and exactly two lines.
    EXPECT_EQ(dots, rating.rows.size());
    EXPECT_EQ(lines, 2);

    // Every rated recipe is listed under its class (and labelled in the chart where there is room).
    QStringList all;
    // Texts are gathered from every page, because the class lists may run past the first; a name
    // needs to appear only once, as a chart label adds a second only where it fits.
    for (int p = 0; p < doc.pageCount(); ++p)
        all += doc.pageTexts(p);
    for (const MenuEngineeringRow &row : rating.rows)
        EXPECT_GE(all.count(row.name), 1) << row.name.toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("menu.pdf"));
    // The PDF is read back: its pages match the document, and captions, the period's end and a
    // corner label all survive.
    ASSERT_TRUE(report::writePdf(doc, file));
    int pages = 0;
    const QString text = pdfText(file, &pages);
    EXPECT_EQ(pages, doc.pageCount());
    for (const char *t : { "Average contribution margin:", "Popularity threshold:", "Jan 23, 2025", "Plowhorses" })
        EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t;
}

// The window asks for no more than the screen it opens on leaves for it: on the laptop, less its
// frame and its taskbar, the 760 pixels it would like are too high.
TEST(FactoryReportWindow, AsksNoLargerASizeThanItsScreenLeaves)
{
    QScreen *laptop = testsupport::testScreen(QSize(1366, 768));
    ASSERT_NE(laptop, nullptr);
    // Without an owner, a window is first on the primary screen, the laptop.
    FactoryReportWindow sized(QStringLiteral("Menu Engineering"));
    // room is the part of the screen left for windows, less the allowance for the window's frame.
    const QSize room = testsupport::roomForWindows(laptop).size().shrunkBy(testsupport::FrameAllowance);
    EXPECT_LE(sized.height(), room.height());
    EXPECT_LE(sized.width(), room.width());
    // Integer arithmetic: a room 700 high requires a window at least 630 high.
    EXPECT_GE(sized.height(), room.height() * 9 / 10) << "it takes the room there is";
}

TEST_P(FactoryReportsTest, SmokeShowsMenuEngineeringInAWindowOfItsOwn)
{
    bool shown = false;
    // The handler runs once the window is shown modally; clicking the preview's close button
    // closes it so previewFactoryReport can return.
    testsupport::whenModal<FactoryReportWindow>([&](FactoryReportWindow &window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Menu Engineering"));
        EXPECT_GE(window.preview()->pageCount(), 1);
        testsupport::saveScreen(&window, QStringLiteral("FactoryReportWindow_MenuEngineering"));
        QTest::mouseClick(window.preview()->closeButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(previewFactoryReport(reports, nullptr, QStringLiteral("Menu Engineering")));
    // shown proves the window really opened, not only that the call returned true.
    EXPECT_TRUE(shown);

    testsupport::MessageScript script;
    // A name the store does not hold raises this error and makes previewFactoryReport return
    // false.
    script.expectError(QStringLiteral("The report store holds no factory report \"Menu Costs\"."));
    EXPECT_FALSE(previewFactoryReport(reports, nullptr, QStringLiteral("Menu Costs")));
}

TALVENMARK_ON_BOTH_ENGINES(FactoryReportsTest);

class FactoryReportsServerTest : public testsupport::ServerRootTest
{
};

TEST_P(FactoryReportsServerTest, ServerInitLoadsThemOnceAndNamesThemInTheOptions)
{
    server::InitOptions options = initOptions(false);
    // Installs the factory reports into the system database and returns their numbers as text,
    // keyed by report name, for the program options.
    options.factoryReports = [](const db::Database &systemDb) {
        QMap<QString, QString> values;
        const QMap<QString, int> numbers = installFactoryReports(systemDb, serverNow());
        for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it)
            values.insert(it.key(), QString::number(it.value()));
        return values;
    };
    server::initServerRoot(options);
    server::initServerRoot(options); // a second run changes nothing

    auto session = openSession();
    const db::Database system = session->openDatabase(QStringLiteral("RIX System Data"));
    const db::Database data = session->openDatabase(QStringLiteral("RIX Data"));
    // Rows marked as factory reports number exactly as many as the shipped list, so the second run
    // added no duplicates.
    EXPECT_EQ(system.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ReportItemInventory" WHERE "Factory Report" > 0)"))
                  .toInt(),
        factoryReports().size());
    // Reads a program option's value from the data database as a number.
    const auto option = [&data](const char *property) {
        return data
            .scalar(QStringLiteral(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = ?)"),
                { QString::fromLatin1(property) })
            .toInt();
    };
    const auto nameOf = [&system](int number) {
        return system
            .scalar(QStringLiteral(R"(SELECT "Name" FROM "ReportItemInventory" WHERE "Number" = ?)"), { number })
            .toString();
    };
    // Each option holds the number of the stored report with that same name.
    EXPECT_EQ(nameOf(option("Purchase Order")), QStringLiteral("Purchase Order"));
    EXPECT_EQ(nameOf(option("Inventory Transfer")), QStringLiteral("Inventory Transfer"));
    // Still one row for the option after two runs: the option is not written twice.
    EXPECT_EQ(
        data.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "ProgramOptions" WHERE "Property" = 'Purchase Order')"))
            .toInt(),
        1);
}

TALVENMARK_ON_BOTH_ENGINES(FactoryReportsServerTest);

} // namespace
