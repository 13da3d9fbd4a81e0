/*
 * Exercises the login services against seeded staff rows, with a database clock fixed at
 * ServerNow. SetUp adds seven staff members whose passwords, statuses and groups differ, then
 * builds AppDataServices over the same database. Each test calls LoginUser, LoginVerifiedUser or
 * FingerprintTemplates through services->login(). It then checks the LoggedInUser that
 * services->user() hands back, along with the rows the call leaves in Audit and Staff.
 * auditDescriptions lets a test compare the audit count before and after a call and inspect the
 * newest entry.
 */
#include "app/data/AppDataServices.h"
#include "platform/db/SqlValues.h"
#include "tests/app/AppTables.h"

namespace {

// Served by the clock lambda given to AppDataServices, so audit and "Last Login" stamps can be
// compared with it exactly.
const QDateTime ServerNow(QDate(2026, 3, 2), QTime(7, 30, 15));

class LoginCheckTest : public apptest::AppTablesTest
{
protected:
    void SetUp() override
    {
        AppTablesTest::SetUp();
        // Seeding needs a usable connection, so an invalid database leaves the fixture unseeded
        // and without services.
        if (!db.isValid())
            return;
        using apptest::StaffRow;
        // Each row is code, password (also matched as a PIN), status, group, first name and last
        // name. Between them the rows give each acceptance or refusal rule in the cases below its
        // own row.
        apptest::addStaff(db,
            { QStringLiteral("ADA"), QStringLiteral("958"), QStringLiteral("Full Time"), 1, QStringLiteral("Ada"),
                QStringLiteral("Moss") });
        apptest::addStaff(db,
            { QStringLiteral("BO"), QStringLiteral("1234"), QStringLiteral("Part Time"), 2, QStringLiteral("Bo"),
                QStringLiteral("Lind") });
        apptest::addStaff(db,
            { QStringLiteral("CY"), QStringLiteral("777"), QStringLiteral("Former Employee"), 2, QStringLiteral("Cy"),
                QStringLiteral("Hart") });
        apptest::addStaff(db,
            { QStringLiteral("DI"), QStringLiteral("555"), QString(), 2, QStringLiteral("Di"), QStringLiteral("Ray") });
        apptest::addStaff(db,
            { QStringLiteral("EV"), QString(), QStringLiteral("Full Time"), 1, QStringLiteral("Ev"),
                QStringLiteral("Noor") });
        // FX and GU share the password Abc12 and differ only in the case of their status, so FX's
        // refusal isolates the exact-case status check.
        apptest::addStaff(db,
            { QStringLiteral("FX"), QStringLiteral("Abc12"), QStringLiteral("full time"), 2, QStringLiteral("Fx"),
                QStringLiteral("Oak") });
        apptest::addStaff(db,
            { QStringLiteral("GU"), QStringLiteral("Abc12"), QStringLiteral("Full Time"), 2, QStringLiteral("Gu"),
                QStringLiteral("Pine") });
        // The clock lambda makes every server-time read return ServerNow.
        services = std::make_unique<AppDataServices>(db, [] { return ServerNow; });
    }
    void TearDown() override
    {
        // The services object is released before the base teardown so it does not outlive the
        // connection it was built over.
        services.reset();
        EngineTest::TearDown();
    }

    // Returns every audit description ordered by "Number", so the last element is the entry
    // written most recently.
    QStringList auditDescriptions() const
    {
        QStringList result;
        QSqlQuery q = db.exec(R"(SELECT "Description" FROM "Audit" ORDER BY "Number")");
        while (q.next())
            result << q.value(0).toString();
        return result;
    }

