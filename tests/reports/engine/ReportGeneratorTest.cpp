// The generator on a small stock table and a few orders, on both engines: group breaks and
// their totals, page breaks with "Page N of M", master and detail rows, and the missing-field
// error for every way a template can name a field its data lacks.
#include "platform/report/ReportGenerator.h"

#include "platform/db/Schema.h"
#include "platform/db/SqlValues.h"
#include "platform/report/ReportErrors.h"
#include "reports/engine/DatabaseDataSource.h"
#include "tests/support/ReadingData.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineF>
#include <QLocale>
#include <QTimer>
#include <algorithm>

using namespace report;

namespace {

Element text(ElementKind kind, const QString &value, double x, double width = 30)
{
    Element e;
    e.kind = kind;
    switch (kind) {
    case ElementKind::Label:
        e.text = value;
        break;
    case ElementKind::Field:
        e.field = value;
        break;
    case ElementKind::Expression:
        e.expression = value;
        break;
    default:
        break;
    }
    e.rect = QRectF(x, 0, width, 5);
    e.font.family = QStringLiteral("DejaVu Sans");
    e.font.pointSize = 9;
    return e;
}

db::TableLayout stockTable()
{
    using namespace db::layout;
    return { QStringLiteral("Stock"),
        { integer("Id"), string("Category", 20), string("Item", 30), floating("Qty"), currency("Cost") }, {} };
}

QList<QVariantList> stockRows()
{
    const struct
    {
        int id;
        const char *category, *item;
        double qty, cost;
    } rows[] = { { 1, "Dairy", "Butter", 2, 3.5 }, { 2, "Dairy", "Cream", 1, 4.25 }, { 3, "Dairy", "Milk", 6, 1 },
        { 4, "Produce", "Basil", 1, 2 }, { 5, "Produce", "Onion", 10, 0.5 }, { 6, "Spices", "Salt", 3, 0.75 },
        { 7, "Spices", "Pepper", 1, 6.1 } };
    QList<QVariantList> out;
    for (const auto &r : rows)
        out << QVariantList { r.id, QString::fromLatin1(r.category), QString::fromLatin1(r.item), r.qty, r.cost };
    return out;
}

class ReportGeneratorTest : public testsupport::TableTest
{
protected:
    ReportGeneratorTest()
        : TableTest(stockTable(), stockRows())
    {
    }
    void SetUp() override
    {
        TableTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        QLocale::setDefault(QLocale::c());
    }

    // Stock by category: a group per category with its total, the grand total in the summary
    // and "Page N of M" in the page footer. The page is short so that the rows need pages.
    static ReportTemplate stockByCategory(double pageHeight)
    {
        ReportTemplate t;
        t.name = QStringLiteral("Stock by Category");
        t.page.paperSize = QSizeF(100, pageHeight);
        t.page.margins = QMarginsF(5, 5, 5, 5);
        DataView v;
        v.name = QStringLiteral("Stock");
        v.sql = QStringLiteral(R"(SELECT "Id", "Category", "Item", "Qty", "Cost" FROM "Stock")");
        v.orderBy = { QStringLiteral("Category"), QStringLiteral("Item") };
        v.fields = { { QStringLiteral("Cost"), FieldType::Currency } };
        t.dataViews = { v };
        t.mainView = v.name;
        t.addBand(BandKind::PageHeader);
        t.addBand(BandKind::Detail);
        t.addBand(BandKind::Summary);
        t.addBand(BandKind::PageFooter);
        t.addGroup({ QStringLiteral("Category"), QStringLiteral("Category") });
        for (Band &b : t.bands)
            b.height = 6;

        t.addElement(t.findBand(BandKind::PageHeader), text(ElementKind::Label, QStringLiteral("Stock"), 0));
        t.addElement(t.findBand(BandKind::GroupHeader, 0), text(ElementKind::Field, QStringLiteral("Category"), 0));
        t.addElement(t.findBand(BandKind::Detail), text(ElementKind::Field, QStringLiteral("Item"), 5));
        Element value = text(ElementKind::Expression, QStringLiteral("F('Qty') * F('Cost')"), 50);
        value.format = QStringLiteral("#,##0.00");
        t.addElement(t.findBand(BandKind::Detail), value);
        Element groupTotal = value;
        groupTotal.aggregate = Aggregate::Sum;
        t.addElement(t.findBand(BandKind::GroupFooter, 0), groupTotal);
        Element grandTotal = value;
        grandTotal.aggregate = Aggregate::Sum;
        t.addElement(t.findBand(BandKind::Summary), grandTotal);
        Element page;
        page.kind = ElementKind::SystemVariable;
        page.variable = SystemVariableKind::PageNOfM;
        page.rect = QRectF(50, 0, 40, 5);
        t.addElement(t.findBand(BandKind::PageFooter), page);
        return t;
    }

