#include "server/Procedures.h"

#include "platform/db/Catalog.h"
#include "platform/db/ServerRegistry.h"
#include "server/FolderDatabase.h"
#include "tests/support/ServerRootTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <latch>
#include <thread>

namespace {

class ProceduresTest : public testsupport::ServerRootTest
{
protected:
    void SetUp() override
    {
        ServerRootTest::SetUp();
        if (testsupport::setUpStopped())
            return;
        init();
        session = openSession(QStringLiteral("SUser"));
    }

    void addRegAppInputs() { ServerRootTest::addRegAppInputs(session->remoteParams()); }

    int regApp()
    {
        session->remoteParams().clear();
        addRegAppInputs();
        session->callProcedure(QStringLiteral("RegApp"));
        return session->remoteParams().value(QStringLiteral("Result")).toInt();
    }

    void addSetupInputs(const QString &directory)
    {
        auto &p = session->remoteParams();
        p.add(QStringLiteral("Code"), QStringLiteral("RIX"));
        p.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
        p.add(QStringLiteral("DataName"), QStringLiteral("Inventory Data"));
        p.add(QStringLiteral("Directory"), directory);
    }

    bool registered() { return db::ServerRegistry(session->controlDatabase()).isRegistered(QStringLiteral("RIX")); }

    std::unique_ptr<db::Session> session;
};

TEST_P(ProceduresTest, RegAppRegistersOnceThenAnswersAlreadyRegistered)
{
    EXPECT_FALSE(registered());
    EXPECT_EQ(regApp(), server::RegAppRegistered);
    EXPECT_TRUE(registered());
    EXPECT_EQ(regApp(), server::RegAppAlreadyRegistered);
}

TEST_P(ProceduresTest, RegAppWithoutCodeFails)
{
    session->remoteParams().add(QStringLiteral("Description"), QStringLiteral("Talvenmark"));
    session->callProcedure(QStringLiteral("RegApp"));
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")).toInt(), server::RegAppFailed);
}

// The setup utility calls SetupDB right after RegApp on the same list: the list then holds
// RegApp's inputs and its "Result" before SetupDB's own inputs.
TEST_P(ProceduresTest, SetupDbAfterRegAppAnswersInTheFirstResult)
{
    addRegAppInputs();
    session->callProcedure(QStringLiteral("RegApp"));
    ASSERT_EQ(session->remoteParams().value(QStringLiteral("Result")).toInt(), server::RegAppRegistered);
    addSetupInputs(QStringLiteral("Data"));
    session->callProcedure(QStringLiteral("SetupDB"));
    const auto &all = session->remoteParams().all();
    int results = 0;
    for (const auto &param : all)
        results += param.name == QLatin1String("Result");
    EXPECT_EQ(results, 1);
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(true));
}

TEST_P(ProceduresTest, StaleResultEarlierInTheListIsOverwritten)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    // A list whose first "Result" is left from an earlier call, with a name in other case.
    session->remoteParams().clear();
    session->remoteParams().add(QStringLiteral("RESULT"), true);
    addSetupInputs(QStringLiteral("../Elsewhere"));
    session->callProcedure(QStringLiteral("SetupDB"));
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(false));

    session->remoteParams().clear();
    session->remoteParams().add(QStringLiteral("Result"), 3);
    session->remoteParams().add(QStringLiteral("Code"), QStringLiteral("NEW"));
    session->callProcedure(QStringLiteral("RegApp"));
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")).toInt(), server::RegAppRegistered);
}

TEST_P(ProceduresTest, SetupDbMakesTheTypedFolderTheApplicationData)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    session->remoteParams().clear();
    addSetupInputs(QStringLiteral("Shop Data\\Main"));
    session->callProcedure(QStringLiteral("SetupDB"));
    ASSERT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(true));

    const auto mapped = db::ServerRegistry(session->controlDatabase()).findDatabase(QStringLiteral("RIX Data"));
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->folder, QStringLiteral("Shop Data/Main"));
    // The inventory program finds it as "RIX Data", with the tables it reads but never creates.
    auto app = openSession();
    const db::Database data = app->openDatabase(QStringLiteral("RIX Data"));
    EXPECT_TRUE(data.tableExists(QStringLiteral("Staff")));
    EXPECT_TRUE(data.tableExists(QStringLiteral("ProgramOptions")));
    if (engine() == db::Engine::Sqlite) {
        EXPECT_TRUE(QFileInfo::exists(QDir(rootPath()).filePath(QStringLiteral("Shop Data/Main/quaymind.sqlite"))));
    }
    // The application user may create and use tables the setup user makes there later.
    auto setupData = session->openDatabase(QStringLiteral("RIX Data"));
    setupData.exec(R"(CREATE TABLE "Later" ("Number" INTEGER))");
    EXPECT_NO_THROW(data.exec(R"(INSERT INTO "Later" ("Number") VALUES (1))"));
}

