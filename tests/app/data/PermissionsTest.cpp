/*
 * Checks Permissions against the group and deny tables. SetUp creates groups 1 and 2 and denies
 * operations 17 and 1004 to group 2. It also adds a deny row for group 3, which has no "Groups"
 * row. CheckPermission takes the group explicitly, while CanUserDoOperation reads it from the
 * LoggedInUser given at construction.
 */
#include "app/data/Permissions.h"

#include "tests/app/AppTables.h"

namespace {

class PermissionsTest : public apptest::AppTablesTest
{
protected:
    void SetUp() override
    {
        AppTablesTest::SetUp();
        if (!db.isValid())
            return;
        apptest::addGroup(db, 1, QStringLiteral("Administrators"));
        apptest::addGroup(db, 2, QStringLiteral("Kitchen"));
        apptest::denyOperation(db, 2, 17);
        apptest::denyOperation(db, 2, 1004);
        // A deny row for a group that no longer exists changes nothing.
        apptest::denyOperation(db, 3, 12);
    }
};

TEST_P(PermissionsTest, GroupFoundAndNoDenyRowIsAllowed)
{
    LoggedInUser user;
    Permissions permissions(db, user);
    const struct
    {
        int group;
        int operation;
        bool allowed;
    } cases[] = {
        { 1, 12, true }, { 1, 17, true }, // another group's deny row does not reach group 1
        { 2, 12, true }, { 2, 17, false }, { 2, 1004, false }, { 2, 1005, true }, { 3, 12, false },
        { 3, 99, false }, // group missing from "Groups": refused everything
        { 0, 12, false }, // before any login
    };
    for (const auto &c : cases)
        EXPECT_EQ(permissions.CheckPermission(c.operation, c.group), c.allowed) << c.group << "/" << c.operation;
}

TEST_P(PermissionsTest, CanUserDoOperationFollowsTheLoggedInUsersGroup)
{
    LoggedInUser user;
    Permissions permissions(db, user);
    EXPECT_FALSE(permissions.CanUserDoOperation(12));
    // The change is made after Permissions was built, and the expectations depend on Permissions
    // seeing the user's current group.
    user.UserGroup = 2;
    EXPECT_TRUE(permissions.CanUserDoOperation(12));
    EXPECT_FALSE(permissions.CanUserDoOperation(17));
    user.UserGroup = 1;
    EXPECT_TRUE(permissions.CanUserDoOperation(17));
}

TALVENMARK_ON_BOTH_ENGINES(PermissionsTest);

} // namespace