    Document generate(const ReportTemplate &t, const QList<SearchCriterion> &criteria = {}, int *passes = nullptr)
    {
        DatabaseDataSource source(db);
        ReportGenerator generator(t, source);
        GenerateOptions options;
        options.criteria = criteria;
        Document doc = generator.generate(options);
        if (passes)
            *passes = generator.passes();
        return doc;
    }
};

TEST_P(ReportGeneratorTest, GroupsTotalAndNumberTheirPages)
{
    // One tall page: everything in order.
    const Document one = generate(stockByCategory(200));
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(one.pageTexts(0),
        (QStringList { "Stock", "Dairy", "Butter", "7.00", "Cream", "4.25", "Milk", "6.00", "17.25", "Produce", "Basil",
            "2.00", "Onion", "5.00", "7.00", "Spices", "Pepper", "6.10", "Salt", "2.25", "8.35", "32.60",
            "Page 1 of 1" }));

    // A short page holds six bands between header and footer: the same lines over pages, the
    // header and the footer on each, every footer knowing the page count.
    const Document paged = generate(stockByCategory(5 + 6 + 6 * 6 + 6 + 5));
    ASSERT_EQ(paged.pageCount(), 3);
    QStringList all;
    for (int p = 0; p < paged.pageCount(); ++p) {
        const QStringList texts = paged.pageTexts(p);
        EXPECT_EQ(texts.first(), QStringLiteral("Stock"));
        EXPECT_EQ(texts.last(), QStringLiteral("Page %1 of 3").arg(p + 1));
        all += texts.mid(1, texts.size() - 2);
    }
    QStringList expected = one.pageTexts(0);
    expected = expected.mid(1, expected.size() - 2);
    EXPECT_EQ(all, expected);

    // The page footer stands at the foot of the page.
    const DisplayItem &footer = paged.pages[0].items.last();
    EXPECT_NEAR(footer.rect.bottom(), paged.page.pageSize().height() - 5 - 1, 1e-6);
}

TEST_P(ReportGeneratorTest, ReadsPageCountInExpressionsWithASecondPass)
{
    ReportTemplate t = stockByCategory(5 + 6 + 6 * 6 + 6 + 5);
    Element counter = text(ElementKind::Expression, QStringLiteral("'p' + Page + '/' + PageCount"), 0);
    t.addElement(t.findBand(BandKind::PageFooter), counter);
    t.groups[0].newPage = true;
    int passes = 0;
    const Document doc = generate(t, {}, &passes);
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(doc.pageCount(), 3) << "one page per category";
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(doc.pageTexts(p).contains(QStringLiteral("p%1/3").arg(p + 1)));
    EXPECT_EQ(doc.pageTexts(1)[1], QStringLiteral("Produce"));
}

TEST_P(ReportGeneratorTest, PrintsEachMastersDetailRowsOnly)
{
    using namespace db::layout;
    db::createTable(db, { QStringLiteral("Orders"), { integer("Number"), string("Vendor", 10) }, {} });
    db::createTable(db, { QStringLiteral("Lines"), { integer("Order"), string("Item", 10), integer("Position") }, {} });
    for (const auto &[n, v] : QList<QPair<int, QString>> { { 1, "SYS" }, { 2, "ACME" }, { 3, "SYS" } })
        db.exec(QStringLiteral(R"(INSERT INTO "Orders" ("Number", "Vendor") VALUES (?, ?))"), { n, v });
    for (const auto &[o, i, p] : QList<std::tuple<int, QString, int>> {
             { 1, "Milk", 2 }, { 1, "Eggs", 1 }, { 2, "Salt", 1 }, { 3, "Flour", 1 } })
        db.exec(QStringLiteral(R"(INSERT INTO "Lines" ("Order", "Item", "Position") VALUES (?, ?, ?))"), { o, i, p });

    ReportTemplate t;
    t.dataViews = { { QStringLiteral("Orders"), QStringLiteral(R"(SELECT * FROM "Orders")"),
                        { QStringLiteral("Number") }, {}, {}, {}, {} },
        { QStringLiteral("Lines"), QStringLiteral(R"(SELECT * FROM "Lines")"), { QStringLiteral("Position") },
            QStringLiteral("Orders"), { QStringLiteral("Number") }, { QStringLiteral("Order") }, {} } };
    t.mainView = QStringLiteral("Orders");
    const int orderBand = t.addBand(BandKind::Detail);
    const int lineBand = t.addBand(BandKind::Detail, QStringLiteral("Lines"));
    t.addElement(
        orderBand, text(ElementKind::Expression, QStringLiteral("'PO ' + F('Number') + ' ' + F('Vendor')"), 0, 60));
    t.addElement(lineBand, text(ElementKind::Field, QStringLiteral("Item"), 10));
    Element count = text(ElementKind::Field, QStringLiteral("Item"), 50);
    count.dataView = QStringLiteral("Lines");
    count.aggregate = Aggregate::Count;
    t.addElement(t.addBand(BandKind::Summary), count);

    EXPECT_EQ(generate(t).pageTexts(0),
        (QStringList { "PO 1 SYS", "Eggs", "Milk", "PO 2 ACME", "Salt", "PO 3 SYS", "Flour", "4" }));

    // A criterion on the master keeps its details to the orders left.
    SearchCriterion vendor;
    vendor.field = QStringLiteral("Vendor");
    vendor.values = QStringLiteral("SYS");
    EXPECT_EQ(
        generate(t, { vendor }).pageTexts(0), (QStringList { "PO 1 SYS", "Eggs", "Milk", "PO 3 SYS", "Flour", "3" }));
}

TEST_P(ReportGeneratorTest, NamesTheFieldItsDataLacks)
{
    struct Case
    {
        const char *what;
        std::function<void(ReportTemplate &)> change;
        std::function<QList<SearchCriterion>()> criteria;
    };
    const QList<Case> cases {
        { "a field element",
            [](ReportTemplate &t) {
                t.addElement(t.findBand(BandKind::Detail), text(ElementKind::Field, QStringLiteral("Colour"), 80));
            },
            [] { return QList<SearchCriterion>(); } },
        { "an expression",
            [](ReportTemplate &t) {
                t.addElement(
                    t.findBand(BandKind::Detail), text(ElementKind::Expression, QStringLiteral("F('Colour')"), 80));
            },
            [] { return QList<SearchCriterion>(); } },
        { "a group", [](ReportTemplate &t) { t.groups[0].field = QStringLiteral("Colour"); },
            [] { return QList<SearchCriterion>(); } },
        { "a chart",
            [](ReportTemplate &t) {
                Element chart;
                chart.kind = ElementKind::Chart;
                chart.rect = QRectF(0, 0, 80, 60);
                chart.xField = QStringLiteral("Qty");
                chart.yField = QStringLiteral("Colour");
                t.addElement(t.findBand(BandKind::Summary), chart);
            },
            [] { return QList<SearchCriterion>(); } },
        { "a sort field", [](ReportTemplate &t) { t.dataViews[0].orderBy = { QStringLiteral("Colour") }; },
            [] { return QList<SearchCriterion>(); } },
        { "a criterion", [](ReportTemplate &) {},
            [] {
                SearchCriterion c;
                c.field = QStringLiteral("Colour");
                c.values = QStringLiteral("red");
                return QList<SearchCriterion> { c };
            } },
    };
    for (const Case &c : cases) {
        ReportTemplate t = stockByCategory(200);
        c.change(t);
        try {
            generate(t, c.criteria());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const MissingFieldError &e) {
            EXPECT_EQ(e.field(), QStringLiteral("Colour")) << c.what;
            EXPECT_EQ(e.message(), QStringLiteral("Column not found: Colour")) << c.what;
        }
    }
}

// A chart in the summary: every row a point, placed on round axes that take in every point and
// both dividing lines, which come from the band's current row (the last: Spices, Salt).
TEST_P(ReportGeneratorTest, ChartsEveryRowOnRoundAxesWithItsDividingLines)
{
    ReportTemplate t = stockByCategory(200);
    Element chart;
    chart.kind = ElementKind::Chart;
    chart.rect = QRectF(0, 0, 90, 80);
    chart.xField = QStringLiteral("Qty");
    chart.yField = QStringLiteral("Cost");
    chart.labelField = QStringLiteral("Item");
    chart.xLineField = QStringLiteral("Qty");
    chart.yLineField = QStringLiteral("Cost");
    chart.xTitle = QStringLiteral("Quantity");
    chart.yTitle = QStringLiteral("Cost");
    chart.quadrants = QStringLiteral("few dear;many dear;few cheap;many cheap");
    chart.color = QColor(Qt::darkBlue);
    chart.font.family = QStringLiteral("DejaVu Sans");
    chart.font.pointSize = 6;
    const int summary = t.findBand(BandKind::Summary);
    t.bands[summary].height = 80;
    t.addElement(summary, chart);
    const Document doc = generate(t);
    ASSERT_EQ(doc.pageCount(), 1);

    const QList<DisplayItem> &items = doc.pages[0].items;
    QRectF plot;
    QList<QPointF> dots;
    QList<QLineF> dividing;
    for (const DisplayItem &i : items) {
        if (i.type == DisplayItem::Type::Rectangle && !i.fillColor.isValid() && plot.isNull())
            plot = i.rect;
        else if (i.type == DisplayItem::Type::Rectangle && i.fillColor == QColor(Qt::darkBlue))
            dots.append(i.rect.center());
        else if (i.type == DisplayItem::Type::Line && i.color == QColor(Qt::darkBlue))
            dividing.append(QLineF(i.rect.topLeft(), i.rect.bottomRight()));
    }
    ASSERT_FALSE(plot.isNull());
    // Quantities 1 to 10 on 0..10 by 2, costs 0.50 to 6.10 on 0..8 by 2.
    const auto at = [&plot](double qty, double cost) {
        return QPointF(plot.left() + qty / 10 * plot.width(), plot.bottom() - cost / 8 * plot.height());
    };
    const QList<QPointF> expected { at(2, 3.5), at(1, 4.25), at(6, 1), at(1, 2), at(10, 0.5), at(1, 6.1), at(3, 0.75) };
    ASSERT_EQ(dots.size(), expected.size());
    for (const QPointF &e : expected)
        EXPECT_TRUE(
            std::any_of(dots.begin(), dots.end(), [&e](const QPointF &d) { return QLineF(d, e).length() < 1e-6; }))
            << e.x() << "," << e.y();
    ASSERT_EQ(dividing.size(), 2);
    EXPECT_NEAR(dividing[0].x1(), at(3, 0).x(), 1e-6);
    EXPECT_NEAR(dividing[0].dx(), 0, 1e-6);
    EXPECT_NEAR(dividing[0].length(), plot.height(), 1e-6);
    EXPECT_NEAR(dividing[1].y1(), at(0, 0.75).y(), 1e-6);
    EXPECT_NEAR(dividing[1].length(), plot.width(), 1e-6);
    EXPECT_TRUE(plot.top() >= 0 && plot.bottom() <= doc.page.pageSize().height());

    const QStringList texts = doc.pageTexts(0);
    for (const char *text :
        { "0", "2", "4", "6", "8", "10", "Quantity", "Cost", "few dear", "many cheap", "Onion", "Pepper" })
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
}

TEST_P(ReportGeneratorTest, StretchingTextPushesWhatFollowsDown)
{
    ReportTemplate t = stockByCategory(200);
    const int detail = t.findBand(BandKind::Detail);
    Element note = text(ElementKind::Expression,
        QStringLiteral("F('Item') == 'Milk' ? 'whole milk, two percent milk, '"
                       " + 'skim milk and buttermilk from the creamery' : ''"),
        100, 20);
    note.stretch = true;
    t.addElement(detail, note);
    const Document doc = generate(t);
    const QList<DisplayItem> &items = doc.pages[0].items;
    const auto top = [&items](const QString &text) {
        for (const DisplayItem &i : items)
            if (i.text == text)
                return i.rect.top();
        return -1.0;
    };
    // A one-line row is 6 mm; Milk's wrapped note makes its row taller and moves the next row down.
    EXPECT_NEAR(top(QStringLiteral("Cream")) - top(QStringLiteral("Butter")), 6, 1e-6);
    EXPECT_GT(top(QStringLiteral("17.25")) - top(QStringLiteral("Milk")), 6 + 3);
    for (const DisplayItem &i : items)
        if (i.text.startsWith(QLatin1String("whole milk"))) {
            EXPECT_TRUE(i.wordWrap);
            EXPECT_GT(i.rect.height(), 5);
        }
}

TEST_P(ReportGeneratorTest, AFaultyExpressionNamesItsElement)
{
    ReportTemplate t = stockByCategory(200);
    Element broken = text(ElementKind::Expression, QStringLiteral("F('Qty') *"), 80);
    broken.name = QStringLiteral("Extended");
    t.addElement(t.findBand(BandKind::Detail), broken);
    try {
        generate(t);
        ADD_FAILURE() << "no error";
    } catch (const MissingFieldError &) {
        ADD_FAILURE() << "not a missing field";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("\"Extended\""))) << e.message().toStdString();
    }
}

