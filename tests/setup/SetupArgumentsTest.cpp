#include "setup/SetupArguments.h"

#include <gtest/gtest.h>

TEST(SetupArguments, TheCommandLinePresetsTheDataAndDecidesWhetherTheRunIsSilent)
{
    const struct
    {
        QStringList arguments;
        const char *name;
        const char *path;
        bool nameGiven;
        bool silent;
    } cases[] = {
        { {}, "Inventory Data", "Data", false, false },
        { { "install" }, "Inventory Data", "Data", false, true },
        // "install" counts only as written; "-n" in any letter case.
        { { "INSTALL" }, "Inventory Data", "Data", false, false },
        { { "install", "-n", "Store 2", "Data2" }, "Store 2", "Data2", true, true },
        { { "install", "-N", "Store 2", "Data2" }, "Store 2", "Data2", true, true },
        { { "setup", "-n", "Store 2", "Data2" }, "Store 2", "Data2", true, false },
        // A name without a path: the window is shown with the name filled in.
        { { "install", "-n", "Store 2" }, "Store 2", "", true, false },
        // No name: no path either.
        { { "install", "-n", "", "Data2" }, "", "", true, false },
        { { "install", "-n" }, "", "", true, false },
        // "-n" counts only as the second argument.
        { { "-n", "Store 2", "Data2" }, "Inventory Data", "Data", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const setup::SetupArguments parsed = setup::parseSetupArguments(c.arguments);
        EXPECT_EQ(parsed.dataName, QString::fromUtf8(c.name));
        EXPECT_EQ(parsed.dataPath, QString::fromUtf8(c.path));
        EXPECT_EQ(parsed.nameGiven, c.nameGiven);
        EXPECT_EQ(parsed.silent(), c.silent);
    }
}
