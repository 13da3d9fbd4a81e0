// What a designer does through its session, on both engines: a new report gets its data, a
// label that is then moved, a field and a group; the SQL editor's test run; save, preview, and
// the saved report opens again as it was left.
#include "reports/host/ReportDesignSession.h"
#include "tests/reports/ReportsFixture.h"

using namespace report;
using namespace reporttest;

namespace {

// The fixture adds nothing to ReportsTest; TEST_P with the instantiation at the end of the file
// runs each test once per parameter.
class DesignSessionTest : public ReportsTest
{
};

TEST_P(DesignSessionTest, AManagersEditSavesAndPreviews)
{
    // Holds the number the session gives the report on save, so the checks after DesignNewReport
    // returns can read the stored record; it stays 0 if the callback never saves.
    int saved = 0;
    // The host calls this in place of showing a designer window, so every design step below runs
    // inside DesignNewReport.
    reports.designer = [&](QWidget *, ReportDesignSession &session) {
        ReportTemplate &t = session.reportTemplate();
        EXPECT_EQ(session.reportName(), QStringLiteral("New Report"));
        EXPECT_EQ(session.properties().Version, QStringLiteral("1"));
        EXPECT_EQ(session.properties().Category, QStringLiteral("None"));

        DataView stock;
        stock.name = QStringLiteral("Stock");
        stock.sql = QStringLiteral(R"(SELECT "Item", "Category" FROM "Stock")");
        stock.orderBy = { QStringLiteral("Category"), QStringLiteral("Item") };
        // testView runs the view's SQL and returns its columns, rows or error without putting the
        // view into the template; the fixture's Stock table gives three rows here.
        const ReportDesignSession::TestRun run = session.testView(stock);
        EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        EXPECT_EQ(run.columns, (QStringList { "Item", "Category" }));
        EXPECT_EQ(run.rows.size(), 3);
        DataView wrong = stock;
        wrong.sql = QStringLiteral(R"(SELECT "Item" FROM "NoSuchTable")");
        EXPECT_FALSE(session.testView(wrong).error.isEmpty());
        t.dataViews = { stock };
        t.mainView = stock.name;

        Element title;
        title.text = QStringLiteral("Stock list");
        title.rect = QRectF(0, 0, 60, 6);
        const int header = t.findBand(BandKind::PageHeader);
        const int label = t.addElement(header, title);
        // The label is added at x 0 and moved to x 40 by property name; the reopened report checks
        // for 40 to prove the move was saved.
        EXPECT_TRUE(t.setElementProperty(header, label, QStringLiteral("x"), 40));

        Element item;
        item.kind = ElementKind::Field;
        item.field = QStringLiteral("Item");
        item.rect = QRectF(5, 0, 50, 5);
        t.addElement(t.findBand(BandKind::Detail), item);

        // addGroup returns the group's index, which findBand needs to find that group's header
        // band.
        const int group = t.addGroup({ QStringLiteral("Category"), QStringLiteral("Category") });
        Element category = item;
        category.field = QStringLiteral("Category");
        // The copy keeps the Item field's width of 50 and only moves to the band's left edge.
        category.rect.moveLeft(0);
        t.addElement(t.findBand(BandKind::GroupHeader, group), category);

        session.properties().Description = QStringLiteral("Items by category");
        ASSERT_TRUE(session.save());
        saved = session.reportNumber();

        const std::shared_ptr<Document> preview = session.preview(nullptr);
        ASSERT_NE(preview, nullptr);
        // The expected order follows orderBy Category, Item: the title, then each category header
        // followed by its items, so Dairy with Butter and Milk, then Produce with Onion.
        EXPECT_EQ(preview->pageTexts(0), (QStringList { "Stock list", "Dairy", "Butter", "Milk", "Produce", "Onion" }));
    };
    makeHost()->DesignNewReport(1);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(record(saved).Name, QStringLiteral("New Report"));
    EXPECT_EQ(record(saved).FolderNumber, 1);
    EXPECT_EQ(record(saved).Description, QStringLiteral("Items by category"));
    // DateCreated is compared with the server's clock as the fixture reads it, not the test
    // machine's.
    EXPECT_EQ(record(saved).DateCreated, serverNow());

    // Opened again, it is as it was left.
    bool reopened = false;
    reports.designer = [&](QWidget *, ReportDesignSession &session) {
        reopened = true;
        EXPECT_EQ(session.reportNumber(), saved);
        const ReportTemplate &t = session.reportTemplate();
        EXPECT_DOUBLE_EQ(t.bands[t.findBand(BandKind::PageHeader)].elements[0].rect.x(), 40);
        ASSERT_EQ(t.groups.size(), 1);
        EXPECT_EQ(session.properties().Description, QStringLiteral("Items by category"));
    };
    makeHost()->DesignReport(saved);
    // reopened stays false if DesignReport never reaches the designer callback, for example when
    // the saved number is not found.
    EXPECT_TRUE(reopened) << "the saved report opens in the designer";
}

TALVENMARK_ON_BOTH_ENGINES(DesignSessionTest);

} // namespace