// An expression that never ends: the run stops at the time limit with an error naming the
// report and the element, or as cancelled once the caller's progress answers false.
TEST_P(ReportGeneratorTest, AnExpressionThatNeverEndsIsStopped)
{
    ReportTemplate t = stockByCategory(200);
    Element endless = text(ElementKind::Expression, QStringLiteral("(function() { while (true) {} })()"), 80);
    endless.name = QStringLiteral("Extended");
    t.addElement(t.findBand(BandKind::Detail), endless);
    DatabaseDataSource source(db);

    GenerateOptions limited;
    limited.scriptTimeLimit = std::chrono::milliseconds(200);
    try {
        ReportGenerator(t, source).generate(limited);
        ADD_FAILURE() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("The report \"Stock by Category\" was stopped: the script of \"Extended\" ran for more "
                           "than 0.2 seconds."));
    }

    GenerateOptions cancelled;
    int asked = 0;
    cancelled.progress = [&asked](qint64, qint64) { return ++asked < 2; };
    const Document doc = ReportGenerator(t, source).generate(cancelled);
    EXPECT_TRUE(doc.cancelled);
    EXPECT_EQ(asked, 2);
}

TEST_P(ReportGeneratorTest, AnEmptyResultIsMarkedNoData)
{
    SearchCriterion none;
    none.field = QStringLiteral("Category");
    none.values = QStringLiteral("Bakery");
    const Document doc = generate(stockByCategory(200), { none });
    EXPECT_TRUE(doc.noData);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].items.isEmpty());
}

