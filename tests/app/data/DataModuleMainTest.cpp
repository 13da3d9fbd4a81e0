/*
 * Tests the data module's start-up logic without a server: which data name the command line
 * chooses, what time is handed to the clock setter, and how a failed connect ends the start. Each
 * test gives TDataModuleMain a DataModuleEnvironment whose callbacks record, refuse or fail what
 * the module asks of the system.
 */
#include "app/data/DataModuleMain.h"

#include "tests/support/MessageScript.h"

#include <gtest/gtest.h>

TEST(DataModuleMain, TheCommandLineChoosesTheSampleData)
{
    struct Case
    {
        QStringList arguments;
        const char *dataName;
    };
    // By these cases position matters: "sample" as the second argument, or "demo" as the third, in
    // any letter case, picks RIX Sample. "demo" second, "samples", or "sample" third give RIX
    // Data.
    const QList<Case> cases = {
        { { "Inventory" }, "RIX Data" },
        { { "Inventory", "sample" }, "RIX Sample" },
        { { "Inventory", "SaMpLe" }, "RIX Sample" },
        { { "Inventory", "x", "demo" }, "RIX Sample" },
        { { "Inventory", "x", "DEMO" }, "RIX Sample" },
        { { "Inventory", "demo" }, "RIX Data" },
        { { "Inventory", "samples" }, "RIX Data" },
        { { "Inventory", "demo", "sample" }, "RIX Data" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDataModuleMain::DataNameFor(c.arguments), c.dataName) << c.arguments.join(' ').toStdString();
}

TEST(DataModuleMain, TheClockIsSetToTheNextWholeSecond)
{
    struct Case
    {
        QDateTime server;
        QDateTime clock;
    };
    // Always rounded up: 14:07:59.000 goes to 14:08:00.000, so even a whole second moves forward;
    // 14:07:20.999 goes to 14:07:21; and 23:59:59.500 rolls into the next day and year.
    const QList<Case> cases = {
        { QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59, 0)), QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0, 0)) },
        { QDateTime(QDate(2024, 3, 5), QTime(14, 7, 20, 999)), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 21, 0)) },
        { QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 500)), QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 0)) },
    };
    for (const Case &c : cases) {
        QList<QDateTime> set;
        DataModuleEnvironment environment;
        environment.setClock = [&](const QDateTime &time) {
            set.append(time);
            return false; // refused: ignored
        };
        TDataModuleMain module(environment);
        module.SetClockFromServer(c.server);
        // Called exactly once per server time even though each call is refused.
        ASSERT_EQ(set.size(), 1);
        EXPECT_EQ(set.first(), c.clock) << c.server.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(DataModuleMain, AFailedConnectEndsTheStartWithItsReason)
{
    DataModuleEnvironment environment;
    environment.connect = [](const QString &, bool, QString &, db::Session &, bool &, QString &message) {
        message = "No Data Servers were selected.";
        return false;
    };
    // Fails the test if called, since no installer may start after a failed connect.
    environment.startProgram = [](const QString &, const QStringList &) -> QString {
        ADD_FAILURE() << "no installer without a connection";
        return {};
    };
    TDataModuleMain module(environment);
    testsupport::MessageScript boxes;
    boxes.expectError("Data connection error: \nNo Data Servers were selected.\nCheck database server log for more "
                      "information.");
    EXPECT_FALSE(module.OpenDatabase());
    // The connect's message ends up in ServerName as well as in the error box, which adds the
    // prefix and the log hint.
    EXPECT_EQ(module.ServerName, "No Data Servers were selected.");
}
