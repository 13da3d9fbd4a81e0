/*
 * Checks the client-side helpers of the database layer one by one, with no fixture and no database
 * server. The parameter list is looked up by name without regard to case, and endCall splits what
 * a call reads as its own inputs from what callers read. A second group classifies addresses as
 * local, against interface addresses the test supplies for its own scope. Other groups normalize
 * typed server folders and check them against a root, word the error for a folder with no server,
 * share an in-memory database only while some handle is open, and check a new Session's starting
 * state.
 */
#include "platform/db/ServerRoot.h"
#include "platform/db/Session.h"
#include "tests/support/OwnAddressesScope.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two of the three names differ only in case, and both value and find answer the first one added,
// so "result" gives 3 and not the later true. A miss gives nullptr from find and an invalid
// QVariant from value, and clear leaves a count of 0.
TEST(RemoteParams, FindsTheFirstParameterOfANameIgnoringCase)
{
    db::RemoteParams params;
    params.add(QStringLiteral("Result"), 3);
    params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
    params.add(QStringLiteral("RESULT"), true);
    EXPECT_EQ(params.value(QStringLiteral("result")).toInt(), 3);
    EXPECT_EQ(params.find(QStringLiteral("code"))->value.toString(), QStringLiteral("RIX"));
    // Because find answers a pointer, a miss is checked against nullptr here and never
    // dereferenced.
    EXPECT_EQ(params.find(QStringLiteral("Missing")), nullptr);
    EXPECT_FALSE(params.value(QStringLiteral("Missing")).isValid());
    params.clear();
    EXPECT_EQ(params.count(), 0);
}

// A procedure reads the inputs given to its own call; callers read the first of a name.
TEST(RemoteParams, InputsAreThoseGivenSinceThePreviousCall)
{
    db::RemoteParams params;
    params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
    params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark"));
    // Before any endCall, input sees every parameter added so far, matched without regard to case.
    EXPECT_EQ(params.input(QStringLiteral("description")).toString(), QStringLiteral("Talvenmark"));
    params.add(QStringLiteral("Result"), 1);
    // endCall sets the boundary. Afterwards input sees only parameters added later, while value
    // still searches from the first. Code was added before the boundary, so input("Code") is
    // invalid. Description was added on both sides, so input gives the later text and value the
    // earlier one.
    params.endCall();
    EXPECT_FALSE(params.input(QStringLiteral("Code")).isValid());
    params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
    EXPECT_EQ(params.input(QStringLiteral("Description")).toString(), QStringLiteral("Talvenmark Data"));
    EXPECT_EQ(params.value(QStringLiteral("Description")).toString(), QStringLiteral("Talvenmark"));
    EXPECT_EQ(params.value(QStringLiteral("Result")).toInt(), 1);
    // clear also drops the boundary: the Code added after it counts as an input of the current
    // call.
    params.clear();
    params.add(QStringLiteral("Code"), QStringLiteral("POS"));
    EXPECT_EQ(params.input(QStringLiteral("Code")).toString(), QStringLiteral("POS"));
}