// A report whose one view (`view`) is the statement, a field of it on each line.
ReportTemplate oneViewReport(
    const QString &name, const QString &sql, const QString &field, const QString &view = QStringLiteral("Numbers"))
{
    ReportTemplate t;
    t.name = name;
    DataView v;
    v.name = view;
    v.sql = sql;
    t.dataViews = { v };
    t.mainView = v.name;
    t.addElement(t.addBand(BandKind::Detail), text(ElementKind::Field, field, 0));
    return t;
}

// Data that never ends (a recursive view, as an imported template may hold): the run reports
// its reading as it goes (rows read, total not known yet), stops when the user cancels, and
// stops with an error naming the limit once it has read more rows than it allows. Either way
// the connection is fit for the next statement.
TEST_P(ReportGeneratorTest, DataThatNeverEndsStopsOnCancelOrAtTheRowLimit)
{
    const ReportTemplate t = oneViewReport(QStringLiteral("Endless"),
        QStringLiteral(
            R"(WITH RECURSIVE "r"("N") AS (SELECT 1 UNION ALL SELECT "N" + 1 FROM "r") SELECT "N" FROM "r")"),
        QStringLiteral("N"));
    DatabaseDataSource source(db);

    GenerateOptions cancelling;
    qint64 read = 0;
    cancelling.progress = [&](qint64 done, qint64 total) {
        if (total == 0)
            read = done;
        return done < 5000; // the user presses Cancel
    };
    const Document cancelled = ReportGenerator(t, source).generate(cancelling);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.pageCount(), 0);
    EXPECT_EQ(read, 5000);

    GenerateOptions limited;
    limited.rowLimit = 3000;
    try {
        ReportGenerator(t, source).generate(limited);
        ADD_FAILURE() << "the run did not stop";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("3000"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("\"Numbers\""))) << e.message().toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Stock")")).toInt(), 7);
}

