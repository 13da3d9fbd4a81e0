// The security groups' data: deny rows rewritten as one whole, the register's own rows left
// alone, the "Administrator" group locked, and members moved before their group goes.
#include "app/security/SecurityGroups.h"

#include "platform/db/SqlValues.h"
#include "tests/app/AppTables.h"
#include "tests/app/security/SecurityFixture.h"

#include <QSqlQuery>

namespace {

using securitytest::serverNow;

// Seeds deny rows for "Kitchen" (3): register operations 12, 16, 17 and 20 plus inventory
// operation 1004. It also gives "Administrator" (1) operation 20. Tests can then tell which rows a
// save rewrites and which it keeps.
class SecurityGroupsTest : public securitytest::SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        if (!db.isValid())
            return;
        // The register's operations (at or below 1000) and one of the inventory's.
        for (int operation : { 12, 16, 17, 20, 1004 })
            apptest::denyOperation(db, 3, operation);
        apptest::denyOperation(db, 1, 20);
    }

    // Each call builds a new object over the same database with the fixed clock, so "Date
    // Modified" can be compared with serverNow().
    SecurityGroups groups() const { return SecurityGroups(db, &serverNow); }

    // Codes are the group number followed by the index, e.g. the second member of group 3 gets
    // "S31" and "31".
    void addMembers(int group, int count)
    {
        for (int i = 0; i < count; ++i)
            apptest::addStaff(db,
                { QStringLiteral("S%1%2").arg(group).arg(i), QStringLiteral("%1%2").arg(group).arg(i),
                    QStringLiteral("Full Time"), group });
    }

    int membersOf(int group) const
    {
        return db.scalar(R"(SELECT COUNT(*) FROM "Staff" WHERE "Security Group" = ?)", { group }).toInt();
    }

    // Makes the database refuse a deny row of that operation, as a failing disk would.
    void refuseOperation(int operation)
    {
        // Postgres needs the trigger body in a separate function, while SQLite raises the abort
        // inside the trigger itself. Either way only inserts of the given operation fail.
        if (db.isPostgres()) {
            db.exec(QStringLiteral("CREATE FUNCTION refuse_permission() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.\"Operation\" = %1 THEN RAISE EXCEPTION 'injected fault'; END IF; "
                                   "RETURN NEW; END $$")
                        .arg(operation));
            db.exec(QStringLiteral("CREATE TRIGGER refuse_permission BEFORE INSERT ON \"Permissions\" FOR EACH ROW "
                                   "EXECUTE FUNCTION refuse_permission()"));
        } else {
            db.exec(QStringLiteral(R"(CREATE TRIGGER refuse_permission BEFORE INSERT ON "Permissions" )"
                                   R"(WHEN NEW."Operation" = %1 BEGIN SELECT RAISE(ABORT, 'injected fault'); END)")
                        .arg(operation));
        }
    }
};

// The request {1009, 16, 1001, 900, 1001} drops 16 and 900, which are at or below 1000, and stores
// the duplicate 1001 once. It removes 1004 because 1004 was not asked for. This leaves 12, 16, 17
// and 20 plus 1001 and 1009.
TEST_P(SecurityGroupsTest, SavingRewritesOnlyTheInventoryOperations)
{
    // 16 and 900 belong to the register: they are never written, whatever is asked.
    groups().saveDeniedOperations(3, { 1009, 16, 1001, 900, 1001 });
    EXPECT_EQ(denied(3), QList<int>({ 12, 16, 17, 20, 1001, 1009 }));
    EXPECT_EQ(db::readDateTime(db.scalar(
                  R"(SELECT "Date Modified" FROM "Permissions" WHERE "Group Number" = 3 AND "Operation" = 1009)")),
        serverNow());
    // Everything allowed again: the register's rows stay, and another group's are untouched.
    groups().saveDeniedOperations(3, {});
    // An empty request removes every inventory row but keeps the four register rows.
    EXPECT_EQ(denied(3), QList<int>({ 12, 16, 17, 20 }));
    EXPECT_EQ(denied(1), QList<int>({ 20 }));
    // deniedOperations reads all of the group's rows, so the register's operations appear in the
    // set too.
    EXPECT_EQ(groups().deniedOperations(3), QSet<int>({ 12, 16, 17, 20 }));
}

// Only the insert of 1007 fails, partway through the rewrite. Every old row, 1004 included, is
// still there afterwards, so the delete and the inserts take effect together or not at all.
TEST_P(SecurityGroupsTest, AFaultWhileRewritingLeavesTheOldRows)
{
    refuseOperation(1007);
    EXPECT_THROW(groups().saveDeniedOperations(3, { 1001, 1007, 1009 }), db::DbError);
    EXPECT_EQ(denied(3), QList<int>({ 12, 16, 17, 20, 1004 }));
}