TEST_P(ProceduresTest, SetupDbRefusesFoldersOutsideTheRootAndUnregisteredApplications)
{
    session->remoteParams().clear();
    addSetupInputs(QStringLiteral("Data"));
    session->callProcedure(QStringLiteral("SetupDB"));
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(false)) << "not registered";

    ASSERT_EQ(regApp(), server::RegAppRegistered);
    for (const QString &folder : { QStringLiteral("../Outside"), QStringLiteral("/etc"), QStringLiteral("d:\\Other"),
             QStringLiteral("Data/../../x"), QStringLiteral("") }) {
        session->remoteParams().clear();
        addSetupInputs(folder);
        session->callProcedure(QStringLiteral("SetupDB"));
        EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(false)) << folder.toStdString();
    }
    EXPECT_EQ(db::ServerRegistry(session->controlDatabase()).findDatabase(QStringLiteral("RIX Data"))->folder,
        QStringLiteral("Data"));
}

// The data folder must stay a plain folder below the root once joined to it, and be its own:
// not another server database's folder, nor one the server or the application keeps.
TEST_P(ProceduresTest, SetupDbTakesOnlyAFolderOfItsOwnBelowTheRoot)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    for (const QString &folder :
        { QStringLiteral(":"), QStringLiteral("::"), QStringLiteral(":/x"), QStringLiteral(":x/y"),
            QStringLiteral("Data/:y"), QStringLiteral(".."), QStringLiteral("Data/../.."), QStringLiteral("/tmp/Data"),
            QStringLiteral("d:\\Data"), QStringLiteral("d:Data"), QStringLiteral("\\\\server\\share"),
            QStringLiteral("System Data"), QStringLiteral("system data"), QStringLiteral("System Data\\Inventory"),
            QStringLiteral("Install"), QStringLiteral("c:\\Talvenmark\\Install"), QStringLiteral("Backup"),
            QStringLiteral("Backup/Data"), QStringLiteral("Report Import"), QStringLiteral("Sample Data") }) {
        session->remoteParams().clear();
        addSetupInputs(folder);
        session->callProcedure(QStringLiteral("SetupDB"));
        EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(false)) << folder.toStdString();
    }
    const db::ServerRegistry registry(session->controlDatabase());
    EXPECT_EQ(registry.findDatabase(QStringLiteral("RIX Data"))->folder, QStringLiteral("Data"));
    EXPECT_EQ(registry.findDatabase(QStringLiteral("RIX System Data"))->folder, QStringLiteral("System Data"));
    EXPECT_EQ(registry.findDatabase(QStringLiteral("Install"))->folder, QStringLiteral("Install"));
    // Nothing was made in the working folder, where a folder read as a resource path would land.
    EXPECT_TRUE(
        QDir::current()
            .entryList({ QStringLiteral(":*"), QStringLiteral("quaymind.sqlite") }, QDir::AllEntries | QDir::Hidden)
            .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(rootPath()).filePath(QStringLiteral("System Data/Inventory"))));

    // Its own folder, again or somewhere new, is taken.
    for (const QString &folder : { QStringLiteral("Data"), QStringLiteral("Data/2025"), QStringLiteral("Systems") }) {
        session->remoteParams().clear();
        addSetupInputs(folder);
        session->callProcedure(QStringLiteral("SetupDB"));
        EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(true)) << folder.toStdString();
    }
    EXPECT_EQ(registry.findDatabase(QStringLiteral("RIX Data"))->folder, QStringLiteral("Systems"));
}