// Rows of long texts without end stop at the bytes a run may hold, long before the row limit,
// without the run holding much more than that.
TEST_P(ReportGeneratorTest, WideDataStopsAtTheByteLimit)
{
    const ReportTemplate t = oneViewReport(QStringLiteral("Wide"), testsupport::endlessWideStatement(engine(), 200000),
        QStringLiteral("n"), QStringLiteral("Texts"));
    DatabaseDataSource source(db);
    GenerateOptions options;
    options.byteLimit = qint64(16) << 20;
    options.rowLimit = 1000; // low only so that a run without a byte bound ends too
    const testsupport::PeakMemory memory;
    try {
        ReportGenerator(t, source).generate(options);
        ADD_FAILURE() << "the run did not stop";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("The report \"Wide\" was stopped: its data view \"Texts\" gives more data than a report may "
                           "hold (16 MB in all). Check the data view's SQL."));
    }
    EXPECT_LT(memory.grownMegabytes(), 200);
}

// A text is counted at two bytes for each character, as it is held (a text of a million
// characters takes two megabytes): a bound just at those bytes stops the run, one a few
// kilobytes above them, room for what holds the row, lets it through.
TEST_P(ReportGeneratorTest, ATextCountsTwoBytesForEachCharacterAgainstTheByteLimit)
{
    constexpr qint64 Chars = 1'000'000;
    const QString text = engine() == db::Engine::Postgres ? QStringLiteral("repeat('x', %1)").arg(Chars)
                                                          : QStringLiteral("printf('%.*c', %1, 'x')").arg(Chars);
    const ReportTemplate t = oneViewReport(
        QStringLiteral("Texts"), QStringLiteral(R"(SELECT 1 AS "n", %1 AS "Text")").arg(text), QStringLiteral("n"));
    const struct
    {
        const char *name;
        qint64 byteLimit;
        bool stopped;
    } cases[] = {
        { "the text's two bytes for each character", 2 * Chars, true },
        { "room for the row beside them", 2 * Chars + 4096, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseDataSource source(db);
        GenerateOptions options;
        options.byteLimit = c.byteLimit;
        try {
            const Document doc = ReportGenerator(t, source).generate(options);
            EXPECT_FALSE(c.stopped) << "the text was counted at fewer bytes than it takes";
            EXPECT_EQ(doc.pageCount(), 1);
        } catch (const ReportError &e) {
            EXPECT_TRUE(c.stopped) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("gives more data than a report may hold")))
                << e.message().toStdString();
        }
    }
}

