/*
 * Checks CurrentBusinessDay against a table of option combinations, comparing both the date it
 * returns and the "Current Business Day" value it leaves stored. It then checks that the services
 * object gives the same answers through its own option accessors, with the server clock fixed. The
 * fixture is parameterized, so every test runs on each database engine.
 */
#include "app/services/BusinessDay.h"

#include "app/services/ui/TdcApplicationServices.h"
#include "tests/app/AppTables.h"

namespace {

class BusinessDayTest : public apptest::AppTablesTest
{
};

const QDate Today(2026, 3, 2);
const QDate Yesterday(2026, 3, 1);

TEST_P(BusinessDayTest, FollowsTheClosingTimeOrTheStoredDay)
{
    // A default QDateTime is null, and it stands for "nothing stored" in the cases below.
    const QDateTime none;
    const struct
    {
        const char *name;
        bool autoClose;
        int useBusinessDay;
        QDateTime stored;
        QTime closeAt;
        QTime now;
        QDate answer;
        QDateTime storedAfter;
    } cases[] = {
        { "no options: today", false, 0, Yesterday.startOfDay(), QTime(), QTime(1, 0), Today, Yesterday.startOfDay() },
        { "auto close, nothing stored", true, 0, none, QTime(4, 0), QTime(1, 0), Today, Today.startOfDay() },
        { "auto close, already today", true, 0, Today.startOfDay(), QTime(4, 0), QTime(1, 0), Today,
            Today.startOfDay() },
        { "auto close, before closing", true, 0, Yesterday.startOfDay(), QTime(4, 0), QTime(3, 59, 59), Yesterday,
            Yesterday.startOfDay() },
        { "auto close, at closing", true, 0, Yesterday.startOfDay(), QTime(4, 0), QTime(4, 0), Today,
            Today.startOfDay() },
        { "auto close at midnight", true, 0, Yesterday.startOfDay(), QTime(0, 0), QTime(0, 0, 1), Today,
            Today.startOfDay() },
        { "business day kept", false, 1, Yesterday.startOfDay(), QTime(), QTime(12, 0), Yesterday,
            Yesterday.startOfDay() },
        { "business day, nothing stored", false, 1, none, QTime(), QTime(12, 0), Today, Today.startOfDay() },
        { "business day option 2 is off", false, 2, Yesterday.startOfDay(), QTime(), QTime(12, 0), Today,
            Yesterday.startOfDay() },
    };
    // One options object is reused across cases. Each case sets all four options, so no value
    // carries over from the previous case.
    ProgramOptions options(db);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        options.SetAppOptionBoolean(QStringLiteral("Auto Close by Time"), c.autoClose);
        options.SetAppOptionInteger(QStringLiteral("Use Business Day"), c.useBusinessDay);
        options.SetAppOptionDateTime(QStringLiteral("Current Business Day"), c.stored);
        options.SetAppOptionDateTime(QStringLiteral("Schedule Time to Close"),
            c.closeAt.isValid() ? QDateTime(QDate(1899, 12, 30), c.closeAt) : QDateTime());
        // "Now" is always the test's today at the case's time, so the answer depends on the
        // options and the time alone.
        EXPECT_EQ(CurrentBusinessDay(options, QDateTime(Today, c.now)), c.answer);
        EXPECT_EQ(options.GetAppOptionDateTime(QStringLiteral("Current Business Day")), c.storedAfter);
    }
}

TEST_P(BusinessDayTest, ServicesAnswerWithTheServersClockAndOptions)
{
    TdcApplicationServices &services = ApplicationServices();
    services.SetDataConnection(db);
    // The clock returns 9:00 on the test's today. With "Use Business Day" 1 and yesterday stored,
    // the answer is yesterday; turning auto close on makes it today.
    services.SetServerClock([] { return QDateTime(Today, QTime(9, 0)); });
    services.SetProgramOptionInteger(QStringLiteral("Use Business Day"), 1);
    services.SetProgramOptionDateTime(QStringLiteral("Current Business Day"), Yesterday.startOfDay());
    EXPECT_EQ(services.GetCurrentBusinessDay(), Yesterday);
    services.SetProgramOptionBoolean(QStringLiteral("Auto Close by Time"), true);
    EXPECT_EQ(services.GetCurrentBusinessDay(), Today);
    // Option names are matched ignoring case, and a missing boolean option reads as false.
    EXPECT_TRUE(services.GetProgramOptionBoolean(QStringLiteral("AUTO CLOSE BY TIME")));
    EXPECT_FALSE(services.GetProgramOptionBoolean(QStringLiteral("Missing")));
    services.SetProgramOptionCurrency(QStringLiteral("Markup"), Money::fromCents(1250));
    EXPECT_EQ(services.GetProgramOptionCurrency(QStringLiteral("markup")), Money::fromCents(1250));
    services.SetProgramOptionString(QStringLiteral("Default Area Code"), QStringLiteral("5551"));
    EXPECT_EQ(services.GetProgramOptionString(QStringLiteral("Default Area Code")), QStringLiteral("5551"));
    // This fixture has no teardown that frees the services, so the test frees them itself to leave
    // no instance for later tests.
    TdcApplicationServices::FreeApplicationServices();
}

// Instantiates the parameterized suite once per database engine.
TALVENMARK_ON_BOTH_ENGINES(BusinessDayTest);

} // namespace
