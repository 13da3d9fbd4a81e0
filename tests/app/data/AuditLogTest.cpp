/*
 * Checks the audit writer on both engines against the application tables: each write stores the
 * type word, the table and item, a description headed by the program line, the server's time, the
 * user codes and, for some types only, the deleted amount. A post that fails, whether from a
 * duplicate key, a missing table or a server clock that throws, must show a message box and must
 * not throw to the caller. Standalone tests cover how each engine's error code chooses the message
 * prefix and how a type becomes its word.
 */
#include "app/data/AuditLog.h"

#include "platform/db/SqlValues.h"
#include "tests/app/AppTables.h"
#include "tests/support/MessageScript.h"

namespace {

// Has milliseconds so that the exact comparison of the stored Change Date shows the time is kept
// whole.
const QDateTime ServerNow(QDate(2026, 3, 2), QTime(23, 59, 58, 500));

class AuditLogTest : public apptest::AppTablesTest
{
protected:
    // Each call builds a log on the test's database whose server clock returns ServerNow, so every
    // row's time is known exactly.
    AuditLog audit() const
    {
        return AuditLog(db, [] { return ServerNow; });
    }
};

TEST_P(AuditLogTest, RowCarriesTypeProgramServerTimeAndAmountOnlyWhereItBelongs)
{
    // By these cases, only Delete, Void and Discard store the amount, and a negative amount is
    // stored as it is. A zero Delete amount leaves the column NULL, and so does any amount on
    // Change, Access or Override.
    const struct
    {
        TAuditType type;
        qint64 amountUnits;
        const char *word;
        bool amountWritten;
    } cases[] = {
        { TAuditType::autChange, 125000, "Change", false },
        { TAuditType::autDelete, 125000, "Delete", true },
        { TAuditType::autDelete, 0, "Delete", false },
        { TAuditType::autAccess, 125000, "Access", false },
        { TAuditType::autOverride, 125000, "Override", false },
        { TAuditType::autVoid, -25000, "Void", true },
        { TAuditType::autDiscard, 1, "Discard", true },
    };
    for (const auto &c : cases)
        audit().WriteAuditRecord(c.type, QStringLiteral("Inventory"), QStringLiteral("ITEM-7"),
            QStringLiteral("Removed 3 cases"), QStringLiteral("ADA"), QStringLiteral("BO"),
            Money::fromUnits(c.amountUnits));
    // Rows are paired with cases in order, relying on Number growing with each write.
    QSqlQuery q
        = db.exec(R"(SELECT "Type", "Table", "Item ID", "Description", "Change Date", "User Code", "Override By", )"
                  R"("Deleted Amount" FROM "Audit" ORDER BY "Number")");
    for (const auto &c : cases) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.word));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Inventory"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("ITEM-7"));
        // The description gains a "Program: Inventory" line ahead of the given text, joined by CR
        // LF.
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Program: Inventory\r\nRemoved 3 cases"));
        EXPECT_EQ(db::readDateTime(q.value(4)), ServerNow);
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("ADA"));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("BO"));
        if (c.amountWritten)
            EXPECT_EQ(Money::fromVariant(q.value(7)), Money::fromUnits(c.amountUnits)) << c.word;
        else
            EXPECT_TRUE(q.value(7).isNull()) << c.word;
    }
    // Exactly one row per write.
    EXPECT_FALSE(q.next());
}