// A data folder at the place of a file the server keeps in the root (its configuration, its
// control database and the files SQLite makes beside it) is refused, in any letter case: a
// folder where SQLite looks for the control database's journal would keep every later session
// from opening it.
TEST_P(ProceduresTest, SetupDbRefusesThePlacesOfTheServersOwnFiles)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    const struct
    {
        const char *name;
        const char *folder;
        bool refused;
    } cases[] = {
        { "control database", "quaymind.sqlite", true },
        { "rollback journal", "quaymind.sqlite-journal", true },
        { "write-ahead log", "quaymind.sqlite-wal", true },
        { "shared memory", "quaymind.sqlite-shm", true },
        { "super-journal", "quaymind.sqlite-mj1A2B3C9D4", true },
        { "journal in capitals", "QUAYMIND.SQLITE-JOURNAL", true },
        { "folder inside the journal", "quaymind.sqlite-journal/Data", true },
        { "journal named below the product folder", "c:\\Talvenmark\\Quaymind.Sqlite-Journal", true },
        { "configuration", "quaymind.ini", true },
        { "configuration's lock", "Quaymind.ini.lock", true },
        { "a name that only begins like them", "quaymind.sqlite data", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        session->remoteParams().clear();
        addSetupInputs(QString::fromUtf8(c.folder));
        session->callProcedure(QStringLiteral("SetupDB"));
        EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(!c.refused));
        // A new session opens the control database and finds the application there.
        EXPECT_NO_THROW({
            auto other = openSession(QStringLiteral("SUser"));
            EXPECT_TRUE(db::ServerRegistry(other->controlDatabase()).isRegistered(QStringLiteral("RIX")));
        });
    }
    // No folder was made at a refused place.
    QStringList made = QDir(rootPath()).entryList({ QStringLiteral("quaymind.*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    made.removeAll(QStringLiteral("quaymind.sqlite data"));
    EXPECT_EQ(made.join(QStringLiteral(", ")).toStdString(), "");
}

// "<code> Data" names the data of that code only: a code chosen to reach another database is refused.
TEST_P(ProceduresTest, SetupDbSetsUpOnlyTheApplicationsOwnData)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    const auto setUp = [this](const QString &code) {
        auto &p = session->remoteParams();
        p.clear();
        p.add(QStringLiteral("Code"), code);
        p.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
        p.add(QStringLiteral("DataName"), QStringLiteral("Inventory Data"));
        p.add(QStringLiteral("Directory"), QStringLiteral("Elsewhere ") + code);
        session->callProcedure(QStringLiteral("SetupDB"));
        return p.value(QStringLiteral("Result")).toBool();
    };
    const auto registerCode = [this](const QString &code) {
        auto &p = session->remoteParams();
        p.clear();
        p.add(QStringLiteral("Code"), code);
        session->callProcedure(QStringLiteral("RegApp"));
        return p.value(QStringLiteral("Result")).toInt();
    };
    ASSERT_EQ(registerCode(QStringLiteral("RIX System")), server::RegAppRegistered);
    EXPECT_FALSE(setUp(QStringLiteral("RIX System")));
    EXPECT_FALSE(setUp(QStringLiteral("rix system")));
    // A registered application whose system data is not mapped yet keeps that name too.
    ASSERT_EQ(registerCode(QStringLiteral("POS")), server::RegAppRegistered);
    ASSERT_EQ(registerCode(QStringLiteral("POS System")), server::RegAppRegistered);
    EXPECT_FALSE(setUp(QStringLiteral("POS System")));

    const db::ServerRegistry registry(session->controlDatabase());
    EXPECT_EQ(registry.findDatabase(QStringLiteral("RIX System Data"))->folder, QStringLiteral("System Data"));
    EXPECT_EQ(registry.findDatabase(QStringLiteral("RIX System Data"))->code, QStringLiteral("RIX"));
    EXPECT_FALSE(registry.findDatabase(QStringLiteral("POS System Data")).has_value());
    EXPECT_TRUE(setUp(QStringLiteral("POS")));
    EXPECT_TRUE(setUp(QStringLiteral("RIX")));
}

// Two setup runs at once (two installs, each with a session of its own) on data that are there
// already and on a folder that has none yet: both succeed, and the data are what one run after
// the other makes.
TEST_P(ProceduresTest, TwoDataSetUpsAtOnceEndAsOneAfterTheOther)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    // Every table of the data with its rows, and what the application user may do with them.
    const auto content = [this](const QString &folder) {
        const db::Database data = server::openFolderDatabase(*session, folder, false);
        auto app = openSession();
        QStringList lines;
        for (const QString &table : db::Catalog(data).tables()) {
            const QStringList rows = testsupport::tableRows(data, table);
            lines << table + QStringLiteral(": ") + rows.join(QStringLiteral("; "));
        }
        return lines.join(u'\n');
    };
    const auto setUp = [this](const QString &folder) {
        auto setup = openSession(QStringLiteral("SUser"));
        db::RemoteParams &params = setup->remoteParams();
        params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
        params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark Data"));
        params.add(QStringLiteral("DataName"), QStringLiteral("Inventory Data"));
        params.add(QStringLiteral("Directory"), folder);
        setup->callProcedure(QStringLiteral("SetupDB"));
        return params.value(QStringLiteral("Result")).toBool();
    };
    ASSERT_TRUE(setUp(QStringLiteral("One After The Other")));
    ASSERT_TRUE(setUp(QStringLiteral("One After The Other")));
    const QString oneAfterTheOther = content(QStringLiteral("One After The Other"));
    const QString data = content(QStringLiteral("Data"));

    for (int round = 0; round < 12; ++round) {
        const QString folder = round % 2 == 0 ? QStringLiteral("Data") : QStringLiteral("At Once %1").arg(round);
        SCOPED_TRACE(folder.toStdString());
        std::latch start(2);
        QString errors[2];
        bool results[2] = { false, false };
        std::thread runs[2];
        for (int i = 0; i < 2; ++i)
            runs[i] = std::thread([&, i] {
                start.arrive_and_wait();
                try {
                    results[i] = setUp(folder);
                } catch (const db::DbError &error) {
                    errors[i] = error.message();
                }
            });
        for (std::thread &run : runs)
            run.join();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(errors[i].toStdString(), "");
            EXPECT_TRUE(results[i]);
        }
        EXPECT_EQ(content(folder).toStdString(), (round % 2 == 0 ? data : oneAfterTheOther).toStdString());
        EXPECT_EQ(
            db::ServerRegistry(session->controlDatabase()).findDatabase(QStringLiteral("RIX Data"))->folder, folder);
    }
}

