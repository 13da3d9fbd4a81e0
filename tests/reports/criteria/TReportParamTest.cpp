// Criteria lines: how they are written and split, read back by field, and what they add to a
// report engine.
#include "reports/criteria/TReportParam.h"

#include "platform/db/Schema.h"
#include "platform/report/ReportEngine.h"
#include "reports/engine/DatabaseDataSource.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using report::SearchOperator;

TEST(TReportParam, LinesSplitFromTheLeftAtEachSemicolon)
{
    struct Case
    {
        const char *line;
        QStringList fields;
    };
    // A line's fields are pipeline, field, alias, operator code, values and a T/F mandatory flag.
    // Every ";" splits, and an empty piece after the final ";" is dropped, so "a;b;c" and "a;b;c;"
    // both give three fields while ";;" gives two empty ones.
    const QList<Case> cases {
        { "PurchaseOrders;Number;PO Number;0;1042;F;", { "PurchaseOrders", "Number", "PO Number", "0", "1042", "F" } },
        { ";Number;;0;7;T;", { "", "Number", "", "0", "7", "T" } },
        { "a;b;c", { "a", "b", "c" } },
        { "a;b;c;8;1;10;F;", { "a", "b", "c", "8", "1", "10", "F" } }, // a ";" inside values ends the field
        { "", {} },
        { ";;", { "", "" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TReportParam::splitLine(QString::fromLatin1(c.line)), c.fields) << c.line;

    TReportParam param;
    // AddCriteria writes one line per call: ctEqual is written as 0, ctBetween as 8, and mandatory
    // true as T. The whole parameter compares equal to its list of lines.
    param.AddCriteria(QStringLiteral("PurchaseOrders"), QStringLiteral("Number"), QStringLiteral("PO Number"), ctEqual,
        QStringLiteral("1042"), false);
    param.AddCriteria(QStringLiteral("InventoryTransactions"), QStringLiteral("Batch Number"),
        QStringLiteral("Batch Number"), ctBetween, QStringLiteral("3,9"), true);
    EXPECT_EQ(param,
        (QStringList {
            "PurchaseOrders;Number;PO Number;0;1042;F;", "InventoryTransactions;Batch Number;Batch Number;8;3,9;T;" }));
}

TEST(TReportParam, ReadsValuesBackByField)
{
    TReportParam param;
    // Three lines for the field: the first exact-case "Number" holds "12a", a later one holds 99,
    // and "number" in lower case holds 5.
    param << QStringLiteral(";Number;;0;12a;F;") << QStringLiteral(";Number;;0;99;F;")
          << QStringLiteral(";number;;0;5;F;");
    // Extra lines, each with field and value named after a test value and with the empty one named
    // "empty". They follow the Number lines and do not change the reads below.
    for (const char *v : { "t", "T", "tru", "True", "true;t", "yes", "1", "false", "" })
        param << QStringLiteral(";%1;;0;%1;F;")
                     .arg(QString::fromLatin1(v).isEmpty() ? QStringLiteral("empty") : QString::fromLatin1(v));
    // The first line of a field counts; the field is matched in its exact case.
    EXPECT_EQ(param.GetValueAsString(QStringLiteral("Number")), QStringLiteral("12a"));
    // Only the first "Number" line is read, and "12a" is not a whole integer, so the result is 0
    // rather than 12 or 99.
    EXPECT_EQ(param.GetValueAsInteger(QStringLiteral("Number")), 0);
    EXPECT_EQ(param.GetValueAsInteger(QStringLiteral("number")), 5);
    // A field with no line gives a null string and the integer 0.
    EXPECT_EQ(param.GetValueAsString(QStringLiteral("Absent")), QString());
    EXPECT_EQ(param.GetValueAsInteger(QStringLiteral("Absent")), 0);

    TReportParam booleans;
    struct Case
    {
        const char *value;
        bool result;
    };
    // Going by these cases, "t", "T", "tru" and "True" read as true, while "yes", "1", "false" and
    // an empty value read as false.
    for (const Case &c : { Case { "t", true }, Case { "T", true }, Case { "tru", true }, Case { "True", true },
             Case { "yes", false }, Case { "1", false }, Case { "false", false }, Case { "", false } }) {
        booleans.clear();
        booleans << QStringLiteral(";Flag;;0;%1;F;").arg(QString::fromLatin1(c.value));
        EXPECT_EQ(booleans.GetValueAsBoolean(QStringLiteral("Flag")), c.result) << c.value;
    }
    // "true;t" cannot come back through a line (";" ends the field), but the rule takes it.
    booleans.clear();
    booleans << QStringLiteral(";Flag;;0;true;t;F;");
    EXPECT_TRUE(booleans.GetValueAsBoolean(QStringLiteral("Flag")));
}

TEST(TReportParam, AddsItsLinesAsCriteriaOfTheReport)
{
    report::ReportEngine engine;
    report::ReportTemplate t;
    // "Stock" is the main view, which a line with an empty pipeline is given to.
    t.mainView = QStringLiteral("Stock");
    engine.setTemplate(t);

    TReportParam param;
    param.AddCriteria(QStringLiteral("PurchaseOrders"), QStringLiteral("Number"), QStringLiteral("PO Number"), ctEqual,
        QStringLiteral("1042"), false);
    param.AddCriteria(
        QString(), QStringLiteral("Category"), QString(), ctInList, QStringLiteral("Dairy,Produce"), true);
    // Of the last three lines, the one without a field and the "Yesterday" date line add nothing.
    // The "TODAY" line becomes one criterion, so three are expected in all.
    param.AddCriteria(QStringLiteral("Stock"), QString(), QString(), ctEqual, QStringLiteral("ignored"), false);
    param.AddCriteria(
        QStringLiteral("Stock"), QStringLiteral("Counted"), QString(), ctDate, QStringLiteral("TODAY"), false);
    param.AddCriteria(
        QStringLiteral("Stock"), QStringLiteral("Counted"), QString(), ctDate, QStringLiteral("Yesterday"), false);
    // The server clock is passed as a function. Its time is just before midnight, yet the
    // criterion still takes only the date, 2025-03-14.
    const QDateTime server(QDate(2025, 3, 14), QTime(23, 59, 58));
    param.CreateSearchCriteria(engine, [server] { return server; });

    EXPECT_FALSE(engine.searchDialogEnabled()) << "the caller's criteria switch the dialog off";
    const QList<report::SearchCriterion> added = engine.addedCriteria();
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added[0].dataView, QStringLiteral("PurchaseOrders"));
    EXPECT_EQ(added[0].alias, QStringLiteral("PO Number"));
    EXPECT_EQ(added[0].values, QStringLiteral("1042"));
    EXPECT_FALSE(added[0].mandatory);
    EXPECT_EQ(added[1].dataView, QStringLiteral("Stock")) << "an empty pipeline is the main view";
    EXPECT_EQ(added[1].op, SearchOperator::InList);
    EXPECT_TRUE(added[1].mandatory);
    EXPECT_EQ(added[2].op, SearchOperator::Equal) << "today is equal to the server's date";
    EXPECT_EQ(added[2].values, QStringLiteral("2025-03-14"));

    report::ReportEngine untouched;
    untouched.setTemplate(t);
    // With IsSQL set, CreateSearchCriteria adds no criteria to the engine.
    param.IsSQL = true;
    param.CreateSearchCriteria(untouched, [server] { return server; });
    EXPECT_TRUE(untouched.addedCriteria().isEmpty());
}

namespace {

// Kitchen tickets: each line of an order with the order's number and its own, and the
// order-item number the register gives it.
report::ReportTemplate ticketReport()
{
    report::ReportTemplate t;
    report::DataView v;
    v.name = QStringLiteral("Tickets");
    v.sql = QStringLiteral(R"(SELECT "Number", "Line Number", "OrderItemNumber", "Item" FROM "Tickets")");
    v.orderBy = { QStringLiteral("Item") };
    // Each field is given as name, type, an empty member, table and table field. Number and Line
    // Number both point at a "Number" table field, one in Order and one in OrderItems.
    v.fields = { { QStringLiteral("Number"), report::FieldType::Integer, {}, QStringLiteral("Order"),
                     QStringLiteral("Number") },
        { QStringLiteral("Line Number"), report::FieldType::Integer, {}, QStringLiteral("OrderItems"),
            QStringLiteral("Number") },
        { QStringLiteral("OrderItemNumber"), report::FieldType::Integer } };
    t.dataViews = { v };
    t.mainView = v.name;
    return t;
}

} // namespace

// A line for "OrderItemNumber" also selects, by OR, the main view's second field that is a
// "Number" (here the order line's own number), for the same values.
TEST(TReportParam, AnOrderItemNumberAlsoSelectsTheSecondNumberOfTheMainView)
{
    struct Case
    {
        const char *why;
        QString pipeline;
        // The test overwrites the first two fields' table fields from here. A view with only one
        // "Number" table field gets no extra criterion.
        QStringList numberFields; // table fields of the view's first two fields
        int added;
        QString extraField;
        bool orWithPrevious;
    };
    // On the main view, the extra criterion on Line Number is ORed with the line's own. Named on
    // the "Kitchen" pipeline it is still added on Tickets, but not ORed.
    const QList<Case> cases {
        { "on the main view", QString(), { "Number", "Number" }, 2, QStringLiteral("Line Number"), true },
        { "on another view", QStringLiteral("Kitchen"), { "Number", "Number" }, 2, QStringLiteral("Line Number"),
            false },
        { "a view with one Number", QString(), { "Number", "Line" }, 1, QString(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        report::ReportTemplate t = ticketReport();
        t.dataViews[0].fields[0].tableField = c.numberFields[0];
        t.dataViews[0].fields[1].tableField = c.numberFields[1];
        report::ReportEngine engine;
        engine.setTemplate(t);
        TReportParam param;
        param.AddCriteria(
            c.pipeline, QStringLiteral("OrderItemNumber"), QString(), ctEqual, QStringLiteral("7,9"), false);
        // An empty clock is passed because no line here is a date.
        param.CreateSearchCriteria(engine, {});
        const QList<report::SearchCriterion> added = engine.addedCriteria();
        ASSERT_EQ(added.size(), c.added);
        EXPECT_EQ(added[0].field, QStringLiteral("OrderItemNumber"));
        EXPECT_FALSE(added[0].orWithPrevious);
        if (c.added < 2)
            continue;
        EXPECT_EQ(added[1].dataView, QStringLiteral("Tickets"));
        EXPECT_EQ(added[1].field, c.extraField);
        // The extra criterion uses InList with the same values, even though the line was written
        // with ctEqual.
        EXPECT_EQ(added[1].op, SearchOperator::InList);
        EXPECT_EQ(added[1].values, QStringLiteral("7,9"));
        EXPECT_EQ(added[1].orWithPrevious, c.orWithPrevious);
    }

    // Without a main view there is no field to select.
    report::ReportTemplate noView = ticketReport();
    // With no main view, only the line's own criterion is added.
    noView.mainView.clear();
    report::ReportEngine engine;
    engine.setTemplate(noView);
    TReportParam param;
    param.AddCriteria(
        QStringLiteral("Tickets"), QStringLiteral("OrderItemNumber"), QString(), ctEqual, QStringLiteral("7"), false);
    param.CreateSearchCriteria(engine, {});
    EXPECT_EQ(engine.addedCriteria().size(), 1);
}

namespace {

db::TableLayout ticketsTable()
{
    using namespace db::layout;
    return { QStringLiteral("Tickets"),
        { integer("Number"), integer("Line Number"), integer("OrderItemNumber"), string("Item", 20) }, {} };
}

class OrderItemNumberTest : public testsupport::TableTest
{
protected:
    // Rows are (Number, Line Number, OrderItemNumber, Item). With 7 as the value, Bread matches by
    // order-item number, and Soup and Tea match by line number. Cake matches only by order number,
    // so it is left out.
    OrderItemNumberTest()
        : TableTest(ticketsTable(),
            { { 1, 7, 100, QStringLiteral("Soup") }, { 1, 8, 7, QStringLiteral("Bread") },
                { 2, 9, 101, QStringLiteral("Salad") }, { 7, 1, 102, QStringLiteral("Cake") },
                { 3, 7, 103, QStringLiteral("Tea") } })
    {
    }
};

} // namespace

// The report prints the rows whose order-item number or line number is given, whatever the
// order's own number; the template's other criteria still apply to all of them.
TEST_P(OrderItemNumberTest, PrintsTheRowsEitherNumberNames)
{
    report::ReportTemplate t = ticketReport();
    // A fixed template criterion that keeps Tea out, so the result also shows the template's
    // criteria still apply.
    report::SearchCriterion notTea;
    notTea.field = QStringLiteral("Item");
    notTea.op = SearchOperator::NotEqual;
    notTea.values = QStringLiteral("Tea");
    notTea.autoSearch = false;
    t.criteria = { notTea };
    report::Element item;
    item.kind = report::ElementKind::Field;
    item.field = QStringLiteral("Item");
    item.rect = QRectF(0, 0, 40, 5);
    t.addElement(t.addBand(report::BandKind::Detail), item);

    DatabaseDataSource source(db);
    report::ReportEngine engine(&source);
    engine.setTemplate(t);
    TReportParam param;
    param.AddCriteria(QString(), QStringLiteral("OrderItemNumber"), QString(), ctEqual, QStringLiteral("7"), false);
    param.CreateSearchCriteria(engine, {});
    const report::Document doc = engine.generate();
    QStringList printed;
    // Collects every printed text that is not empty, page by page, so only the Item fields count.
    for (const report::Page &page : doc.pages)
        for (const report::DisplayItem &i : page.items)
            if (!i.text.isEmpty())
                printed << i.text;
    // Bread comes before Soup because the view orders by Item.
    EXPECT_EQ(printed, (QStringList { "Bread", "Soup" }));
}

// Runs the parameterized fixture once per database engine.
TALVENMARK_ON_BOTH_ENGINES(OrderItemNumberTest);
