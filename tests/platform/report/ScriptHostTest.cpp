// The script engine of a report run: code that never ends is stopped by Cancel or by the time
// limit, with an error that names the report and the code, and the engine works on afterwards.
#include "platform/report/ScriptHost.h"

#include "platform/report/ReportErrors.h"
#include "platform/report/ScriptFunctions.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace report;
using namespace std::chrono_literals;

namespace {

struct EndlessCode
{
    const char *what;
    bool asScript; // the template's script; otherwise an expression of the element "Extended"
    const char *code;
    const char *where;
};

const EndlessCode Endless[] = {
    { "a loop in the script", true, "while (true) {}", "the script of the report" },
    { "a loop in an expression", false, "(function() { for (;;) {} })()", "the script of \"Extended\"" },
    { "a function of the script that never returns", true, "function spin() { while (true) {} } spin();",
        "the script of the report" },
};

// Runs the code as the generator would; answers after the host gave up or the code ended.
void runEndless(ScriptHost &host, const EndlessCode &c)
{
    if (c.asScript)
        host.runScript(QString::fromLatin1(c.code));
    else
        host.evaluate(host.compile(QString::fromLatin1(c.code), QStringLiteral("\"Extended\"")));
}

TEST(ScriptHost, CodeThatNeverEndsStopsAtTheTimeLimitNamingTheReportAndTheCode)
{
    for (const EndlessCode &c : Endless) {
        SCOPED_TRACE(c.what);
        ScriptHost host;
        host.setReportName(QStringLiteral("Stock Valuation"));
        host.setTimeLimit(200ms);
        QElapsedTimer clock;
        clock.start();
        try {
            runEndless(host, c);
            ADD_FAILURE() << "the code ran to an end";
        } catch (const RunCancelled &) {
            ADD_FAILURE() << "stopped as cancelled";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("The report \"Stock Valuation\" was stopped: %1 ran for more than 0.2 seconds.")
                    .arg(QString::fromLatin1(c.where)));
        }
        EXPECT_LT(clock.elapsed(), 10000);
        // The engine is not left interrupted.
        EXPECT_EQ(host.evaluate(host.compile(QStringLiteral("6 * 7"), QStringLiteral("\"Answer\""))).toInt(), 42);
    }
}

TEST(ScriptHost, CancelInterruptsCodeThatNeverEnds)
{
    for (const EndlessCode &c : Endless) {
        SCOPED_TRACE(c.what);
        ScriptHost host;
        int asked = 0;
        // The waiting side keeps asking while the code runs; the user cancels at the third time.
        host.setBusyCheck([&asked] { return ++asked < 3; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(runEndless(host, c), RunCancelled);
        EXPECT_EQ(asked, 3);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(host.evaluate(host.compile(QStringLiteral("6 * 7"), QStringLiteral("\"Answer\""))).toInt(), 42);
    }
}

// Code that ends is not hurried: the busy check is asked while it runs, and it finishes.
TEST(ScriptHost, CodeThatTakesAWhileFinishes)
{
    ScriptHost host;
    host.setTimeLimit(10s);
    int asked = 0;
    host.setBusyCheck([&asked] {
        ++asked;
        return true;
    });
    host.runScript(QStringLiteral("var until = Date.now() + 300; while (Date.now() < until) {} var done = 1;"));
    EXPECT_GT(asked, 0);
    EXPECT_EQ(host.evaluate(host.compile(QStringLiteral("done"), QStringLiteral("\"Done\""))).toInt(), 1);
}

// A function of the program that doubles its one parameter.
class Twice : public ScriptFunction
{
public:
    QString signature() const override { return QStringLiteral("function Twice(n : integer) : integer;"); }
    bool isFunction() const override { return true; }
    bool hasParams() const override { return true; }
    void execute(QVariantList &params) override { params[1] = params[0].toInt() * 2; }
};

TEST(ScriptHost, CodeCallsOnlyTheFunctionsOfTheTableItsHostWasMadeWith)
{
    ScriptFunctions functions;
    functions.add(QStringLiteral("Twice"), [] { return std::make_unique<Twice>(); });
    ScriptHost with(functions);
    EXPECT_EQ(with.evaluate(with.compile(QStringLiteral("Twice(21)"), QStringLiteral("\"Twice\""))).toInt(), 42);

    // A host made afterwards without the table does not know the name.
    ScriptHost without;
    EXPECT_THROW(
        without.evaluate(without.compile(QStringLiteral("Twice(21)"), QStringLiteral("\"Twice\""))), ReportError);
}

} // namespace