// In the setup program's order the list still holds RegApp's inputs: SetupDB answers with its own.
TEST_P(ProceduresTest, EachCallReadsTheInputsItWasGiven)
{
    addRegAppInputs();
    session->callProcedure(QStringLiteral("RegApp"));
    ASSERT_EQ(session->remoteParams().value(QStringLiteral("Result")).toInt(), server::RegAppRegistered);
    addSetupInputs(QStringLiteral("Shop Data"));
    session->callProcedure(QStringLiteral("SetupDB"));
    ASSERT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(true));
    const auto data = db::ServerRegistry(session->controlDatabase()).findDatabase(QStringLiteral("RIX Data"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->description, QStringLiteral("Talvenmark Data"));
    EXPECT_EQ(data->dataName, QStringLiteral("Inventory Data"));

    // An input left from the earlier call is not this call's: without its own folder SetupDB fails.
    session->remoteParams().add(QStringLiteral("Code"), QStringLiteral("RIX"));
    session->callProcedure(QStringLiteral("SetupDB"));
    EXPECT_EQ(session->remoteParams().value(QStringLiteral("Result")), QVariant(false));
}

TEST_P(ProceduresTest, GetDateTimeAnswersTheServerClock)
{
    session->remoteParams().add(QStringLiteral("Result"), QStringLiteral("stale"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    session->callProcedure(QStringLiteral("GetDateTime"));
    const QVariant result = session->remoteParams().value(QStringLiteral("Result"));
    ASSERT_EQ(result.metaType().id(), QMetaType::QDateTime);
    const QDateTime now = result.toDateTime();
    EXPECT_TRUE(now.isValid());
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime().addSecs(5));
}

TEST_P(ProceduresTest, UnRegAppRemovesTheRegistrationAndKeepsTheData)
{
    ASSERT_EQ(regApp(), server::RegAppRegistered);
    session->remoteParams().clear();
    session->remoteParams().add(QStringLiteral("Code"), QStringLiteral("rix"));
    session->callProcedure(QStringLiteral("UnRegApp"));
    EXPECT_FALSE(registered());
    EXPECT_TRUE(session->openDatabase(QStringLiteral("RIX Data")).tableExists(QStringLiteral("Staff")));
    EXPECT_EQ(regApp(), server::RegAppRegistered);
}

TEST_P(ProceduresTest, UnknownProcedureRaisesAnError)
{
    EXPECT_THROW(session->callProcedure(QStringLiteral("DropEverything")), db::DbError);
}

TALVENMARK_ON_BOTH_ENGINES(ProceduresTest);

} // namespace
