// The system's script functions: listed for the designer, and a template whose script calls
// them runs to its end on either engine, alone and through the report host's context.
#include "reports/script/ReportScriptFunctions.h"

#include "platform/report/ReportGenerator.h"
#include "platform/report/ScriptFunctions.h"
#include "reports/engine/DatabaseDataSource.h"
#include "tests/reports/ReportsFixture.h"

using namespace report;

namespace {

class ReportScriptFunctionsTest : public reporttest::ReportsTest
{
protected:
    // Builds the functions over a context whose two callbacks only record their calls: passValue
    // notes each name asked for and answers an empty text, and productionTemplateAdded counts its
    // calls and answers true.
    void SetUp() override
    {
        ReportsTest::SetUp();
        ReportScriptContext context;
        context.passValue = [this](const QString &name) {
            asked.append(name);
            return QString();
        };
        context.productionTemplateAdded = [this] {
            ++productionAsked;
            return true;
        };
        functions = reportScriptFunctions(context);
    }
    ScriptFunctions functions;
    // Names passed to passValue, in the order they were asked.
    QStringList asked;
    // How many times productionTemplateAdded was called.
    int productionAsked = 0;
};

TEST_P(ReportScriptFunctionsTest, AreListedUnderSpecialFunctions)
{
    QList<ScriptFunctionInfo> special;
    // Keeps the special functions in the order list() gives them, so the indexes checked below
    // depend on that order.
    for (const ScriptFunctionInfo &f : functions.list())
        if (f.category == QLatin1String("Special Functions"))
            special.append(f);
    ASSERT_EQ(special.size(), 2);
    EXPECT_EQ(special[0].name, QStringLiteral("GetProductionList"));
    EXPECT_EQ(special[0].signature,
        QStringLiteral("procedure GetProductionList(nTicket, nLineOrder : integer; aStringList: TStringList);"));
    // A procedure: no return value, but it takes parameters.
    EXPECT_FALSE(special[0].isFunction);
    EXPECT_TRUE(special[0].hasParams);
    EXPECT_EQ(special[1].name, QStringLiteral("GetReportPassValue"));
    EXPECT_EQ(special[1].signature, QStringLiteral("function GetReportPassValue(sFieldName : string) : string;"));
    EXPECT_TRUE(special[1].isFunction);
}

TEST_P(ReportScriptFunctionsTest, ATemplateCallingBothRunsToTheEnd)
{
    ReportTemplate t = reporttest::stockReport();
    // The list is joined after the call, so listAfter shows whether GetProductionList changed it;
    // the Summary expression below reads listAfter and pass.
    t.script = QStringLiteral("var list = ['first', 'second'];\n"
                              "GetProductionList(12, 3, list);\n"
                              "var listAfter = list.join('|');\n"
                              "var pass = GetReportPassValue('Store Name');\n");
    Element shown;
    shown.kind = ElementKind::Expression;
    shown.expression = QStringLiteral("'[' + pass + '] ' + listAfter + ' ' + typeof pass");
    shown.rect = QRectF(0, 0, 80, 5);
    t.addElement(t.addBand(BandKind::Summary), shown);

    DatabaseDataSource source(db);
    GenerateOptions options;
    options.functions = functions;
    const Document doc = ReportGenerator(t, source).generate(options);
    ASSERT_EQ(doc.pageCount(), 1);
    // "[]" shows pass is the empty text the context gave, "first|second" that the list came back
    // as it was, and "string" that pass is a text rather than undefined.
    EXPECT_EQ(doc.pageTexts(0).last(), QStringLiteral("[] first|second string"))
        << "an empty text, and the list as it was";
    EXPECT_EQ(asked, QStringList { QStringLiteral("Store Name") });
    // The one GetProductionList call reached productionTemplateAdded exactly once.
    EXPECT_EQ(productionAsked, 1);
}

TEST_P(ReportScriptFunctionsTest, TheReportHostRunsAStoredReportWithTheFunctionsOfItsContext)
{
    ReportTemplate t = reporttest::stockReport();
    t.script = QStringLiteral("var pass = GetReportPassValue('Store Name');\n");
    Element shown;
    shown.kind = ElementKind::Expression;
    shown.expression = QStringLiteral("'pass ' + typeof pass");
    shown.rect = QRectF(0, 0, 80, 5);
    t.addElement(t.addBand(BandKind::Summary), shown);
    const int report = addReport(QStringLiteral("Passing"), 1, t);

    // The host takes its script functions from reports, so the stored report's script calls the
    // recording context set up in SetUp.
    reports.scriptFunctions = functions;
    reporttest::FakePreview preview;
    ASSERT_TRUE(makeHost()->PreviewReport(report, &preview, nullptr));
    ASSERT_NE(preview.shown, nullptr);
    // The Summary band prints last, so its expression is the last text on the last page.
    EXPECT_EQ(preview.shown->pageTexts(preview.shown->pageCount() - 1).last(), QStringLiteral("pass string"));
    EXPECT_EQ(asked, QStringList { QStringLiteral("Store Name") });
}

TALVENMARK_ON_BOTH_ENGINES(ReportScriptFunctionsTest);

} // namespace