TEST(ServerAddress, LocalAddressesReadTheServerRoot)
{
    // This computer's interfaces as the test hands them in: one IPv4 and one IPv6 address that
    // are not loopback.
    const testsupport::OwnAddressesScope own(
        { QHostAddress(QStringLiteral("192.0.2.20")), QHostAddress(QStringLiteral("2001:db8::5")) });
    // Each row pairs a typed address with the expected answer, and the loop streams the address so
    // that a failure names it.
    const struct
    {
        QString address;
        bool local;
    } cases[] = {
        { QStringLiteral("127.0.0.1"), true },
        { QStringLiteral("127.1.2.3"), true },
        { QStringLiteral("LocalHost"), true },
        { QStringLiteral("localhost"), true },
        { db::localComputerName(), true },
        { db::localComputerName().toUpper(), true },
        { QStringLiteral("::1"), true },
        { QStringLiteral("192.0.2.20"), true },
        { QStringLiteral(" 192.0.2.20 "), true },
        { QStringLiteral("::ffff:192.0.2.20"), true },
        { QStringLiteral("2001:db8::5"), true },
        { QStringLiteral("192.0.2.21"), false },
        { QStringLiteral("203.0.113.127"), false },
        { QStringLiteral("dbhost-elsewhere"), false },
        { QString(), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::isLocalAddress(c.address), c.local) << c.address.toStdString();
}

// A program started without the root it was set up with looks in another folder: the message
// says how to name the right one before it offers to make a second server.
TEST(ServerRoot, AFolderWithoutAServerSaysHowToNameTheServersFolder)
{
    // The temporary folder is removed when dir leaves scope. root names a subfolder that is never
    // created, so load meets a folder without its configuration file.
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Server"));
    try {
        // load must throw DbError; if it returns at all, the case fails.
        db::ServerConfig::load(root);
        ADD_FAILURE() << "a folder without a server loads";
    } catch (const db::DbError &error) {
        // The expected text places root twice through %1, both times in native separators, so it
        // shows backslashes on Windows.
        EXPECT_EQ(error.message(),
            QStringLiteral("No database server is set up in %1 (quaymind.ini is missing). If the server was set up in "
                           "another folder, start the programs with the environment variable TALVENMARK_ROOT set to "
                           "that folder; to set up a new server in %1, run \"quaymind init\".")
                .arg(QDir::toNativeSeparators(root)));
    }
}

// normalizeServerFolder trims spaces, turns backslashes into slashes, and drops "." segments,
// empty segments and trailing separators. A drive-c path below the program's own folder, matched
// in any case, keeps only the part below it. The empty text is the refusal: parent steps, absolute
// paths, other drives, the program folder itself, share paths, colons and control characters all
// get it.
TEST(ServerAddress, FoldersStayBelowTheRoot)
{
    const struct
    {
        QString typed, folder;
    } cases[] = {
        { QStringLiteral("Data"), QStringLiteral("Data") },
        { QStringLiteral(" Shop\\Main\\ "), QStringLiteral("Shop/Main") },
        { QStringLiteral("./Data//Today/"), QStringLiteral("Data/Today") },
        { QStringLiteral("c:\\Talvenmark\\Data"), QStringLiteral("Data") },
        { QStringLiteral("C:\\TALVENMARK\\Sample Data"), QStringLiteral("Sample Data") },
        { QStringLiteral("../Data"), QString() },
        { QStringLiteral("Data/../../etc"), QString() },
        { QStringLiteral("/etc"), QString() },
        { QStringLiteral("d:\\Data"), QString() },
        { QStringLiteral("c:\\Talvenmark"), QString() },
        { QString(), QString() },
        // A colon names a resource (":x") or a drive ("d:x"); control characters no folder.
        { QStringLiteral(":"), QString() },
        { QStringLiteral("::"), QString() },
        { QStringLiteral(":/x"), QString() },
        { QStringLiteral(":x/y"), QString() },
        { QStringLiteral("Data/:y"), QString() },
        { QStringLiteral("d:Data"), QString() },
        { QStringLiteral("\\\\server\\share"), QString() },
        { QStringLiteral("Data") + QChar(0), QString() },
        { QStringLiteral("Da\nta"), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::normalizeServerFolder(c.typed), c.folder) << c.typed.toStdString();
}

// serverFolderBelow checks the folder where it lands under a real root. "." and ".." are refused,
// and so is an absolute path, even one that points inside the root.
TEST(ServerAddress, FoldersAreCheckedWhereTheyLandBelowTheRoot)
{
    const QString root = QStringLiteral("/srv/talvenmark/root");
    const struct
    {
        QString typed, folder;
    } cases[] = {
        { QStringLiteral("Data"), QStringLiteral("Data") },
        { QStringLiteral("c:\\Talvenmark\\Shop\\Data"), QStringLiteral("Shop/Data") },
        { QStringLiteral(":"), QString() },
        { QStringLiteral(":/x"), QString() },
        { QStringLiteral(".."), QString() },
        { QStringLiteral("."), QString() },
        { QStringLiteral("/srv/talvenmark/root/Data"), QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::serverFolderBelow(root, c.typed), c.folder) << c.typed.toStdString();
    // A trailing slash on the root gives the same answer as the bare root.
    EXPECT_EQ(db::serverFolderBelow(root + QLatin1Char('/'), QStringLiteral("Data")), QStringLiteral("Data"));
}

// Overlap ignores case and counts only at a path separator. "Shop" holds "Shop/Data", but "Data"
// does not hold "Data2", and "Backup" does not hold "Backups".
TEST(ServerAddress, FoldersOverlapWhenOneHoldsTheOther)
{
    const struct
    {
        const char *a, *b;
        bool overlap;
    } cases[] = {
        { "Data", "Data", true },
        { "System Data", "system data", true },
        { "System Data/Sub", "System Data", true },
        { "Shop", "Shop/Data", true },
        { "Data", "Data2", false },
        { "System", "System Data", false },
        { "Backup", "Backups", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::serverFoldersOverlap(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.overlap)
            << c.a << " / " << c.b;
}

TEST(MemoryDatabase, WorkTablesAreSharedWhileTheDatabaseIsInUse)
{
    {
        // The inner block ends both handles before the check after it, which then opens a fresh
        // handle.
        const db::Database first = db::Database::openMemory();
        first.exec(
            QStringLiteral(R"(CREATE TABLE "CreateIssues" ("Product" VARCHAR(10), "Quantity" DOUBLE PRECISION))"));
        first.exec(QStringLiteral(R"(INSERT INTO "CreateIssues" VALUES (?, ?))"), { QStringLiteral("BRG01"), 2.5 });
        const db::Database second = db::Database::openMemory();
        // UPPER on both sides lets "brg01" find the row stored as "BRG01", and 2.5 comes back
        // exactly as a double.
        EXPECT_EQ(
            second
                .scalar(QStringLiteral(R"(SELECT "Quantity" FROM "CreateIssues" WHERE UPPER("Product") = UPPER(?))"),
                    { QStringLiteral("brg01") })
                .toDouble(),
            2.5);
    }
    // Once nobody holds it, the next window starts from an empty database.
    EXPECT_FALSE(db::Database::openMemory().tableExists(QStringLiteral("CreateIssues")));
}

// A default-built Session answers its fixed name and is inactive, and asking it for its engine
// throws DbError instead of answering one.
TEST(Session, NewSessionIsInactiveAndNamedRemoteSession)
{
    db::Session session;
    EXPECT_EQ(session.sessionName(), QStringLiteral("RemoteSession"));
    EXPECT_FALSE(session.isActive());
    EXPECT_THROW(session.engine(), db::DbError);
}

} // namespace