// One step of the view that makes a value larger than the run may hold in all fails the run there,
// naming the bound, instead of making the value first (which no time limit or Cancel can stop).
// PostgreSQL's server makes the value and sends it, and the run fails as it comes.
TEST_P(ReportGeneratorTest, AValueLargerThanTheRunMayHoldFailsAtTheStepThatMakesIt)
{
    const ReportTemplate t = oneViewReport(
        QStringLiteral("Large"), testsupport::largeValueStatement(engine(), 3000, 32 << 20), QStringLiteral("n"));
    DatabaseDataSource source(db);
    GenerateOptions options;
    options.byteLimit = qint64(1) << 20;
    const testsupport::PeakMemory memory;
    try {
        ReportGenerator(t, source).generate(options);
        ADD_FAILURE() << "the run did not stop";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("The data of the report cannot be read: A value of the rows is larger than 1 MB, the most "
                           "that one value may take."));
    }
    if (engine() == db::Engine::Sqlite) {
        EXPECT_LT(memory.grownMegabytes(), 32) << "the value was made";
    }
}

TALVENMARK_ON_BOTH_ENGINES(ReportGeneratorTest);

struct DataStopCase
{
    const char *name;
    bool sorted; // the database sorts the endless set first
    bool cancelled; // else the run is printed: its progress never cancels, and the time limit holds
};

const std::vector<DataStopCase> &dataStopCases()
{
    static const std::vector<DataStopCase> all {
        { "CancelledWhileTheDatabaseWorks", false, true },
        { "CancelledWhileTheDatabaseSorts", true, true },
        { "PrintedUntilTheTimeLimit", false, false },
        { "PrintedSortedUntilTheTimeLimit", true, false },
    };
    return all;
}

