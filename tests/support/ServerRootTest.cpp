/*
 * Gives each server test its own root and, on PostgreSQL, its own control database name. SetUp
 * points TALVENMARK_ROOT at rootPath() and installs the server procedures. initOptions hands both
 * to server initialisation. TearDown restores the variable and drops the databases whose names
 * start with that control name.
 */
#include "tests/support/ServerRootTest.h"

#include "server/Procedures.h"
#include "setup/InventoryTables.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace testsupport {

namespace {
// One counter for the whole process, so tests in the same run never share a control name.
QAtomicInt rootCounter;
} // namespace

void ServerRootTest::SetUp()
{
    // When the engine check fails, m_dir stays empty and TearDown leaves TALVENMARK_ROOT alone.
    if (!requireEngine(engine()))
        return;
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    // The value is saved so that TearDown can put back whatever the variable held before.
    m_savedRoot = qgetenv("TALVENMARK_ROOT");
    qputenv("TALVENMARK_ROOT", rootPath().toUtf8());
    // fetchAndAddRelaxed answers the old value: with process 4242, the first test gets "q4242_0"
    // and the next gets "q4242_1".
    m_pgControl
        = QStringLiteral("q%1_%2").arg(QCoreApplication::applicationPid()).arg(rootCounter.fetchAndAddRelaxed(1));
    server::installProcedures();
}

void ServerRootTest::TearDown()
{
    // m_dir is set only when SetUp got past the engine check.
    if (m_dir)
        qputenv("TALVENMARK_ROOT", m_savedRoot);
    if (engine() != db::Engine::Postgres || !testsupport::pgCluster().available)
        return;
    try {
        // Databases are found and dropped through the cluster's admin connection, not through the
        // test's own.
        const db::Database admin = db::Database::openPostgres(testsupport::pgCluster().admin);
        // A prefix, not LIKE: the "_" in the control database's name would match any character.
        QSqlQuery names
            = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ? OR starts_with(datname, ?)"),
                { m_pgControl, m_pgControl + QLatin1Char(' ') });
        // All names are read before any DROP runs on the same connection.
        QStringList drop;
        while (names.next())
            drop << names.value(0).toString();
        // WITH (FORCE) drops a database even while sessions still hold it, and quoteIdent keeps
        // names that contain a space intact.
        for (const QString &name : drop)
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::quoteIdent(name)));
    } catch (const db::DbError &) {
        // The cluster goes with the run.
    }
}

server::InitOptions ServerRootTest::initOptions(bool sample) const
{
    server::InitOptions options;
    options.root = rootPath();
    options.engine = engine();
    options.sample = sample;
    options.inventoryTables = setup::inventoryTableLayouts();
    if (engine() == db::Engine::Postgres) {
        options.pgAdmin = testsupport::pgCluster().admin;
        // Initialisation works under this test's control name, so TearDown's match finds what it
        // made.
        options.pgAdmin.database = m_pgControl;
        // A small installation, which the test cluster allows as it is.
        options.workstations = 10;
    }
    return options;
}

std::unique_ptr<db::Session> ServerRootTest::openSession(const QString &user, const QString &password)
{
    auto session = std::make_unique<db::Session>();
    session->address = QStringLiteral("127.0.0.1");
    session->user = user;
    session->password = password;
    session->open();
    return session;
}

void ServerRootTest::addRegAppInputs(db::RemoteParams &params)
{
    params.add(QStringLiteral("Code"), QStringLiteral("RIX"));
    params.add(QStringLiteral("Description"), QStringLiteral("Talvenmark"));
    params.add(QStringLiteral("Root Directory"), QStringLiteral("c:\\Talvenmark"));
    params.add(QStringLiteral("Backup Directory"), QStringLiteral("Backup"));
    params.add(QStringLiteral("System Data Directory"), QStringLiteral("System Data"));
    params.add(QStringLiteral("Sample Data Directory"), QStringLiteral("Sample Data"));
}

void ServerRootTest::registerApplication()
{
    auto session = openSession(QStringLiteral("SUser"));
    db::RemoteParams &params = session->remoteParams();
    addRegAppInputs(params);
    session->callProcedure(QStringLiteral("RegApp"));
    const int result = params.value(QStringLiteral("Result")).toInt();
    // Any result other than 1 or 3 fails the test and prints the value.
    ASSERT_TRUE(result == 1 || result == 3) << result;
}

} // namespace testsupport
