#include "server/provisioning/AppDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

namespace {

class AppDatabaseTest : public testsupport::EngineTest
{
protected:
    // Every named field of the table can be selected, quoted as the programs quote it.
    void expectFields(const QString &table, const QStringList &fields)
    {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << db::quoteIdent(field);
        EXPECT_NO_THROW(db.exec(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), db::quoteIdent(table))))
            << table.toStdString();
    }

    int count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }
};

TEST_P(AppDatabaseTest, CreatesTheShellTablesWithTheFieldsTheProgramsRead)
{
    server::provisionAppDatabase(db, false);
    const QList<QPair<QString, QStringList>> tables{
        {"ProgramOptions", {"Property", "Value"}},
        {"Staff", {"Code", "Password", "Status", "Security Group", "First Name", "Last Name", "Fingerprint Template", "Last Login"}},
        {"Groups", {"Number", "Description", "Date Modified"}},
        {"Permissions", {"Group Number", "Operation", "Date Modified"}},
        {"Audit", {"Number", "Type", "Table", "Item ID", "Description", "Change Date", "User Code", "Override By", "Deleted Amount"}},
    };
    for (const auto &[table, fields] : tables)
        expectFields(table, fields);
}

TEST_P(AppDatabaseTest, SeedsAnAdministratorWhoCanLogIn)
{
    server::provisionAppDatabase(db, false);
    EXPECT_EQ(db.scalar(R"(SELECT "Description" FROM "Groups" WHERE "Number" = ?)", {1}).toString(), "Administrator");
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Password" = ? AND "Security Group" = 1 AND "Status" = 'Full Time')",
                    {QString::fromLatin1(server::InitialAdministratorPin)}),
              1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Permissions" WHERE "Group Number" = 1)"), 0);
}

TEST_P(AppDatabaseTest, SampleStaffCoverEveryStatusAndRestrictedGroupsHaveDenyRows)
{
    server::provisionAppDatabase(db, true);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Password" = ? AND "Status" IN ('Full Time', 'Part Time'))",
                    {QString::fromLatin1(server::SamplePin)}),
              1);
    EXPECT_GE(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Status" = 'Part Time')"), 1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff" WHERE "Status" NOT IN ('Full Time', 'Part Time'))"), 1);
    QSqlQuery groups = db.exec(R"(SELECT g."Number", COUNT(p."Operation") FROM "Groups" g
        LEFT JOIN "Permissions" p ON p."Group Number" = g."Number"
        WHERE g."Description" <> 'Administrator' GROUP BY g."Number" ORDER BY g."Number")");
    int restricted = 0;
    while (groups.next()) {
        EXPECT_GT(groups.value(1).toInt(), 0) << "group " << groups.value(0).toInt();
        ++restricted;
    }
    EXPECT_EQ(restricted, 2);
}

TEST_P(AppDatabaseTest, ASecondRunKeepsTheDataAndAddsNothing)
{
    server::provisionAppDatabase(db, true);
    db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('Kept', 'T'))");
    db.exec(R"(DELETE FROM "Staff" WHERE "Code" = 'RT')");
    const int staff = count(R"(SELECT COUNT(*) FROM "Staff")");
    const int permissions = count(R"(SELECT COUNT(*) FROM "Permissions")");
    server::provisionAppDatabase(db, true);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Staff")"), staff);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "Permissions")"), permissions);
    EXPECT_EQ(db.scalar(R"(SELECT "Value" FROM "ProgramOptions" WHERE "Property" = 'Kept')").toString(), "T");
}

TEST_P(AppDatabaseTest, OptionNamesAreUniqueIgnoringCase)
{
    server::provisionAppDatabase(db, false);
    db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('Show Tips', 'T'))");
    EXPECT_THROW(db.exec(R"(INSERT INTO "ProgramOptions" ("Property", "Value") VALUES ('SHOW TIPS', 'F'))"), db::DbError);
}

TEST_P(AppDatabaseTest, NewGroupsAndAuditRowsGetNumbersAfterTheSeeds)
{
    server::provisionAppDatabase(db, false);
    const qint64 group = db.insert(R"(INSERT INTO "Groups" ("Description") VALUES (?))", {QStringLiteral("Bar")}, "Number");
    EXPECT_GT(group, 3);
    const qint64 audit = db.insert(R"(INSERT INTO "Audit" ("Type", "Deleted Amount") VALUES ('Delete', ?))", {QStringLiteral("12.3456")}, "Number");
    EXPECT_DOUBLE_EQ(db.scalar(R"(SELECT "Deleted Amount" FROM "Audit" WHERE "Number" = ?)", {audit}).toDouble(), 12.3456);
}

TALVENMARK_ON_BOTH_ENGINES(AppDatabaseTest);

} // namespace
