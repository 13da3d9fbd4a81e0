// A report template's SQL comes from report files that may have been imported from anywhere:
// it is run as exactly one statement, so text that carries a second one fails and changes
// nothing, whether or not criteria values are bound; the SQL editor's test run of a view whose
// rows never come ends at its time limit.
#include "platform/db/Schema.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/ReportGenerator.h"
#include "reports/engine/DatabaseDataSource.h"
#include "tests/support/ReadingData.h"
#include "tests/support/TestDatabase.h"

using namespace report;

namespace {

class TemplateStatementTest : public testsupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        using namespace db::layout;
        db::createTable(db, { QStringLiteral("Stock"), { integer("Id"), string("Item", 30) }, {} });
        for (int id = 1; id <= 3; ++id)
            db.exec(QStringLiteral(R"(INSERT INTO "Stock" ("Id", "Item") VALUES (?, ?))"),
                { id, QStringLiteral("Item %1").arg(id) });
    }

    int stockRows() const { return db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Stock")")).toInt(); }

    Document generate(const QString &sql, bool withCriterion)
    {
        ReportTemplate t;
        t.dataViews = { { QStringLiteral("Stock"), sql, { QStringLiteral("Id") }, {}, {}, {}, {} } };
        t.mainView = QStringLiteral("Stock");
        Element id;
        id.kind = ElementKind::Field;
        id.field = QStringLiteral("Id");
        id.rect = QRectF(0, 0, 20, 5);
        t.addElement(t.addBand(BandKind::Detail), id);
        GenerateOptions options;
        if (withCriterion) {
            SearchCriterion c;
            c.field = QStringLiteral("Id");
            c.op = SearchOperator::GreaterThan;
            c.values = QStringLiteral("0");
            c.type = FieldType::Integer;
            options.criteria = { c };
        }
        DatabaseDataSource source(db);
        return ReportGenerator(t, source).generate(options);
    }
};

// The generator wraps a view's SQL in its own SELECT; this text closes that SELECT, deletes,
// and opens another, so that the whole is valid SQL of three statements.
const QString deleteBetweenSelects = QStringLiteral(
    R"(SELECT "Id" FROM "Stock") AS "x"; DELETE FROM "Stock"; SELECT * FROM (SELECT "Id" FROM "Stock")");

} // namespace

TEST_P(TemplateStatementTest, ATemplateWithATrailingStatementFailsAndChangesNothing)
{
    for (const bool withCriterion : { false, true }) {
        SCOPED_TRACE(withCriterion ? "with a criterion" : "without criteria");
        try {
            generate(deleteBetweenSelects, withCriterion);
            ADD_FAILURE() << "the report ran";
        } catch (const ReportError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("multiple"))) << error.message().toStdString();
        }
        EXPECT_EQ(stockRows(), 3);
    }
}

TEST_P(TemplateStatementTest, TheDataSourceRunsOneStatementOnly)
{
    DatabaseDataSource source(db);
    const QString twoStatements = QStringLiteral(R"(SELECT "Id" FROM "Stock" WHERE "Id" > ?; DELETE FROM "Stock")");
    for (const bool bound : { false, true }) {
        SCOPED_TRACE(bound ? "with a bound value" : "without bound values");
        const QString sql
            = bound ? twoStatements : QString(twoStatements).replace(QStringLiteral("?"), QStringLiteral("0"));
        EXPECT_THROW(source.query(sql, bound ? QVariantList { 0 } : QVariantList {}), ReportError);
        EXPECT_EQ(stockRows(), 3);
    }
    // Bound values stay values, whatever they hold.
    {
        const QString tricky = QStringLiteral("Item 2'; DELETE FROM \"Stock\"; --");
        std::unique_ptr<RowCursor> cursor
            = source.query(QStringLiteral(R"(SELECT "Id" FROM "Stock" WHERE "Item" <> ? AND "Item" <> ?)"),
                { tricky, QStringLiteral("Item 2") });
        int rows = 0;
        while (cursor->next())
            ++rows;
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(stockRows(), 3);
    }
    // One statement, with or without its closing semicolon, still reads.
    for (const QString &sql : { QStringLiteral(R"(SELECT "Id" FROM "Stock" WHERE "Id" > 1)"),
             QStringLiteral(R"(SELECT "Id" FROM "Stock" WHERE "Id" > 1; )") }) {
        std::unique_ptr<RowCursor> cursor = source.query(sql, {});
        int rows = 0;
        while (cursor->next())
            ++rows;
        EXPECT_EQ(rows, 2) << sql.toStdString();
    }
}

// The SQL editor's test run: a view's first rows, and nothing but the view is run.
TEST_P(TemplateStatementTest, ATestRunShowsTheFirstRowsOfTheViewAndRunsNothingElse)
{
    const QString view = QStringLiteral(R"(SELECT "Id", "Item" FROM "Stock" ORDER BY "Id")");
    const struct
    {
        const char *name;
        QString sql;
        int maxRows;
        int rows; // -1: the run fails
    } cases[] = {
        { "fewer rows than the view has", view, 2, 2 },
        { "more rows than the view has", view, 20, 3 },
        { "a limit below zero asks for none", view, -1, 0 },
        { "text after the view's SELECT", deleteBetweenSelects, 20, -1 },
        { "a missing table", QStringLiteral(R"(SELECT "Id" FROM "NoSuchTable")"), 20, -1 },
    };
    DatabaseDataSource source(db);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ViewTestRun run = source.testRun(c.sql, c.maxRows);
        if (c.rows < 0) {
            EXPECT_TRUE(run.failed());
            EXPECT_TRUE(run.rows.isEmpty());
        } else {
            EXPECT_EQ(run.error.toStdString(), "");
            EXPECT_EQ(run.columns, (QStringList { "Id", "Item" }));
            ASSERT_EQ(run.rows.size(), c.rows);
            if (c.rows > 0) {
                EXPECT_EQ(run.rows.first(), (QVariantList { 1, QStringLiteral("Item 1") }));
            }
        }
        EXPECT_EQ(stockRows(), 3);
    }
}

// A test run of a view whose rows never come ends at its time limit, saying so.
TEST_P(TemplateStatementTest, ATestRunOfAViewWithoutRowsEndsAtItsTimeLimit)
{
    DatabaseDataSource source(db);
    const ViewTestRun run
        = source.testRun(testsupport::endlessRowlessStatement(false), 20, std::chrono::milliseconds(300));
    EXPECT_EQ(run.error.toStdString(), "The data view was stopped: its rows did not all come within 0.3 seconds.");
    EXPECT_TRUE(run.rows.isEmpty());
    EXPECT_EQ(stockRows(), 3);
}

TALVENMARK_ON_BOTH_ENGINES(TemplateStatementTest);