class ReportDataStop : public testsupport::EngineCaseTest
{
};

std::string caseName(
    const ::testing::TestParamInfo<std::tuple<db::Engine, std::size_t>> &info, const char *(*name)(std::size_t))
{
    return db::engineName(std::get<0>(info.param)).toStdString() + "_" + name(std::get<1>(info.param));
}

} // namespace

// A view whose first row never comes: Cancel (pressed by a timer while the progress call lets
// the events through) ends the run as cancelled; a print, whose progress never cancels, ends
// at the run's time limit with an error naming it. Either way soon, and on PostgreSQL the server
// is not left working on the statement.
TEST_P(ReportDataStop, AViewThatNeverGivesARowStops)
{
    const DataStopCase &c = dataStopCases()[caseIndex()];
    const ReportTemplate t
        = oneViewReport(QStringLiteral("Nothing"), testsupport::endlessRowlessStatement(c.sorted), QStringLiteral("n"));
    const qint64 backend = engine() == db::Engine::Postgres ? testsupport::pgBackend(db) : 0;
    DatabaseDataSource source(db);
    GenerateOptions options;
    bool cancel = false;
    if (c.cancelled) {
        options.progress = [&cancel](qint64, qint64) {
            QCoreApplication::processEvents();
            return !cancel;
        };
        QTimer::singleShot(300, [&cancel] { cancel = true; });
    } else {
        options.progress = [](qint64, qint64) { return true; };
        options.dataTimeLimit = std::chrono::milliseconds(300);
    }
    QElapsedTimer clock;
    clock.start();
    try {
        const Document doc = ReportGenerator(t, source).generate(options);
        EXPECT_TRUE(c.cancelled) << "a print has nobody to cancel it";
        EXPECT_TRUE(doc.cancelled);
        EXPECT_EQ(doc.pageCount(), 0);
    } catch (const ReportError &e) {
        EXPECT_FALSE(c.cancelled) << e.message().toStdString();
        EXPECT_EQ(e.message(),
            QStringLiteral("The report \"Nothing\" was stopped: reading its data view \"Numbers\" took longer than a "
                           "report may take to read its data (0.3 seconds). Check the data view's SQL."));
    }
    EXPECT_LT(clock.elapsed(), 20000) << "it went on long after it was told to stop";
    if (engine() == db::Engine::Postgres) {
        EXPECT_TRUE(testsupport::pgBackendIdle(openAnother(), backend, std::chrono::seconds(30)))
            << "the server still runs the view";
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportDataStop,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, dataStopCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return dataStopCases()[i].name; }); });

namespace {

struct DataFailureCase
{
    const char *name;
    int failingRow;
};

const std::vector<DataFailureCase> &dataFailureCases()
{
    static const std::vector<DataFailureCase> all {
        { "OnTheSeventhRow", 7 },
        { "AfterSomeBatches", 3000 },
    };
    return all;
}

class ReportDataFailure : public testsupport::EngineCaseTest
{
};

} // namespace

// A view that fails at a row fails the run with the database's words, as the report error the
// generator promises: never a shorter report as if the rows had ended there.
TEST_P(ReportDataFailure, FailsTheRunWithTheDatabasesError)
{
    const DataFailureCase &c = dataFailureCases()[caseIndex()];
    const ReportTemplate t = oneViewReport(
        QStringLiteral("Overflow"), testsupport::failingAtRowStatement(c.failingRow), QStringLiteral("n"));
    DatabaseDataSource source(db);
    try {
        const Document doc = ReportGenerator(t, source).generate();
        ADD_FAILURE() << "a report of " << doc.pageCount() << " pages";
    } catch (const ReportError &e) {
        const QString words = engine() == db::Engine::Sqlite ? QStringLiteral("integer overflow")
                                                             : QStringLiteral("bigint out of range");
        EXPECT_TRUE(e.message().contains(words)) << e.message().toStdString();
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "not a report error: " << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportDataFailure,
    ::testing::Combine(::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
        ::testing::Range<std::size_t>(0, dataFailureCases().size())),
    [](const auto &info) { return caseName(info, [](std::size_t i) { return dataFailureCases()[i].name; }); });