TEST_P(AuditLogTest, FailedPostShowsTheReasonAndNeverReachesTheCaller)
{
    // The unique index makes a second row with Item ID "A" a duplicate key, which the message must
    // name with the "Duplicate Key: " prefix.
    db.exec(R"(CREATE UNIQUE INDEX "Audit_Item" ON "Audit" ("Item ID"))");
    audit().WriteAuditRecord(TAuditType::autChange, {}, QStringLiteral("A"), QStringLiteral("first"), {}, {}, Money());
    {
        // The block scope ends this script, with its one expected box, before the table is dropped
        // and a second script begins.
        testsupport::MessageScript script;
        script.expectPlain(QStringLiteral(
            "Duplicate Key: Could not write to audit file. \n\nUse Database Maintenance to repair your data."));
        EXPECT_NO_THROW(audit().WriteAuditRecord(
            TAuditType::autChange, {}, QStringLiteral("A"), QStringLiteral("again"), {}, {}, Money()));
    }
    // With no Audit table the post fails with an error code that gives no prefix, so the message
    // stays bare.
    db.exec(R"(DROP TABLE "Audit")");
    testsupport::MessageScript script;
    script.expectPlain(
        QStringLiteral("Could not write to audit file. \n\nUse Database Maintenance to repair your data."));
    EXPECT_NO_THROW(audit().WriteAuditRecord(TAuditType::autAccess, {}, {}, QStringLiteral("x"), {}, {}, Money()));
}

TEST_P(AuditLogTest, AServerThatCannotTellItsTimeFailsThePostVisibly)
{
    // A clock that throws counts as a failed post: the same bare box is shown, and nothing is
    // written, as the row count of 0 shows.
    const AuditLog unreachable(db, []() -> QDateTime { throw db::DbError(QStringLiteral("server gone")); });
    testsupport::MessageScript script;
    script.expectPlain(
        QStringLiteral("Could not write to audit file. \n\nUse Database Maintenance to repair your data."));
    EXPECT_NO_THROW(unreachable.WriteAuditRecord(TAuditType::autAccess, {}, {}, QStringLiteral("x"), {}, {}, Money()));
    EXPECT_EQ(db.scalar(R"(SELECT COUNT(*) FROM "Audit")").toInt(), 0);
}

TALVENMARK_ON_BOTH_ENGINES(AuditLogTest);

TEST(AuditLogPostError, PrefixFollowsEachEnginesErrorCode)
{
    using db::Engine;
    // PostgreSQL codes are five-character strings and SQLite codes are numbers given as text.
    // Several of each, and an empty code, give an empty prefix.
    const struct
    {
        Engine engine;
        const char *code;
        const char *prefix;
    } cases[] = {
        { Engine::Postgres, "23505", "Duplicate Key: " },
        { Engine::Postgres, "XX001", "File Corrupt: " },
        { Engine::Postgres, "XX002", "Index Corrupt: " },
        { Engine::Postgres, "58030", "Write Error: " },
        { Engine::Postgres, "53100", "Write Error: " },
        { Engine::Postgres, "23502", "" },
        { Engine::Postgres, "42P01", "" },
        { Engine::Sqlite, "26", "Header Corrupt: " },
        { Engine::Sqlite, "11", "File Corrupt: " },
        { Engine::Sqlite, "779", "Index Corrupt: " },
        { Engine::Sqlite, "10", "Write Error: " },
        { Engine::Sqlite, "3850", "Write Error: " },
        { Engine::Sqlite, "13", "Write Error: " },
        { Engine::Sqlite, "2067", "Duplicate Key: " },
        { Engine::Sqlite, "1555", "Duplicate Key: " },
        { Engine::Sqlite, "1299", "" },
        { Engine::Sqlite, "1", "" },
        { Engine::Sqlite, "", "" },
    };
    // The engine name and code are streamed so that a failing case names itself.
    for (const auto &c : cases)
        EXPECT_EQ(AuditLog::postErrorPrefix(c.engine, QString::fromLatin1(c.code)), QString::fromLatin1(c.prefix))
            << db::engineName(c.engine).toStdString() << " " << c.code;
}

TEST(AuditLogType, WordsInOrder)
{
    EXPECT_EQ(AuditLog::typeWord(TAuditType::autChange), QStringLiteral("Change"));
    // A value outside the listed types gives "Unknown" rather than empty text.
    EXPECT_EQ(AuditLog::typeWord(static_cast<TAuditType>(42)), QStringLiteral("Unknown"));
}

} // namespace