    std::unique_ptr<AppDataServices> services;
};

TEST_P(LoginCheckTest, LoginByPinOrCodeChecksPasswordStatusAndAdministrator)
{
    // One row per login attempt. byPin selects lookup by password alone, and admin asks that only
    // an administrator be accepted.
    const struct
    {
        const char *name;
        bool byPin;
        const char *code;
        const char *password;
        bool admin;
        const char *loggedIn; // code of the accepted user, or null when refused
    } cases[] = {
        { "pin full time", true, "", "958", false, "ADA" },
        { "pin part time", true, "", "1234", false, "BO" },
        { "pin former employee", true, "", "777", false, nullptr },
        { "pin empty status", true, "", "555", false, nullptr },
        { "pin unknown", true, "", "999", false, nullptr },
        { "empty pin matches no row without a pin", true, "", "", false, nullptr },
        { "pin ignores the typed code", true, "BO", "958", false, "ADA" },
        { "code any case", false, "ada", "958", false, "ADA" },
        { "code wrong password", false, "ADA", "959", false, nullptr },
        { "code password case matters", false, "GU", "abc12", false, nullptr },
        { "code password exact", false, "GU", "Abc12", false, "GU" },
        { "code status case matters", false, "FX", "Abc12", false, nullptr },
        { "code empty password", false, "EV", "", false, nullptr },
        { "code unknown", false, "ZED", "958", false, nullptr },
        { "administrator required and group 1", true, "", "958", true, "ADA" },
        { "administrator required and group 2", true, "", "1234", true, nullptr },
        { "no typed text stands for a fingerprint", false, "BO", "~~qzh~5MvoiRt", false, nullptr },
        { "no typed text stands for a fingerprint by pin", true, "", "~~qzh~5MvoiRt", false, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoggedInUser &user = services->user();
        // Resetting the shared user keeps one case's accepted login from carrying UserID or
        // UserGroup into the next case.
        user = LoggedInUser();
        const int auditsBefore = int(auditDescriptions().size());
        const bool accepted = services->login().LoginUser(
            QString::fromLatin1(c.code), QString::fromLatin1(c.password), c.byPin, c.admin);
        const QStringList audits = auditDescriptions();
        // Every attempt, accepted or refused, is expected to add exactly one audit row.
        ASSERT_EQ(audits.size(), auditsBefore + 1);
        if (c.loggedIn) {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(user.UserID, QString::fromLatin1(c.loggedIn));
            // Group 0 means nobody is logged in, so an accepted user must carry a non-zero group.
            EXPECT_NE(user.UserGroup, 0);
            EXPECT_TRUE(user.LoginTime.isValid());
            EXPECT_EQ(audits.last(),
                QStringLiteral("Program: Inventory\r\nUser: %1- %2 logged in.").arg(user.UserID, user.UserName));
        } else {
            EXPECT_FALSE(accepted);
            // A refusal still overwrites UserID with the code that was tried, which is the empty
            // code for the by-PIN cases.
            EXPECT_EQ(user.UserID, QString::fromLatin1(c.code)); // the tried code stays
            EXPECT_EQ(user.UserGroup, 0);
            // The refusal audit always shows four stars, whatever the length of the password that
            // was typed.
            EXPECT_EQ(audits.last(), QStringLiteral("Program: Inventory\r\nAccess denied using password ****"));
            // Only non-empty passwords are checked for leaking, because every text contains the
            // empty string.
            if (*c.password) {
                EXPECT_FALSE(audits.last().contains(QString::fromLatin1(c.password)));
            }
        }
    }
}

TEST_P(LoginCheckTest, AcceptedLoginFillsTheUserAndARefusalKeepsNameAndGroup)
{
    LoggedInUser &user = services->user();
    ASSERT_TRUE(services->login().LoginUser(QString(), QStringLiteral("1234"), true, false));
    EXPECT_EQ(user.UserID, QStringLiteral("BO"));
    EXPECT_EQ(user.UserName, QStringLiteral("Bo Lind"));
    EXPECT_EQ(user.UserGroup, 2);
    // The failed login as XY replaces only UserID; the name and group left by BO's login stay in
    // place.
    ASSERT_FALSE(services->login().LoginUser(QStringLiteral("XY"), QStringLiteral("1"), false, false));
    EXPECT_EQ(user.UserID, QStringLiteral("XY"));
    EXPECT_EQ(user.UserName, QStringLiteral("Bo Lind"));
    EXPECT_EQ(user.UserGroup, 2);
    // The audit of a login carries the server's time and writes no amount.
    QSqlQuery q
        = db.exec(R"(SELECT "Type", "Change Date", "Deleted Amount", "User Code" FROM "Audit" ORDER BY "Number")");
    // The first audit row belongs to BO's accepted login, which was the first attempt in this
    // test.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Access"));
    EXPECT_EQ(db::readDateTime(q.value(1)), ServerNow);
    EXPECT_TRUE(q.value(2).isNull());
}

TEST_P(LoginCheckTest, VerifiedFingerprintLogsInByCodeAndStampsOnlyAcceptedLogins)
{
    // Reads a staff member's "Last Login" back as a QDateTime, which is invalid when the column
    // was never stamped.
    const auto lastLogin = [&](const char *code) {
        return db::readDateTime(
            db.scalar(R"(SELECT "Last Login" FROM "Staff" WHERE "Code" = ?)", { QString::fromLatin1(code) }));
    };
    // The verified login takes a code with no password and, on success, stamps "Last Login" with
    // the server time.
    EXPECT_TRUE(services->login().LoginVerifiedUser(QStringLiteral("BO")));
    EXPECT_EQ(services->user().UserID, QStringLiteral("BO"));
    EXPECT_EQ(lastLogin("BO"), ServerNow);

    // CY is a former employee, so the verified login is refused and no stamp is written.
    EXPECT_FALSE(services->login().LoginVerifiedUser(QStringLiteral("CY")));
    EXPECT_FALSE(lastLogin("CY").isValid());
    // The second argument demands an administrator, and BO is in group 2, which the login check
    // does not accept as one.
    EXPECT_FALSE(services->login().LoginVerifiedUser(QStringLiteral("BO"), true)); // not an administrator
    // A refused verified login writes the same masked audit text as a refused password.
    EXPECT_EQ(auditDescriptions().last(), QStringLiteral("Program: Inventory\r\nAccess denied using password ****"));
    // A login by PIN leaves "Last Login" alone.
    EXPECT_TRUE(services->login().LoginUser(QString(), QStringLiteral("958"), true, false));
    // ADA's PIN login succeeded, yet ADA has no stamp, so only the verified path writes "Last
    // Login".
    EXPECT_FALSE(lastLogin("ADA").isValid());
}

TEST_P(LoginCheckTest, FingerprintTemplatesComeInCodeOrderWithoutEmptyRows)
{
    // GU's template holds a NUL byte within its nine bytes, which shows binary data comes back
    // whole and is not cut at the NUL.
    db.exec(R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)",
        { QByteArray("tmpl-gu\0x", 9), QStringLiteral("GU") });
    db.exec(R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)",
        { QByteArray("tmpl-bo"), QStringLiteral("BO") });
    // ADA's empty template must be left out of the result, just like the rows with no template at
    // all.
    db.exec(
        R"(UPDATE "Staff" SET "Fingerprint Template" = ? WHERE "Code" = ?)", { QByteArray(), QStringLiteral("ADA") });
    const auto templates = services->login().FingerprintTemplates();
    // Only BO and GU come back, and they are ordered by code rather than by the order of the
    // updates.
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0].code, QStringLiteral("BO"));
    EXPECT_EQ(templates[1].code, QStringLiteral("GU"));
    EXPECT_EQ(templates[1].templateData, QByteArray("tmpl-gu\0x", 9));
}

// Instantiates the parameterised fixture once for each database engine the macro covers.
TALVENMARK_ON_BOTH_ENGINES(LoginCheckTest);

} // namespace