TEST_P(SecurityGroupsTest, TheAdministratorGroupCannotBeChanged)
{
    // With one member and a valid target group 2, the deleteGroup failure below can only come from
    // the lock.
    addMembers(1, 1);
    EXPECT_THROW(groups().saveDeniedOperations(1, { 1001 }), SecurityGroupError);
    EXPECT_THROW(groups().renameGroup(1, QStringLiteral("Owners")), SecurityGroupError);
    EXPECT_THROW(groups().deleteGroup(1, 2), SecurityGroupError);
    EXPECT_EQ(denied(1), QList<int>({ 20 }));
    EXPECT_EQ(groups().group(1)->description, QStringLiteral("Administrator"));
    EXPECT_EQ(membersOf(1), 1);
    EXPECT_TRUE(SecurityGroups::isAdministrator(QStringLiteral("Administrator")));
    // Only the exact name is locked.
    EXPECT_FALSE(SecurityGroups::isAdministrator(QStringLiteral("administrator")));
}

TEST_P(SecurityGroupsTest, NamesAreUniqueIgnoringCase)
{
    // nameTaken ignores case. Passing a group number leaves that group out, so a group may keep
    // its own name in other letters.
    EXPECT_TRUE(groups().nameTaken(QStringLiteral("KITCHEN")));
    EXPECT_FALSE(groups().nameTaken(QStringLiteral("kitchen"), 3)); // its own name
    EXPECT_FALSE(groups().nameTaken(QStringLiteral("Bar")));
    const int bar = groups().addGroup(QStringLiteral("Bar"));
    // New numbers follow the seeded 1 to 3.
    EXPECT_GT(bar, 3);
    EXPECT_EQ(groups().group(bar)->description, QStringLiteral("Bar"));
    EXPECT_EQ(db::readDateTime(db.scalar(R"(SELECT "Date Modified" FROM "Groups" WHERE "Number" = ?)", { bar })),
        serverNow());
    try {
        groups().renameGroup(bar, QStringLiteral("manager"));
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const SecurityGroupError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("This group name already exists!"));
    }
    // A name made only of spaces is refused like an empty one.
    EXPECT_THROW(groups().addGroup(QStringLiteral("   ")), SecurityGroupError);
    groups().renameGroup(3, QStringLiteral("KITCHEN"));
    EXPECT_EQ(groups().group(3)->description, QStringLiteral("KITCHEN"));
    // Manager (2) is left out, leaving 1, 3 and bar in number order.
    const QList<SecurityGroup> others = groups().otherGroups(2);
    ASSERT_EQ(others.size(), 3);
    EXPECT_EQ(others[0].number, 1);
    EXPECT_EQ(others[2].number, bar);
}

// Group 3 gets three members and group 2 one. Deleting 3 with no target, into itself, or into the
// missing group 99 throws and leaves it in place.
TEST_P(SecurityGroupsTest, DeletingMovesTheMembersFirst)
{
    addMembers(3, 3);
    addMembers(2, 1);
    EXPECT_EQ(groups().memberCount(3), 3);
    // Members need a group to go to.
    EXPECT_THROW(groups().deleteGroup(3, std::nullopt), SecurityGroupError);
    EXPECT_THROW(groups().deleteGroup(3, 3), SecurityGroupError);
    EXPECT_THROW(groups().deleteGroup(3, 99), SecurityGroupError);
    EXPECT_TRUE(groups().group(3).has_value());

    groups().deleteGroup(3, 2);
    EXPECT_FALSE(groups().group(3).has_value());
    // Group 2 held 1 member, plus the 3 moved over, makes 4. The deleted group's deny rows go with
    // it, while other groups' rows stay.
    EXPECT_EQ(membersOf(2), 4);
    EXPECT_TRUE(denied(3).isEmpty());
    EXPECT_EQ(denied(1), QList<int>({ 20 }));

    // Without members no group is needed.
    const int bar = groups().addGroup(QStringLiteral("Bar"));
    groups().deleteGroup(bar, std::nullopt);
    EXPECT_FALSE(groups().group(bar).has_value());
    // A second deletion throws because the number no longer names a group.
    EXPECT_THROW(groups().deleteGroup(bar, std::nullopt), SecurityGroupError); // gone
}

// Runs every test above once on each database engine.
TALVENMARK_ON_BOTH_ENGINES(SecurityGroupsTest);

} // namespace
